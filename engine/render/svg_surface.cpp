/*
 * Records canvas-style drawing calls as SVG text, or, when built to measure, only as the box of
 * what they would ink. Each path call maps its points through the current transform at once, so
 * path_ holds device coordinates and pathBox_ grows alongside it. stroke, fill, fillRect and
 * fillText turn the current path or shape into one element string and widen painted_ by its box,
 * cut to the clip box of the current state. save and restore copy the whole State, and restore
 * also closes the clip groups that clipEvenOdd opened since the matching save. document wraps the
 * elements in the svg root and closes any clip group still open.
 */
#include "engine/render/svg_surface.h"

#include "engine/model/numeric.h"
#include "engine/render/color.h"
#include "engine/render/text_metrics.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace bondscape {
namespace {

// Any value other than Round or Square falls to "butt", the SVG default; joinName below does the
// same with "miter".
const char* capName(LineCap c) {
    return c == LineCap::Round ? "round" : c == LineCap::Square ? "square" : "butt";
}
const char* joinName(LineJoin j) {
    return j == LineJoin::Round ? "round" : j == LineJoin::Bevel ? "bevel" : "miter";
}

} // namespace

// Values below 0.0001 in magnitude, NaN and infinities all become 0; otherwise half rounds up, so
// 12.345 and -0.006 go to hundredths by floor(v * 100 + 0.5).
double svgRounded(double v) {
    if (!std::isfinite(v) || std::abs(v) < 0.0001) return 0;
    return std::floor(v * 100 + 0.5) / 100;
}

// Worked through: 3 gives "3.00", then "3." and then "3"; 12.5 gives "12.50" and then "12.5";
// -0.004 rounds to 0 and returns "0" before any formatting.
std::string svgNumber(double v) {
    const double r = svgRounded(v);
    if (r == 0) return "0";
    // Exact like printf's %.2f, without its locale and multi-precision work: a big sheet's
    // picture writes hundreds of thousands of numbers.
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 2).ptr;
    std::string s(buf, end);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A negative value that rounds to zero hundredths would read "-0" here, so it is written as
    // "0" instead.
    if (s == "-0" || s.empty()) return "0";
    return s;
}

// The result goes inside double-quoted attributes and element text, so the quote needs escaping as
// well; the apostrophe does not.
std::string svgEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // C0 controls other than tab, line feed and carriage return are not allowed in XML.
            if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r')
                break;
            out += ch;
        }
    }
    return out;
}

// keep == PaintedBox turns the recorder into a measuring pass: geometry and boxes are still worked
// out, but no strings are built.
SvgSurface::SvgSurface(double width, double height, SvgText text, SvgKeep keep)
    : width_(width), height_(height), text_(text), measuring_(keep == SvgKeep::PaintedBox) {}

// The new state inherits the transform, paint settings and clip box, but starts with no clip
// groups of its own, so a later restore closes only the groups opened after this save.
void SvgSurface::save() {
    stack_.push_back(state_);
    state_.clipGroups = 0;
}

// A restore with no matching save is ignored, and the current state stays as it is.
void SvgSurface::restore() {
    if (stack_.empty()) return;
    // The clips of this state end here.
    for (int i = 0; i < state_.clipGroups; ++i)
        elements_.emplace_back("</g>");
    state_ = stack_.back();
    stack_.pop_back();
}

// A non-finite argument leaves the transform as it was, so one bad value cannot poison every later
// point; scale and rotate below do the same.
void SvgSurface::translate(double dx, double dy) {
    if (!finite({dx, dy})) return;
    state_.m.translate(dx, dy);
}

void SvgSurface::scale(double sx, double sy) {
    if (!finite({sx, sy})) return;
    state_.m.scale(sx, sy);
}

void SvgSurface::rotate(double radians) {
    if (!finite({radians})) return;
    state_.m.rotate(radians);
}

bool SvgSurface::finite(std::initializer_list<double> numbers) {
    return std::all_of(numbers.begin(), numbers.end(), [](double v) { return std::isfinite(v); });
}

