#pragma once
// Edit fields placed over the drawing surface while the engine publishes an edit: the label of
// an abbreviation or placeholder atom. Each follows the engine's record: a new edit id opens a
// fresh field, the same id only moves and restyles it (pans and zooms while typing), none
// closes it.
#include "engine/json.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <optional>

class QWidget;

namespace bondscape {

class Engine;

class InPlaceEditors : public QObject {
    Q_OBJECT
public:
    InPlaceEditors(Engine& engine, QWidget& surface);
    void follow(const Json& state);
    QLineEdit* atomLabelEditor() const { return atomLabel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeAtomLabel();
    void placeAtomLabel(const Json& edit);

    Engine& engine_;
    QWidget& surface_;
    QPointer<QLineEdit> atomLabel_;
    std::optional<int> atomLabelId_;
    bool closing_ = false;
};

} // namespace bondscape
