#include "engine/render/painter_surface.h"

#include "engine/model/numeric.h"
#include "engine/render/text_metrics.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace bondscape {
PainterSurface::PainterSurface(QPainter& painter, double width, double height)
    : painter_(painter), width_(width), height_(height) {
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

double PainterSurface::pixelRatio() const {
    const QPaintDevice* device = painter_.device();
    const double r = device ? device->devicePixelRatioF() : 1;
    return r > 0 ? r : 1;
}

QFont PainterSurface::toQFont(const FontSpec& fontSpec) {
    return layoutFont(fontSpec);
}

QColor PainterSurface::qcolor(const Rgba& c) const {
    QColor q(c.r, c.g, c.b);
    q.setAlphaF(static_cast<float>(std::clamp(c.a * state_.alpha, 0.0, 1.0)));
    return q;
}

void PainterSurface::save() {
    stack_.push_back(state_);
    painter_.save();
}

void PainterSurface::restore() {
    if (stack_.empty()) return;
    state_ = stack_.back();
    stack_.pop_back();
    painterFont_ = nullptr; // the painter's font may be an older one again
    const bool carry = pathUnderway();
    const QTransform before = carry ? painter_.transform() : QTransform();
    painter_.restore();
    if (carry) carryPath(before);
}

void PainterSurface::translate(double dx, double dy) {
    const QTransform before = painter_.transform();
    painter_.translate(dx, dy);
    carryPath(before);
}
void PainterSurface::scale(double sx, double sy) {
    const QTransform before = painter_.transform();
    painter_.scale(sx, sy);
    carryPath(before);
}
void PainterSurface::rotate(double radians) {
    const QTransform before = painter_.transform();
    painter_.rotate(toDegrees(radians));
    carryPath(before);
}

// The path is kept in the painter's current coordinates, but a canvas fixes each point where
// the transform of its moment puts it: when the transform changes under a path being built,
// the path is carried into the new coordinates, so it stays where it was drawn.
void PainterSurface::carryPath(const QTransform& before) {
    if (!pathUnderway()) return;
    const QTransform& now = painter_.transform();
    if (now == before) return;
    bool invertible = false;
    const QTransform back = now.inverted(&invertible);
    if (!invertible) return;
    path_ = (before * back).map(path_);
    path_.setFillRule(Qt::WindingFill);
    soleCircle_.reset();
}

void PainterSurface::beginPath() {
    // clear() keeps the storage for the next path, but also leaves a move to (0, 0) behind,
    // so the path's element count cannot tell whether there is a current point.
    path_.clear();
    path_.setFillRule(Qt::WindingFill);
    soleCircle_.reset();
    pathOps_ = 0;
    hasCurrent_ = false;
}
void PainterSurface::startSubpath(double x, double y) {
    path_.moveTo(x, y);
    hasCurrent_ = true;
}
void PainterSurface::moveTo(double x, double y) {
    touch();
    startSubpath(x, y);
}
// With no current point a segment starts where it would first lead, as on a canvas.
void PainterSurface::lineTo(double x, double y) {
    touch();
    if (!hasCurrent_)
        startSubpath(x, y);
    else
        path_.lineTo(x, y);
}
void PainterSurface::quadraticCurveTo(double cx, double cy, double x, double y) {
    touch();
    if (!hasCurrent_) startSubpath(cx, cy);
    path_.quadTo(cx, cy, x, y);
}
void PainterSurface::bezierCurveTo(double c1x, double c1y, double c2x, double c2y, double x,
                                   double y) {
    touch();
    if (!hasCurrent_) startSubpath(c1x, c1y);
    path_.cubicTo(c1x, c1y, c2x, c2y, x, y);
}

void PainterSurface::arc(double cx, double cy, double r, double start, double end,
                         bool counterClockwise) {
    if (r < 0 || !std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy) ||
        !std::isfinite(start) || !std::isfinite(end))
        return;
    const double tau = 2 * kPi;
    double sweep;
    if (!counterClockwise) {
        sweep = end - start >= tau ? tau : std::fmod(std::fmod(end - start, tau) + tau, tau);
    } else {
        sweep = start - end >= tau ? -tau : -std::fmod(std::fmod(start - end, tau) + tau, tau);
    }
    QPointF first(cx + r * std::cos(start), cy + r * std::sin(start));
    // A lone full circle (optionally after a move to its start) can be filled as an ellipse.
    const bool fresh = pathOps_ == 0 || (pathOps_ == 1 && path_.elementCount() == 1 &&
                                         QLineF(path_.currentPosition(), first).length() < 1e-6);
    touch();
    // Like a canvas: joined to the current point by a straight line.
    if (!hasCurrent_)
        startSubpath(first.x(), first.y());
    else
        path_.lineTo(first);
    // Qt counts angles counter-clockwise on screen; the canvas clockwise (y down).
    path_.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), -toDegrees(start), -toDegrees(sweep));
    if (fresh && std::abs(sweep) >= tau - 1e-9) soleCircle_ = QRectF(cx - r, cy - r, 2 * r, 2 * r);
}