// The first point seeds the box; the calls after it only widen it.
void SvgSurface::extendPath(double x, double y) {
    if (!pathBox_) pathBox_ = Box{x, y, x, y};
    pathBox_->minX = std::min(pathBox_->minX, x);
    pathBox_->minY = std::min(pathBox_->minY, y);
    pathBox_->maxX = std::max(pathBox_->maxX, x);
    pathBox_->maxY = std::max(pathBox_->maxY, y);
}

// grow is half the line width for strokes. For example, a path box from (0,0) to (10,0) stroked 2
// pixels wide becomes (-1,-1) to (11,1) before the clip cuts it. A state whose clip is empty
// paints nothing.
void SvgSurface::paint(const std::optional<Box>& box, double grow) {
    if (!box || state_.clippedAway) return;
    Box b{box->minX - grow, box->minY - grow, box->maxX + grow, box->maxY + grow};
    if (state_.clip) {
        // Only what the clip lets through shows.
        b.minX = std::max(b.minX, state_.clip->minX);
        b.minY = std::max(b.minY, state_.clip->minY);
        b.maxX = std::min(b.maxX, state_.clip->maxX);
        b.maxY = std::min(b.maxY, state_.clip->maxY);
        // The painted part lies wholly outside the clip box, so painted_ stays unchanged.
        if (b.minX > b.maxX || b.minY > b.maxY) return;
    }
    if (!painted_) {
        painted_ = b;
        return;
    }
    painted_->minX = std::min(painted_->minX, b.minX);
    painted_->minY = std::min(painted_->minY, b.minY);
    painted_->maxX = std::max(painted_->maxX, b.maxX);
    painted_->maxY = std::max(painted_->maxY, b.maxY);
}

// The box is widened even when measuring, because measuring needs it; only the text of the command
// is skipped. Relative commands such as h and v widen nothing here, so their callers widen the box
// themselves.
void SvgSurface::command(char letter, std::initializer_list<double> numbers) {
    // Absolute points: every pair of M, L, Q and C, the end point of A.
    if (letter == 'M' || letter == 'L' || letter == 'Q' || letter == 'C') {
        const double* n = numbers.begin();
        for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
            extendPath(n[i], n[i + 1]);
    } else if (letter == 'A' && numbers.size() == 7) {
        extendPath(numbers.begin()[5], numbers.begin()[6]);
    }
    if (measuring_) return;
    path_ += letter;
    path_ += ' ';
    for (double n : numbers) {
        path_ += svgNumber(n);
        path_ += ' ';
    }
}

// The start point is kept so that closePath, rect and roundRect can put the current point back at
// it.
void SvgSurface::moveDevice(Point p) {
    command('M', {p.x, p.y});
    curX_ = startX_ = p.x;
    curY_ = startY_ = p.y;
    hasCurrent_ = true;
}

void SvgSurface::lineDevice(Point p) {
    command('L', {p.x, p.y});
    curX_ = p.x;
    curY_ = p.y;
}

// Only the end point widens the box here; arc widens it with the whole ellipse beforehand.
void SvgSurface::ellipticArcDevice(const Affine::Ellipse& e, bool large, bool sweep, Point end) {
    command('A',
            {e.rx, e.ry, e.rotationDegrees, large ? 1.0 : 0.0, sweep ? 1.0 : 0.0, end.x, end.y});
    curX_ = end.x;
    curY_ = end.y;
}

// A new path forgets its box too, so the next stroke or fill covers only what comes after this
// call.
void SvgSurface::beginPath() {
    path_.clear();
    pathBox_.reset();
    hasCurrent_ = false;
}

void SvgSurface::moveTo(double x, double y) {
    const Point p = state_.m.map(x, y);
    if (!finite({p.x, p.y})) return;
    moveDevice(p);
}

// As on a canvas, a line with no current point only starts a subpath.
void SvgSurface::lineTo(double x, double y) {
    if (!hasCurrent_) {
        moveTo(x, y);
        return;
    }
    const Point p = state_.m.map(x, y);
    if (!finite({p.x, p.y})) return;
    lineDevice(p);
}

