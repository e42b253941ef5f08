/*
 * Forwards each engine callback, set in the constructor, as a Qt signal, and resets all of them in
 * the destructor. follow() registers a receiver with a change mask and counts its calls in
 * refreshes_, calling it once at once. attempt() turns any exception from an engine call into a
 * refused signal and a false result.
 */
#include "shell/engine_bridge.h"

#include "engine/facade/engine.h"

namespace bondscape {
namespace {

// Reads a notification detail as a point; anything but an object with numeric "x" and "y" gives
// nothing, e.g. {"x":3} or {"x":"3","y":1}.
std::optional<QPointF> pointOf(const Json& d) {
    if (!d.is_object()) return std::nullopt;
    const auto x = d.find("x"), y = d.find("y");
    if (x == d.end() || y == d.end() || !x->is_number() || !y->is_number()) return std::nullopt;
    return QPointF(x->get<double>(), y->get<double>());
}

} // namespace

EngineBridge::EngineBridge(Engine& engine, QObject* parent) : QObject(parent), engine_(engine) {
    subscription_ = engine_.subscribe([this](const EngineState& state, unsigned changes) {
        Q_EMIT stateChanged(state, changes);
    });
    engine_.setThemeListener([this](const ThemeRecord& theme) { Q_EMIT themeApplied(theme); });
    engine_.setTextCommitHook([this] { Q_EMIT textCommitRequested(); });
    engine_.setNotifyCallback([this](std::string_view name, const Json& detail) {
        // A cursor notice with no readable point still emits, as an empty optional; a click notice
        // with no point emits nothing.
        if (name == "molvane-cursor") {
            Q_EMIT pointerMoved(pointOf(detail));
        } else if (name == "molvane-click") {
            if (const auto at = pointOf(detail)) Q_EMIT pointerPressed(*at);
        } else {
            Q_EMIT notice(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                          detail);
        }
    });
}

// Each callback captured `this`, so each is replaced by an empty one before the bridge's storage
// goes.
EngineBridge::~EngineBridge() {
    engine_.unsubscribe(subscription_);
    engine_.setThemeListener({});
    engine_.setTextCommitHook({});
    engine_.setNotifyCallback({});
}

const EngineState& EngineBridge::state() const {
    return engine_.state();
}

void EngineBridge::follow(QObject* receiver, unsigned kinds,
                          std::function<void(const EngineState&)> show) {
    // Following again resets the receiver's count to zero.
    refreshes_[receiver] = 0;
    // Removes the entry when the receiver dies, so refreshes_ keeps no key for a destroyed object.
    connect(receiver, &QObject::destroyed, this, [this, receiver] { refreshes_.erase(receiver); });
    const auto call = [this, receiver, show](const EngineState& state) {
        ++refreshes_[receiver];
        show(state);
    };
    // The receiver is the connection's context, so Qt drops this slot with it; e.g. with kinds =
    // change::Tool, a record changing only Editing is skipped.
    connect(this, &EngineBridge::stateChanged, receiver,
            [call, kinds](const EngineState& state, unsigned changes) {
                if (changes & kinds) call(state);
            });
    // This first call is counted too, so refreshCount is 1 right after follow().
    call(state());
}

int EngineBridge::refreshCount(const QObject* receiver) const {
    const auto it = refreshes_.find(receiver);
    return it == refreshes_.end() ? 0 : it->second;
}

bool EngineBridge::attempt(const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        Q_EMIT refused(QString::fromUtf8(e.what()));
    } catch (...) {
        Q_EMIT refused(QStringLiteral("That could not be done."));
    }
    return false;
}

} // namespace bondscape
