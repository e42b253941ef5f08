#include "engine/render/svg_surface.h"

#include "engine/numeric.h"
#include "engine/render/color.h"
#include "engine/render/text_metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bondscape {
namespace {

constexpr double kTau = 2 * kPi;

const char* capName(LineCap c) {
    return c == LineCap::Round ? "round" : c == LineCap::Square ? "square" : "butt";
}
const char* joinName(LineJoin j) {
    return j == LineJoin::Round ? "round" : j == LineJoin::Bevel ? "bevel" : "miter";
}

} // namespace

std::string svgNumber(double v) {
    if (!std::isfinite(v) || std::abs(v) < 0.0001) return "0";
    const double r = std::floor(v * 100 + 0.5) / 100;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", r);
    std::string s = buf;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0" || s.empty()) return "0";
    return s;
}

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

SvgSurface::SvgSurface(double width, double height) : width_(width), height_(height) {}

void SvgSurface::save() {
    stack_.push_back(state_);
}

void SvgSurface::restore() {
    if (stack_.empty()) return;
    state_ = stack_.back();
    stack_.pop_back();
}

void SvgSurface::translate(double dx, double dy) {
    if (!finite({dx, dy})) return;
    Matrix& m = state_.m;
    m.e += m.a * dx + m.c * dy;
    m.f += m.b * dx + m.d * dy;
}

void SvgSurface::scale(double sx, double sy) {
    if (!finite({sx, sy})) return;
    Matrix& m = state_.m;
    m.a *= sx;
    m.b *= sx;
    m.c *= sy;
    m.d *= sy;
}

void SvgSurface::rotate(double radians) {
    if (!finite({radians})) return;
    const double cs = std::cos(radians), sn = std::sin(radians);
    Matrix& m = state_.m;
    const Matrix o = m;
    m.a = o.a * cs + o.c * sn;
    m.b = o.b * cs + o.d * sn;
    m.c = o.c * cs - o.a * sn;
    m.d = o.d * cs - o.b * sn;
}

void SvgSurface::map(double x, double y, double& ox, double& oy) const {
    const Matrix& m = state_.m;
    ox = m.a * x + m.c * y + m.e;
    oy = m.b * x + m.d * y + m.f;
}

bool SvgSurface::finite(std::initializer_list<double> numbers) {
    return std::all_of(numbers.begin(), numbers.end(), [](double v) { return std::isfinite(v); });
}

void SvgSurface::extendPath(double x, double y) {
    if (!pathBox_) pathBox_ = Box{x, y, x, y};
    pathBox_->minX = std::min(pathBox_->minX, x);
    pathBox_->minY = std::min(pathBox_->minY, y);
    pathBox_->maxX = std::max(pathBox_->maxX, x);
    pathBox_->maxY = std::max(pathBox_->maxY, y);
}

void SvgSurface::paint(const std::optional<Box>& box, double grow) {
    if (!box) return;
    const Box b{box->minX - grow, box->minY - grow, box->maxX + grow, box->maxY + grow};
    if (!painted_) {
        painted_ = b;
        return;
    }
    painted_->minX = std::min(painted_->minX, b.minX);
    painted_->minY = std::min(painted_->minY, b.minY);
    painted_->maxX = std::max(painted_->maxX, b.maxX);
    painted_->maxY = std::max(painted_->maxY, b.maxY);
}

void SvgSurface::command(char letter, std::initializer_list<double> numbers) {
    // Absolute points: every pair of M, L, Q and C, the end point of A.
    if (letter == 'M' || letter == 'L' || letter == 'Q' || letter == 'C') {
        const double* n = numbers.begin();
        for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
            extendPath(n[i], n[i + 1]);
    } else if (letter == 'A' && numbers.size() == 7) {
        extendPath(numbers.begin()[5], numbers.begin()[6]);
    }
    path_ += letter;
    path_ += ' ';
    for (double n : numbers) {
        path_ += svgNumber(n);
        path_ += ' ';
    }
}

void SvgSurface::beginPath() {
    path_.clear();
    pathBox_.reset();
    hasCurrent_ = false;
}

void SvgSurface::moveTo(double x, double y) {
    double px, py;
    map(x, y, px, py);
    if (!finite({px, py})) return;
    command('M', {px, py});
    curX_ = startX_ = px;
    curY_ = startY_ = py;
    hasCurrent_ = true;
}