// With no current point the curve starts at its control point, as on a canvas; bezierCurveTo
// starts at its first control point in the same way.
void SvgSurface::quadraticCurveTo(double cx, double cy, double x, double y) {
    if (!hasCurrent_) moveTo(cx, cy);
    const Point c = state_.m.map(cx, cy), p = state_.m.map(x, y);
    if (!finite({c.x, c.y, p.x, p.y})) return;
    command('Q', {c.x, c.y, p.x, p.y});
    curX_ = p.x;
    curY_ = p.y;
}

void SvgSurface::bezierCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    if (!hasCurrent_) moveTo(c1x, c1y);
    const Affine& m = state_.m;
    const Point a = m.map(c1x, c1y), b = m.map(c2x, c2y), p = m.map(x, y);
    if (!finite({a.x, a.y, b.x, b.y, p.x, p.y})) return;
    command('C', {a.x, a.y, b.x, b.y, p.x, p.y});
    curX_ = p.x;
    curY_ = p.y;
}

// A negative radius or any non-finite argument draws nothing and leaves the current point where it
// was.
void SvgSurface::arc(double cx, double cy, double r, double start, double end,
                     bool counterClockwise) {
    if (!finite({cx, cy, r, start, end}) || r < 0) return;
    // The sweep a canvas would draw: clockwise on screen unless counterClockwise.
    double sweep;
    // For example, start 0 and end -π/2 clockwise gives fmod(-π/2, τ) = -π/2, plus τ, so a sweep
    // of 3π/2; a difference of τ or more gives a full turn.
    if (!counterClockwise)
        sweep = end - start >= kTau ? kTau : std::fmod(std::fmod(end - start, kTau) + kTau, kTau);
    else
        sweep = start - end >= kTau ? -kTau : -std::fmod(std::fmod(start - end, kTau) + kTau, kTau);
    const Affine& m = state_.m;
    const Point centre = m.map(cx, cy);
    if (!finite({centre.x, centre.y})) return;
    // The circle becomes this ellipse on the device.
    const Affine::Ellipse ellipse = m.ellipseOf(r);
    {
        // The whole ellipse bounds the arc well enough for the picture's extent.
        const Point half = m.ellipseHalfExtents(r);
        extendPath(centre.x - half.x, centre.y - half.y);
        extendPath(centre.x + half.x, centre.y + half.y);
    }
    // Sweeps within 0.001 of a full turn are drawn as a closed circle, because one SVG arc whose
    // start equals its end draws nothing.
    if (std::abs(sweep) >= kTau - 0.001) {
        // Two half turns from the point at angle π to the opposite point and back.
        const Point from = m.map(cx - r, cy);
        // A full circle starts a new subpath instead of joining the current one with a line.
        moveDevice(from);
        if (measuring_) return;
        // The relative arcs a and the Z are written straight into path_ and skip command, which is
        // fine because the ellipse has already widened the box.
        const double dx = 2 * (centre.x - from.x), dy = 2 * (centre.y - from.y);
        const std::string radii = svgNumber(ellipse.rx) + " " + svgNumber(ellipse.ry) + " " +
                                  svgNumber(ellipse.rotationDegrees) + " 1 0 ";
        path_ += "a " + radii + svgNumber(dx) + " " + svgNumber(dy) + " ";
        path_ += "a " + radii + svgNumber(-dx) + " " + svgNumber(-dy) + " ";
        path_ += "Z ";
        return;
    }
    // Both ends are worked out in user space and then mapped, so a rotation or a mirror moves them
    // together with the centre.
    const Point first = m.map(cx + r * std::cos(start), cy + r * std::sin(start));
    const Point last = m.map(cx + r * std::cos(start + sweep), cy + r * std::sin(start + sweep));
    // Like a canvas, an arc continues the current subpath with a straight line to its start.
    if (hasCurrent_)
        lineDevice(first);
    else
        moveDevice(first);
    // A zero sweep leaves only the line or move to the start point.
    if (sweep == 0) return;
    // Clockwise on screen is the positive sweep of SVG, unless the transform mirrors.
    ellipticArcDevice(ellipse, std::abs(sweep) > kPi, (sweep > 0) != m.mirrored(), last);
}

