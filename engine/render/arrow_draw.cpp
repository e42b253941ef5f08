/*
 * Draws a molecule's arrows onto a Surface: curly mechanism arrows, point symbols, and reaction
 * arrows with straight, bent, double, retro, elbow, U-turn or wave shafts. drawArrowLayer builds
 * the shared scene (model geometry hooks) and the look (theme values) once. drawArrow then turns
 * each arrow's overrides into an ArrowInk, picks a drawer from its ArrowShape and brackets the
 * drawing in save/restore. Most drawers follow one order: screen geometry, selection halo,
 * clipArrowShaftForHeads, shaft stroke, a restore only if a clip was reported, heads, then
 * selection handles.
 */
#include "engine/render/arrow_draw.h"

#include "engine/model/numeric.h"
#include "engine/render/arrow_parts.h"
#include "engine/render/atom_draw.h"
#include "engine/render/bond_draw.h"
#include "engine/render/color.h"
#include "engine/render/render_style.h"
#include "engine/model/settings.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace bondscape {

namespace arrow_parts {

// The path starts at the first cubic's p0, and each later cubic adds only its controls and end, so
// the list must be joined end to start; an empty list draws nothing.
void strokeCubics(Surface& s, const std::vector<Cubic>& cubics) {
    if (cubics.empty()) return;
    s.beginPath();
    s.moveTo(cubics[0].p0.x, cubics[0].p0.y);
    for (const Cubic& c : cubics)
        s.bezierCurveTo(c.c1.x, c.c1.y, c.c2.x, c.c2.y, c.p1.x, c.p1.y);
    s.stroke();
}

ArrowInk arrowInkOf(const RenderContext& ctx, const ArrowLook& look, const Arrow& ar, bool ghost,
                    bool selected) {
    // Colour precedence runs from the look's ink, to the arrow's own colour if it parses, to the
    // accent for ghosts and selections. bw is the bond width in pixels, and the shaft width
    // multiplies it by the theme factor and the arrow's width: bondW 1.5, sc 2, shaftW 0.8 and
    // width 1 give 2.4.
    ArrowInk ink;
    ink.sc = ctx.style.sc;
    ink.col = look.ink;
    if (ar.color)
        if (auto c = parseColor(*ar.color)) ink.col = *c;
    if (ghost || selected) ink.col = look.accent;
    // A missing or non-positive width falls back to 1, and a missing or non-positive head scale
    // falls back to the look's scale.
    ink.width = ar.width && *ar.width > 0 ? *ar.width : 1;
    ink.hs = ar.headScale && *ar.headScale > 0 ? *ar.headScale : look.headScale;
    ink.headShape = ar.headShape.value_or(look.headShape);
    ink.bw = ctx.style.bondW * ink.sc;
    ink.shaftW = ink.bw * look.shaftW * ink.width;
    ink.dash = ar.lineStyle.value_or(look.lineStyle);
    ink.ghost = ghost;
    ink.selected = selected;
    return ink;
}

void setShaftPen(Surface& s, const ArrowInk& ink) {
    s.setStrokeColor(ink.col);
    s.setLineWidth(ink.shaftW);
    s.setLineCap(LineCap::Butt);
    s.setLineJoin(LineJoin::Round);
    // A ghost preview always gets a fixed 5-on, 4-off dash scaled by sc, whatever its own line
    // style.
    s.setLineDash(ink.ghost ? std::vector<double>{5 * ink.sc, 4 * ink.sc}
                            : dashPattern(ink.dash, ink.bw));
}

// Only selected arrows get this translucent band 8·sc wide, drawn first so the arrow lies on top.
// save/restore keep its alpha, width, caps and cleared dash away from the arrow. trace only adds
// segments, because beginPath and stroke are done here.
void palePath(Surface& s, const ArrowInk& ink, const std::function<void()>& trace) {
    if (!ink.selected) return;
    s.save();
    s.setGlobalAlpha(0.25);
    s.setStrokeColor(ink.col);
    s.setLineWidth(8 * ink.sc);
    s.setLineCap(LineCap::Round);
    s.setLineJoin(LineJoin::Round);
    s.setLineDash({});
    s.beginPath();
    trace();
    s.stroke();
    s.restore();
}

namespace {

// --- Sketch wobble ------------------------------------------------------------------------------

double endsHash(const Point& p0, const Point& p1, double salt) {
    // Seeds the sketch hash from both ends and a salt, so an arrow wobbles the same way on every
    // redraw and each segment, given its own salt, bends differently.
    return sketchHash(p0.x * 12.9898 + p0.y * 78.233 + p1.x * 39.346 + p1.y * 11.135 +
                      salt * 37.719);
}

// A straight segment, or with the sketch amount a gently bowed one.
void segment(Surface& s, const RenderContext& ctx, Point a, Point b, double amount, double hash) {
    // The current point must already be a. With sketch on, the quadratic's control is the midpoint
    // pushed sideways by (hash − 0.5)·amount·sc·k: hash 0.75, amount 2.6, sc 1 and k 1 give 0.65
    // px, and hash 0.5 gives a straight segment.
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

// --- Curly arrows -------------------------------------------------------------------------------

// A curly arrow on screen: its ends and control points, or the points of its arc.
struct CurlyPath {
    // Screen coordinates. A radians curve still fills the controls, but traceCurly follows arc
    // instead.
    Point P0, P1, C1, C2;
    std::vector<Point> arc; // the sampled arc of a "radians" curve; empty for cubics
    std::string curveKind;  // bow, radians or tangent
};

CurlyPath curlyPathOf(const RenderContext& ctx, const Arrow& ar, const CurlyCurve& cv) {
    CurlyPath p;
    p.P0 = screenOf(ctx, cv.p0);
    p.P1 = screenOf(ctx, cv.p1);
    p.C1 = screenOf(ctx, cv.c1);
    p.C2 = screenOf(ctx, cv.c2);
    // A missing curve kind is treated as a bow.
    p.curveKind = ar.curveKind.value_or("bow");
    if (p.curveKind == "radians") {
        for (const Point& q : arcThrough(cv.p0, cv.p1, cv.n, cv.bow).pts)
            p.arc.push_back(screenOf(ctx, q));
    } else if (p.curveKind == "tangent") {
        const auto [h1, h2] = curlyTangentHandles(ar, cv);
        p.C1 = screenOf(ctx, h1);
        p.C2 = screenOf(ctx, h2);
    } else if (ctx.style.sketch > 0) {
        // Sketch wobble bends only bows. Both controls shift across the chord by (h − 0.5)·3·sc·k,
        // with the hash inputs swapped between them so the two move independently.
        const Point chord = unit(p.P1 - p.P0, {1, 0}, kNoDirectionPx);
        const Point across{-chord.y, chord.x};
        const double k = ctx.style.sketch;
        const double sc = ctx.style.sc;
        const double h1 =
            sketchHash(cv.p0.x * 12.9898 + cv.p0.y * 78.233 + cv.p1.x * 39.346 + cv.p1.y * 11.135);
        const double h2 =
            sketchHash(cv.p0.x * 39.346 + cv.p0.y * 11.135 + cv.p1.x * 12.9898 + cv.p1.y * 78.233);
        p.C1 = p.C1 + across * ((h1 - 0.5) * 3.0 * sc * k);
        p.C2 = p.C2 + across * ((h2 - 0.5) * 3.0 * sc * k);
    }
    return p;
}

// Adds the path's shaft from P0 to P1 to the current path.
void traceCurly(Surface& s, const CurlyPath& p) {
    // An arc's sampled points are joined by straight lines; otherwise a single cubic runs from P0
    // through C1 and C2.
    s.moveTo(p.P0.x, p.P0.y);
    if (!p.arc.empty())
        for (const Point& q : p.arc)
            s.lineTo(q.x, q.y);
    else
        s.bezierCurveTo(p.C1.x, p.C1.y, p.C2.x, p.C2.y, p.P1.x, p.P1.y);
}

// The conventional curly arrow: its shaft solved to meet a "point" head, whatever the head
// shape (two heads on a double curly arrow, the shaft between them).
void drawSolvedCurly(Surface& s, const RenderContext& ctx, const Arrow& ar, const ArrowShape& shape,
                     const CurlyPath& p, const ArrowInk& ink) {
    // The head is 8.2·sc·hs long and its wings open 18.3° either side of the axis. With sc and hs
    // at 1, that is about 7.8 back along the axis and 2.6 to each side.
    const double lh = 8.2 * ink.sc * ink.hs;
    const Cubic guide{p.P0, p.C1, p.C2, p.P1};
    const std::vector<Point> avoid = avoidedAtoms(ctx, ar);
    // solveCurly gets the normal of the bond at the target end and the atoms to keep clear. It
    // returns the shaft, the axis at the end and the last control point.
    const SolvedCurly head = solveCurly(ctx, guide, ink.hs, bondScreenNormal(ctx, ar.to), avoid);
    const double spread = toRadians(18.3);
    const SolvedHead geom{lh * std::cos(spread), lh * std::sin(spread)};
    setShaftPen(s, ink);
    // For two heads the tail is solved on the reversed curve. One cubic is then built from the two
    // solved ends and their last controls, so the shaft runs between the heads and head.shaft is
    // not used.
    if (shape.heads == ArrowHeads::Both) {
        const Cubic reversed{p.P1, p.C2, p.C1, p.P0};
        const SolvedCurly tail =
            solveCurly(ctx, reversed, ink.hs, bondScreenNormal(ctx, ar.from), avoid);
        strokeCubics(s, {Cubic{tail.end, tail.lastControl, head.lastControl, head.end}});
        arrowHead(s, p.P0.x, p.P0.y, angleOf(tail.axis), true, ink.col, ink.sc, ink.hs, ink.width,
                  "point", geom);
    } else {
        strokeCubics(s, head.shaft);
    }
    // The head is always drawn in the point shape, the shape the shaft was solved for.
    arrowHead(s, p.P1.x, p.P1.y, angleOf(head.axis), true, ink.col, ink.sc, ink.hs, ink.width,
              "point", geom);
}

// A curly arrow with heads of its head shape (or a fishhook's barb), each turned off a bond
// it points at.
void drawShapedCurly(Surface& s, const RenderContext& ctx, const Arrow& ar, const ArrowShape& shape,
                     const CurlyCurve& cv, CurlyPath p, const ArrowInk& ink) {
    // A half head is clipped as a fishhook whatever the theme's head shape. Head angles start from
    // the tangent at each end, taken from the arc's tangent points or the nearest control, and
    // clearHeadAxisFromBond may turn them off the bond that end sits on.
    const double lh = 8.2 * ink.sc * ink.hs;
    const bool twoHeads = shape.heads == ArrowHeads::Both;
    const std::string style = shape.halfHead ? "fishhook" : ink.headShape;
    std::vector<Point> tips{p.P1};
    if (twoHeads) tips.push_back(p.P0);
    double headAng = 0, tailAng = 0;
    if (!p.arc.empty()) {
        Point hc = screenOf(ctx, arcThrough(cv.p0, cv.p1, cv.n, cv.bow).headTan);
        Point tc = screenOf(ctx, arcThrough(cv.p0, cv.p1, cv.n, cv.bow).tailTan);
        headAng = clearHeadAxisFromBond(ctx, p.P1, hc, ar.to, lh);
        tailAng = clearHeadAxisFromBond(ctx, p.P0, tc, ar.from, lh);
    } else {
        headAng = clearHeadAxisFromBond(ctx, p.P1, p.C2, ar.to, lh);
        if (twoHeads) tailAng = clearHeadAxisFromBond(ctx, p.P0, p.C1, ar.from, lh);
    }
    // The restore below is matched to this result: only when it returns true is there a saved
    // state to pop, and the heads are drawn after that.
    const bool clipped = clipArrowShaftForHeads(s, tips, ink.sc, ink.hs, style);
    setShaftPen(s, ink);
    s.beginPath();
    traceCurly(s, p);
    s.stroke();
    if (clipped) s.restore();
    arrowHead(s, p.P1.x, p.P1.y, headAng, !shape.halfHead, ink.col, ink.sc, ink.hs, ink.width,
              ink.headShape);
    if (twoHeads)
        arrowHead(s, p.P0.x, p.P0.y, tailAng, true, ink.col, ink.sc, ink.hs, ink.width,
                  ink.headShape);
}

// A preview's ring on the bond it would end on, and the handles of a selected curly arrow.
void drawCurlyMarks(Surface& s, const RenderContext& ctx, const ArrowTuning& t, const Arrow& ar,
                    const CurlyCurve& cv, const CurlyPath& p, const ArrowInk& ink) {
    // A ghost that will end on a bond gets a ring of radius 5 at its tip. The alpha set here stays
    // in force for the marks below until drawArrow restores.
    if (ink.ghost && ar.to.kind == "bond") {
        s.setGlobalAlpha(0.7);
        s.setStrokeColor(ink.col);
        s.setLineWidth(1.2);
        s.setLineDash({});
        discPath(s, p.P1, 5);
        s.stroke();
    }
    // The handles are the end discs, the apex diamond, the curve overlay when the tuning asks for
    // it, and tangent levers for a tangent curve.
    if (!ink.selected) return;
    if (t.showOverlay) drawCurveOverlay(s, ctx, cv);
    drawEndDisc(s, p.P0, ink.col);
    drawEndDisc(s, p.P1, ink.col);
    drawDiamond(s, screenOf(ctx, cv.apex), 6, ink.col);
    if (p.curveKind == "tangent") {
        const auto [h1, h2] = curlyTangentHandles(ar, cv);
        drawTangentHandle(s, p.P0, screenOf(ctx, h1), ink.col);
        drawTangentHandle(s, p.P1, screenOf(ctx, h2), ink.col);
    }
}

void drawCurlyArrow(Surface& s, const RenderContext& ctx, const ArrowScene& scene,
                    const ArrowTuning& t, const Arrow& ar, const ArrowShape& shape,
                    const ArrowInk& ink) {
    // When arrowCurve yields nothing, nothing at all is drawn, not even the selection halo.
    const auto curve = arrowCurve(scene, t, ar);
    if (!curve) return;
    const CurlyPath p = curlyPathOf(ctx, ar, *curve);
    palePath(s, ink, [&] { traceCurly(s, p); });
    // Only a bow without a half head is solved. Arcs, tangent curves and fishhooks keep their
    // traced path and get heads turned off bonds.
    if (p.curveKind == "bow" && !shape.halfHead)
        drawSolvedCurly(s, ctx, ar, shape, p, ink);
    else
        drawShapedCurly(s, ctx, ar, shape, *curve, p, ink);
    drawCurlyMarks(s, ctx, t, ar, *curve, p, ink);
}

// --- Reaction arrows ----------------------------------------------------------------------------

// A reaction arrow's ends on screen with the frame along them: U points from tail to head, N
// to its left on screen.
struct ReactionFrame {
    Point m0, m1; // the ends in model units, which seed the sketch wobble
    Point T0, T1;
    double L = 0; // length
    double a = 0; // angle of U
    Point U, N;
    double hash(double salt) const { return endsHash(m0, m1, salt); }
};

ReactionFrame reactionFrameOf(const RenderContext& ctx, Point m0, Point m1) {
    ReactionFrame f;
    f.m0 = m0;
    f.m1 = m1;
    f.T0 = screenOf(ctx, m0);
    f.T1 = screenOf(ctx, m1);
    const Point d = f.T1 - f.T0;
    f.L = norm(d);
    f.a = angleOf(d);
    f.U = dirOf(f.a);
    // N is U turned a quarter turn, so offsets along N and −N put parallel shafts on opposite
    // sides of the axis.
    f.N = Point{-std::sin(f.a), std::cos(f.a)};
    return f;
}

// Two offset shafts, each ending in a barb on its outer side.
void drawEquilibrium(Surface& s, const RenderContext& ctx, const ReactionFrame& f,
                     const ArrowInk& ink) {
    const Point T0 = f.T0, T1 = f.T1, N = f.N;
    // Each shaft lies 2.6·sc off the axis, so the pair is 5.2·sc apart. The lower shaft runs from
    // T1 back to T0, so its barb sits at the T0 end.
    const double o = 2.6 * ink.sc, barb = 9 * ink.sc;
    setShaftPen(s, ink);
    const Point a0 = T0 + N * o, a1 = T1 + N * o, b0 = T1 - N * o, b1 = T0 - N * o;
    s.beginPath();
    s.moveTo(a0.x, a0.y);
    segment(s, ctx, a0, a1, 2.6, f.hash(1));
    s.stroke();
    s.beginPath();
    s.moveTo(b0.x, b0.y);
    segment(s, ctx, b0, b1, 2.6, f.hash(2));
    s.stroke();
    // Barbs are drawn solid even when the shafts are dashed.
    s.setLineDash({});
    // dirOf(a − 0.45) leans 0.45 rad off U toward −N. Subtracting it at a1 sends the upper barb
    // back and toward +N; adding it at b1 sends the lower barb forward and toward −N, each away
    // from the other shaft.
    const Point e1 = a1 - dirOf(f.a - 0.45) * barb, e2 = b1 + dirOf(f.a - 0.45) * barb;
    s.beginPath();
    s.moveTo(a1.x, a1.y);
    s.lineTo(e1.x, e1.y);
    s.stroke();
    s.beginPath();
    s.moveTo(b1.x, b1.y);
    s.lineTo(e2.x, e2.y);
    s.stroke();
}

// The open double shaft and its chevron.
void drawRetro(Surface& s, const RenderContext& ctx, const ReactionFrame& f, const ArrowInk& ink) {
    // Arrows under 2 px draw nothing. With sc 1 the shafts are 10 apart and stop 22 before the
    // tip, where a chevron 36 wide closes on T1. The chevron is stroked at bond width times arrow
    // width, and no dash applies.
    if (f.L < 2) return;
    const Point T0 = f.T0, T1 = f.T1, N = f.N;
    const double gap = 5 * ink.sc, hw = 18 * ink.sc, hl = 22 * ink.sc;
    const Point Hb = T1 - f.U * hl;
    s.setStrokeColor(ink.col);
    s.setLineWidth(ink.shaftW);
    s.setLineCap(LineCap::Butt);
    s.setLineJoin(LineJoin::Round);
    s.setLineDash({});
    s.beginPath();
    s.moveTo(T0.x + N.x * gap, T0.y + N.y * gap);
    segment(s, ctx, T0 + N * gap, Hb + N * gap, 2.6, f.hash(1));
    s.moveTo(T0.x - N.x * gap, T0.y - N.y * gap);
    segment(s, ctx, T0 - N * gap, Hb - N * gap, 2.6, f.hash(2));
    s.stroke();
    s.setLineWidth(ink.bw * ink.width);
    s.beginPath();
    s.moveTo(Hb.x + N.x * hw, Hb.y + N.y * hw);
    s.lineTo(T1.x, T1.y);
    s.lineTo(Hb.x - N.x * hw, Hb.y - N.y * hw);
    s.stroke();
}

// Legs along the screen's axes: an elbow (across, then to the head) or a U-turn out to the
// right of both ends.
void drawLegs(Surface& s, const RenderContext& ctx, const ArrowShape& shape, const ReactionFrame& f,
              const ArrowInk& ink) {
    const Point T0 = f.T0, T1 = f.T1;
    std::vector<Point> legs;
    double headAng = 0;
    if (shape.shaft == ArrowShaft::Elbow) {
        // The elbow runs along T0's row, then along T1's column. When both ends lie on one row the
        // corner is T1, and the head angle falls back to 0.
        const Point corner{T1.x, T0.y};
        legs = {T0, corner, T1};
        headAng = norm(T1 - corner) > 1e-9 ? angleOf(T1 - corner) : 0;
    } else {
        // The U-turn bulges right of the rightmost end by at least 30·sc, or by half the vertical
        // gap if that is larger. T0 (0, 0), T1 (0, 100) and sc 1 give W 50 and legs
        // (0,0)→(50,0)→(50,100)→(0,100), with the head pointing left.
        const double W = std::max(30 * ink.sc, 0.5 * std::abs(T1.y - T0.y));
        const double xb = std::max(T0.x, T1.x) + W;
        legs = {T0, Point{xb, T0.y}, Point{xb, T1.y}, T1};
        headAng = kPi;
    }
    const bool clipped = clipArrowShaftForHeads(s, {T1}, ink.sc, ink.hs, ink.headShape);
    setShaftPen(s, ink);
    s.beginPath();
    s.moveTo(legs[0].x, legs[0].y);
    for (std::size_t i = 1; i < legs.size(); ++i)
        segment(s, ctx, legs[i - 1], legs[i], 2.6, f.hash(static_cast<double>(i)));
    s.stroke();
    if (clipped) s.restore();
    // Reaction arrow heads are passed width 1, not the arrow's width.
    arrowHead(s, T1.x, T1.y, headAng, true, ink.col, ink.sc, ink.hs, 1, ink.headShape);
}

// A sine wave of whole periods that dies away before the head.
void drawPhoton(Surface& s, const RenderContext& ctx, const ReactionFrame& f, const ArrowInk& ink) {
    if (f.L < 2) return;
    const double sc = ink.sc;
    // n counts half-waves: the length over 16·sc, rounded, clamped to 6…20 and made even, so the
    // wave ends on whole periods. L 200 and sc 1 give 13, then 12, which is six periods at 8
    // samples per half-wave.
    int n = static_cast<int>(std::max(6.0, std::min(20.0, std::floor(f.L / (16 * sc) + 0.5))));
    if (n % 2 == 1) --n;
    n = std::max(2, n);
    const double amp = 3.6 * sc;
    const int samples = 8 * n;
    std::vector<Point> pts;
    for (int i = 0; i <= samples; ++i) {
        const double t = static_cast<double>(i) / samples;
        // Amplitude stays full until the last half-wave, then falls linearly to zero at the tip,
        // so the head sits on the axis.
        const double env = t <= 1 - 1.0 / n ? 1 : std::max(0.0, (1 - t) * n);
        double off = amp * env * std::sin(t * kPi * n);
        if (ctx.style.sketch > 0) off += (f.hash(i * 3.71) - 0.5) * 1.6 * sc * ctx.style.sketch;
        pts.push_back(lerp(f.T0, f.T1, t) + f.N * off);
    }
    const bool clipped = clipArrowShaftForHeads(s, {f.T1}, sc, ink.hs, ink.headShape);
    setShaftPen(s, ink);
    s.beginPath();
    s.moveTo(pts[0].x, pts[0].y);
    for (std::size_t i = 1; i < pts.size(); ++i)
        s.lineTo(pts[i].x, pts[i].y);
    s.stroke();
    if (clipped) s.restore();
    // The head's angle comes from the last sample before the tip, which lies near the axis because
    // the wave has faded there.
    arrowHead(s, f.T1.x, f.T1.y, angleOf(f.T1 - pts[pts.size() - 2]), true, ink.col, sc, ink.hs, 1,
              ink.headShape);
}

// One shaft, straight or bent (a bow's quadratic, an arc or a tangent cubic), with a head at
// the end and, for a resonance arrow, at the start.
void drawLine(Surface& s, const RenderContext& ctx, const Arrow& ar, const ArrowShape& shape,
              const ReactionFrame& f, const std::optional<RxnBend>& bend, const ArrowInk& ink) {
    const Point T0 = f.T0, T1 = f.T1;
    const bool twoHeads = shape.heads == ArrowHeads::Both;
    std::vector<Point> tips{T1};
    if (twoHeads) tips.push_back(T0);
    double headAng = f.a, tailAng = f.a + kPi;
    std::vector<Point> poly;
    std::optional<Cubic> cubic;
    std::optional<Point> quadCtrl;
    const std::string kind = ar.curveKind.value_or("bow");
    // A bend selects the shaft by curve kind. The head angles come from each end's tangent proxy:
    // the arc's tangent points, the cubic's controls or the quadratic's control. Without a bend,
    // sketch mode still bows a straight arrow slightly through a quadratic.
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
        quadCtrl = lerp(T0, T1, 0.5) + f.N * ((f.hash(0) - 0.5) * 3.2 * ink.sc * ctx.style.sketch);
    }
    // Both tips are handed over for a double-headed arrow; the restore below is taken only when a
    // clip was reported.
    const bool clipped = clipArrowShaftForHeads(s, tips, ink.sc, ink.hs, ink.headShape);
    setShaftPen(s, ink);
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
    arrowHead(s, T1.x, T1.y, headAng, true, ink.col, ink.sc, ink.hs, 1, ink.headShape);
    if (twoHeads)
        arrowHead(s, T0.x, T0.y, tailAng, true, ink.col, ink.sc, ink.hs, 1, ink.headShape);
}

// The handles of a selected reaction arrow: its ends, a curved arrow's peak, tangent levers.
void drawReactionMarks(Surface& s, const RenderContext& ctx, const Arrow& ar,
                       const ArrowShape& shape, const ReactionFrame& f,
                       const std::optional<RxnBend>& bend, const ArrowInk& ink) {
    if (!ink.selected) return;
    drawEndDisc(s, f.T0, ink.col);
    drawEndDisc(s, f.T1, ink.col);
    // The peak diamond appears only for shapes that are always bent. The levers need curveKind set
    // to "tangent", since comparing an empty optional with it is false.
    if (bend && shape.alwaysBent) drawDiamond(s, screenOf(ctx, bend->peak), 5, ink.col);
    if (bend && ar.curveKind == "tangent") {
        const auto [h1, h2] = rxnTangentHandles(ar, *bend);
        drawTangentHandle(s, f.T0, screenOf(ctx, h1), ink.col);
        drawTangentHandle(s, f.T1, screenOf(ctx, h2), ink.col);
    }
}

void drawReactionArrow(Surface& s, const RenderContext& ctx, const ArrowScene& scene,
                       const ArrowTuning& t, const Arrow& ar, const ArrowShape& shape,
                       const ArrowInk& ink) {
    // No ends, nothing drawn. The halo is always the straight chord T0–T1, even under bent or
    // legged shafts.
    const auto ends = rxnEnds(scene, t, ar);
    if (!ends) return;
    const ReactionFrame f = reactionFrameOf(ctx, ends->first, ends->second);
    palePath(s, ink, [&] {
        s.moveTo(f.T0.x, f.T0.y);
        s.lineTo(f.T1.x, f.T1.y);
    });
    std::optional<RxnBend> bend;
    // The bend is asked for only when rxnBends says this arrow bends; it may still come back
    // empty, and drawLine then draws straight.
    if (rxnBends(ar)) bend = rxnArrowCurve(scene, t, ar);
    switch (shape.shaft) {
    case ArrowShaft::Equilibrium:
        drawEquilibrium(s, ctx, f, ink);
        break;
    case ArrowShaft::Retro:
        drawRetro(s, ctx, f, ink);
        break;
    case ArrowShaft::Elbow:
    case ArrowShaft::UTurn:
        drawLegs(s, ctx, shape, f, ink);
        break;
    case ArrowShaft::Wave:
        drawPhoton(s, ctx, f, ink);
        break;
    case ArrowShaft::Line:
    case ArrowShaft::Curly: // curly arrows and point symbols are drawn elsewhere
    case ArrowShaft::None:
        drawLine(s, ctx, ar, shape, f, bend, ink);
        break;
    }
    drawReactionMarks(s, ctx, ar, shape, f, bend, ink);
}

} // namespace
} // namespace arrow_parts

