/*
 * Wraps a content widget in a frameless scroll area whose scroll bars are hidden, so the row moves
 * sideways only through two arrow buttons laid over its ends. Each press animates the horizontal
 * scroll bar 140 pixels. Several events lead to updateButtons, which decides which arrows show and
 * places them: the scroll bar's value and range signals, the bar's own resizes, and the content's
 * resizes and layout requests.
 */
#include "shell/overflow_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

namespace bondscape {

OverflowBar::OverflowBar(QWidget* content, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    area_ = new QScrollArea(this);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setWidgetResizable(true);
    area_->setWidget(content);
    row->addWidget(area_);
    // The height is fixed to the content's minimum height, falling back to its size hint when that
    // minimum is zero.
    setFixedHeight(content->minimumHeight() > 0 ? content->minimumHeight()
                                                : content->sizeHint().height());
    auto arrow = [this](const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("overflowNudge"));
        b->setText(text);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setFixedSize(22, 26);
        b->setFocusPolicy(Qt::NoFocus);
        // The buttons are not in the layout and start hidden; updateButtons shows them and moves
        // them over the scroll area.
        b->hide();
        return b;
    };
    previous_ = arrow(QStringLiteral("‹"), QStringLiteral("Show previous controls"));
    next_ = arrow(QStringLiteral("›"), QStringLiteral("Show more controls"));
    connect(previous_, &QToolButton::clicked, this, [this] { scrollBy(-140); });
    connect(next_, &QToolButton::clicked, this, [this] { scrollBy(140); });
    connect(area_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &OverflowBar::updateButtons);
    connect(area_->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            &OverflowBar::updateButtons);
    // The filter catches the content growing or shrinking, which changes how much is hidden even
    // while the bar keeps its size.
    content->installEventFilter(this);
}

void OverflowBar::scrollBy(int dx) {
    QScrollBar* bar = area_->horizontalScrollBar();
    auto* slide = new QPropertyAnimation(bar, "value", this);
    slide->setDuration(180);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(bar->value());
    // The end is clamped to the scroll range: at value 60, a press of -140 ends at the minimum 0
    // rather than -80. Each press makes its own animation, which deletes itself when it stops.
    slide->setEndValue(std::clamp(bar->value() + dx, bar->minimum(), bar->maximum()));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void OverflowBar::updateButtons() {
    const QScrollBar* bar = area_->horizontalScrollBar();
    // More than 2 pixels hidden on a side shows that side's button.
    previous_->setVisible(bar->maximum() > 2 && bar->value() > bar->minimum() + 2);
    next_->setVisible(bar->maximum() > 2 && bar->value() < bar->maximum() - 2);
    // Buttons are centred vertically and pinned to the bar's left and right edges. They are then
    // raised above the scroll area, which would otherwise cover them.
    const int y = (height() - previous_->height()) / 2;
    previous_->move(0, y);
    next_->move(width() - next_->width(), y);
    previous_->raise();
    next_->raise();
}

void OverflowBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateButtons();
}

bool OverflowBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_->widget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        updateButtons();
    // Returning false lets the content still receive every event it is sent.
    return false;
}

} // namespace bondscape