// Without a current point arcTo only moves to (x1, y1), as on a canvas.
void SvgSurface::arcTo(double x1, double y1, double x2, double y2, double r) {
    if (!hasCurrent_) {
        moveTo(x1, y1);
        return;
    }
    if (!finite({x1, y1, x2, y2, r})) return;
    const Affine& m = state_.m;
    // The corner is rounded in the coordinates it is drawn in, then mapped.
    const auto p0 = m.unmap(curX_, curY_);
    // If the transform cannot be inverted, the corner falls back to a straight line to (x1, y1).
    if (!p0) {
        lineTo(x1, y1);
        return;
    }
    const double ax = p0->x - x1, ay = p0->y - y1, bx = x2 - x1, by = y2 - y1;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    const double cross = ax * by - ay * bx;
    // A zero radius, a zero-length leg or collinear legs leave only the line to the corner.
    if (r <= 0 || la == 0 || lb == 0 || std::abs(cross) < 1e-12) {
        lineTo(x1, y1);
        return;
    }
    // For example, from (0,0) through (10,0) to (10,10) with r = 2: cosT = 0, half = π/4 and dist
    // = 2, so the line ends at (8,0), the arc ends at (10,2), and cross = -100 makes the sweep
    // flag 1.
    const double cosT = std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0);
    const double half = std::acos(cosT) / 2;
    const double dist = r / std::tan(half);
    lineTo(x1 + ax / la * dist, y1 + ay / la * dist);
    const Point t2 = m.map(x1 + bx / lb * dist, y1 + by / lb * dist);
    // A left turn (cross > 0) rounds counter-clockwise on screen.
    ellipticArcDevice(m.ellipseOf(r), false, (cross < 0) != m.mirrored(), t2);
}

void SvgSurface::rect(double x, double y, double w, double h) {
    if (!finite({x, y, w, h})) return;
    const Affine& m = state_.m;
    const Point p = m.map(x, y);
    if (!finite({p.x, p.y})) return;
    moveDevice(p);
    // The relative h and v commands use m.a and m.d as the device width and height. They do not go
    // through the box logic in command, so the opposite corner is added by hand after them.
    if (m.axisAligned()) {
        const double dw = w * m.a, dh = h * m.d;
        command('h', {dw});
        command('v', {dh});
        command('h', {-dw});
        extendPath(p.x + dw, p.y + dh);
    } else {
        for (const Point q : {m.map(x + w, y), m.map(x + w, y + h), m.map(x, y + h)})
            command('L', {q.x, q.y});
    }
    // Afterwards the current point is back at the rectangle's first corner, so a following lineTo
    // continues from there.
    if (!measuring_) path_ += "Z ";
    curX_ = startX_;
    curY_ = startY_;
}

void SvgSurface::roundRect(double x, double y, double w, double h, double r) {
    if (!finite({x, y, w, h, r})) return;
    // Negative sizes are turned into the same rectangle drawn from its other corner, so the corner
    // points below stay in order.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    // The radius is clamped to half the shorter side: w = 10, h = 4 and r = 5 give r = 2. A radius
    // of zero, or a negative one, draws a plain rect.
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    if (r == 0) {
        rect(x, y, w, h);
        return;
    }
    const Affine& m = state_.m;
    const Affine::Ellipse corner = m.ellipseOf(r);
    // Every corner turns the same way as the outline, which runs clockwise on screen from the top
    // edge, and a mirrored transform flips that direction.
    const bool sweep = !m.mirrored();
    const auto to = [&](double ux, double uy) { lineDevice(m.map(ux, uy)); };
    const auto round = [&](double ux, double uy) {
        ellipticArcDevice(corner, false, sweep, m.map(ux, uy));
    };
    moveDevice(m.map(x + r, y));
    to(x + w - r, y);
    round(x + w, y + r);
    to(x + w, y + h - r);
    round(x + w - r, y + h);
    to(x + r, y + h);
    round(x, y + h - r);
    to(x, y + r);
    round(x + r, y);
    if (!measuring_) path_ += "Z ";
    curX_ = startX_;
    curY_ = startY_;
}

// A closePath with no subpath writes nothing.
void SvgSurface::closePath() {
    if (!hasCurrent_) return;
    if (!measuring_) path_ += "Z ";
    curX_ = startX_;
    curY_ = startY_;
}