ArrowScene arrowSceneOf(const RenderContext& ctx) {
    // screenPx is one screen pixel in model units. zoomPx equals it unless sizes scale with zoom,
    // in which case it is the fixed 1/limits::kUnit. The hooks capture a pointer to ctx, so the
    // scene is valid only while ctx lives. Each hook answers nullopt, or a trim of 0, for an atom
    // id not in the molecule.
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
        // bondTrim is in pixels; dividing by the view scale turns it into model units.
        return pos < 0 ? 0.0 : bondTrim(*c, pos) / c->view.scale();
    };
    return sc;
}

ArrowLook arrowLookOf(const ThemeVars& theme) {
    ArrowLook l;
    // Each theme variable has a default. An empty head shape, line style or font falls back to
    // point, solid or sans-serif, and a non-positive or non-finite head scale falls back to 1.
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

void drawArrow(Surface& s, const RenderContext& ctx, const ArrowScene& scene, const ArrowLook& look,
               const ArrowTuning& t, const Arrow& ar, bool ghost, bool selected) {
    const arrow_parts::ArrowInk ink = arrow_parts::arrowInkOf(ctx, look, ar, ghost, selected);
    const ArrowShape& shape = arrowShapeOf(ar.type);
    // Ghost previews draw at 70% alpha; save/restore keeps that and every pen setting local to
    // this one arrow.
    s.save();
    s.setGlobalAlpha(ghost ? 0.7 : 1);
    if (shape.symbol())
        arrow_parts::drawPointSymbol(s, ctx, scene, look, ar, ink);
    else if (shape.mechanism())
        arrow_parts::drawCurlyArrow(s, ctx, scene, t, ar, shape, ink);
    else
        arrow_parts::drawReactionArrow(s, ctx, scene, t, ar, shape, ink);
    s.restore();
}

void drawArrowLayer(Surface& s, const RenderContext& ctx, const ThemeVars& theme,
                    const ArrowTuning& t, const std::set<int>& selected) {
    if (ctx.mol.arrows.empty()) return;
    const ArrowScene scene = arrowSceneOf(ctx);
    const ArrowLook look = arrowLookOf(theme);
    // selected holds indexes into ctx.mol.arrows. Arrows drawn here are never ghosts, and the
    // scene and look are built once for the whole layer.
    for (std::size_t i = 0; i < ctx.mol.arrows.size(); ++i)
        drawArrow(s, ctx, scene, look, t, ctx.mol.arrows[i], false,
                  selected.count(static_cast<int>(i)) > 0);
}

} // namespace bondscape
