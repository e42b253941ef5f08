#include "engine/render/arrow_draw.h"

#include "engine/numeric.h"
#include "engine/render/atom_draw.h"
#include "engine/render/bond_draw.h"
#include "engine/render/color.h"
#include "engine/render/render_style.h"
#include "engine/settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace bondscape {
namespace {

// Screen vectors shorter than this (pixels) have no direction.
constexpr double kNoDirectionPx = 1e-9;

struct Cubic {
    Point p0, c1, c2, p1;
    Point at(double t) const { return cubicAt(p0, c1, c2, p1, t); }
};

Point screenOf(const RenderContext& ctx, Point m) {
    return ctx.view.toScreen(m);
}

// --- Heads and the shaft clip ------------------------------------------------------------------

double recessRadius(const std::string& style) {
    static const std::map<std::string, double> radii{
        {"point", 7.0},  {"diamond", 7.0}, {"block", 5.0},   {"concave", 3.0},
        {"barbed", 5.8}, {"circle", 6.0},  {"fishhook", 4.5}};
    auto it = radii.find(style);
    return it == radii.end() ? 7.0 : it->second;
}

// Clips the shaft away within a recess of each filled head's tip; false when no clip was set
// (open, fork and tee heads keep the shaft running into the tip).
bool clipArrowShaftForHeads(Surface& s, const std::vector<Point>& tips, double sc, double hs,
                            const std::string& style) {
    if (style == "open" || style == "fork" || style == "tee" || tips.empty()) return false;
    // Pictures paint the heads over their shafts instead: readers of SVG Tiny, the PNG
    // rasteriser among them, would paint a clip path as a shape.
    if (s.pixelRatio() == 0) return false;
    double r = recessRadius(style) * sc * hs;
    if (tips.size() >= 2) {
        double closest = 1e300;
        for (std::size_t i = 0; i < tips.size(); ++i)
            for (std::size_t j = i + 1; j < tips.size(); ++j)
                closest = std::min(closest, norm(tips[i] - tips[j]));
        r = std::min(r, 0.38 * closest);
    }
    s.save();
    s.beginPath();
    s.rect(-1e5, -1e5, 2e5, 2e5);
    for (const Point& t : tips) {
        s.moveTo(t.x + r, t.y);
        s.arc(t.x, t.y, r, 0, 2 * kPi);
        s.closePath();
    }
    s.clipEvenOdd();
    return true;
}

// Head axis at a bond target: turned away from the bond's line until its nearer wing clears
// the stroke; the control point moves onto the new axis so the shaft peels away with it.
double clearHeadAxisFromBond(const RenderContext& ctx, Point end, Point& cpt, const Anchor& an,
                             double headLen) {
    double axis = angleOf(end - cpt);
    if (an.kind != "bond" || !std::isfinite(axis)) return std::isfinite(axis) ? axis : 0;
    const Atom* a = ctx.mol.atom(an.a);
    const Atom* b = ctx.mol.atom(an.b);
    if (!a || !b) return axis;
    const Point bd = screenOf(ctx, {b->x, b->y}) - screenOf(ctx, {a->x, a->y});
    double delta = std::remainder(axis - angleOf(bd), kPi);
    if (delta <= -kPi / 2) delta += kPi;
    const double minSep =
        0.32 + std::max(0.35, std::asin(std::min(0.92, 10 / std::max(headLen, 1e-9))));
    if (std::abs(delta) < minSep) {
        const double sign = delta >= 0 ? 1 : -1;
        axis += sign * (minSep - std::abs(delta));
        const double d = norm(end - cpt);
        cpt = end - dirOf(axis) * (0.55 * d);
    }
    return axis;
}

// --- The curly shaft-and-head solver ----------------------------------------------------------

struct Solved {
    std::vector<Cubic> shaft; // from P0 to E
    Point axis;               // head axis
    Point end;
    Point lastControl;
};

// Solves the shaft of a standard curly arrow from P0 to the tip P1 along the guide cubic.
Solved solveCurly(const RenderContext& ctx, const Cubic& guide, double hs,
                  const std::optional<Point>& bondNormal, const std::vector<Point>& avoid) {
    const double sc = ctx.style.sc;
    const Point P0 = guide.p0, P1 = guide.p1;
    const Point c = unit(P1 - P0, {1, 0}, kNoDirectionPx);
    const Point g = unit((P1 - guide.c2) * 3, c, kNoDirectionPx);
    Point tn = g;
    if (bondNormal) tn = dot(*bondNormal, g) < 0 ? *bondNormal * -1 : *bondNormal;
    const double lh = 8.2 * sc * hs;
    const double spread = toRadians(18.3);
    const double D = lh * std::cos(spread);
    const double shaftDepth = D + 0.10 * lh;
    double lo = 0, hi = 1;
    for (int i = 0; i < 20; ++i) {
        const double m = (lo + hi) / 2;
        if (norm(P1 - guide.at(m)) > 0.45 * shaftDepth)
            lo = m;
        else
            hi = m;
    }
    const double ts = lo;
    const Point q0 = lerp(P0, guide.c1, ts), q1 = lerp(guide.c1, guide.c2, ts),
                q2 = lerp(guide.c2, P1, ts);
    const Point r0 = lerp(q0, q1, ts), r1 = lerp(q1, q2, ts);
    const Point E = lerp(r0, r1, ts);
    const Point A = q0, Dp = r0;

    const Point s = unit(A - P0, c, kNoDirectionPx);
    const Cubic guideShaft{P0, A, Dp, E};
    const Point k = unit(unit(E - Dp, c, kNoDirectionPx) * 0.25 + tn * 0.75, tn, kNoDirectionPx);
    const Cubic constrained{P0, P0 + s * norm(A - P0), E - k * norm(E - Dp), E};
    const Point M = guide.at(ts / 2);
    const Point m = unit(s + tn, c, kNoDirectionPx);
    const double rA = 0.48 * norm(M - P0), rB = 0.48 * norm(E - M);
    const Cubic arcA{P0, P0 + s * rA, M - m * rA, M};
    const Cubic arcB{M, M + m * rB, E - tn * rB, E};

    const auto score = [&](const std::vector<Cubic>& shaft) {
        std::array<Point, 9> pts;
        pts[0] = P0;
        double fit = 0, clearance = 0;
        for (int i = 1; i <= 8; ++i) {
            const double t = i / 8.0;
            Point q;
            if (shaft.size() == 1)
                q = shaft[0].at(t);
            else
                q = t <= 0.5 ? shaft[0].at(2 * t) : shaft[1].at(2 * t - 1);
            pts[static_cast<std::size_t>(i)] = q;
            fit += norm(q - guide.at(ts * t)) / lh;
            double nearest = 1e300;
            for (const Point& a : avoid)
                nearest = std::min(nearest, norm(q - a));
            if (!avoid.empty()) clearance += std::max(0.0, 1.3 * lh - nearest) / lh;
        }
        double turn = 0;
        int inflections = 0, lastSign = 0;
        for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
            const Point d0 = pts[i] - pts[i - 1], d1 = pts[i + 1] - pts[i];
            if (norm(d0) < 1e-9 || norm(d1) < 1e-9) continue;
            turn += std::abs(std::atan2(cross(d0, d1), dot(d0, d1)));
            const double cr = cross(d0, d1);
            const int sign = cr > 1e-9 ? 1 : cr < -1e-9 ? -1 : 0;
            if (sign != 0) {
                if (lastSign != 0 && sign != lastSign) ++inflections;
                lastSign = sign;
            }
        }
        const Cubic& last = shaft.back();
        const Point endDir = shaft.size() == 2 ? tn : unit(last.p1 - last.c2, tn, kNoDirectionPx);
        const double endMiss = 1 - dot(endDir, tn);
        return fit + endMiss + 0.65 * turn / kPi + 0.35 * clearance + 8.0 * inflections;
    };
    const std::vector<std::vector<Cubic>> candidates{{guideShaft}, {constrained}, {arcA, arcB}};
    std::size_t best = 0;
    double bestScore = 1e300;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const double sc2 = score(candidates[i]);
        if (sc2 < bestScore) {
            bestScore = sc2;
            best = i;
        }
    }
    Solved out;
    out.shaft = candidates[best];
    out.end = E;
    out.lastControl = out.shaft.back().c2;
    out.axis = unit(E - out.lastControl, g, kNoDirectionPx);
    return out;
}

