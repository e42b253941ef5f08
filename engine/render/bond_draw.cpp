/*
 * Draws bonds. Each bond's centre-to-centre segment is trimmed back from labelled atoms by
 * bondTrim, then stroked as a plain, double, triple, wedge, hash, wavy or dashed line, with an
 * optional hand-drawn wobble that repeats exactly. drawBondLayer culls bonds against ctx.cull and
 * draws each with drawBond. It then adds the join patches for bonds with their own line join and
 * the aromatic circles, so both paint over the strokes. bondTrim caches one result per atom in
 * ctx.trims, where a negative entry means not yet computed. drawBond leaves stroke state changed,
 * and the layer's save/restore bounds it.
 */
#include "engine/render/bond_draw.h"

#include "engine/model/numeric.h"
#include "engine/render/atom_draw.h"
#include "engine/render/color.h"
#include "engine/render/text_metrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bondscape {
namespace {

// One bond's derived drawing values.
struct BondGeom {
    int ia = -1, ib = -1;
    // Atom ids, used to seed the sketch wobble so it stays the same from frame to frame.
    int idA = 0, idB = 0;
    Point e1, e2;   // trimmed ends
    Point u, p;     // unit direction a->b and its left normal
    double len = 0; // centre to centre
};

// The end points of a bond after label trimming; false when there is nothing to draw.
bool bondGeom(const RenderContext& ctx, int bond, BondGeom& g) {
    // Bonds with a missing end (negative index) draw nothing.
    const BondFacts& f = ctx.data.bonds()[static_cast<std::size_t>(bond)];
    if (f.ia < 0 || f.ib < 0) return false;
    const Point p1 = ctx.pts[static_cast<std::size_t>(f.ia)];
    const Point p2 = ctx.pts[static_cast<std::size_t>(f.ib)];
    const Point d = p2 - p1;
    const double len = norm(d);
    // Zero-length bonds have no direction; non-finite positions no place.
    if (!(len > 1e-6) || !std::isfinite(len) || !finite(p1)) return false;
    const double t1 = bondTrim(ctx, f.ia), t2 = bondTrim(ctx, f.ib);
    // Labels that overlap leave no visible bond, rather than one drawn backwards.
    if (!(t1 + t2 < len)) return false;
    g.ia = f.ia;
    g.ib = f.ib;
    g.idA = ctx.atomAt(f.ia).id;
    g.idB = ctx.atomAt(f.ib).id;
    g.len = len;
    // The ends move inward by each atom's trim. For example len 40 with trims 10 and 0 gives a
    // 30-unit stroke that starts 10 from atom a.
    g.u = d * (1 / len);
    g.p = {-g.u.y, g.u.x};
    g.e1 = p1 + g.u * t1;
    g.e2 = p2 - g.u * t2;
    return true;
}

// Every straight bond stroke: a plain line, or with the sketch amount a quadratic curve whose
// wobble depends only on the atom ids and the salt.
void sketchLine(Surface& s, const RenderContext& ctx, Point a, Point b, Point p, const BondGeom& g,
                double salt) {
    // With sketch 0 or less, draws a straight segment. Otherwise the endpoints and the control
    // point shift along p by hash-derived amounts that grow with sc and k. The hash uses only the
    // ids and the salt, so the same stroke wobbles the same way every frame, while strokes with
    // different salts differ.
    const double k = ctx.style.sketch;
    s.beginPath();
    if (k <= 0) {
        s.moveTo(a.x, a.y);
        s.lineTo(b.x, b.y);
    } else {
        const double sc = ctx.style.sc;
        const double h = sketchHash(g.idA * 12.9898 + g.idB * 78.233 + salt * 37.719);
        const Point mid = (a + b) * 0.5 + p * ((h - 0.5) * 3.2 * sc * k);
        const Point a2 = a + p * ((fract(97 * h) - 0.5) * 1.6 * sc * k);
        const Point b2 = b + p * ((fract(131 * h) - 0.5) * 1.6 * sc * k);
        s.moveTo(a2.x, a2.y);
        s.quadraticCurveTo(mid.x, mid.y, b2.x, b2.y);
    }
    s.stroke();
}

// The inner line of a double bond, shortened so that it ends where the offset line meets the
// bisector of the corner with the neighbouring bond (Kekulé rings never cross their lines).
bool shortenedInner(const RenderContext& ctx, int bond, const BondGeom& g, int side, double offset,
                    Point& from, Point& to) {
    // S shifts the inner line by offset toward side, and n is the unit normal on that side.
    const Point S = g.p * (side * offset);
    const Point n = g.p * side;
    const double gap = std::abs(offset);
    const Point along = g.e2 - g.e1;
    const double L = norm(along);
    if (!(L > 1e-9)) return false;
    const Point U = along * (1 / L);
    const double r = ctx.style.doubleLength;
    // f is the inset per end that leaves doubleLength of the bond, so doubleLength 0.8 gives 0.1.
    // minFrac is the floor for each end's inset, at most 0.16 outside small rings.
    const double f = (1 - r) / 2;
    const bool smallRing = ctx.data.bonds()[static_cast<std::size_t>(bond)].smallRing;
    const double minFrac = smallRing ? f : std::min(f, 0.16);
    const MolGraph& graph = ctx.data.graph();
    // For end x, finds the other neighbour whose direction leans most toward the inner side and
    // bisects the corner between du and that neighbour. lambda = gap / (B·n) is the distance along
    // the bisector to reach the offset line, and geo is that point's distance along the bond.
    const auto inset = [&](int x, int other, Point e, Point du) {
        double t = L * minFrac;
        bool found = false;
        double best = -std::numeric_limits<double>::infinity();
        Point bestV;
        for (const auto& nb : graph.neighbors(x)) {
            if (nb.bond == bond || nb.atom == other) continue;
            const Point d = ctx.pts[static_cast<std::size_t>(nb.atom)] - e;
            const double dl = norm(d);
            if (!(dl > 1e-9)) continue;
            const Point v = d * (1 / dl);
            if (dot(v, n) > best) {
                best = dot(v, n);
                bestV = v;
                found = true;
            }
        }
        if (found) {
            const Point bis = du + bestV;
            const double bl = norm(bis);
            if (bl > 1e-9) {
                const Point B = bis * (1 / bl);
                const double bn = dot(B, n);
                // A bisector nearly parallel to the bond (|B·n| ≤ 0.08) would give a huge inset,
                // so it is ignored.
                if (std::abs(bn) > 0.08) {
                    const double lambda = gap / bn;
                    const double geo = lambda * dot(B, du);
                    if (std::isfinite(geo) && geo > 0) t = std::max(t, geo);
                }
            }
        }
        // Each end's inset is capped at 40% of the visible length, so at least 20% of the inner
        // line stays.
        return std::clamp(t, 0.0, 0.40 * L);
    };
    const double t1 = inset(g.ia, g.ib, g.e1, U);
    // The far end passes the reversed direction so du always points from the end into the bond.
    const double t2 = inset(g.ib, g.ia, g.e2, U * -1);
    from = g.e1 + U * t1 + S;
    to = g.e2 - U * t2 + S;
    return finite(from) && finite(to);
}

LineCap resolvedCap(const Bond& b, const FrameStyle& st) {
    // Bonds with their own join get butt caps, because drawStyledBondJoinPatches draws their
    // corners and free ends. Bold bonds without an explicit cap are also butt.
    if (b.join) return LineCap::Butt;
    if (b.stereo == "bold" && !b.cap) return LineCap::Butt;
    return b.cap ? capFromName(*b.cap, st.cap) : st.cap;
}

Rgba bondColor(const Bond& b, const Rgba& ink) {
    if (b.color)
        if (auto c = parseColor(*b.color)) return *c;
    return ink;
}

double objectWidth(const Bond& b, const FrameStyle& st, double lw) {
    // An explicit width is in unscaled units, with negatives clamped to 0, and is then scaled by
    // sc. lw is already scaled.
    if (b.width && std::isfinite(*b.width)) return std::max(0.0, *b.width) * st.sc;
    return lw;
}

bool sameBond(const BondRef& r, const Bond& b) {
    return b.joins(r.a, r.b);
}

} // namespace