void SvgSurface::stroke() {
    // Line width and dash lengths are in user units, so both are scaled by the transform's length
    // scale.
    const double k = state_.m.lengthScale();
    const double width = state_.lineWidth * k;
    // Every segment of a path widens its box: no box, no path.
    if (!pathBox_ || !(width > 0) || !std::isfinite(width)) return;
    paint(pathBox_, width / 2);
    if (measuring_) return;
    std::string e = "<path d=\"" + svgEscape(path_) + "\" stroke=\"" + colorHex(state_.stroke) +
                    "\" stroke-width=\"" + svgNumber(width) + "\" fill=\"none\" stroke-linecap=\"" +
                    capName(state_.cap) + "\" stroke-linejoin=\"" + joinName(state_.join) + "\"";
    // The global alpha and the colour's own alpha multiply; an attribute is written only below
    // full opacity, and fill and fillRect do the same.
    const double opacity = state_.alpha * std::clamp(state_.stroke.a, 0.0, 1.0);
    if (opacity < 1) e += " stroke-opacity=\"" + svgNumber(opacity) + "\"";
    if (!state_.dash.empty()) {
        std::string d;
        for (double v : state_.dash) {
            if (!d.empty()) d += ',';
            d += svgNumber(v * k);
        }
        e += " stroke-dasharray=\"" + svgEscape(d) + "\"";
    }
    e += "/>";
    elements_.push_back(std::move(e));
}

void SvgSurface::fill() {
    if (!pathBox_) return;
    paint(pathBox_, 0);
    if (measuring_) return;
    std::string e = "<path d=\"" + svgEscape(path_) + "\" fill=\"" + colorHex(state_.fill) +
                    "\" stroke=\"none\"";
    const double opacity = state_.alpha * std::clamp(state_.fill.a, 0.0, 1.0);
    if (opacity < 1) e += " fill-opacity=\"" + svgNumber(opacity) + "\"";
    e += "/>";
    elements_.push_back(std::move(e));
}

// Measuring writes no clip elements, but it still narrows the clip box, so the painted box
// respects clips in both modes.
void SvgSurface::clipEvenOdd() {
    // The path is already in device coordinates, so the clip path needs no transform of its
    // own; the group it clips lasts until the state is restored, and nested groups intersect.
    if (!measuring_) {
        const std::string id = "bondscape-clip-" + std::to_string(++clipIds_);
        // An empty clip path clips everything it holds, which matches the clippedAway flag set
        // below.
        if (path_.empty())
            elements_.push_back("<clipPath id=\"" + id + "\"/>");
        else
            elements_.push_back("<clipPath id=\"" + id + "\"><path d=\"" + svgEscape(path_) +
                                "\" clip-rule=\"evenodd\"/></clipPath>");
        elements_.push_back("<g clip-path=\"url(#" + id + ")\">");
        ++state_.clipGroups;
    }
    // A clip built from a path without points hides everything until the state is restored.
    if (!pathBox_) {
        state_.clippedAway = true;
        return;
    }
    // The first clip in a state chain starts as the path box; each later clip intersects with it,
    // which is how nested clips narrow.
    Box& c = state_.clip ? *state_.clip : state_.clip.emplace(*pathBox_);
    c.minX = std::max(c.minX, pathBox_->minX);
    c.minY = std::max(c.minY, pathBox_->minY);
    c.maxX = std::min(c.maxX, pathBox_->maxX);
    c.maxY = std::min(c.maxY, pathBox_->maxY);
    if (c.minX > c.maxX || c.minY > c.maxY) state_.clippedAway = true;
}