void SvgSurface::lineTo(double x, double y) {
    if (!hasCurrent_) {
        moveTo(x, y);
        return;
    }
    double px, py;
    map(x, y, px, py);
    if (!finite({px, py})) return;
    command('L', {px, py});
    curX_ = px;
    curY_ = py;
}

void SvgSurface::quadraticCurveTo(double cx, double cy, double x, double y) {
    if (!hasCurrent_) moveTo(cx, cy);
    double c1, c2, px, py;
    map(cx, cy, c1, c2);
    map(x, y, px, py);
    if (!finite({c1, c2, px, py})) return;
    command('Q', {c1, c2, px, py});
    curX_ = px;
    curY_ = py;
}

void SvgSurface::bezierCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    if (!hasCurrent_) moveTo(c1x, c1y);
    double a1, a2, b1, b2, px, py;
    map(c1x, c1y, a1, a2);
    map(c2x, c2y, b1, b2);
    map(x, y, px, py);
    if (!finite({a1, a2, b1, b2, px, py})) return;
    command('C', {a1, a2, b1, b2, px, py});
    curX_ = px;
    curY_ = py;
}

void SvgSurface::arc(double cx, double cy, double r, double start, double end,
                     bool counterClockwise) {
    if (!finite({cx, cy, r, start, end}) || r < 0) return;
    // The sweep a canvas would draw: clockwise on screen unless counterClockwise.
    double sweep;
    if (!counterClockwise)
        sweep = end - start >= kTau ? kTau : std::fmod(std::fmod(end - start, kTau) + kTau, kTau);
    else
        sweep = start - end >= kTau ? -kTau : -std::fmod(std::fmod(start - end, kTau) + kTau, kTau);
    const Matrix& m = state_.m;
    const bool mirrored = m.a * m.d - m.b * m.c < 0;
    {
        // The whole circle bounds the arc well enough for the picture's extent.
        double ccx, ccy;
        map(cx, cy, ccx, ccy);
        extendPath(ccx - r, ccy - r);
        extendPath(ccx + r, ccy + r);
    }
    if (std::abs(sweep) >= kTau - 0.001) {
        double px, py;
        map(cx - r, cy, px, py);
        command('M', {px, py});
        path_ += "a " + svgNumber(r) + " " + svgNumber(r) + " 0 1 0 " + svgNumber(2 * r) + " 0 ";
        path_ += "a " + svgNumber(r) + " " + svgNumber(r) + " 0 1 0 " + svgNumber(-2 * r) + " 0 ";
        path_ += "Z ";
        curX_ = startX_ = px;
        curY_ = startY_ = py;
        hasCurrent_ = true;
        return;
    }
    double sx, sy, ex, ey;
    map(cx + r * std::cos(start), cy + r * std::sin(start), sx, sy);
    map(cx + r * std::cos(start + sweep), cy + r * std::sin(start + sweep), ex, ey);
    // Like a canvas, an arc continues the current subpath with a straight line to its start.
    if (hasCurrent_)
        command('L', {sx, sy});
    else {
        command('M', {sx, sy});
        startX_ = sx;
        startY_ = sy;
    }
    hasCurrent_ = true;
    curX_ = sx;
    curY_ = sy;
    if (sweep == 0) return;
    const int large = std::abs(sweep) > kPi ? 1 : 0;
    int sweepFlag = sweep > 0 ? 1 : 0;
    if (mirrored) sweepFlag = 1 - sweepFlag;
    command('A', {r, r, 0, static_cast<double>(large), static_cast<double>(sweepFlag), ex, ey});
    curX_ = ex;
    curY_ = ey;
}

