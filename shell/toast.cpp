/*
 * A label floating over its parent that shows one message at a time. showText sets the text, sizes
 * and places the label, raises it and restarts a single-shot timer that hides it, so a new message
 * replaces the old one and gets the full time. A filter on the parent re-places it on each resize
 * while it is visible.
 */
#include "shell/toast.h"

#include <QEvent>

namespace bondscape {

Toast::Toast(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("toast"));
    setTextFormat(Qt::PlainText); // file names and remote texts are never markup
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setStyleSheet(QStringLiteral("QLabel#toast { background: rgba(32, 36, 44, 230); color: white;"
                                 " border-radius: 8px; padding: 8px 16px; }"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    hide_.setSingleShot(true);
    connect(&hide_, &QTimer::timeout, this, &QWidget::hide);
    // The parent must not be null, because it is watched here and measured in place().
    parent->installEventFilter(this);
}

void Toast::showText(const QString& text, int ms) {
    setText(text);
    place();
    show();
    raise();
    hide_.start(ms);
}

bool Toast::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize && isVisible()) place();
    return QLabel::eventFilter(watched, event);
}

void Toast::place() {
    auto* p = parentWidget();
    // On a 400 px wide parent the cap is 360; on wide parents it stays at 560.
    const int maxWidth = std::min(560, p->width() - 40);
    setMaximumWidth(maxWidth);
    adjustSize();
    // The label is centred horizontally, 48 px above the parent's bottom edge.
    move((p->width() - width()) / 2, p->height() - height() - 48);
}

} // namespace bondscape