void strokeCubics(Surface& s, const std::vector<Cubic>& cubics) {
    if (cubics.empty()) return;
    s.beginPath();
    s.moveTo(cubics[0].p0.x, cubics[0].p0.y);
    for (const Cubic& c : cubics)
        s.bezierCurveTo(c.c1.x, c.c1.y, c.c2.x, c.c2.y, c.p1.x, c.p1.y);
    s.stroke();
}

void fillTriangleHead(Surface& s, Point tip, Point axis, double depth, double halfWidth) {
    const Point N{-axis.y, axis.x};
    const Point Q = tip - axis * depth;
    s.beginPath();
    s.moveTo(tip.x, tip.y);
    s.lineTo(Q.x + N.x * halfWidth, Q.y + N.y * halfWidth);
    s.lineTo(Q.x - N.x * halfWidth, Q.y - N.y * halfWidth);
    s.closePath();
    s.fill();
}

// Unit normal of a bond anchor's line on screen; none for other anchors.
std::optional<Point> bondScreenNormal(const RenderContext& ctx, const Anchor& an) {
    if (an.kind != "bond") return std::nullopt;
    const Atom* a = ctx.mol.atom(an.a);
    const Atom* b = ctx.mol.atom(an.b);
    if (!a || !b) return std::nullopt;
    const Point d = screenOf(ctx, {b->x, b->y}) - screenOf(ctx, {a->x, a->y});
    if (norm(d) < 1e-9) return std::nullopt;
    return unit(perp(d), {1, 0}, kNoDirectionPx);
}

