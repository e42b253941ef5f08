/*
 * Draws the interaction cues over the scene onto a Surface: selection outlines, bond halos and
 * rings around loose atoms, the rotate control, a lone atom's ring, the lasso or box, and the
 * pick-mode outline. Each public drawing function wraps its work in save() and restore(), so its
 * alpha, dash, width and shadow settings leave no trace. Colours come from the context's accent or
 * from theme variables with fixed fallbacks. Outlines are built by smoothClosedPath, then filled
 * and dashed by paintOutlinePath on whatever path is current.
 */
#include "engine/render/overlay_draw.h"

#include "engine/model/numeric.h"
#include "engine/render/render_context.h"
#include "engine/render/surface.h"
#include "engine/render/theme_vars.h"

#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

void roundPen(Surface& s) {
    s.setLineCap(LineCap::Round);
    s.setLineJoin(LineJoin::Round);
}

// A full turn starting from angle 0; callers fill or stroke the path it leaves.
void circle(Surface& s, Point c, double r) {
    s.beginPath();
    s.arc(c.x, c.y, r, 0, 2 * kPi);
    s.closePath();
}

// The outline path of a selected molecule or chunk: a faint fill and a dashed rim.
void paintOutlinePath(Surface& s, const Rgba& accent, double fillAlpha, double width,
                      double strokeAlpha) {
    // Fill and rim get separate alphas. The dash is cleared at the end because later strokes in
    // the same saved state would inherit it.
    s.setFillColor(accent);
    s.setStrokeColor(accent);
    s.setGlobalAlpha(fillAlpha);
    s.fill();
    s.setLineWidth(width);
    s.setLineDash({6, 4});
    s.setGlobalAlpha(strokeAlpha);
    s.stroke();
    s.setLineDash({});
}

} // namespace

void drawRotateControl(Surface& s, const RenderContext& ctx, const ThemeVars& theme, Point at,
                       bool hot) {
    const Rgba accent = ctx.style.accent;
    s.save();
    s.setGlobalAlpha(1);
    if (hot) {
        s.setShadow(Rgba{58, 99, 192, 0.28}, 8, 0, 2);
        s.setFillColor(theme.color("--mol-accent-soft", Rgba{225, 232, 248, 1}));
    } else {
        s.setShadow(Rgba{0, 0, 0, 0.12}, 4, 0, 1);
        s.setFillColor(theme.color("--panel", theme.color("--mol-bg", Rgba{0xfd, 0xfc, 0xf9, 1})));
    }
    // A hot control grows by a pixel and gets the accent rim and a bluish shadow.
    const double r = hot ? 11 : 10;
    circle(s, at, r);
    s.fill();
    // The shadow is cleared before the rim, so only the disc casts one.
    s.setShadow(Rgba{0, 0, 0, 0}, 0, 0, 0);
    s.setStrokeColor(hot ? accent : theme.color("--line-2", Rgba{0xc9, 0xc4, 0xb8, 1}));
    s.setLineWidth(hot ? 1.8 : 1.5);
    circle(s, at, r);
    s.stroke();
    // The glyph: an open arc with an arrowhead at its end.
    const Rgba ink = hot ? accent : theme.color("--ink-2", Rgba{0x55, 0x52, 0x4a, 1});
    s.setStrokeColor(ink);
    s.setLineWidth(hot ? 1.6 : 1.4);
    s.setLineCap(LineCap::Round);
    // On screen (y down) the arc runs clockwise from 0.15π to 1.6π, leaving a gap on the right;
    // 1.6π ends just right of the top.
    const double a0 = 0.15 * kPi, a1 = 1.6 * kPi, gr = 4;
    s.beginPath();
    s.arc(at.x, at.y, gr, a0, a1);
    s.stroke();
    const Point end{at.x + gr * std::cos(a1), at.y + gr * std::sin(a1)};
    // The tangent points along a clockwise arc's travel at its end. Each barb runs from the tip to
    // a point 2.4 back along it and 1.2 to either side along the radius.
    const Point tangent{-std::sin(a1), std::cos(a1)};
    const Point normal{std::cos(a1), std::sin(a1)};
    const Point base{end.x - tangent.x * 2.4, end.y - tangent.y * 2.4};
    for (double side : {-1.0, 1.0}) {
        s.beginPath();
        s.moveTo(end.x, end.y);
        s.lineTo(base.x + normal.x * 1.2 * side, base.y + normal.y * 1.2 * side);
        s.stroke();
    }
    s.restore();
}