void SvgSurface::arcTo(double x1, double y1, double x2, double y2, double r) {
    if (!hasCurrent_) {
        moveTo(x1, y1);
        return;
    }
    double p1x, p1y, p2x, p2y;
    map(x1, y1, p1x, p1y);
    map(x2, y2, p2x, p2y);
    if (!finite({p1x, p1y, p2x, p2y, r})) return;
    const double ax = curX_ - p1x, ay = curY_ - p1y, bx = p2x - p1x, by = p2y - p1y;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    const double cross = ax * by - ay * bx;
    if (r <= 0 || la == 0 || lb == 0 || std::abs(cross) < 1e-12) {
        command('L', {p1x, p1y});
        curX_ = p1x;
        curY_ = p1y;
        return;
    }
    const double cosT = std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0);
    const double half = std::acos(cosT) / 2;
    const double dist = r / std::tan(half);
    const double t1x = p1x + ax / la * dist, t1y = p1y + ay / la * dist;
    const double t2x = p1x + bx / lb * dist, t2y = p1y + by / lb * dist;
    command('L', {t1x, t1y});
    command('A', {r, r, 0, 0, cross > 0 ? 0.0 : 1.0, t2x, t2y});
    curX_ = t2x;
    curY_ = t2y;
}

void SvgSurface::rect(double x, double y, double w, double h) {
    double px, py;
    map(x, y, px, py);
    if (!finite({px, py, w, h})) return;
    command('M', {px, py});
    command('h', {w});
    command('v', {h});
    command('h', {-w});
    extendPath(px + w, py + h);
    path_ += "Z ";
    curX_ = startX_ = px;
    curY_ = startY_ = py;
    hasCurrent_ = true;
}

void SvgSurface::roundRect(double x, double y, double w, double h, double r) {
    if (!finite({x, y, w, h, r})) return;
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    if (r == 0) {
        rect(x, y, w, h);
        return;
    }
    double px, py;
    const auto to = [&](char letter, double ux, double uy) {
        map(ux, uy, px, py);
        command(letter, {px, py});
    };
    const auto corner = [&](double ux, double uy) {
        map(ux, uy, px, py);
        command('A', {r, r, 0, 0, 1, px, py});
    };
    to('M', x + r, y);
    startX_ = px;
    startY_ = py;
    to('L', x + w - r, y);
    corner(x + w, y + r);
    to('L', x + w, y + h - r);
    corner(x + w - r, y + h);
    to('L', x + r, y + h);
    corner(x, y + h - r);
    to('L', x, y + r);
    corner(x + r, y);
    path_ += "Z ";
    curX_ = startX_;
    curY_ = startY_;
    hasCurrent_ = true;
}

void SvgSurface::closePath() {
    if (!hasCurrent_) return;
    path_ += "Z ";
    curX_ = startX_;
    curY_ = startY_;
}

void SvgSurface::stroke() {
    if (path_.empty() || !(state_.lineWidth > 0) || !std::isfinite(state_.lineWidth)) return;
    std::string e = "<path d=\"" + svgEscape(path_) + "\" stroke=\"" + colorHex(state_.stroke) +
                    "\" stroke-width=\"" + svgNumber(state_.lineWidth) +
                    "\" fill=\"none\" stroke-linecap=\"" + capName(state_.cap) +
                    "\" stroke-linejoin=\"" + joinName(state_.join) + "\"";
    const double opacity = state_.alpha * std::clamp(state_.stroke.a, 0.0, 1.0);
    if (opacity < 1) e += " stroke-opacity=\"" + svgNumber(opacity) + "\"";
    if (!state_.dash.empty()) {
        std::string d;
        for (double v : state_.dash) {
            if (!d.empty()) d += ',';
            d += svgNumber(v);
        }
        e += " stroke-dasharray=\"" + svgEscape(d) + "\"";
    }
    e += "/>";
    paint(pathBox_, state_.lineWidth / 2);
    elements_.push_back(std::move(e));
}

void SvgSurface::fill() {
    if (path_.empty()) return;
    std::string e = "<path d=\"" + svgEscape(path_) + "\" fill=\"" + colorHex(state_.fill) +
                    "\" stroke=\"none\"";
    const double opacity = state_.alpha * std::clamp(state_.fill.a, 0.0, 1.0);
    if (opacity < 1) e += " fill-opacity=\"" + svgNumber(opacity) + "\"";
    e += "/>";
    paint(pathBox_, 0);
    elements_.push_back(std::move(e));
}

void SvgSurface::clipEvenOdd() {
    beginPath();
}