// Atom centres a curly shaft keeps clear of: all but the atoms its ends stand on.
std::vector<Point> avoidedAtoms(const RenderContext& ctx, const Arrow& ar) {
    std::vector<int> skip;
    for (const Anchor* an : {&ar.from, &ar.to})
        if (an->kind == "atom" || an->kind == "charge" || an->kind == "lp") skip.push_back(an->id);
    std::vector<Point> out;
    for (std::size_t i = 0; i < ctx.mol.atoms.size(); ++i)
        if (std::find(skip.begin(), skip.end(), ctx.mol.atoms[i].id) == skip.end())
            out.push_back({ctx.pts[i].x, ctx.pts[i].y});
    return out;
}

// --- Sketch wobble ------------------------------------------------------------------------------

double endsHash(const Point& p0, const Point& p1, double salt) {
    return sketchHash(p0.x * 12.9898 + p0.y * 78.233 + p1.x * 39.346 + p1.y * 11.135 +
                      salt * 37.719);
}

// A straight segment, or with the sketch amount a gently bowed one.
void segment(Surface& s, const RenderContext& ctx, Point a, Point b, double amount, double hash) {
    const double k = ctx.style.sketch;
    if (k > 0) {
        const Point d = b - a;
        const Point n = unit(perp(d), Point{0, 0}, kNoDirectionPx);
        const Point c = lerp(a, b, 0.5) + n * ((hash - 0.5) * amount * ctx.style.sc * k);
        s.quadraticCurveTo(c.x, c.y, b.x, b.y);
    } else {
        s.lineTo(b.x, b.y);
    }
}

void disc(Surface& s, Point c, double r) {
    s.beginPath();
    s.moveTo(c.x + r, c.y);
    s.arc(c.x, c.y, r, 0, 2 * kPi);
    s.closePath();
}

// Handle marks of a selected arrow: end discs, the bow diamond, tangent levers.
void drawEndDisc(Surface& s, Point c, const Rgba& col) {
    s.setGlobalAlpha(1);
    s.setFillColor(col);
    s.setStrokeColor(Rgba{255, 255, 255, 1});
    s.setLineWidth(1.5);
    s.setLineDash({});
    disc(s, c, 5);
    s.fill();
    s.stroke();
}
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
    disc(s, h, 4.5);
    s.fill();
    s.stroke();
}