double bondTrim(const RenderContext& ctx, int atomPos) {
    // Unlabelled atoms trim nothing. Every value written to the cache is ≥ 0, so each atom is
    // measured once per context.
    if (!ctx.labelled(atomPos)) return 0;
    double& cached = ctx.trims[static_cast<std::size_t>(atomPos)];
    if (cached >= 0) return cached;
    const FrameStyle& st = ctx.style;
    // The attachment text: a group is attached by one character, its first or, when its
    // bonds arrive from the right, its last.
    const std::string text = labelAttachText(ctx, atomPos);
    // Measured in the theme label font at weight 400, not the atom's own font or scale.
    const FontSpec font{st.labelFamily, st.atomSize * st.sc, 400, false};
    const double hw = textAdvance(font, text) / 2;
    // With a theme bondMargin, the trim is half the text plus that margin. Otherwise it is at
    // least 13·sc. For example sc 1 and a 10-wide label give max(13, 5 + 4) = 13.
    cached = st.bondMargin ? hw + *st.bondMargin * st.sc : std::max(13 * st.sc, hw + 4 * st.sc);
    if (!(cached >= 0)) cached = 0; // a negative margin cannot pull a bond into the atom
    return cached;
}

void drawBond(Surface& s, const RenderContext& ctx, int bond, const Rgba& ink, double lw) {
    if (bond < 0 || bond >= static_cast<int>(ctx.mol.bonds.size())) return;
    BondGeom g;
    if (!bondGeom(ctx, bond, g)) return;
    const Bond& b = ctx.mol.bonds[static_cast<std::size_t>(bond)];
    const FrameStyle& st = ctx.style;
    const double sc = st.sc;
    const std::string stereo = b.stereo.value_or("");
    const bool bold = stereo == "bold";
    const double objW = objectWidth(b, st, lw);
    // Bold stereo makes the stroke 2.8 times the bond's width.
    const double W = bold ? objW * 2.8 : objW;
    const Rgba col = bondColor(b, ink);
    const double gap = st.bondGap * sc;
    // Wide or bold bonds space their lines at least 1.5 stroke widths apart so thick lines do not
    // touch. For example gap 3 and W 5.6 give 8.4.
    const double off = b.width || bold ? std::max(gap, 1.5 * W) : gap;
    const int d1 = ctx.factsAt(g.ia).degree, d2 = ctx.factsAt(g.ib).degree;
    const BondFacts& facts = ctx.data.bonds()[static_cast<std::size_t>(bond)];
    // Bonds in an aromatic circle draw as single lines, and drawAromCircles adds the circle.
    const int order = facts.circle ? 1 : b.order;

    if (ctx.sel.bond && sameBond(*ctx.sel.bond, b)) {
        double spread = 0;
        if (order == 2) spread = (d1 >= 2 && d2 >= 2 ? 4 : 2) * st.bondGap * sc;
        s.save();
        s.setGlobalAlpha(0.20);
        s.setStrokeColor(st.accent);
        s.setLineWidth(objW + spread + 9 * sc);
        s.setLineCap(LineCap::Round);
        s.setLineDash({});
        s.beginPath();
        s.moveTo(g.e1.x, g.e1.y);
        s.lineTo(g.e2.x, g.e2.y);
        s.stroke();
        s.restore();
    }

    const LineJoin join = b.join ? joinFromName(*b.join, st.join) : st.join;
    const LineCap cap = resolvedCap(b, st);
    s.setStrokeColor(col);
    s.setFillColor(col);
    s.setLineJoin(join);
    s.setLineCap(cap);
    s.setLineWidth(W);

    const double lambda = st.wedgeLength;
    const double tau = st.wedgeTaper;
    // The wedge or hash covers the fraction wedgeLength of the bond, from e1 to Q. continuation
    // draws a plain line on from Q to e2 when that fraction is below 0.999.
    const Point Q = g.e1 + (g.e2 - g.e1) * lambda;
    const auto continuation = [&] {
        if (lambda >= 0.999) return;
        s.setLineDash({});
        s.setLineWidth(std::max(0.8 * sc, objW));
        s.setLineCap(LineCap::Butt);
        s.beginPath();
        s.moveTo(Q.x, Q.y);
        s.lineTo(g.e2.x, g.e2.y);
        s.stroke();
    };

    if (stereo == "wedge") {
        const double wv = st.wedgeWidth * sc;
        double j1 = 0, j2 = 0;
        if (st.sketch > 0) {
            const double h = sketchHash(g.idA * 12.9898 + g.idB * 78.233);
            j1 = (fract(97 * h) - 0.5) * 1.4 * sc * st.sketch;
            j2 = (fract(131 * h) - 0.5) * 1.4 * sc * st.sketch;
        }
        // The wide end is at e1 with half-width wv plus sketch jitter, and it narrows at Q to
        // wv·(1 − taper). Taper 1 ends in a point.
        const Point a1 = g.e1 + g.p * (wv + j1);
        const Point q1 = Q + g.p * (wv * (1 - tau));
        const Point q2 = Q - g.p * (wv * (1 - tau));
        const Point a2 = g.e1 - g.p * (wv + j2);
        s.beginPath();
        s.moveTo(a1.x, a1.y);
        s.lineTo(q1.x, q1.y);
        s.lineTo(q2.x, q2.y);
        s.lineTo(a2.x, a2.y);
        s.closePath();
        s.fill();
        continuation();
        return;
    }

    if (stereo == "hash") {
        s.setLineDash({});
        const int n = st.hashRungs;
        // Rungs i = 1..n run from Q back toward e1 with t = i/n and widen with t, so rung n sits
        // at e1 at full hashWidth. Each rung gets its own sketch salt.
        for (int i = 1; i <= n; ++i) {
            const double t = static_cast<double>(i) / n;
            const Point C = Q - (Q - g.e1) * t;
            const double w = st.hashWidth * sc * ((1 - tau) + tau * t);
            sketchLine(s, ctx, C + g.p * w, C - g.p * w, g.p, g, i);
        }
        continuation();
        return;
    }

    if (stereo == "wavy") {
        s.setLineDash({});
        const double ratio = g.len / (14 * sc);
        // The number of half-waves is the length over 14·sc rounded to an even count, at least 4,
        // with 10 samples per half-wave. For example len 70 and sc 1 give ratio 5, which gives 10
        // half-waves and 100 segments.
        const int half = std::max(4, 2 * static_cast<int>(roundHalfUp(std::min(ratio, 1e6))));
        const double A = 2.3 * sc;
        const int steps = 10 * half;
        s.beginPath();
        for (int i = 0; i <= steps; ++i) {
            const double T = static_cast<double>(i) / steps;
            double amp = A * std::sin(T * kPi * half);
            if (st.sketch > 0) {
                const double h = sketchHash(g.idA * 12.9898 + g.idB * 78.233 + i * 3.71);
                amp += (h - 0.5) * 1.1 * sc * st.sketch;
            }
            const Point pt = g.e1 + (g.e2 - g.e1) * T + g.p * amp;
            if (i == 0)
                s.moveTo(pt.x, pt.y);
            else
                s.lineTo(pt.x, pt.y);
        }
        s.stroke();
        return;
    }

    // Dash stereo forces the dashed style. Otherwise the bond's own line style is used, or else
    // the theme's, and the pattern scales with W.
    const std::string style = stereo == "dash" ? "dashed" : b.lineStyle.value_or(st.lineStyle);
    s.setLineDash(dashPattern(style, W));

    if (order == 3) {
        // Triple bonds draw a centre line plus two lines at ±1.6·off, each with a different sketch
        // salt.
        sketchLine(s, ctx, g.e1, g.e2, g.p, g, 0);
        const Point o = g.p * (1.6 * off);
        sketchLine(s, ctx, g.e1 + o, g.e2 + o, g.p, g, 1);
        sketchLine(s, ctx, g.e1 - o, g.e2 - o, g.p, g, 2);
    } else if (order == 2) {
        // boldPart lets a bold double thicken only its outer or inner line. capFor gives a
        // thickened line a butt cap unless the bond sets its own cap.
        const std::string part = bold ? b.boldPart.value_or("both") : "both";
        const double outerW = bold && part == "inner" ? objW : W;
        const double innerW = bold && part == "outer" ? objW : W;
        const auto capFor = [&](double w) { return w > objW && !b.cap ? LineCap::Butt : cap; };
        // The offset layout keeps the outer line on the axis and shortens the inner line to one
        // side. It is used when both ends are branched, or when an unlabelled degree-2 end meets a
        // terminal end. Other doubles draw two lines at ±off about the axis.
        const bool layout1 = (d1 == 2 && d2 == 1 && !ctx.labelled(g.ia)) ||
                             (d2 == 2 && d1 == 1 && !ctx.labelled(g.ib));
        const bool layout2 = d1 >= 2 && d2 >= 2;
        if (layout1 || layout2) {
            // innerSign picks the inner side, and 0 falls back to the left normal. The inner line
            // sits at 2·off.
            const int side = facts.innerSign != 0 ? facts.innerSign : 1;
            s.setLineWidth(outerW);
            s.setLineCap(capFor(outerW));
            sketchLine(s, ctx, g.e1, g.e2, g.p, g, 0);
            Point from, to;
            if (shortenedInner(ctx, bond, g, side, 2 * off, from, to)) {
                s.setLineWidth(innerW);
                s.setLineCap(capFor(innerW));
                sketchLine(s, ctx, from, to, g.p, g, 1);
            }
        } else {
            const Point o = g.p * off;
            s.setLineWidth(outerW);
            s.setLineCap(capFor(outerW));
            sketchLine(s, ctx, g.e1 + o, g.e2 + o, g.p, g, 0);
            s.setLineWidth(innerW);
            s.setLineCap(capFor(innerW));
            sketchLine(s, ctx, g.e1 - o, g.e2 - o, g.p, g, 1);
        }
    } else {
        sketchLine(s, ctx, g.e1, g.e2, g.p, g, 0);
    }
}