void SvgSurface::fillRect(double x, double y, double w, double h) {
    if (!finite({x, y, w, h})) return;
    const Affine& m = state_.m;
    // Builds the fill attributes and the closing "/>" shared by both shapes below.
    const auto paintAttrs = [&] {
        const double opacity = state_.alpha * std::clamp(state_.fill.a, 0.0, 1.0);
        return "fill=\"" + colorHex(state_.fill) + "\"" +
               (opacity < 1 ? " fill-opacity=\"" + svgNumber(opacity) + "\"" : std::string()) +
               "/>";
    };
    if (m.axisAligned()) {
        Point p = m.map(x, y);
        double dw = w * m.a, dh = h * m.d;
        if (!finite({p.x, p.y, dw, dh})) return;
        // SVG draws no rectangle of negative size; a canvas fills it from the other corner.
        if (dw < 0) {
            p.x += dw;
            dw = -dw;
        }
        if (dh < 0) {
            p.y += dh;
            dh = -dh;
        }
        paint(Box{p.x, p.y, p.x + dw, p.y + dh}, 0);
        if (measuring_) return;
        elements_.push_back("<rect x=\"" + svgNumber(p.x) + "\" y=\"" + svgNumber(p.y) +
                            "\" width=\"" + svgNumber(dw) + "\" height=\"" + svgNumber(dh) + "\" " +
                            paintAttrs());
        return;
    }
    // Turned or sheared: the four mapped corners.
    std::string d;
    std::optional<Box> box;
    char letter = 'M';
    for (const Point q : {m.map(x, y), m.map(x + w, y), m.map(x + w, y + h), m.map(x, y + h)}) {
        // If any corner maps outside finite numbers, nothing is drawn or counted.
        if (!finite({q.x, q.y})) return;
        if (!measuring_)
            d += std::string(1, letter) + " " + svgNumber(q.x) + " " + svgNumber(q.y) + " ";
        letter = 'L';
        if (!box) box = Box{q.x, q.y, q.x, q.y};
        box->minX = std::min(box->minX, q.x);
        box->minY = std::min(box->minY, q.y);
        box->maxX = std::max(box->maxX, q.x);
        box->maxY = std::max(box->maxY, q.y);
    }
    paint(box, 0);
    if (measuring_) return;
    elements_.push_back("<path d=\"" + d + "Z \" stroke=\"none\" " + paintAttrs());
}

// A non-finite alpha resets to fully opaque, and any other value is clamped to [0, 1].
void SvgSurface::setGlobalAlpha(double a) {
    state_.alpha = std::isfinite(a) ? std::clamp(a, 0.0, 1.0) : 1.0;
}

void SvgSurface::fillText(const std::string& text, double x, double y) {
    // Empty text, a non-finite anchor, or a pixel size that is not positive (including NaN) draws
    // nothing.
    if (text.empty() || !finite({x, y}) || !(state_.font.pixelSize > 0)) return;
    const State& s = state_;
    // The alphabetic baseline, placed as every surface places it.
    const double baseY = y + alphabeticOffset(s.font, s.baseline);
    const double w = textAdvance(s.font, text);
    // The left edge is worked out from the advance, so alignment fixes the outline's position and
    // the painted box; the text element instead keeps x and lets text-anchor align it.
    const double left = s.align == TextAlign::Center  ? x - w / 2
                        : s.align == TextAlign::Right ? x - w
                                                      : x;
    {
        // The inked glyphs' box, mapped.
        const QRectF ink = layoutGlyphs(s.font, text).boundingRect();
        // The glyphs are laid out at kLayoutPixelSize and scaled by k to the font's size: k = 2
        // when the font is twice that size.
        const double k = s.font.pixelSize / kLayoutPixelSize;
        if (!ink.isEmpty()) {
            std::optional<Box> box;
            // Mapping all four corners of the ink box keeps a rotated text inside its painted box.
            for (double cx : {left + ink.left() * k, left + ink.right() * k})
                for (double cy : {baseY + ink.top() * k, baseY + ink.bottom() * k}) {
                    const Point p = s.m.map(cx, cy);
                    if (!box) box = Box{p.x, p.y, p.x, p.y};
                    box->minX = std::min(box->minX, p.x);
                    box->minY = std::min(box->minY, p.y);
                    box->maxX = std::max(box->maxX, p.x);
                    box->maxY = std::max(box->maxY, p.y);
                }
            paint(box, 0);
        }
    }
    if (measuring_) return;
    if (text_ == SvgText::Paths) {
        textOutline(text, left, baseY);
        return;
    }
    std::string e = "<text x=\"" + svgNumber(x) + "\" y=\"" + svgNumber(baseY) + "\"";
    if (!s.m.identity()) {
        // The text keeps its own coordinates and carries the transform, so rotation and scale
        // reach the glyphs and the font size. The matrix is written to two decimals; its
        // translation is worked out from those rounded numbers so that the anchor still lands
        // exactly where the transform puts it, however far it lies from the origin.
        const double a = svgRounded(s.m.a), b = svgRounded(s.m.b);
        const double c = svgRounded(s.m.c), d = svgRounded(s.m.d);
        const Point anchor = s.m.map(x, baseY);
        e += " transform=\"matrix(" + svgNumber(a) + " " + svgNumber(b) + " " + svgNumber(c) + " " +
             svgNumber(d) + " " + svgNumber(anchor.x - a * x - c * baseY) + " " +
             svgNumber(anchor.y - b * x - d * baseY) + ")\"";
    }
    e += " font-size=\"" + svgNumber(s.font.pixelSize) + "\" font-family=\"" +
         svgEscape(portableFamilyList(s.font)) + "\" fill=\"" + colorHex(s.fill) + "\"";
    e += " text-anchor=\"";
    e += s.align == TextAlign::Center ? "middle" : s.align == TextAlign::Right ? "end" : "start";
    e += "\"";
    if (s.font.italic) e += " font-style=\"italic\"";
    // 400 is the CSS normal weight that SVG assumes, so only other weights are written.
    if (s.font.weight != 400) e += " font-weight=\"" + std::to_string(s.font.weight) + "\"";
    const double opacity = s.alpha * std::clamp(s.fill.a, 0.0, 1.0);
    if (opacity < 1) e += " fill-opacity=\"" + svgNumber(opacity) + "\"";
    e += '>';
    e += svgEscape(text);
    e += "</text>";
    elements_.push_back(std::move(e));
}

