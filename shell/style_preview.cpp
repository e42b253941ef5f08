/*
 * Paints one of four small samples from a JSON look, reading each key with a fallback when it is
 * missing or of the wrong type. setLook stores the look and schedules a repaint only when it
 * differs from the stored one. paintEvent switches on the kind fixed at construction. The widget
 * is fixed to its size hint, 120 by 56 for geometry and 84 by 56 otherwise, and the drawing
 * coordinates below assume those sizes.
 */
#include "shell/style_preview.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

// A key that is absent or not a number yields the fallback, so a string "2" under width still
// draws the default width.
double num(const Json& o, const char* key, double fallback) {
    return o.contains(key) && o[key].is_number() ? o[key].get<double>() : fallback;
}

QString text(const Json& o, const char* key, const QString& fallback = {}) {
    return o.contains(key) && o[key].is_string() ? QString::fromStdString(o[key].get<std::string>())
                                                 : fallback;
}

// Lengths are in units of pen width, so a 3-pixel pen draws "dashed" as 7.8 pixels on and 6.6 off.
// An unknown or empty style gives an empty pattern, and the line stays solid.
QVector<qreal> dashes(const QString& style) {
    if (style == "dashed") return {2.6, 2.2};
    if (style == "dotted") return {0.1, 2.6};
    if (style == "dashdot") return {2.6, 1.6, 0.1, 1.6};
    if (style == "longdash") return {5.2, 2.6};
    if (style == "finedash") return {1.3, 1.3};
    if (style == "dashdotdot") return {2.6, 1.6, 0.1, 1.4, 0.1, 1.6};
    return {};
}

// Any value other than butt or square, including an empty one, gives a round cap; joinOf below
// treats joins the same way.
Qt::PenCapStyle capOf(const QString& c) {
    return c == "butt" ? Qt::FlatCap : c == "square" ? Qt::SquareCap : Qt::RoundCap;
}

Qt::PenJoinStyle joinOf(const QString& j) {
    return j == "miter" ? Qt::MiterJoin : j == "bevel" ? Qt::BevelJoin : Qt::RoundJoin;
}

} // namespace

StylePreview::StylePreview(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    setObjectName(QStringLiteral("stylePreview"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(sizeHint());
}

QSize StylePreview::sizeHint() const {
    return kind_ == Kind::Geometry ? QSize(120, 56) : QSize(84, 56);
}

void StylePreview::setLook(const Json& look) {
    if (look == look_) return;
    look_ = look;
    update();
}

void StylePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::WindowText);
    // Without a color key the sample is drawn in the palette's text colour.
    const QColor colour(text(look_, "color", ink.name()));
    switch (kind_) {
    case Kind::Line: {
        // The width is scaled by 1.3 and held between 1.4 and 7 pixels. The default width 2.4
        // draws at 3.12, and a width of 10 is capped at 7.
        const double w = std::min(7.0, std::max(1.4, 1.3 * num(look_, "width", 2.4)));
        QPen pen(colour, w, Qt::SolidLine, capOf(text(look_, "cap", "round")),
                 joinOf(text(look_, "join", "round")));
        pen.setMiterLimit(10);
        if (auto d = dashes(text(look_, "lineStyle")); !d.isEmpty()) pen.setDashPattern(d);
        p.setPen(pen);
        QPainterPath path(QPointF(14, 40));
        path.lineTo(36, 16);
        path.lineTo(58, 40);
        path.lineTo(72, 22);
        p.drawPath(path);
        break;
    }
    case Kind::Label: {
        QFont f = font();
        const QString family = text(look_, "font");
        // Only the first family of a comma-separated list is used, with single quotes removed, so
        // "'My Sans', serif" becomes My Sans.
        if (!family.isEmpty()) f.setFamily(family.section(',', 0, 0).remove('\'').trimmed());
        // Pixel size is 20 times fontScale, held to 16 through 30. A scale of 1.2 gives 24, and
        // 0.5 is raised to 16.
        f.setPixelSize(static_cast<int>(std::clamp(20 * num(look_, "fontScale", 1), 16.0, 30.0)));
        f.setWeight(static_cast<QFont::Weight>(
            std::clamp(static_cast<int>(num(look_, "weight", 600)), 100, 900)));
        p.setFont(f);
        p.setPen(colour);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case Kind::Arrow: {
        const double w = std::max(1.0, 1.6 * num(look_, "width", 1));
        const double hs = num(look_, "headScale", 1);
        QPen pen(colour, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (auto d = dashes(text(look_, "lineStyle")); !d.isEmpty()) pen.setDashPattern(d);
        p.setPen(pen);
        const QPointF tail(12, 28), tip(72, 28);
        // The head length is 9 times headScale, and the shaft stops 0.6 of a head length before
        // the tip so it ends under the head. With headScale 1 the head is 9 pixels long and 8.1
        // pixels wide at its base.
        const double L = 9 * hs;
        p.drawLine(tail, tip - QPointF(L * 0.6, 0));
        const QString shape = text(look_, "headShape", "point");
        // The head is drawn with a solid pen at least 1.2 pixels wide, so a dashed shaft still
        // gets an unbroken head.
        p.setPen(QPen(colour, std::max(1.2, w), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF b1 = tip + QPointF(-L, -L * 0.45), b2 = tip + QPointF(-L, L * 0.45);
        if (shape == "open" || shape == "fork" || shape == "barbed") {
            p.drawLine(b1, tip);
            p.drawLine(b2, tip);
        } else if (shape == "tee") {
            p.drawLine(tip + QPointF(0, -L * 0.5), tip + QPointF(0, L * 0.5));
        } else if (shape == "circle") {
            p.setBrush(colour);
            p.drawEllipse(tip - QPointF(L * 0.35, 0), L * 0.35, L * 0.35);
        } else if (shape == "diamond") {
            p.setBrush(colour);
            p.drawPolygon(QPolygonF({tip, tip + QPointF(-L * 0.5, -L * 0.35), tip + QPointF(-L, 0),
                                     tip + QPointF(-L * 0.5, L * 0.35)}));
        } else {
            p.setBrush(colour);
            p.drawPolygon(QPolygonF({tip, b1, b2}));
        }
        break;
    }
    case Kind::Geometry: {
        const double margin = num(look_, "margin", 6);
        const double gap = num(look_, "gap", 3.4);
        const double wedge = num(look_, "wedge", 4.5);
        QFont f = font();
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.setPen(ink);
        const QPointF o(14, 30);
        p.drawText(QRectF(o.x() - 8, o.y() - 10, 16, 20), Qt::AlignCenter, QStringLiteral("O"));
        // The bond begins after the O by the margin, capped at 20 so the line stays inside the
        // sample. The second line of the double bond sits 1.6 times the gap above and is inset 4
        // pixels at each end.
        const double x0 = o.x() + std::min(margin, 20.0) + 2;
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x0, o.y()), QPointF(62, o.y()));
        p.drawLine(QPointF(x0 + 4, o.y() - gap * 1.6), QPointF(58, o.y() - gap * 1.6));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The wedge spreads 1.2 times the wedge value to each side, so the default 4.5 gives a
        // 10.8-pixel base.
        p.drawPolygon(QPolygonF(
            {QPointF(66, 30), QPointF(108, 30 - wedge * 1.2), QPointF(108, 30 + wedge * 1.2)}));
        break;
    }
    }
}

} // namespace bondscape