void PainterSurface::arcTo(double x1, double y1, double x2, double y2, double r) {
    touch();
    if (!hasCurrent_) {
        startSubpath(x1, y1);
        return;
    }
    QPointF p0 = path_.currentPosition();
    double ax = p0.x() - x1, ay = p0.y() - y1, bx = x2 - x1, by = y2 - y1;
    double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    double cross = ax * by - ay * bx;
    if (r <= 0 || la == 0 || lb == 0 || std::abs(cross) < 1e-12) {
        path_.lineTo(x1, y1);
        return;
    }
    double cosT = (ax * bx + ay * by) / (la * lb);
    double half = std::acos(std::clamp(cosT, -1.0, 1.0)) / 2;
    double dist = r / std::tan(half);
    QPointF t1(x1 + ax / la * dist, y1 + ay / la * dist);
    QPointF t2(x1 + bx / lb * dist, y1 + by / lb * dist);
    // Centre lies along the bisector at r / sin(half).
    double ux = ax / la + bx / lb, uy = ay / la + by / lb;
    double ul = std::hypot(ux, uy);
    double cd = r / std::sin(half);
    double cx = x1 + ux / ul * cd, cy = y1 + uy / ul * cd;
    double a0 = std::atan2(t1.y() - cy, t1.x() - cx);
    double a1 = std::atan2(t2.y() - cy, t2.x() - cx);
    path_.lineTo(t1);
    arc(cx, cy, r, a0, a1, cross > 0);
}

void PainterSurface::rect(double x, double y, double w, double h) {
    touch();
    path_.addRect(QRectF(x, y, w, h));
    startSubpath(x, y);
}

void PainterSurface::roundRect(double x, double y, double w, double h, double r) {
    touch();
    r = std::max(0.0, std::min({r, std::abs(w) / 2, std::abs(h) / 2}));
    path_.addRoundedRect(QRectF(x, y, w, h).normalized(), r, r);
    startSubpath(x, y);
}

void PainterSurface::closePath() {
    if (hasCurrent_) path_.closeSubpath();
}

void PainterSurface::paintShadow(const QPainterPath& path, bool filled) {
    if (state_.shadowColor.a <= 0 ||
        (state_.shadowBlur <= 0 && state_.shadowX == 0 && state_.shadowY == 0))
        return;
    painter_.save();
    painter_.translate(state_.shadowX, state_.shadowY);
    QColor c = qcolor(state_.shadowColor);
    // A soft edge: a few widening, fading strokes stand in for the blur.
    int rings = std::clamp(static_cast<int>(state_.shadowBlur / 2), 1, 6);
    for (int i = rings; i >= 1; --i) {
        QColor ci = c;
        ci.setAlphaF(c.alphaF() / static_cast<float>(rings + 1));
        QPen pen(ci, state_.shadowBlur * i / rings + (filled ? 0 : state_.lineWidth));
        pen.setJoinStyle(Qt::RoundJoin);
        painter_.strokePath(path, pen);
    }
    if (filled) painter_.fillPath(path, c);
    painter_.restore();
}

const QPen& PainterSurface::strokePen() {
    const PenKey key{state_.stroke, state_.alpha,      state_.lineWidth, state_.cap,
                     state_.join,   state_.miterLimit, state_.dash};
    if (pen_ && *penKey_ == key) return *pen_;
    QPen pen(qcolor(state_.stroke), state_.lineWidth);
    pen.setCapStyle(state_.cap == LineCap::Round    ? Qt::RoundCap
                    : state_.cap == LineCap::Square ? Qt::SquareCap
                                                    : Qt::FlatCap);
    pen.setJoinStyle(state_.join == LineJoin::Round   ? Qt::RoundJoin
                     : state_.join == LineJoin::Bevel ? Qt::BevelJoin
                                                      : Qt::MiterJoin);
    pen.setMiterLimit(state_.miterLimit);
    if (!state_.dash.empty()) {
        // QPen counts dashes in pen widths; ours are pixels.
        QList<qreal> pattern;
        for (double d : state_.dash)
            pattern.append(std::max(1e-3, d / state_.lineWidth));
        if (pattern.size() % 2) pattern.append(pattern); // a canvas repeats odd patterns
        pen.setDashPattern(pattern);
    }
    pen_ = pen;
    penKey_ = key;
    return *pen_;
}

