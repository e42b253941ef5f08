/*
 * Wraps a content widget with a 5-pixel drag handle on its left and a restore button that shows
 * only while collapsed. Presses, moves and releases on the handle arrive through the event filter.
 * Each move recomputes the width from where the drag started, and that width either collapses the
 * panel, reopens it or sets a new fixed width. The last dragged width is kept, so restoring
 * returns to it.
 */
#include "shell/side_panel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace bondscape {

// The handle sits on the left edge, so moving the pointer left of the start widens the panel.
// Starting from 332 at x 500: a pointer at 450 gives 382; at 800 it gives 32, which is below 80,
// so 0 (collapse); at 700 it gives 132, clamped up to 160.
int draggedPanelWidth(int startWidth, int startX, int pointerX) {
    const int raw = startWidth - (pointerX - startX);
    if (raw < 80) return 0;
    return std::clamp(raw, 160, 600);
}

SidePanel::SidePanel(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
    setObjectName(QStringLiteral("sidePanelFrame"));
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    handle_ = new QWidget(this);
    handle_->setObjectName(QStringLiteral("panelHandle"));
    handle_->setFixedWidth(5);
    handle_->setCursor(Qt::SizeHorCursor);
    handle_->setToolTip(QStringLiteral("Drag to resize"));
    handle_->installEventFilter(this);
    restore_ = new QToolButton(this);
    restore_->setObjectName(QStringLiteral("panelRestore"));
    restore_->setText(QStringLiteral("‹"));
    restore_->setToolTip(QStringLiteral("Restore Live analysis"));
    restore_->setAccessibleName(QStringLiteral("Restore Live analysis"));
    restore_->setFixedSize(kCollapsedPanelWidth, 40);
    restore_->hide();
    connect(restore_, &QToolButton::clicked, this, [this] { setCollapsed(false); });
    auto* collapsedColumn = new QVBoxLayout;
    collapsedColumn->setContentsMargins(0, 8, 0, 0);
    collapsedColumn->addWidget(restore_);
    collapsedColumn->addStretch(1);
    row->addWidget(handle_);
    row->addLayout(collapsedColumn);
    row->addWidget(content_, 1);
    applyWidth(kSidePanelWidth);
}

void SidePanel::applyWidth(int width) {
    setFixedWidth(width);
}

void SidePanel::setCollapsed(bool collapsed) {
    collapsed_ = collapsed;
    content_->setVisible(!collapsed);
    handle_->setVisible(!collapsed);
    restore_->setVisible(collapsed);
    applyWidth(collapsed ? kCollapsedPanelWidth : lastWidth_);
}

bool SidePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != handle_) return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton) return false;
        dragging_ = true;
        dragStartX_ = qRound(mouse->globalPosition().x());
        dragStartWidth_ = collapsed_ ? kSidePanelWidth : width();
        return true;
    case QEvent::MouseMove: {
        if (!dragging_) return false;
        const int w =
            draggedPanelWidth(dragStartWidth_, dragStartX_, qRound(mouse->globalPosition().x()));
        if (w == 0) {
            if (!collapsed_) setCollapsed(true);
        } else {
            // lastWidth_ is set before reopening because setCollapsed(false) applies lastWidth_
            // and makes the content and handle visible again.
            lastWidth_ = w;
            if (collapsed_)
                setCollapsed(false);
            else
                applyWidth(w);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        return true;
    default:
        return false;
    }
}

} // namespace bondscape