void drawStyledBondJoinPatches(Surface& s, const RenderContext& ctx, const Rgba& ink, double lw) {
    // Returns at once when no bond sets its own join.
    if (!ctx.data.anyBondJoin()) return;
    const FrameStyle& st = ctx.style;
    const MolGraph& graph = ctx.data.graph();
    // Only plain single bonds take part: not part of a 3D component, no stereo, and a solid line
    // style (empty dash pattern).
    const auto eligible = [&](int bond) {
        const Bond& b = ctx.mol.bonds[static_cast<std::size_t>(bond)];
        if (b.component3d || b.order != 1 || (b.stereo && !b.stereo->empty())) return false;
        return dashPattern(b.lineStyle.value_or(st.lineStyle), 1).empty();
    };
    s.save();
    s.setLineDash({});
    for (int x = 0; x < graph.atomCount(); ++x) {
        // A patch goes only at an unlabelled atom in the current part with exactly two eligible
        // bonds, at least one with its own join, and with matching joins and colours. A vertex
        // with three eligible bonds gets none.
        if (ctx.labelled(x) || !ctx.inPart(x)) continue;
        int bonds[2];
        int count = 0;
        for (const auto& nb : graph.neighbors(x))
            if (eligible(nb.bond)) {
                if (count < 2) bonds[count] = nb.bond;
                ++count;
            }
        if (count != 2) continue;
        const Bond& b1 = ctx.mol.bonds[static_cast<std::size_t>(bonds[0])];
        const Bond& b2 = ctx.mol.bonds[static_cast<std::size_t>(bonds[1])];
        if (!b1.join && !b2.join) continue;
        const LineJoin j1 = b1.join ? joinFromName(*b1.join, st.join) : st.join;
        const LineJoin j2 = b2.join ? joinFromName(*b2.join, st.join) : st.join;
        const Rgba c1 = bondColor(b1, ink), c2 = bondColor(b2, ink);
        if (j1 != j2 || !(c1 == c2)) continue;
        const int pFar = graph.endA(bonds[0]) == x ? graph.endB(bonds[0]) : graph.endA(bonds[0]);
        const int nFar = graph.endA(bonds[1]) == x ? graph.endB(bonds[1]) : graph.endA(bonds[1]);
        const Point P = ctx.pts[static_cast<std::size_t>(pFar)];
        const Point Vx = ctx.pts[static_cast<std::size_t>(x)];
        const Point N = ctx.pts[static_cast<std::size_t>(nFar)];
        const double l1 = norm(Vx - P), l2 = norm(N - Vx);
        if (!(l1 > 1e-6) || !(l2 > 1e-6) || !finite(Vx)) continue;
        const Point d1 = (Vx - P) * (1 / l1), d2 = (N - Vx) * (1 / l2);
        // e1 and e2 are the left normals of the incoming and outgoing directions. pp and qq mark
        // the two bonds' stroke edges at the vertex.
        const Point e1{-d1.y, d1.x}, e2{-d2.y, d2.x};
        const double h1 = objectWidth(b1, st, lw) / 2, h2 = objectWidth(b2, st, lw) / 2;
        const double hMax = std::max(h1, h2);
        s.setFillColor(c1);
        s.beginPath();
        // A round join fills a disc of the larger half-width.
        if (j1 == LineJoin::Round) {
            s.moveTo(Vx.x + hMax, Vx.y);
            s.arc(Vx.x, Vx.y, hMax, 0, 6.3, false);
            s.fill();
            continue;
        }
        Point pp[2], qq[2], mm[2];
        bool miter[2] = {false, false};
        for (int k = 0; k < 2; ++k) {
            const double sigma = k == 0 ? 1 : -1;
            pp[k] = Vx + e1 * (h1 * sigma);
            qq[k] = Vx + e2 * (h2 * sigma);
            // Where the line through pp along d1 meets the line through qq along d2.
            const double den = d1.x * d2.y - d1.y * d2.x;
            if (std::abs(den) < 1e-9) continue;
            const Point w = qq[k] - pp[k];
            const double t = (w.x * d2.y - w.y * d2.x) / den;
            mm[k] = pp[k] + d1 * t;
            // A miter corner is used only when both edge intersections exist and lie within 3
            // half-widths of the vertex. Parallel bonds (den near 0) have none.
            miter[k] = finite(mm[k]) && norm(mm[k] - Vx) <= 3 * hMax;
        }
        if (j1 == LineJoin::Miter && miter[0] && miter[1]) {
            s.moveTo(pp[0].x, pp[0].y);
            s.lineTo(mm[0].x, mm[0].y);
            s.lineTo(qq[0].x, qq[0].y);
            s.lineTo(qq[1].x, qq[1].y);
            s.lineTo(mm[1].x, mm[1].y);
            s.lineTo(pp[1].x, pp[1].y);
        } else {
            s.moveTo(pp[0].x, pp[0].y);
            s.lineTo(qq[0].x, qq[0].y);
            s.lineTo(qq[1].x, qq[1].y);
            s.lineTo(pp[1].x, pp[1].y);
        }
        s.closePath();
        s.fill();
    }
    // Bonds with their own join are stroked with butt caps; free ends get their cap back.
    for (int bond = 0; bond < static_cast<int>(ctx.mol.bonds.size()); ++bond) {
        const Bond& b = ctx.mol.bonds[static_cast<std::size_t>(bond)];
        if (!b.join || !eligible(bond)) continue;
        const LineCap cap = b.cap ? capFromName(*b.cap, st.cap) : st.cap;
        if (cap == LineCap::Butt) continue;
        BondGeom g;
        if (!bondGeom(ctx, bond, g)) continue;
        const double h = objectWidth(b, st, lw) / 2;
        s.setFillColor(bondColor(b, ink));
        for (int end = 0; end < 2; ++end) {
            const int pos = end == 0 ? g.ia : g.ib;
            // Only degree-1 ends are free. A square cap extends the end by half the width.
            if (ctx.factsAt(pos).degree != 1) continue;
            const Point e = end == 0 ? g.e1 : g.e2;
            const Point out = end == 0 ? g.u * -1 : g.u;
            s.beginPath();
            if (cap == LineCap::Round) {
                s.moveTo(e.x + h, e.y);
                s.arc(e.x, e.y, h, 0, 6.3, false);
            } else {
                const Point a = e + g.p * h, b2 = e + g.p * h + out * h, c = e - g.p * h + out * h,
                            d = e - g.p * h;
                s.moveTo(a.x, a.y);
                s.lineTo(b2.x, b2.y);
                s.lineTo(c.x, c.y);
                s.lineTo(d.x, d.y);
                s.closePath();
            }
            s.fill();
        }
    }
    s.restore();
}