// The construction of a selected curly arrow for the tuning panel: raw and cleared ends,
// control points, the bow direction, the structure reference and the numbers.
void drawCurveOverlay(Surface& s, const RenderContext& ctx, const CurlyCurve& c) {
    const Rgba raw{217, 83, 79, 1}, cleared{58, 99, 192, 1}, control{46, 157, 91, 1},
        normal{138, 79, 208, 1}, centroid{224, 138, 30, 1};
    s.save();
    s.setGlobalAlpha(1);
    s.setLineDash({});
    s.setLineWidth(1);
    const auto ring = [&](Point m, const Rgba& col) {
        s.setStrokeColor(col);
        disc(s, screenOf(ctx, m), 4);
        s.stroke();
    };
    const auto dot = [&](Point m, const Rgba& col) {
        s.setFillColor(col);
        disc(s, screenOf(ctx, m), 2.5);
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
    const Point m{(c.p0.x + c.p1.x) / 2, (c.p0.y + c.p1.y) / 2};
    line(m, Point{m.x + c.n.x * c.bow, m.y + c.n.y * c.bow}, normal, false);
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

bool isWordSymbol(const std::string& type) {
    return type == "reflux" || type == "rt" || type == "cat" || type == "aq" || type == "conc" ||
           type == "dil" || type == "excess";
}

} // namespace

ArrowScene arrowSceneOf(const RenderContext& ctx) {
    ArrowScene sc{.mol = ctx.mol, .graph = &ctx.data.graph()};
    sc.bondLen = ctx.opts.bondLen > 0 ? ctx.opts.bondLen : 1;
    sc.screenPx = 1 / ctx.view.scale();
    sc.zoomPx = ctx.opts.scaleWithZoom ? 1 / limits::kUnit : sc.screenPx;
    sc.sc = ctx.style.sc;
    sc.bondW = ctx.style.bondW;
    const RenderContext* c = &ctx;
    sc.chargePos = [c](int id) -> std::optional<Point> {
        const int pos = c->mol.atomIndex(id);
        if (pos < 0) return std::nullopt;
        return chargePosModel(*c, pos);
    };
    sc.lpPos = [c](int id, int cluster) -> std::optional<Point> {
        const int pos = c->mol.atomIndex(id);
        if (pos < 0) return std::nullopt;
        return lpPosModel(*c, pos, cluster);
    };
    sc.trim = [c](int id) {
        const int pos = c->mol.atomIndex(id);
        return pos < 0 ? 0.0 : bondTrim(*c, pos) / c->view.scale();
    };
    return sc;
}

ArrowLook arrowLookOf(const ThemeVars& theme) {
    ArrowLook l;
    l.ink = theme.color("--mol-arrow-color", Rgba{43, 48, 56, 1});
    l.accent = theme.color("--mol-accent", Rgba{58, 99, 192, 1});
    l.shaftW = theme.number("--mol-arrow-w", 0.8);
    const std::string head = theme.value("--mol-arrow-head");
    l.headShape = head.empty() ? "point" : head;
    const double hs = theme.number("--mol-arrow-headscale", 1);
    l.headScale = hs > 0 && std::isfinite(hs) ? hs : 1;
    const std::string dash = theme.value("--mol-arrow-line-style");
    l.lineStyle = dash.empty() ? "solid" : dash;
    const std::string font = theme.value("--mol-symbol-font");
    l.symbolFont = font.empty() ? "sans-serif" : font;
    return l;
}

std::string pointSymbolGlyph(const std::string& type) {
    static const std::map<std::string, std::string> glyphs{{"plus", "+"},
                                                           {"delta", "\u0394"},
                                                           {"hv", "h\u03bd"},
                                                           {"dplus", "\u03b4\u207a"},
                                                           {"dminus", "\u03b4\u207b"},
                                                           {"ddagger", "\u2021"},
                                                           {"oplus", "\u2295"},
                                                           {"ominus", "\u2296"},
                                                           {"reflux", "reflux"},
                                                           {"rt", "rt"},
                                                           {"cat", "cat."},
                                                           {"aq", "aq."},
                                                           {"conc", "conc."},
                                                           {"dil", "dil."},
                                                           {"excess", "excess"},
                                                           {"gasup", "\u2191"},
                                                           {"ppt", "\u2193"},
                                                           {"hplus", "H\u207a"},
                                                           {"ohminus", "OH\u207b"},
                                                           {"radical", "\u2022"},
                                                           {"deg", "\u00b0"},
                                                           {"gr_alpha", "\u03b1"},
                                                           {"gr_beta", "\u03b2"},
                                                           {"gr_gamma", "\u03b3"},
                                                           {"gr_delta", "\u03b4"},
                                                           {"gr_epsilon", "\u03b5"},
                                                           {"gr_zeta", "\u03b6"},
                                                           {"gr_eta", "\u03b7"},
                                                           {"gr_theta", "\u03b8"},
                                                           {"gr_iota", "\u03b9"},
                                                           {"gr_kappa", "\u03ba"},
                                                           {"gr_lambda", "\u03bb"},
                                                           {"gr_mu", "\u03bc"},
                                                           {"gr_nu", "\u03bd"},
                                                           {"gr_xi", "\u03be"},
                                                           {"gr_omicron", "\u03bf"},
                                                           {"gr_pi", "\u03c0"},
                                                           {"gr_rho", "\u03c1"},
                                                           {"gr_sigma", "\u03c3"},
                                                           {"gr_tau", "\u03c4"},
                                                           {"gr_upsilon", "\u03c5"},
                                                           {"gr_phi", "\u03c6"},
                                                           {"gr_chi", "\u03c7"},
                                                           {"gr_psi", "\u03c8"},
                                                           {"gr_omega", "\u03c9"},
                                                           {"gr_Gamma", "\u0393"},
                                                           {"gr_Theta", "\u0398"},
                                                           {"gr_Lambda", "\u039b"},
                                                           {"gr_Xi", "\u039e"},
                                                           {"gr_Pi", "\u03a0"},
                                                           {"gr_Sigma", "\u03a3"},
                                                           {"gr_Upsilon", "\u03a5"},
                                                           {"gr_Phi", "\u03a6"},
                                                           {"gr_Psi", "\u03a8"},
                                                           {"gr_Omega", "\u03a9"},
                                                           {"math_pm", "\u00b1"},
                                                           {"math_mp", "\u2213"},
                                                           {"math_approx", "\u2248"},
                                                           {"math_neq", "\u2260"},
                                                           {"math_le", "\u2264"},
                                                           {"math_ge", "\u2265"},
                                                           {"math_inf", "\u221e"}};
    auto it = glyphs.find(type);
    return it == glyphs.end() ? std::string() : it->second;
}

void arrowHead(Surface& s, double hx, double hy, double ang, bool full, const Rgba& col, double sc,
               double hs, double wt, const std::string& style,
               const std::optional<SolvedHead>& geom) {
    const Point T{hx, hy};
    const Point U = dirOf(ang);
    const Point N{-std::sin(ang), std::cos(ang)};
    const double L = 8.2 * sc * hs;
    const double sp = 0.32;
    const Point B1 = T - dirOf(ang - sp) * L, B2 = T - dirOf(ang + sp) * L;
    s.save();
    s.setLineDash({});
    s.setFillColor(col);
    s.setStrokeColor(col);
    s.setMiterLimit(10);
    const auto poly = [&](std::initializer_list<Point> pts) {
        s.beginPath();
        bool first = true;
        for (const Point& p : pts) {
            if (first)
                s.moveTo(p.x, p.y);
            else
                s.lineTo(p.x, p.y);
            first = false;
        }
        s.closePath();
        s.fill();
    };
    const auto stroked = [&](std::initializer_list<Point> pts, double w, LineCap cap) {
        s.setLineWidth(w);
        s.setLineCap(cap);
        s.setLineJoin(LineJoin::Round);
        s.beginPath();
        bool first = true;
        for (const Point& p : pts) {
            if (first)
                s.moveTo(p.x, p.y);
            else
                s.lineTo(p.x, p.y);
            first = false;
        }
        s.stroke();
    };
    if (!full) {
        stroked({T, B1}, 1.6 * sc * wt, LineCap::Butt);
    } else if (geom) {
        fillTriangleHead(s, T, U, geom->depth, geom->halfWidth);
    } else if (style == "open") {
        stroked({B1, T, B2}, std::max(1.2, 1.8 * sc * wt), LineCap::Round);
    } else if (style == "block") {
        poly({T, B1, T - U * (0.55 * L), B2});
    } else if (style == "concave") {
        poly({T, B1, T - U * (0.35 * L), B2});
    } else if (style == "diamond") {
        const Point M = T - U * (0.5 * L);
        poly({T, M + N * (0.34 * L), T - U * L, M - N * (0.34 * L)});
    } else if (style == "circle") {
        const Point c = T - U * (0.42 * L);
        disc(s, c, 0.42 * L);
        s.fill();
    } else if (style == "barbed") {
        const Point k1 = T - dirOf(ang - 1.5 * sp) * (0.55 * L) - N * (0.22 * L);
        const Point k2 = T - dirOf(ang + 1.5 * sp) * (0.55 * L) + N * (0.22 * L);
        const Point notch = T - U * (0.7 * L);
        s.beginPath();
        s.moveTo(T.x, T.y);
        s.quadraticCurveTo(k1.x, k1.y, B1.x, B1.y);
        s.lineTo(notch.x, notch.y);
        s.lineTo(B2.x, B2.y);
        s.quadraticCurveTo(k2.x, k2.y, T.x, T.y);
        s.closePath();
        s.fill();
    } else if (style == "tee") {
        stroked({T + N * (0.55 * L), T - N * (0.55 * L)}, std::max(1.6, 2.2 * sc * wt),
                LineCap::Butt);
    } else if (style == "fork") {
        stroked({T - dirOf(ang - 1.3 * sp) * L, T - U * (0.4 * L), T - dirOf(ang + 1.3 * sp) * L},
                std::max(1.2, 1.7 * sc * wt), LineCap::Round);
    } else {
        poly({T, B1, B2});
    }
    s.restore();
}

void drawArrow(Surface& s, const RenderContext& ctx, const ArrowScene& scene, const ArrowLook& look,
               const ArrowTuning& t, const Arrow& ar, bool ghost, bool selected) {
    const double sc = ctx.style.sc;
    Rgba col = look.ink;
    if (ar.color)
        if (auto c = parseColor(*ar.color)) col = *c;
    if (ghost || selected) col = look.accent;
    const double width = ar.width && *ar.width > 0 ? *ar.width : 1;
    const double hs = ar.headScale && *ar.headScale > 0 ? *ar.headScale : look.headScale;
    const std::string headShape = ar.headShape.value_or(look.headShape);
    const double bw = ctx.style.bondW * sc;
    const double shaftW = bw * look.shaftW * width;
    const std::string dashName = ar.lineStyle.value_or(look.lineStyle);
    const double baseAlpha = ghost ? 0.7 : 1;

    s.save();
    s.setGlobalAlpha(baseAlpha);
    const auto shaftPen = [&] {
        s.setStrokeColor(col);
        s.setLineWidth(shaftW);
        s.setLineCap(LineCap::Butt);
        s.setLineJoin(LineJoin::Round);
        s.setLineDash(ghost ? std::vector<double>{5 * sc, 4 * sc} : dashPattern(dashName, bw));
    };
    const auto palePath = [&](const std::function<void()>& trace) {
        if (!selected) return;
        s.save();
        s.setGlobalAlpha(0.25);
        s.setStrokeColor(col);
        s.setLineWidth(8 * sc);
        s.setLineCap(LineCap::Round);
        s.setLineJoin(LineJoin::Round);
        s.setLineDash({});
        s.beginPath();
        trace();
        s.stroke();
        s.restore();
    };

    // Point symbols.
    if (isPointSymbolType(ar.type)) {
        const auto p = anchorPos(scene, ar.from);
        if (!p) {
            s.restore();
            return;
        }
        const Point c = screenOf(ctx, *p);
        if (selected) {
            s.save();
            s.setGlobalAlpha(0.25);
            s.setFillColor(col);
            disc(s, c, 4 * sc);
            s.fill();
            s.restore();
        }
        const bool custom = ar.text && !ar.text->empty();
        const double k = ar.headScale && *ar.headScale > 0 ? *ar.headScale : 1;
        s.setStrokeColor(col);
        s.setFillColor(col);
        s.setLineDash({});
        if (ar.type == "deg" && !custom) {
            s.setLineWidth(std::max(1.4, 2 * sc * width));
            disc(s, c, 6 * sc * k);
            s.stroke();
        } else if ((ar.type == "oplus" || ar.type == "ominus") && !custom) {
            const double r = 9 * sc * k;
            s.setLineWidth(std::max(1.2, 1.8 * sc * width));
            disc(s, c, r);
            s.stroke();
            s.beginPath();
            s.moveTo(c.x - r / 2, c.y);
            s.lineTo(c.x + r / 2, c.y);
            if (ar.type == "oplus") {
                s.moveTo(c.x, c.y - r / 2);
                s.lineTo(c.x, c.y + r / 2);
            }
            s.stroke();
        } else {
            FontSpec f;
            f.family = ar.font && !ar.font->empty() ? *ar.font : look.symbolFont;
            f.pixelSize = (ar.type == "plus" ? 22 : 20) * sc;
            f.weight = isWordSymbol(ar.type) ? 600 : 700;
            f.italic = ar.type == "dplus" || ar.type == "dminus";
            s.setFont(f);
            s.setTextAlign(TextAlign::Center);
            s.setTextBaseline(TextBaseline::Middle);
            const std::string text = custom ? *ar.text : pointSymbolGlyph(ar.type);
            s.fillText(text.empty() ? "?" : text, c.x, c.y);
        }
        s.restore();
        return;
    }

    // Curly arrows.
    if (isMechanismArrowType(ar.type)) {
        const auto curve = arrowCurve(scene, t, ar);
        if (!curve) {
            s.restore();
            return;
        }
        const CurlyCurve& cv = *curve;
        Point P0 = screenOf(ctx, cv.p0), P1 = screenOf(ctx, cv.p1);
        Point C1 = screenOf(ctx, cv.c1), C2 = screenOf(ctx, cv.c2);
        const bool doubleHead = ar.type == "doublecurly";
        const std::string kind = ar.curveKind.value_or("bow");
        std::vector<Point> arcPts;
        if (kind == "radians") {
            for (const Point& q : arcThrough(cv.p0, cv.p1, cv.n, cv.bow).pts)
                arcPts.push_back(screenOf(ctx, q));
        } else if (kind == "tangent") {
            const auto [h1, h2] = curlyTangentHandles(ar, cv);
            C1 = screenOf(ctx, h1);
            C2 = screenOf(ctx, h2);
        } else if (ctx.style.sketch > 0) {
            const Point chord = unit(P1 - P0, {1, 0}, kNoDirectionPx);
            const Point perp{-chord.y, chord.x};
            const double k = ctx.style.sketch;
            const double h1 = sketchHash(cv.p0.x * 12.9898 + cv.p0.y * 78.233 + cv.p1.x * 39.346 +
                                         cv.p1.y * 11.135);
            const double h2 = sketchHash(cv.p0.x * 39.346 + cv.p0.y * 11.135 + cv.p1.x * 12.9898 +
                                         cv.p1.y * 78.233);
            C1 = C1 + perp * ((h1 - 0.5) * 3.0 * sc * k);
            C2 = C2 + perp * ((h2 - 0.5) * 3.0 * sc * k);
        }
        palePath([&] {
            s.moveTo(P0.x, P0.y);
            if (!arcPts.empty())
                for (const Point& q : arcPts)
                    s.lineTo(q.x, q.y);
            else
                s.bezierCurveTo(C1.x, C1.y, C2.x, C2.y, P1.x, P1.y);
        });
        const double lh = 8.2 * sc * hs;
        if (kind == "bow" && ar.type != "fishhook") {
            // The conventional solved head, whatever the head shape.
            const Cubic guide{P0, C1, C2, P1};
            const std::vector<Point> avoid = avoidedAtoms(ctx, ar);
            const Solved head = solveCurly(ctx, guide, hs, bondScreenNormal(ctx, ar.to), avoid);
            const double spread = toRadians(18.3);
            const SolvedHead geom{lh * std::cos(spread), lh * std::sin(spread)};
            shaftPen();
            if (doubleHead) {
                const Cubic reversed{P1, C2, C1, P0};
                const Solved tail =
                    solveCurly(ctx, reversed, hs, bondScreenNormal(ctx, ar.from), avoid);
                strokeCubics(s, {Cubic{tail.end, tail.lastControl, head.lastControl, head.end}});
                arrowHead(s, P0.x, P0.y, angleOf(tail.axis), true, col, sc, hs, width, "point",
                          geom);
            } else {
                strokeCubics(s, head.shaft);
            }
            arrowHead(s, P1.x, P1.y, angleOf(head.axis), true, col, sc, hs, width, "point", geom);
        } else {
            const bool fish = ar.type == "fishhook";
            const std::string style = fish ? "fishhook" : headShape;
            std::vector<Point> tips{P1};
            if (doubleHead) tips.push_back(P0);
            double headAng = 0, tailAng = 0;
            if (!arcPts.empty()) {
                Point hc = screenOf(ctx, arcThrough(cv.p0, cv.p1, cv.n, cv.bow).headTan);
                Point tc = screenOf(ctx, arcThrough(cv.p0, cv.p1, cv.n, cv.bow).tailTan);
                headAng = clearHeadAxisFromBond(ctx, P1, hc, ar.to, lh);
                tailAng = clearHeadAxisFromBond(ctx, P0, tc, ar.from, lh);
            } else {
                headAng = clearHeadAxisFromBond(ctx, P1, C2, ar.to, lh);
                if (doubleHead) tailAng = clearHeadAxisFromBond(ctx, P0, C1, ar.from, lh);
            }
            const bool clipped = clipArrowShaftForHeads(s, tips, sc, hs, style);
            shaftPen();
            s.beginPath();
            s.moveTo(P0.x, P0.y);
            if (!arcPts.empty())
                for (const Point& q : arcPts)
                    s.lineTo(q.x, q.y);
            else
                s.bezierCurveTo(C1.x, C1.y, C2.x, C2.y, P1.x, P1.y);
            s.stroke();
            if (clipped) s.restore();
            arrowHead(s, P1.x, P1.y, headAng, !fish, col, sc, hs, width, headShape);
            if (doubleHead) arrowHead(s, P0.x, P0.y, tailAng, true, col, sc, hs, width, headShape);
        }
        if (ghost && ar.to.kind == "bond") {
            s.setGlobalAlpha(0.7);
            s.setStrokeColor(col);
            s.setLineWidth(1.2);
            s.setLineDash({});
            disc(s, P1, 5);
            s.stroke();
        }
        if (selected) {
            if (t.showOverlay) drawCurveOverlay(s, ctx, cv);
            drawEndDisc(s, P0, col);
            drawEndDisc(s, P1, col);
            drawDiamond(s, screenOf(ctx, cv.apex), 6, col);
            if (kind == "tangent") {
                const auto [h1, h2] = curlyTangentHandles(ar, cv);
                drawTangentHandle(s, P0, screenOf(ctx, h1), col);
                drawTangentHandle(s, P1, screenOf(ctx, h2), col);
            }
        }
        s.restore();
        return;
    }

    // Reaction arrows.
    const auto ends = rxnEnds(scene, t, ar);
    if (!ends) {
        s.restore();
        return;
    }
    const Point m0 = ends->first, m1 = ends->second;
    const Point T0 = screenOf(ctx, m0), T1 = screenOf(ctx, m1);
    const Point d = T1 - T0;
    const double L = norm(d);
    const double a = angleOf(d);
    const Point U = dirOf(a);
    const Point N{-std::sin(a), std::cos(a)};
    const auto hashOf = [&](double salt) { return endsHash(m0, m1, salt); };
    palePath([&] {
        s.moveTo(T0.x, T0.y);
        s.lineTo(T1.x, T1.y);
    });
    std::optional<RxnBend> bend;
    if (rxnBends(ar)) bend = rxnArrowCurve(scene, t, ar);

    if (ar.type == "equil") {
        const double o = 2.6 * sc, barb = 9 * sc;
        shaftPen();
        const Point a0 = T0 + N * o, a1 = T1 + N * o, b0 = T1 - N * o, b1 = T0 - N * o;
        s.beginPath();
        s.moveTo(a0.x, a0.y);
        segment(s, ctx, a0, a1, 2.6, hashOf(1));
        s.stroke();
        s.beginPath();
        s.moveTo(b0.x, b0.y);
        segment(s, ctx, b0, b1, 2.6, hashOf(2));
        s.stroke();
        s.setLineDash({});
        const Point e1 = a1 - dirOf(a - 0.45) * barb, e2 = b1 + dirOf(a - 0.45) * barb;
        s.beginPath();
        s.moveTo(a1.x, a1.y);
        s.lineTo(e1.x, e1.y);
        s.stroke();
        s.beginPath();
        s.moveTo(b1.x, b1.y);
        s.lineTo(e2.x, e2.y);
        s.stroke();
    } else if (ar.type == "retro") {
        if (L >= 2) {
            const double gap = 5 * sc, hw = 18 * sc, hl = 22 * sc;
            const Point Hb = T1 - U * hl;
            s.setStrokeColor(col);
            s.setLineWidth(shaftW);
            s.setLineCap(LineCap::Butt);
            s.setLineJoin(LineJoin::Round);
            s.setLineDash({});
            s.beginPath();
            s.moveTo(T0.x + N.x * gap, T0.y + N.y * gap);
            segment(s, ctx, T0 + N * gap, Hb + N * gap, 2.6, hashOf(1));
            s.moveTo(T0.x - N.x * gap, T0.y - N.y * gap);
            segment(s, ctx, T0 - N * gap, Hb - N * gap, 2.6, hashOf(2));
            s.stroke();
            s.setLineWidth(bw * width);
            s.beginPath();
            s.moveTo(Hb.x + N.x * hw, Hb.y + N.y * hw);
            s.lineTo(T1.x, T1.y);
            s.lineTo(Hb.x - N.x * hw, Hb.y - N.y * hw);
            s.stroke();
        }
    } else if (ar.type == "elbow" || ar.type == "utype") {
        std::vector<Point> legs;
        double headAng = 0;
        if (ar.type == "elbow") {
            const Point corner{T1.x, T0.y};
            legs = {T0, corner, T1};
            headAng = norm(T1 - corner) > 1e-9 ? angleOf(T1 - corner) : 0;
        } else {
            const double W = std::max(30 * sc, 0.5 * std::abs(T1.y - T0.y));
            const double xb = std::max(T0.x, T1.x) + W;
            legs = {T0, Point{xb, T0.y}, Point{xb, T1.y}, T1};
            headAng = kPi;
        }
        const bool clipped = clipArrowShaftForHeads(s, {T1}, sc, hs, headShape);
        shaftPen();
        s.beginPath();
        s.moveTo(legs[0].x, legs[0].y);
        for (std::size_t i = 1; i < legs.size(); ++i)
            segment(s, ctx, legs[i - 1], legs[i], 2.6, hashOf(static_cast<double>(i)));
        s.stroke();
        if (clipped) s.restore();
        arrowHead(s, T1.x, T1.y, headAng, true, col, sc, hs, 1, headShape);
    } else if (ar.type == "photon") {
        if (L >= 2) {
            int n =
                static_cast<int>(std::max(6.0, std::min(20.0, std::floor(L / (16 * sc) + 0.5))));
            if (n % 2 == 1) --n;
            n = std::max(2, n);
            const double amp = 3.6 * sc;
            const int samples = 8 * n;
            std::vector<Point> pts;
            for (int i = 0; i <= samples; ++i) {
                const double f = static_cast<double>(i) / samples;
                const double env = f <= 1 - 1.0 / n ? 1 : std::max(0.0, (1 - f) * n);
                double off = amp * env * std::sin(f * kPi * n);
                if (ctx.style.sketch > 0)
                    off += (hashOf(i * 3.71) - 0.5) * 1.6 * sc * ctx.style.sketch;
                pts.push_back(lerp(T0, T1, f) + N * off);
            }
            const bool clipped = clipArrowShaftForHeads(s, {T1}, sc, hs, headShape);
            shaftPen();
            s.beginPath();
            s.moveTo(pts[0].x, pts[0].y);
            for (std::size_t i = 1; i < pts.size(); ++i)
                s.lineTo(pts[i].x, pts[i].y);
            s.stroke();
            if (clipped) s.restore();
            arrowHead(s, T1.x, T1.y, angleOf(T1 - pts[pts.size() - 2]), true, col, sc, hs, 1,
                      headShape);
        }
    } else {
        const bool reson = ar.type == "reson";
        std::vector<Point> tips{T1};
        if (reson) tips.push_back(T0);
        double headAng = a, tailAng = a + kPi;
        std::vector<Point> poly;
        std::optional<Cubic> cubic;
        std::optional<Point> quadCtrl;
        const std::string kind = ar.curveKind.value_or("bow");
        if (bend) {
            if (kind == "radians") {
                const ArcPath arc = arcThrough(bend->p0, bend->p1, bend->n, bend->bow);
                for (const Point& q : arc.pts)
                    poly.push_back(screenOf(ctx, q));
                headAng = angleOf(T1 - screenOf(ctx, arc.headTan));
                tailAng = angleOf(T0 - screenOf(ctx, arc.tailTan));
            } else if (kind == "tangent") {
                const auto [h1, h2] = rxnTangentHandles(ar, *bend);
                cubic = Cubic{T0, screenOf(ctx, h1), screenOf(ctx, h2), T1};
                headAng = angleOf(T1 - cubic->c2);
                tailAng = angleOf(T0 - cubic->c1);
            } else {
                quadCtrl = screenOf(ctx, bend->ctrl);
                headAng = angleOf(T1 - *quadCtrl);
                tailAng = angleOf(T0 - *quadCtrl);
            }
        } else if (ctx.style.sketch > 0) {
            quadCtrl = lerp(T0, T1, 0.5) + N * ((hashOf(0) - 0.5) * 3.2 * sc * ctx.style.sketch);
        }
        const bool clipped = clipArrowShaftForHeads(s, tips, sc, hs, headShape);
        shaftPen();
        s.beginPath();
        s.moveTo(T0.x, T0.y);
        if (!poly.empty())
            for (const Point& q : poly)
                s.lineTo(q.x, q.y);
        else if (cubic)
            s.bezierCurveTo(cubic->c1.x, cubic->c1.y, cubic->c2.x, cubic->c2.y, T1.x, T1.y);
        else if (quadCtrl)
            s.quadraticCurveTo(quadCtrl->x, quadCtrl->y, T1.x, T1.y);
        else
            s.lineTo(T1.x, T1.y);
        s.stroke();
        if (clipped) s.restore();
        arrowHead(s, T1.x, T1.y, headAng, true, col, sc, hs, 1, headShape);
        if (reson) arrowHead(s, T0.x, T0.y, tailAng, true, col, sc, hs, 1, headShape);
    }
    if (selected) {
        drawEndDisc(s, T0, col);
        drawEndDisc(s, T1, col);
        if (bend && ar.type == "curvedrxn") drawDiamond(s, screenOf(ctx, bend->peak), 5, col);
        if (bend && ar.curveKind == "tangent") {
            const auto [h1, h2] = rxnTangentHandles(ar, *bend);
            drawTangentHandle(s, T0, screenOf(ctx, h1), col);
            drawTangentHandle(s, T1, screenOf(ctx, h2), col);
        }
    }
    s.restore();
}

void drawArrowLayer(Surface& s, const RenderContext& ctx, const ThemeVars& theme,
                    const ArrowTuning& t, const std::set<int>& selected) {
    if (ctx.mol.arrows.empty()) return;
    const ArrowScene scene = arrowSceneOf(ctx);
    const ArrowLook look = arrowLookOf(theme);
    for (std::size_t i = 0; i < ctx.mol.arrows.size(); ++i)
        drawArrow(s, ctx, scene, look, t, ctx.mol.arrows[i], false,
                  selected.count(static_cast<int>(i)) > 0);
}

} // namespace bondscape