// The glyph outlines go into their own path string and element and leave path_, pathBox_ and the
// current point alone; fillText has already added their box to painted_.
void SvgSurface::textOutline(const std::string& text, double left, double baseY) {
    const State& s = state_;
    const QPainterPath& glyphs = layoutGlyphs(s.font, text);
    if (glyphs.isEmpty()) return;
    const double k = s.font.pixelSize / kLayoutPixelSize;
    const auto at = [&](const QPointF& p) { return s.m.map(left + p.x() * k, baseY + p.y() * k); };
    std::string d;
    const auto add = [&](char letter, std::initializer_list<Point> points) {
        d += letter;
        d += ' ';
        for (const Point& p : points) {
            d += svgNumber(p.x) + " " + svgNumber(p.y) + " ";
        }
    };
    // Each new subpath closes the one before it, so every glyph contour ends with Z.
    bool open = false;
    for (int i = 0; i < glyphs.elementCount(); ++i) {
        const QPainterPath::Element el = glyphs.elementAt(i);
        if (el.isMoveTo()) {
            if (open) d += "Z ";
            add('M', {at(el)});
            open = true;
        } else if (el.isLineTo()) {
            add('L', {at(el)});
        } else if (el.isCurveTo() && i + 2 < glyphs.elementCount()) {
            add('C', {at(el), at(glyphs.elementAt(i + 1)), at(glyphs.elementAt(i + 2))});
            i += 2;
        }
    }
    if (open) d += "Z ";
    std::string e = "<path d=\"" + d + "\" fill=\"" + colorHex(s.fill) + "\" stroke=\"none\"";
    const double opacity = s.alpha * std::clamp(s.fill.a, 0.0, 1.0);
    if (opacity < 1) e += " fill-opacity=\"" + svgNumber(opacity) + "\"";
    e += "/>";
    elements_.push_back(std::move(e));
}

// The advance depends only on the font and the text, not on the transform, so it is in the
// caller's logical pixels.
double SvgSurface::measureText(const std::string& text) {
    return textAdvance(state_.font, text);
}

std::string SvgSurface::document() const {
    const std::string w = svgNumber(width_), h = svgNumber(height_);
    // The viewBox matches width and height, so one user unit is one logical pixel of the surface.
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" +
                      h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    for (const auto& e : elements_) {
        out += e;
        out += '\n';
    }
    // Clips that no restore ended last to the end of the picture.
    int open = state_.clipGroups;
    for (const State& s : stack_)
        open += s.clipGroups;
    for (int i = 0; i < open; ++i)
        out += "</g>\n";
    out += "</svg>\n";
    return out;
}

} // namespace bondscape
