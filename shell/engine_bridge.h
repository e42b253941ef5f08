#pragma once
// The one object through which the engine speaks to the window: every engine callback is set
// here and turned into a typed Qt signal (the state record with its change mask, the theme
// applied, the pointer's place, notices, requests to commit open text). Widgets connect
// themselves through follow(), naming the kinds of change they show, and are called only
// when one of those kinds changed. Engine calls made from a slot go through attempt(), so that
// an engine refusal becomes a `refused` sentence and never an exception in Qt's event loop.
#include "engine/facade/engine_state.h"
#include "engine/model/json.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace bondscape {

class Engine;
struct ThemeRecord;

class EngineBridge : public QObject {
    Q_OBJECT
public:
    explicit EngineBridge(Engine& engine, QObject* parent = nullptr);
    ~EngineBridge() override;

    Engine& engine() { return engine_; }
    const Engine& engine() const { return engine_; }
    const EngineState& state() const;

    // Calls `show` with the current record at once and then after every record whose changes
    // meet `kinds`, for as long as `receiver` lives.
    void follow(QObject* receiver, unsigned kinds, std::function<void(const EngineState&)> show);
    // How often `receiver` was called by follow() since it connected.
    int refreshCount(const QObject* receiver) const;

    // Runs an engine call; a refusal (any exception it throws) is announced by `refused` with
    // its sentence and reads as false.
    bool attempt(const std::function<void()>& call);

Q_SIGNALS:
    void stateChanged(const EngineState& state, unsigned changes);
    void themeApplied(const ThemeRecord& theme);
    // Where the pointer is over the sheet in model units (nothing once it leaves), and where
    // the last press landed.
    void pointerMoved(std::optional<QPointF> model);
    void pointerPressed(QPointF model);
    // Every other notification of the surface (the bug reporter's events among them).
    void notice(const QString& name, const Json& detail);
    // The engine is about to act on the sheet and wants a text being typed committed first.
    void textCommitRequested();
    void refused(const QString& sentence);

private:
    Engine& engine_;
    int subscription_ = 0;
    std::map<const QObject*, int> refreshes_;
};

} // namespace bondscape
