// Arrowheads of every shape, the clip that keeps a shaft out of a filled head, and the solver
// that fits a curly arrow's shaft to its conventional head.
#include "engine/render/arrow_parts.h"

#include "engine/model/numeric.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace bondscape {
namespace arrow_parts {
namespace {

// Gives the unscaled radius of the disc cut out of the shaft around each tip; the caller
// multiplies it by sc*hs, so a block head at sc 1 and hs 1.5 clears 7.5 px. Styles not in the
// table fall back to the point head's 7. Open, fork and tee are absent because the clip returns
// before asking.
double recessRadius(const std::string& style) {
    static const std::map<std::string, double> radii{
        {"point", 7.0},  {"diamond", 7.0}, {"block", 5.0},   {"concave", 3.0},
        {"barbed", 5.8}, {"circle", 6.0},  {"fishhook", 4.5}};
    auto it = radii.find(style);
    return it == radii.end() ? 7.0 : it->second;
}

// N is the unit axis turned a quarter turn and Q the centre of the base, depth back from the tip.
// The triangle is the tip plus Q ± N·halfWidth, so axis must be unit length for depth and
// halfWidth to be pixels. It fills with whatever fill colour the caller set.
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

} // namespace

// Open, fork and tee heads keep the shaft running into the tip.
bool clipArrowShaftForHeads(Surface& s, const std::vector<Point>& tips, double sc, double hs,
                            const std::string& style) {
    if (style == "open" || style == "fork" || style == "tee" || tips.empty()) return false;
    // Pictures paint the heads over their shafts instead: readers of SVG Tiny, the PNG
    // rasteriser among them, would paint a clip path as a shape.
    if (s.pixelRatio() == 0) return false;
    // With two or more tips the radius is capped at 0.38 of the closest pair's distance, so tips
    // 20 px apart clear at most 7.6 px. Keeping it under half keeps the discs apart: under the
    // even-odd rule, a spot inside the rectangle and two discs would count three times and be
    // painted again.
    double r = recessRadius(style) * sc * hs;
    if (tips.size() >= 2) {
        double closest = 1e300;
        for (std::size_t i = 0; i < tips.size(); ++i)
            for (std::size_t j = i + 1; j < tips.size(); ++j)
                closest = std::min(closest, norm(tips[i] - tips[j]));
        r = std::min(r, 0.38 * closest);
    }
    // The save stays open on return; the caller's restore ends the clip. Inside the huge rectangle
    // only, the count is odd and drawing shows; inside one disc it is even and the shaft is cut
    // away.
    s.save();
    s.beginPath();
    s.rect(-1e5, -1e5, 2e5, 2e5);
    for (const Point& t : tips) {
        // Moving to the arc's start keeps the previous subpath from being joined to this circle by
        // a straight edge.
        s.moveTo(t.x + r, t.y);
        s.arc(t.x, t.y, r, 0, 2 * kPi);
        s.closePath();
    }
    s.clipEvenOdd();
    return true;
}

// Turned away from the bond's line until the head's nearer wing clears the stroke; the control
// point moves onto the new axis so the shaft peels away with it.
double clearHeadAxisFromBond(const RenderContext& ctx, Point end, Point& cpt, const Anchor& an,
                             double headLen) {
    // The axis runs from the control point to the end. Non-bond anchors and a non-finite angle
    // return at once, a non-finite angle as 0.
    double axis = angleOf(end - cpt);
    if (an.kind != "bond" || !std::isfinite(axis)) return std::isfinite(axis) ? axis : 0;
    const Atom* a = ctx.mol.atom(an.a);
    const Atom* b = ctx.mol.atom(an.b);
    if (!a || !b) return axis;
    const Point bd = screenOf(ctx, {b->x, b->y}) - screenOf(ctx, {a->x, a->y});
    // The remainder by π folds the angle between head and bond into [-π/2, π/2] because a bond
    // line has no direction. The next line moves -π/2 to +π/2.
    double delta = std::remainder(axis - angleOf(bd), kPi);
    if (delta <= -kPi / 2) delta += kPi;
    // minSep is 0.32 rad, the barb spread arrowHead uses, plus the angle whose sine is 10/headLen,
    // at least 0.35 and at most asin 0.92 ≈ 1.168. A 20 px head gives 0.32 + 0.524 ≈ 0.844 rad; an
    // 8 px head hits the cap, ≈ 1.488. The 1e-9 floor keeps a zero length from dividing by zero.
    const double minSep =
        0.32 + std::max(0.35, std::asin(std::min(0.92, 10 / std::max(headLen, 1e-9))));
    // The axis turns only as far as minSep, toward the side it already leans; a delta of exactly 0
    // turns positive. cpt is put back on the new axis at 0.55 of its old distance, so the shaft
    // bends into the turned head.
    if (std::abs(delta) < minSep) {
        const double sign = delta >= 0 ? 1 : -1;
        axis += sign * (minSep - std::abs(delta));
        const double d = norm(end - cpt);
        cpt = end - dirOf(axis) * (0.55 * d);
    }
    return axis;
}

// The shaft from P0 to the tip P1 along the guide cubic: of the guide's own piece, a cubic held
// to the head's axis and a pair of arcs, the one that follows the guide best, arrives along the
// head and keeps off other atoms without turning back on itself.
SolvedCurly solveCurly(const RenderContext& ctx, const Cubic& guide, double hs,
                       const std::optional<Point>& bondNormal, const std::vector<Point>& avoid) {
    // c is the chord direction and g the guide's end tangent, 3(P1 − c2), falling back to c. tn,
    // the direction the shaft must arrive along, is the bond normal flipped to agree with g when
    // there is one, else g.
    const double sc = ctx.style.sc;
    const Point P0 = guide.p0, P1 = guide.p1;
    const Point c = unit(P1 - P0, {1, 0}, kNoDirectionPx);
    const Point g = unit((P1 - guide.c2) * 3, c, kNoDirectionPx);
    Point tn = g;
    if (bondNormal) tn = dot(*bondNormal, g) < 0 ? *bondNormal * -1 : *bondNormal;
    // lh matches arrowHead's L. D is the depth of a head with an 18.3° half-spread, and shaftDepth
    // adds a tenth of lh. At sc = hs = 1: lh 8.2, D ≈ 7.79, shaftDepth ≈ 8.61.
    const double lh = 8.2 * sc * hs;
    const double spread = toRadians(18.3);
    const double D = lh * std::cos(spread);
    const double shaftDepth = D + 0.10 * lh;
    // Twenty halvings find, to 2^-20, the parameter where the guide comes within 0.45·shaftDepth
    // of the tip, about 3.87 px at scale 1. This takes the distance to fall as t nears 1.
    double lo = 0, hi = 1;
    for (int i = 0; i < 20; ++i) {
        const double m = (lo + hi) / 2;
        if (norm(P1 - guide.at(m)) > 0.45 * shaftDepth)
            lo = m;
        else
            hi = m;
    }
    // De Casteljau's split at ts: {P0, q0, r0, E} is exactly the guide on [0, ts], and E is where
    // the head's base sits.
    const double ts = lo;
    const Point q0 = lerp(P0, guide.c1, ts), q1 = lerp(guide.c1, guide.c2, ts),
                q2 = lerp(guide.c2, P1, ts);
    const Point r0 = lerp(q0, q1, ts), r1 = lerp(q1, q2, ts);
    const Point E = lerp(r0, r1, ts);
    const Point A = q0, Dp = r0;

    // s is the tail direction. The constrained cubic keeps the guide piece's handle lengths but
    // arrives along k: 25 % of the piece's own end tangent, 75 % of tn.
    const Point s = unit(A - P0, c, kNoDirectionPx);
    const Cubic guideShaft{P0, A, Dp, E};
    const Point k = unit(unit(E - Dp, c, kNoDirectionPx) * 0.25 + tn * 0.75, tn, kNoDirectionPx);
    const Cubic constrained{P0, P0 + s * norm(A - P0), E - k * norm(E - Dp), E};
    // The arc pair meets at M, the guide at ts/2, with direction m halfway between s and tn. Each
    // handle is 0.48 of its half's chord.
    const Point M = guide.at(ts / 2);
    const Point m = unit(s + tn, c, kNoDirectionPx);
    const double rA = 0.48 * norm(M - P0), rB = 0.48 * norm(E - M);
    const Cubic arcA{P0, P0 + s * rA, M - m * rA, M};
    const Cubic arcB{M, M + m * rB, E - tn * rB, E};

    // Each candidate is sampled at eight steps; a pair gives its first half to shaft[0]. fit sums
    // the distance to the guide at ts·t in head lengths. clearance penalises samples within 1.3
    // head lengths of an avoided atom.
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
        // turn is the total absolute turning between samples. inflections counts sign changes of
        // the cross product, skipping near-straight steps; each costs 8, so an S-shaped shaft
        // nearly always loses.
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
        // The arc pair ends along tn by construction, so its endMiss is 0. A single cubic is
        // measured from its last handle: 0 when aligned, 2 when reversed.
        const Point endDir = shaft.size() == 2 ? tn : unit(last.p1 - last.c2, tn, kNoDirectionPx);
        const double endMiss = 1 - dot(endDir, tn);
        return fit + endMiss + 0.65 * turn / kPi + 0.35 * clearance + 8.0 * inflections;
    };
    // The strict comparison keeps the earlier candidate on a tie, so the guide's own piece wins
    // ties.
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
    SolvedCurly out;
    out.shaft = candidates[best];
    out.end = E;
    out.lastControl = out.shaft.back().c2;
    // The head axis follows the chosen shaft's last handle into E, and falls back on g if the two
    // coincide.
    out.axis = unit(E - out.lastControl, g, kNoDirectionPx);
    return out;
}

