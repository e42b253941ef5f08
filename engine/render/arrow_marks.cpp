// The marks of a selected arrow: its end discs, bow diamond and tangent levers, and the
// construction overlay of the tuning panel.
#include "engine/render/arrow_parts.h"

#include "engine/model/numeric.h"

#include <cmath>
#include <string>
#include <vector>

namespace bondscape::arrow_parts {

// Moving to the arc's start keeps the current point from being joined to the circle; the caller
// fills or strokes.
void discPath(Surface& s, Point c, double r) {
    s.beginPath();
    s.moveTo(c.x + r, c.y);
    s.arc(c.x, c.y, r, 0, 2 * kPi);
    s.closePath();
}

// A fixed 5 px disc with a white rim, not scaled. It sets alpha, dash and pen without a save, so
// they remain for the caller.
void drawEndDisc(Surface& s, Point c, const Rgba& col) {
    s.setGlobalAlpha(1);
    s.setFillColor(col);
    s.setStrokeColor(Rgba{255, 255, 255, 1});
    s.setLineWidth(1.5);
    s.setLineDash({});
    discPath(s, c, 5);
    s.fill();
    s.stroke();
}
// r is the half-diagonal; the rim matches the end disc.
void drawDiamond(Surface& s, Point c, double r, const Rgba& col) {
    s.setGlobalAlpha(1);
    s.setFillColor(col);
    s.setStrokeColor(Rgba{255, 255, 255, 1});
    s.setLineWidth(1.5);
    s.setLineDash({});
    s.beginPath();
    s.moveTo(c.x, c.y - r);
    s.lineTo(c.x + r, c.y);
    s.lineTo(c.x, c.y + r);
    s.lineTo(c.x - r, c.y);
    s.closePath();
    s.fill();
    s.stroke();
}
// A dashed lever from the end, then a solid hollow knob of 4.5 px; the dash is cleared first so
// the knob's rim is solid.
void drawTangentHandle(Surface& s, Point end, Point h, const Rgba& col) {
    s.setGlobalAlpha(1);
    s.setStrokeColor(col);
    s.setLineWidth(1);
    s.setLineDash({3, 3});
    s.beginPath();
    s.moveTo(end.x, end.y);
    s.lineTo(h.x, h.y);
    s.stroke();
    s.setLineDash({});
    s.setFillColor(Rgba{255, 255, 255, 1});
    s.setStrokeColor(col);
    s.setLineWidth(1.5);
    discPath(s, h, 4.5);
    s.fill();
    s.stroke();
}

// Raw and cleared ends, control points, the bow direction, the structure reference and the
// numbers.
void drawCurveOverlay(Surface& s, const RenderContext& ctx, const CurlyCurve& c) {
    // Each colour marks one element: raw ends, cleared ends, control points, the bow normal and
    // the centroid.
    const Rgba raw{217, 83, 79, 1}, cleared{58, 99, 192, 1}, control{46, 157, 91, 1},
        normal{138, 79, 208, 1}, centroid{224, 138, 30, 1};
    s.save();
    s.setGlobalAlpha(1);
    s.setLineDash({});
    s.setLineWidth(1);
    // The helpers take model points and convert them with screenOf.
    const auto ring = [&](Point m, const Rgba& col) {
        s.setStrokeColor(col);
        discPath(s, screenOf(ctx, m), 4);
        s.stroke();
    };
    const auto dot = [&](Point m, const Rgba& col) {
        s.setFillColor(col);
        discPath(s, screenOf(ctx, m), 2.5);
        s.fill();
    };
    const auto line = [&](Point a, Point b, const Rgba& col, bool dashed) {
        s.setStrokeColor(col);
        s.setLineDash(dashed ? std::vector<double>{3, 3} : std::vector<double>{});
        const Point p = screenOf(ctx, a), q = screenOf(ctx, b);
        s.beginPath();
        s.moveTo(p.x, p.y);
        s.lineTo(q.x, q.y);
        s.stroke();
        s.setLineDash({});
    };
    ring(c.p0raw, raw);
    ring(c.p1raw, raw);
    dot(c.p0, cleared);
    dot(c.p1, cleared);
    line(c.p0, c.c1, control, true);
    line(c.p1, c.c2, control, true);
    dot(c.c1, control);
    dot(c.c2, control);
    // The bow line starts at the model midpoint of the cleared ends and runs n·bow in model units.
    const Point m{(c.p0.x + c.p1.x) / 2, (c.p0.y + c.p1.y) / 2};
    line(m, Point{m.x + c.n.x * c.bow, m.y + c.n.y * c.bow}, normal, false);
    // The centroid is an 8 px cross.
    if (c.hasCentroid) {
        const Point q = screenOf(ctx, c.centroid);
        s.setStrokeColor(centroid);
        s.beginPath();
        s.moveTo(q.x - 4, q.y - 4);
        s.lineTo(q.x + 4, q.y + 4);
        s.moveTo(q.x - 4, q.y + 4);
        s.lineTo(q.x + 4, q.y - 4);
        s.stroke();
    }
    // Rounds |v| to thousandths, half up, and signs only a nonzero result, so −0.0004 prints
    // 0.000. Adding 1000 to the remainder and dropping its first digit pads the fraction: k 1005
    // prints 1.005, and −1.2345 prints −1.235.
    const auto fixed3 = [](double v) {
        const long long k = static_cast<long long>(std::floor(std::abs(v) * 1000 + 0.5));
        // Appended piece by piece: GCC 12 warns falsely about a literal put before a string.
        std::string out = v < 0 && k != 0 ? "-" : "";
        out += std::to_string(k / 1000);
        out += '.';
        out += std::to_string(1000 + k % 1000).substr(1);
        return out;
    };
    const std::string text = "bow " + fixed3(c.bow) + "  L " + fixed3(c.L);
    // The label sits 10 px right of and above the apex. Its 16 px box is sized from the measured
    // text with 3 px of padding.
    const Point at = screenOf(ctx, c.apex) + Point{10, -10};
    s.setFont(FontSpec{"monospace", 10, 400, false});
    s.setTextAlign(TextAlign::Left);
    s.setTextBaseline(TextBaseline::Middle);
    const double w = s.measureText(text);
    s.setFillColor(Rgba{255, 255, 255, 0.9});
    s.fillRect(at.x - 3, at.y - 8, w + 6, 16);
    s.setStrokeColor(Rgba{120, 120, 120, 1});
    s.beginPath();
    s.rect(at.x - 3, at.y - 8, w + 6, 16);
    s.stroke();
    s.setFillColor(Rgba{30, 30, 30, 1});
    s.fillText(text, at.x, at.y);
    s.restore();
}

} // namespace bondscape::arrow_parts
