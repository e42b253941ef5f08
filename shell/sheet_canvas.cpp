/*
 * Owns the drawing engine, built with this widget as its host, and hands it the widget's paint,
 * resize, pointer, wheel, key and focus events after converting them to the engine's own types.
 * Painting goes straight to the widget unless the screen is denser than the engine's pixel ratio.
 * In that case a kept image at the engine's ratio is painted and then stretched over the widget.
 */
#include "shell/sheet_canvas.h"

#include "engine/render/painter_surface.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <map>

namespace bondscape {

SheetCanvas::SheetCanvas(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(200, 150);
    clock_.start();
    engine_ = std::make_unique<Engine>(*this);
    // Times handed to the engine are milliseconds since construction, as a double.
    engine_->setClock([this] { return static_cast<double>(clock_.elapsed()); });
}

SheetCanvas::~SheetCanvas() = default;

void SheetCanvas::setCursor(const std::string& name) {
    // Unknown names fall back to the arrow; "cell" and "paint" share the cross with "crosshair".
    static const std::map<std::string, Qt::CursorShape> shapes = {
        {"default", Qt::ArrowCursor},        {"grab", Qt::OpenHandCursor},
        {"grabbing", Qt::ClosedHandCursor},  {"crosshair", Qt::CrossCursor},
        {"pointer", Qt::PointingHandCursor}, {"nwse-resize", Qt::SizeFDiagCursor},
        {"none", Qt::BlankCursor},           {"cell", Qt::CrossCursor},
        {"paint", Qt::CrossCursor},
    };
    auto it = shapes.find(name);
    QWidget::setCursor(it == shapes.end() ? Qt::ArrowCursor : it->second);
}

void SheetCanvas::paintEvent(QPaintEvent*) {
    const double ratio = engine_->devicePixelRatio();
    // When the engine's ratio is at least the screen's, the engine paints on the widget directly.
    if (ratio >= devicePixelRatioF()) {
        QPainter painter(this);
        PainterSurface surface(painter, width(), height());
        engine_->paint(surface);
        return;
    }
    // Displays finer than the cap are drawn at the capped ratio and scaled up: the cost of a
    // frame stays bounded on very dense screens.
    const QSize backing(qRound(width() * ratio), qRound(height() * ratio));
    // The image is reallocated only when the backing size changes; a 1000 by 600 widget at ratio 2
    // keeps one 2000 by 1200 image across frames.
    if (frame_.size() != backing) frame_ = QImage(backing, QImage::Format_ARGB32_Premultiplied);
    frame_.setDevicePixelRatio(ratio);
    {
        // The inner scope ends the image's painter before the widget's painter draws that image.
        QPainter painter(&frame_);
        PainterSurface surface(painter, width(), height());
        engine_->paint(surface);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), frame_);
}

void SheetCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    engine_->resize();
}

PointerEvent SheetCanvas::pointerFrom(const QMouseEvent* event) const {
    PointerEvent ev;
    ev.x = event->position().x();
    ev.y = event->position().y();
    Qt::MouseButton b = event->button();
    if (b == Qt::NoButton) {
        // Moves carry the held buttons instead.
        Qt::MouseButtons held = event->buttons();
        // During a move with several buttons held, left wins over middle. A drag holding only the
        // right button stays NoButton and so reaches the engine as Primary.
        b = held & Qt::LeftButton ? Qt::LeftButton : held & Qt::MiddleButton ? Qt::MiddleButton : b;
    }
    ev.button = b == Qt::MiddleButton  ? PointerButton::Middle
                : b == Qt::RightButton ? PointerButton::Secondary
                                       : PointerButton::Primary;
    ev.shift = event->modifiers() & Qt::ShiftModifier;
    // Meta counts as ctrl here and for key presses, but the wheel reads Control alone.
    ev.ctrl = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    return ev;
}

void SheetCanvas::mousePressEvent(QMouseEvent* event) {
    // Focus is taken on press so that the following key events reach the engine.
    setFocus(Qt::MouseFocusReason);
    engine_->pointerDown(pointerFrom(event));
}

void SheetCanvas::mouseMoveEvent(QMouseEvent* event) {
    engine_->pointerMove(pointerFrom(event));
}

void SheetCanvas::mouseReleaseEvent(QMouseEvent* event) {
    engine_->pointerUp(pointerFrom(event));
}

void SheetCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press as a double click; the engine sees both the press and the
    // double press, as a browser would.
    engine_->pointerDown(pointerFrom(event));
    engine_->doublePress(pointerFrom(event));
}

void SheetCanvas::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    engine_->pointerLeave();
}

void SheetCanvas::wheelEvent(QWheelEvent* event) {
    WheelEvent ev;
    ev.x = event->position().x();
    ev.y = event->position().y();
    // One notch is 120 in Qt and 100 pixels to the engine; Qt counts away from the user as
    // positive, the engine negative.
    if (!event->pixelDelta().isNull())
        ev.delta = -event->pixelDelta().y();
    else
        ev.delta = -event->angleDelta().y() * 100.0 / 120.0;
    ev.shift = event->modifiers() & Qt::ShiftModifier;
    ev.ctrl = event->modifiers() & Qt::ControlModifier;
    engine_->wheel(ev);
    // Accepting keeps the wheel event from also going to a parent widget.
    event->accept();
}

namespace {
std::string keyName(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        return "Escape";
    case Qt::Key_Space:
        return " ";
    case Qt::Key_Delete:
        return "Delete";
    case Qt::Key_Backspace:
        return "Backspace";
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return "Enter";
    case Qt::Key_Tab:
        return "Tab";
    case Qt::Key_Left:
        return "ArrowLeft";
    case Qt::Key_Right:
        return "ArrowRight";
    case Qt::Key_Up:
        return "ArrowUp";
    case Qt::Key_Down:
        return "ArrowDown";
    default:
        // Other keys pass as the text they type, which is empty for keys with no text, such as a
        // modifier alone.
        return event->text().toStdString();
    }
}
} // namespace

void SheetCanvas::keyPressEvent(QKeyEvent* event) {
    // Auto-repeats of a held space are dropped, so the engine sees one press; other keys still
    // repeat.
    if (event->isAutoRepeat() && event->key() == Qt::Key_Space) return;
    KeyEvent ev;
    ev.key = keyName(event);
    ev.shift = event->modifiers() & Qt::ShiftModifier;
    ev.ctrl = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    engine_->key(ev);
}

void SheetCanvas::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // Showing a menu is left to whoever receives contextMenuAt, in widget coordinates.
    Q_EMIT contextMenuAt(event->pos());
}

void SheetCanvas::keyReleaseEvent(QKeyEvent* event) {
    // A release carries only the key name and down set to false; repeated releases are dropped.
    if (event->isAutoRepeat()) return;
    KeyEvent ev;
    ev.key = keyName(event);
    ev.down = false;
    engine_->key(ev);
}

void SheetCanvas::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // A space bar released elsewhere must not leave panning switched on.
    KeyEvent ev;
    ev.key = " ";
    ev.down = false;
    engine_->key(ev);
}

} // namespace bondscape