// Atoms drawn on one screen point give a zero-length bond and no normal.
std::optional<Point> bondScreenNormal(const RenderContext& ctx, const Anchor& an) {
    if (an.kind != "bond") return std::nullopt;
    const Atom* a = ctx.mol.atom(an.a);
    const Atom* b = ctx.mol.atom(an.b);
    if (!a || !b) return std::nullopt;
    const Point d = screenOf(ctx, {b->x, b->y}) - screenOf(ctx, {a->x, a->y});
    if (norm(d) < 1e-9) return std::nullopt;
    return unit(perp(d), {1, 0}, kNoDirectionPx);
}

// Only ends anchored to an atom, charge or lp exclude their atom by id; a bond end excludes
// neither of its atoms. ctx.pts[i] is read as the screen point of atoms[i].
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

} // namespace arrow_parts

// B1 and B2 are barb ends a head length back, 0.32 rad either side of the axis. The save and
// restore keep every pen change local. A half barb takes precedence over a solved head, and a
// solved head over any style.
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
    // A new path through the points, first to last.
    const auto trace = [&](std::initializer_list<Point> pts) {
        s.beginPath();
        bool first = true;
        for (const Point& p : pts) {
            if (first)
                s.moveTo(p.x, p.y);
            else
                s.lineTo(p.x, p.y);
            first = false;
        }
    };
    const auto poly = [&](std::initializer_list<Point> pts) {
        trace(pts);
        s.closePath();
        s.fill();
    };
    const auto stroked = [&](std::initializer_list<Point> pts, double w, LineCap cap) {
        s.setLineWidth(w);
        s.setLineCap(cap);
        s.setLineJoin(LineJoin::Round);
        trace(pts);
        s.stroke();
    };
    if (!full) {
        // The fishhook keeps only the barb on the ang − sp side.
        stroked({T, B1}, 1.6 * sc * wt, LineCap::Butt);
    } else if (geom) {
        arrow_parts::fillTriangleHead(s, T, U, geom->depth, geom->halfWidth);
    } else if (style == "open") {
        // A 1.2 px floor keeps the open head visible at small scales.
        stroked({B1, T, B2}, std::max(1.2, 1.8 * sc * wt), LineCap::Round);
    } else if (style == "block") {
        // Block and concave differ only in the back notch: 0.55·L behind the tip here, 0.35·L for
        // concave, a deeper cut.
        poly({T, B1, T - U * (0.55 * L), B2});
    } else if (style == "concave") {
        poly({T, B1, T - U * (0.35 * L), B2});
    } else if (style == "diamond") {
        const Point M = T - U * (0.5 * L);
        // The diamond is widest, 0.34·L each side, at half length, with its back corner at L.
        poly({T, M + N * (0.34 * L), T - U * L, M - N * (0.34 * L)});
    } else if (style == "circle") {
        // A centre 0.42·L back and radius 0.42·L make the disc touch the tip.
        const Point c = T - U * (0.42 * L);
        arrow_parts::discPath(s, c, 0.42 * L);
        s.fill();
    } else if (style == "barbed") {
        // Quadratic sides run through these offset controls to the barbs, and the back notch sits
        // 0.7·L behind the tip.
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
        // The tee's bar is 1.1·L long, square to the axis and centred on the tip.
        stroked({T + N * (0.55 * L), T - N * (0.55 * L)}, std::max(1.6, 2.2 * sc * wt),
                LineCap::Butt);
    } else if (style == "fork") {
        // The fork's tines open 1.3 times the head's spread from a join 0.4·L behind the tip.
        stroked({T - dirOf(ang - 1.3 * sp) * L, T - U * (0.4 * L), T - dirOf(ang + 1.3 * sp) * L},
                std::max(1.2, 1.7 * sc * wt), LineCap::Round);
    } else {
        // Point, and every unknown style, is the plain triangle.
        poly({T, B1, B2});
    }
    s.restore();
}

} // namespace bondscape