void SvgSurface::fillRect(double x, double y, double w, double h) {
    double px, py;
    map(x, y, px, py);
    if (!finite({px, py, w, h})) return;
    std::string e = "<rect x=\"" + svgNumber(px) + "\" y=\"" + svgNumber(py) + "\" width=\"" +
                    svgNumber(w) + "\" height=\"" + svgNumber(h) + "\" fill=\"" +
                    colorHex(state_.fill) + "\"";
    const double opacity = state_.alpha * std::clamp(state_.fill.a, 0.0, 1.0);
    if (opacity < 1) e += " fill-opacity=\"" + svgNumber(opacity) + "\"";
    e += "/>";
    paint(
        Box{std::min(px, px + w), std::min(py, py + h), std::max(px, px + w), std::max(py, py + h)},
        0);
    elements_.push_back(std::move(e));
}

void SvgSurface::setGlobalAlpha(double a) {
    state_.alpha = std::isfinite(a) ? std::clamp(a, 0.0, 1.0) : 1.0;
}

void SvgSurface::fillText(const std::string& text, double x, double y) {
    if (text.empty() || !finite({x, y})) return;
    const State& s = state_;
    std::string e = "<text x=\"" + svgNumber(x) + "\" y=\"" + svgNumber(y) + "\"";
    if (!s.m.identity()) {
        e += " transform=\"matrix(" + svgNumber(s.m.a) + " " + svgNumber(s.m.b) + " " +
             svgNumber(s.m.c) + " " + svgNumber(s.m.d) + " " + svgNumber(s.m.e) + " " +
             svgNumber(s.m.f) + ")\"";
    }
    e += " font-size=\"" + svgNumber(s.font.pixelSize) + "\" font-family=\"" +
         svgEscape(s.font.family.empty() ? "sans-serif" : s.font.family) + "\" fill=\"" +
         colorHex(s.fill) + "\"";
    e += " text-anchor=\"";
    e += s.align == TextAlign::Center ? "middle" : s.align == TextAlign::Right ? "end" : "start";
    e += "\" dominant-baseline=\"";
    e += s.baseline == TextBaseline::Middle   ? "central"
         : s.baseline == TextBaseline::Top    ? "hanging"
         : s.baseline == TextBaseline::Bottom ? "text-after-edge"
                                              : "alphabetic";
    e += "\"";
    if (s.font.italic) e += " font-style=\"italic\"";
    if (s.font.weight != 400) e += " font-weight=\"" + std::to_string(s.font.weight) + "\"";
    const double opacity = s.alpha * std::clamp(s.fill.a, 0.0, 1.0);
    if (opacity < 1) e += " fill-opacity=\"" + svgNumber(opacity) + "\"";
    e += '>';
    e += svgEscape(text);
    e += "</text>";
    {
        // The text's extent from its measured advance and its alignment and baseline.
        const double w = textAdvance(s.font, text), fs = s.font.pixelSize;
        const double x0 = s.align == TextAlign::Center  ? x - w / 2
                          : s.align == TextAlign::Right ? x - w
                                                        : x;
        const double y0 = s.baseline == TextBaseline::Middle   ? y - 0.6 * fs
                          : s.baseline == TextBaseline::Top    ? y
                          : s.baseline == TextBaseline::Bottom ? y - fs
                                                               : y - 0.8 * fs;
        const double y1 = s.baseline == TextBaseline::Middle   ? y + 0.6 * fs
                          : s.baseline == TextBaseline::Top    ? y + fs
                          : s.baseline == TextBaseline::Bottom ? y
                                                               : y + 0.25 * fs;
        std::optional<Box> box;
        for (double cx : {x0, x0 + w})
            for (double cy : {y0, y1}) {
                double px, py;
                map(cx, cy, px, py);
                if (!box) box = Box{px, py, px, py};
                box->minX = std::min(box->minX, px);
                box->minY = std::min(box->minY, py);
                box->maxX = std::max(box->maxX, px);
                box->maxY = std::max(box->maxY, py);
            }
        paint(box, 0);
    }
    elements_.push_back(std::move(e));
}

double SvgSurface::measureText(const std::string& text) {
    return textAdvance(state_.font, text);
}

std::string SvgSurface::document() const {
    const std::string w = svgNumber(width_), h = svgNumber(height_);
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" +
                      h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    for (const auto& e : elements_) {
        out += e;
        out += '\n';
    }
    out += "</svg>\n";
    return out;
}

} // namespace bondscape