void drawAromCircles(Surface& s, const RenderContext& ctx, const Rgba& ink, double lw) {
    const FrameStyle& st = ctx.style;
    s.save();
    s.setStrokeColor(ink);
    s.setLineWidth(0.9 * lw);
    s.setLineDash({});
    for (const CircleRing& ring : ctx.data.circles()) {
        // A ring is drawn when its first atom is in the current part.
        if (!ctx.inPart(ring.atoms.front())) continue;
        double mx = 0, my = 0, sx = 0, sy = 0;
        // mx and my average model positions, used for the radius and the sketch seed. sx and sy
        // average screen positions and give the circle's centre.
        for (int pos : ring.atoms) {
            mx += ctx.atomAt(pos).x / 6;
            my += ctx.atomAt(pos).y / 6;
            sx += ctx.pts[static_cast<std::size_t>(pos)].x / 6;
            sy += ctx.pts[static_cast<std::size_t>(pos)].y / 6;
        }
        double rM = 0;
        for (int pos : ring.atoms)
            rM += std::hypot(ctx.atomAt(pos).x - mx, ctx.atomAt(pos).y - my) / 6;
        // The radius is 60% of the mean model centre-to-atom distance, converted by the view
        // scale. For example a mean of 1.4 at scale 20 gives 16.8 pixels.
        const double r = 0.6 * rM * ctx.view.scale();
        if (!(r > 0) || !std::isfinite(r) || !std::isfinite(sx) || !std::isfinite(sy)) continue;
        s.beginPath();
        if (st.sketch <= 0) {
            s.moveTo(sx + r, sy);
            s.arc(sx, sy, r, 0, 6.3, false);
        } else {
            // In sketch mode the circle is a closed 28-gon whose radius jitters per vertex. It is
            // seeded by the model centre, so panning leaves it unchanged.
            for (int i = 0; i < 28; ++i) {
                const double h = sketchHash(mx * 12.9898 + my * 78.233 + i * 7.219);
                const double ri = r + (h - 0.5) * 2.2 * st.sc * st.sketch;
                const double a = 2 * kPi * i / 28;
                if (i == 0)
                    s.moveTo(sx + ri * std::cos(a), sy + ri * std::sin(a));
                else
                    s.lineTo(sx + ri * std::cos(a), sy + ri * std::sin(a));
            }
            s.closePath();
        }
        s.stroke();
    }
    s.restore();
}

