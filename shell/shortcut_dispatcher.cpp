#include "shell/shortcut_dispatcher.h"

#include "shell/command_registry.h"
#include "shell/key_text.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace bondscape {

ShortcutDispatcher::ShortcutDispatcher(CommandRegistry& commands, QWidget& window)
    : QObject(&window), commands_(commands), window_(&window) {
    qApp->installEventFilter(this);
}

ShortcutDispatcher::~ShortcutDispatcher() {
    qApp->removeEventFilter(this);
}

bool ShortcutDispatcher::takesTyping(const QWidget* w) {
    if (!w) return false;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return true;
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    if (qobject_cast<const QComboBox*>(w)) return true;
    // A field shown inside a graphics view (the turned text editor): the view receives the keys
    // first and hands them to the field that has the scene's focus.
    if (auto* view = qobject_cast<const QGraphicsView*>(w)) {
        const QGraphicsScene* scene = view->scene();
        QGraphicsItem* item = scene ? scene->focusItem() : nullptr;
        if (auto* proxy = qgraphicsitem_cast<QGraphicsProxyWidget*>(item);
            proxy && proxy->widget()) {
            const QWidget* inner = proxy->widget()->focusWidget();
            return takesTyping(inner ? inner : proxy->widget());
        }
    }
    return false;
}

bool ShortcutDispatcher::eventFilter(QObject* watched, QEvent* event) {
    // Qt offers a key as a shortcut first; claiming it there keeps Qt's own shortcuts (and a
    // widget's default handling) from acting on a key that is ours.
    const bool override = event->type() == QEvent::ShortcutOverride;
    if (!override && event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !window_ || widget->window() != window_) return false;
    if (capturing_ || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    if (takesTyping(widget) || takesTyping(QApplication::focusWidget())) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Command* command = commands_.commandForKey(keyText(*key));
    if (!command) return false;
    if (override) {
        event->accept();
        return true;
    }
    // A disabled command does nothing, but the key is still consumed.
    commands_.execute(command->id);
    commands_.refresh();
    return true;
}

} // namespace bondscape