void PainterSurface::stroke() {
    if (state_.lineWidth <= 0 || !std::isfinite(state_.lineWidth)) return;
    const QPen& pen = strokePen();
    paintShadow(path_, false);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    // Most strokes are one straight segment (bonds): drawn as a line, the painter strokes the
    // same outline without building a path for it.
    if (path_.elementCount() == 2 && state_.dash.empty()) {
        const QPainterPath::Element a = path_.elementAt(0), b = path_.elementAt(1);
        if (a.isMoveTo() && b.isLineTo() && (a.x != b.x || a.y != b.y)) {
            painter_.drawLine(QLineF(a.x, a.y, b.x, b.y));
            return;
        }
    }
    painter_.drawPath(path_);
}

void PainterSurface::fill() {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(qcolor(state_.fill));
    if (soleCircle_ && state_.shadowColor.a <= 0) {
        painter_.drawEllipse(*soleCircle_);
        return;
    }
    paintShadow(path_, true);
    painter_.drawPath(path_);
}

void PainterSurface::clipEvenOdd() {
    QPainterPath p = path_;
    p.setFillRule(Qt::OddEvenFill);
    painter_.setClipPath(p, Qt::IntersectClip);
}

void PainterSurface::fillRect(double x, double y, double w, double h) {
    painter_.fillRect(QRectF(x, y, w, h), qcolor(state_.fill));
}

void PainterSurface::clearRect(double x, double y, double w, double h) {
    painter_.save();
    painter_.setCompositionMode(QPainter::CompositionMode_Clear);
    painter_.fillRect(QRectF(x, y, w, h), Qt::transparent);
    painter_.restore();
}

void PainterSurface::setGlobalAlpha(double a) {
    state_.alpha = std::clamp(a, 0.0, 1.0);
}

void PainterSurface::setShadow(const Rgba& color, double blur, double offsetX, double offsetY) {
    state_.shadowColor = color;
    state_.shadowBlur = blur;
    state_.shadowX = offsetX;
    state_.shadowY = offsetY;
}

void PainterSurface::fillText(const std::string& text, double x, double y) {
    if (text.empty() || !(state_.font.pixelSize > 0) || !std::isfinite(x) || !std::isfinite(y))
        return;
    const LaidOutText laid = laidOutText(state_.font, text);
    const LayoutMetrics& fm = laid.vertical;
    const double k = state_.font.pixelSize / kLayoutPixelSize;
    // The same arithmetic as textAdvance() and alphabeticOffset(), so that pictures stay
    // exactly as they were.
    const double w = laid.advance * state_.font.pixelSize / kLayoutPixelSize / k;
    const double dx = state_.align == TextAlign::Center  ? -w / 2
                      : state_.align == TextAlign::Right ? -w
                                                         : 0;
    const double dy = (state_.baseline == TextBaseline::Middle   ? (fm.ascent - fm.descent) / 2 * k
                       : state_.baseline == TextBaseline::Top    ? fm.ascent * k
                       : state_.baseline == TextBaseline::Bottom ? -fm.descent * k
                                                                 : 0) /
                      k;
    // Laid out once at the layout size and drawn scaled: labels repeat, and Qt takes whole
    // pixel sizes only. A static text is placed by its top-left corner.
    const QTransform saved = painter_.transform();
    painter_.translate(x, y);
    painter_.scale(k, k);
    // Setting a font copies and resolves it; labels come in long runs of one font.
    if (painterFont_ != &laid.font) {
        painter_.setFont(laid.font);
        painterFont_ = &laid.font;
    }
    painter_.setPen(qcolor(state_.fill));
    painter_.drawStaticText(QPointF(dx, dy - fm.ascent), laid.text);
    painter_.setTransform(saved);
}

double PainterSurface::measureText(const std::string& text) {
    return textAdvance(state_.font, text);
}

void PainterSurface::copyImage(const QImage& image, double x, double y, double w, double h) {
    if (state_.alpha < 1) {
        drawImage(image, x, y, w, h);
        return;
    }
    painter_.save();
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    drawImage(image, x, y, w, h);
    painter_.restore();
}

void PainterSurface::drawImage(const QImage& image, double x, double y, double w, double h) {
    if (image.isNull()) return;
    painter_.save();
    painter_.setOpacity(state_.alpha);
    // An unscaled picture on whole device pixels is a plain copy: nothing to interpolate.
    const double r = image.devicePixelRatio();
    const QPointF device = painter_.deviceTransform().map(QPointF(x, y));
    if (painter_.worldTransform().type() <= QTransform::TxTranslate &&
        std::abs(w * r - image.width()) < 1e-6 && std::abs(h * r - image.height()) < 1e-6 &&
        std::abs(device.x() - std::round(device.x())) < 1e-6 &&
        std::abs(device.y() - std::round(device.y())) < 1e-6)
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_.drawImage(QRectF(x, y, w, h), image);
    painter_.restore();
}

} // namespace bondscape