void drawBondLayer(Surface& s, const RenderContext& ctx) {
    const Rgba ink = ctx.style.bondInk;
    const double lw = ctx.style.bondW * ctx.style.sc;
    // Bonds wholly outside the view are not drawn; the margin covers the widest strokes,
    // wedges and selection halos.
    const double m = 40 * ctx.style.sc + 6 * lw;
    const RenderContext::Box& box = ctx.cull;
    s.save();
    for (int b = 0; b < static_cast<int>(ctx.mol.bonds.size()); ++b) {
        const BondFacts& f = ctx.data.bonds()[static_cast<std::size_t>(b)];
        // A bond's part is decided by its first atom.
        if (f.ia < 0 || !ctx.inPart(f.ia)) continue;
        const Point& p = ctx.pts[static_cast<std::size_t>(f.ia)];
        const Point& q = ctx.pts[static_cast<std::size_t>(f.ib)];
        // A bond is culled only when its bounding box lies wholly beyond one side of the enlarged
        // view box.
        if (std::max(p.x, q.x) < box.x0 - m || std::min(p.x, q.x) > box.x1 + m ||
            std::max(p.y, q.y) < box.y0 - m || std::min(p.y, q.y) > box.y1 + m)
            continue;
        drawBond(s, ctx, b, ink, lw);
    }
    // Patches and circles come after all bonds so they paint on top, and they ignore the cull box.
    drawStyledBondJoinPatches(s, ctx, ink, lw);
    drawAromCircles(s, ctx, ink, lw);
    s.restore();
}

} // namespace bondscape
