#pragma once
// The window's one keyboard-shortcut dispatcher. It sees every key press before any widget
// does and runs the command whose shortcut the key text is, unless the focus is in a text
// field, a dialog is open or a shortcut is being captured.
#include <QObject>
#include <QPointer>

class QWidget;

namespace bondscape {

class CommandRegistry;

class ShortcutDispatcher : public QObject {
    Q_OBJECT
public:
    // Dispatches keys that reach `window` or any of its children.
    ShortcutDispatcher(CommandRegistry& commands, QWidget& window);
    ~ShortcutDispatcher() override;

    // While a capture runs (the keyboard page's key button) no key is dispatched.
    void setCapturing(bool on) { capturing_ = on; }

    // Whether a widget takes typed text, so keys must reach it as typing.
    static bool takesTyping(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CommandRegistry& commands_;
    QPointer<QWidget> window_;
    bool capturing_ = false;
};

} // namespace bondscape
