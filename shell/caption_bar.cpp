/*
 * Draws the frameless window's own header and its caption buttons in one of three platform looks,
 * chosen at compile time. Each CaptionButton paints itself: a filled circle on macOS, and
 * elsewhere a hover-filled box with an 11-pixel line glyph. CaptionBar lays the buttons out for
 * its style and turns their clicks into request signals for the window to act on. It also moves
 * the window on a left press on its empty parts and asks for maximise on a double click. Callers
 * put menus into the content layout between the title and the buttons.
 */
#include "shell/caption_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace bondscape {

// The preprocessor decides, so every platform other than Windows and macOS gets the Linux look.
CaptionStyle platformCaptionStyle() {
#if defined(Q_OS_WIN)
    return CaptionStyle::Windows;
#elif defined(Q_OS_MACOS)
    return CaptionStyle::MacOS;
#else
    return CaptionStyle::Linux;
#endif
}

CaptionButton::CaptionButton(Glyph glyph, CaptionStyle style, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), style_(style) {
    // Without focus, clicking a caption button does not take keyboard focus away from other
    // widgets.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    // The width is fixed by sizeHint, while the height stretches to the bar's.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

// Windows buttons are 46 by 36 cells, Linux ones 32 by 30, and macOS ones just the 13-pixel
// circle.
QSize CaptionButton::sizeHint() const {
    switch (style_) {
    case CaptionStyle::Windows:
        return {46, 36};
    case CaptionStyle::Linux:
        return {32, 30};
    case CaptionStyle::MacOS:
        return {13, 13};
    }
    // Reached only if the style holds a value outside the enum.
    return {46, 36};
}

void CaptionButton::enterEvent(QEnterEvent* event) {
    // hovered_ drives the hover fill in paintEvent, and update() schedules that repaint.
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CaptionButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CaptionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool isClose = glyph_ == Glyph::Close;
    QColor ink = palette().color(QPalette::WindowText);

    if (style_ == CaptionStyle::MacOS) {
        // Indexed by the glyph's enum order (FullScreen, Minimise, Maximise, Close), so these
        // entries must stay in that order. macOS buttons draw no glyph and show no hover state.
        static const QColor colours[] = {QColor("#28c840"), QColor("#febc2e"), QColor("#28c840"),
                                         QColor("#ff5f57")};
        p.setPen(Qt::NoPen);
        p.setBrush(colours[static_cast<int>(glyph_)]);
        const double d = 13;
        // The circle is centred in whatever size the layout gives the button.
        p.drawEllipse(QRectF((width() - d) / 2, (height() - d) / 2, d, d));
        return;
    }

    QRectF box = rect();
    if (style_ == CaptionStyle::Linux)
        box = QRectF((width() - 32) / 2.0, (height() - 30) / 2.0, 32, 30);
    if (hovered_ || isDown()) {
        QColor fill = isClose ? QColor("#c42b1c") : palette().color(QPalette::Highlight);
        // Other buttons get the palette highlight at 18% opacity. The close button's fill stays
        // opaque, and its glyph turns white.
        if (!isClose) fill.setAlphaF(0.18f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        if (style_ == CaptionStyle::Linux)
            p.drawRoundedRect(box, 6, 6);
        else
            p.drawRect(box);
        if (isClose) ink = Qt::white;
    }

    // An 11-pixel line glyph centred in the button.
    const double g = 11;
    const QPointF c = box.center();
    // The glyph square is centred on box, so on Linux it sits inside the rounded box.
    const QRectF r(c.x() - g / 2, c.y() - g / 2, g, g);
    QPen pen(ink, 1);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph_) {
    case Glyph::FullScreen: {
        // Each corner of the full-screen glyph is an L made of two 3.5-pixel arms meeting at the
        // square's corner.
        const double k = 3.5;
        p.drawPolyline(
            QPolygonF({r.topLeft() + QPointF(0, k), r.topLeft(), r.topLeft() + QPointF(k, 0)}));
        p.drawPolyline(
            QPolygonF({r.topRight() - QPointF(k, 0), r.topRight(), r.topRight() + QPointF(0, k)}));
        p.drawPolyline(QPolygonF(
            {r.bottomLeft() - QPointF(0, k), r.bottomLeft(), r.bottomLeft() + QPointF(k, 0)}));
        p.drawPolyline(QPolygonF(
            {r.bottomRight() - QPointF(k, 0), r.bottomRight(), r.bottomRight() - QPointF(0, k)}));
        break;
    }
    case Glyph::Minimise:
        p.drawLine(QPointF(r.left(), c.y()), QPointF(r.right(), c.y()));
        break;
    case Glyph::Maximise:
        p.drawRect(r);
        break;
    case Glyph::Close:
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
        break;
    }
}

CaptionBar::CaptionBar(QWidget* parent) : QWidget(parent), style_(platformCaptionStyle()) {
    setObjectName("captionBar");
    setFixedHeight(36);
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(style_ == CaptionStyle::MacOS ? 12 : 12, 0, 0, 0);
    row->setSpacing(0);

    // Tooltip and accessible name are set separately; the accessible names say which window
    // command the button runs.
    auto make = [this](CaptionButton::Glyph glyph, const QString& tip, const QString& label) {
        auto* b = new CaptionButton(glyph, style_, this);
        b->setToolTip(tip);
        b->setAccessibleName(label);
        return b;
    };
    fullScreen_ =
        make(CaptionButton::Glyph::FullScreen, tr("Enter full screen"), tr("Enter full screen"));
    minimise_ = make(CaptionButton::Glyph::Minimise, tr("Minimise"), tr("Minimise window"));
    maximise_ = make(CaptionButton::Glyph::Maximise, tr("Maximise"), tr("Maximise window"));
    close_ = make(CaptionButton::Glyph::Close, tr("Close"), tr("Close window"));
    connect(fullScreen_, &QAbstractButton::clicked, this, &CaptionBar::fullScreenRequested);
    connect(minimise_, &QAbstractButton::clicked, this, &CaptionBar::minimiseRequested);
    connect(maximise_, &QAbstractButton::clicked, this, &CaptionBar::maximiseRequested);
    connect(close_, &QAbstractButton::clicked, this, &CaptionBar::closeRequested);

    title_ = new QLabel(tr("Bondscape"), this);
    title_->setObjectName("captionTitle");
    title_->setTextFormat(Qt::PlainText);
    title_->setTextInteractionFlags(Qt::NoTextInteraction);
    // Presses on the title fall through to the bar, so dragging by the title moves the window too.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    content_ = new QHBoxLayout;
    content_->setSpacing(6);

    // macOS puts the three buttons before the title and hides the full-screen button, whose part
    // the maximise button plays.
    if (style_ == CaptionStyle::MacOS) {
        // Three round buttons at the left end: close, minimise, maximise.
        auto* lights = new QHBoxLayout;
        lights->setSpacing(8);
        lights->addWidget(close_);
        lights->addWidget(minimise_);
        lights->addWidget(maximise_);
        row->addLayout(lights);
        row->addSpacing(12);
        row->addWidget(title_);
        row->addLayout(content_, 1);
        fullScreen_->hide();
        return;
    }
    row->addWidget(title_);
    row->addSpacing(12);
    row->addLayout(content_, 1);
    row->addWidget(fullScreen_);
    row->addWidget(minimise_);
    row->addWidget(maximise_);
    row->addWidget(close_);
    // Only the Windows look shows the full-screen button; it stays connected wherever it is
    // hidden.
    if (style_ == CaptionStyle::Linux) fullScreen_->hide();
}

void CaptionBar::setTitle(const QString& title) {
    title_->setText(title);
}

void CaptionBar::showFullScreenState(bool fullScreen) {
    const QString text = fullScreen ? tr("Exit full screen") : tr("Enter full screen");
    // On macOS the maximise button is the full-screen toggle.
    CaptionButton* b = style_ == CaptionStyle::MacOS ? maximise_ : fullScreen_;
    b->setToolTip(text);
    b->setAccessibleName(text);
}

void CaptionBar::mousePressEvent(QMouseEvent* event) {
    // Pressing on the header's empty parts moves the window.
    if (event->button() == Qt::LeftButton && window()->windowHandle()) {
        // startSystemMove hands the drag to the window system, so the press is accepted and not
        // passed on.
        window()->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CaptionBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click only emits maximiseRequested; the receiver decides what maximising means.
    if (event->button() == Qt::LeftButton) Q_EMIT maximiseRequested();
}

} // namespace bondscape