void smoothClosedPath(Surface& s, const std::vector<Point>& pts) {
    s.beginPath();
    const std::size_t n = pts.size();
    // beginPath has already run, so on empty input a later fill or stroke draws nothing.
    if (n == 0) return;
    if (n < 3) {
        s.moveTo(pts[0].x, pts[0].y);
        for (std::size_t i = 1; i < n; ++i)
            s.lineTo(pts[i].x, pts[i].y);
        s.closePath();
        return;
    }
    auto mid = [&](std::size_t i, std::size_t j) {
        return Point{(pts[i].x + pts[j].x) / 2, (pts[i].y + pts[j].y) / 2};
    };
    // Starts at the midpoint of the closing edge, and each point becomes the control of a curve to
    // the next edge's midpoint. For a square 0,0 / 10,0 / 10,10 / 0,10 it starts at 0,5 and curves
    // through 5,0, 10,5 and 5,10 back to 0,5.
    const Point start = mid(n - 1, 0);
    s.moveTo(start.x, start.y);
    for (std::size_t i = 0; i < n; ++i) {
        const Point m = mid(i, (i + 1) % n);
        s.quadraticCurveTo(pts[i].x, pts[i].y, m.x, m.y);
    }
    s.closePath();
}

void drawSelectionHighlight(Surface& s, const RenderContext& ctx, const SelectionView& sv) {
    const Rgba accent = ctx.style.accent;
    s.save();
    roundPen(s);
    // One outline at a time: Qt's raster engine fills and dashes many small paths faster than
    // one path holding them all.
    for (std::size_t i = 0; i < sv.outlines.size(); ++i) {
        // Group outlines come first, one per group, so an index below groups.size() marks a whole
        // molecule; those may have just two points, while chunk outlines need three.
        const bool group = i < sv.groups.size();
        if (sv.outlines[i].size() < (group ? 2u : 3u)) continue;
        smoothClosedPath(s, sv.outlines[i]);
        paintOutlinePath(s, accent, 0.07, 1.6, 0.85);
    }
    s.setStrokeColor(accent);
    s.setGlobalAlpha(0.22);
    // Halos are 7 pixels wider than a bond, so they show on both sides of it.
    s.setLineWidth(ctx.style.bondW + 7);
    for (const auto& [a, b] : sv.halos) {
        s.beginPath();
        s.moveTo(a.x, a.y);
        s.lineTo(b.x, b.y);
        s.stroke();
    }
    s.setFillColor(accent);
    s.setLineWidth(1.5);
    // Each loose atom gets a ring, stroked at 0.6 and then filled faintly with the same path.
    for (const Point& c : sv.loosePoints) {
        circle(s, c, 11);
        s.setGlobalAlpha(0.6);
        s.stroke();
        s.setGlobalAlpha(0.07);
        s.fill();
    }
    s.restore();
}

void drawAtomRing(Surface& s, const RenderContext& ctx, Point at) {
    s.save();
    s.setStrokeColor(ctx.style.accent);
    s.setFillColor(ctx.style.accent);
    s.setLineWidth(1.5);
    circle(s, at, 11);
    s.setGlobalAlpha(0.5);
    s.stroke();
    s.setGlobalAlpha(0.07);
    s.fill();
    s.restore();
}

void drawLasso(Surface& s, const RenderContext& ctx, const LassoPath& lasso) {
    if (lasso.points.empty()) return;
    const auto& pts = lasso.points;
    s.save();
    roundPen(s);
    s.setLineWidth(1.6);
    s.setLineDash({6, 4});
    s.setStrokeColor(ctx.style.accent);
    s.setFillColor(ctx.style.accent);
    // Only the first and last points count, as opposite corners; min and abs keep the size
    // positive when dragging up or left.
    if (lasso.box) {
        const Point a = pts.front(), b = pts.back();
        s.beginPath();
        s.rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
        s.setGlobalAlpha(0.08);
        s.fill();
        s.setGlobalAlpha(0.9);
        s.stroke();
    } else {
        s.beginPath();
        s.moveTo(pts[0].x, pts[0].y);
        for (std::size_t i = 1; i < pts.size(); ++i)
            s.lineTo(pts[i].x, pts[i].y);
        s.closePath();
        s.setGlobalAlpha(0.06);
        s.fill();
        // The path is rebuilt without closePath, so the fill covers the closed shape while the
        // dashed rim stays open between the last point and the first.
        s.beginPath();
        s.moveTo(pts[0].x, pts[0].y);
        for (std::size_t i = 1; i < pts.size(); ++i)
            s.lineTo(pts[i].x, pts[i].y);
        s.setGlobalAlpha(0.9);
        s.stroke();
    }
    s.restore();
}

void drawPickOutline(Surface& s, const RenderContext& ctx, const std::vector<Point>& hull) {
    if (hull.empty()) return;
    s.save();
    roundPen(s);
    smoothClosedPath(s, hull);
    paintOutlinePath(s, ctx.style.accent, 0.09, 1.8, 0.9);
    s.restore();
}

} // namespace bondscape
