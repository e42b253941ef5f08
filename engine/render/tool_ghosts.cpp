/*
 * Draws the drawing tools' passing cues onto a Surface in the accent colour. Each public function
 * saves the surface state, sets a translucent round pen through accentPen, strokes or fills its
 * paths and restores, so no pen, dash or alpha carries over to later drawing. Atom ids become
 * screen points through the context's precomputed points, and model points through the view. The
 * template ghost builds a separate molecule and scene and draws them with the ordinary bond and
 * atom layers.
 */
#include "engine/render/tool_ghosts.h"

#include "engine/model/document_json.h"
#include "engine/model/numeric.h"
#include "engine/render/atom_draw.h"
#include "engine/render/bond_draw.h"
#include "engine/render/color.h"
#include "engine/render/scene_data.h"

#include <cmath>

namespace bondscape {
namespace {

// The id is looked up in the molecule and its screen point is read from ctx.pts at the same index;
// an unknown id gives none, and callers then skip that cue.
std::optional<Point> atomScreen(const RenderContext& ctx, int id) {
    const int pos = ctx.mol.atomIndex(id);
    if (pos < 0) return std::nullopt;
    return ctx.pts[static_cast<std::size_t>(pos)];
}

// Only builds the path, so each caller chooses whether to stroke it or fill it.
void ghostCircle(Surface& s, Point c, double r) {
    s.beginPath();
    s.arc(c.x, c.y, r, 0, kTau);
}

// Sets stroke and fill alike so one pen serves both lines and dots; the dash is left to callers.
void accentPen(Surface& s, const RenderContext& ctx, double width, double alpha) {
    s.setStrokeColor(ctx.style.accent);
    s.setFillColor(ctx.style.accent);
    s.setLineWidth(width);
    s.setGlobalAlpha(alpha);
    s.setLineCap(LineCap::Round);
    s.setLineJoin(LineJoin::Round);
}

// A solid ring of 16 pixels' radius and width 2 that marks an existing atom.
void ringAround(Surface& s, const RenderContext& ctx, Point c, double alpha) {
    accentPen(s, ctx, 2, alpha);
    s.setLineDash({});
    ghostCircle(s, c, 16);
    s.stroke();
}

} // namespace

void drawHlBond(Surface& s, const RenderContext& ctx, const BondRef& bond) {
    auto a = atomScreen(ctx, bond.a), b = atomScreen(ctx, bond.b);
    if (!a || !b) return;
    s.save();
    // Eight pixels wider than a bond, so the bond shows through a 30 % halo; a bond width of 2
    // gives a 10-pixel stroke.
    accentPen(s, ctx, ctx.style.bondW + 8, 0.30);
    s.setLineDash({});
    s.beginPath();
    s.moveTo(a->x, a->y);
    s.lineTo(b->x, b->y);
    s.stroke();
    s.restore();
}

void drawBondPreview(Surface& s, const RenderContext& ctx, const BondPlan& plan, Point end) {
    auto from = atomScreen(ctx, plan.fromId);
    if (!from) return;
    const Point e = ctx.view.toScreen(end);
    s.save();
    accentPen(s, ctx, ctx.style.bondW, 0.5);
    s.setLineDash({5, 4});
    s.beginPath();
    s.moveTo(from->x, from->y);
    s.lineTo(e.x, e.y);
    s.stroke();
    // The dash is cleared so the end mark below is drawn solid.
    s.setLineDash({});
    // The plan's target atom is ringed only when it still resolves; otherwise a small dot marks
    // the free end.
    std::optional<Point> target = plan.toAtomId ? atomScreen(ctx, *plan.toAtomId) : std::nullopt;
    if (target) {
        ringAround(s, ctx, *target, 0.9);
    } else {
        s.setGlobalAlpha(0.9);
        ghostCircle(s, e, 4.5);
        s.fill();
    }
    s.restore();
}

void drawRingPreview(Surface& s, const RenderContext& ctx, const RingPlan& plan,
                     const std::vector<Point>& verts) {
    // Needs at least a triangle, and verts must pair index by index with plan.verts, because the
    // dot loop reads plan.verts[i].
    if (verts.size() < 3 || verts.size() != plan.verts.size()) return;
    s.save();
    accentPen(s, ctx, ctx.style.bondW, 0.55);
    s.setLineDash({5, 4});
    s.beginPath();
    for (std::size_t i = 0; i < verts.size(); ++i) {
        const Point p = ctx.view.toScreen(verts[i]);
        if (i == 0)
            s.moveTo(p.x, p.y);
        else
            s.lineTo(p.x, p.y);
    }
    s.closePath();
    s.stroke();
    s.setLineDash({});
    s.setGlobalAlpha(0.85);
    for (std::size_t i = 0; i < verts.size(); ++i) {
        // A vertex that reuses an existing atom gets no dot, unless the ring overlays one, in
        // which case every vertex is dotted.
        if (plan.verts[i].id && !plan.overlay) continue;
        ghostCircle(s, ctx.view.toScreen(verts[i]), 3.2);
        s.fill();
    }
    // A pivot atom wins over a fused bond, and either is marked at the atoms' real points, not at
    // the animated verts.
    if (plan.hiAtom) {
        if (auto p = atomScreen(ctx, *plan.hiAtom)) ringAround(s, ctx, *p, 0.95);
    } else if (plan.hiBond) {
        auto a = atomScreen(ctx, plan.hiBond->a), b = atomScreen(ctx, plan.hiBond->b);
        if (a && b) {
            accentPen(s, ctx, 4, 0.95);
            s.beginPath();
            s.moveTo(a->x, a->y);
            s.lineTo(b->x, b->y);
            s.stroke();
        }
    }
    s.restore();
}

void drawChainGhost(Surface& s, const RenderContext& ctx, const std::vector<Point>& pts) {
    if (pts.size() < 2) return;
    // Unlike the other cues, this pen width and the dot radius scale with style.sc.
    const double sc = ctx.style.sc;
    s.save();
    accentPen(s, ctx, 2 * sc, 0.85);
    s.setLineDash({5, 4});
    s.beginPath();
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Point p = ctx.view.toScreen(pts[i]);
        if (i == 0)
            s.moveTo(p.x, p.y);
        else
            s.lineTo(p.x, p.y);
    }
    s.stroke();
    s.setLineDash({});
    for (const Point& m : pts) {
        ghostCircle(s, ctx.view.toScreen(m), 4.5 * sc);
        s.fill();
    }
    s.restore();
}

void drawAtomGhost(Surface& s, const RenderContext& ctx, const AtomGhost& ghost,
                   const std::string& symbol) {
    const Point p = ctx.view.toScreen(ghost.at);
    s.save();
    if (ghost.replaces) ringAround(s, ctx, p, 0.9);
    // Drawn more strongly when the symbol would replace an existing atom.
    s.setGlobalAlpha(ghost.replaces ? 0.95 : 0.55);
    s.setFillColor(ctx.style.accent);
    FontSpec font;
    font.family = ctx.style.labelFamily;
    font.pixelSize = ctx.style.atomSize;
    font.weight = 600;
    s.setFont(font);
    s.setTextAlign(TextAlign::Center);
    s.setTextBaseline(TextBaseline::Middle);
    s.fillText(symbol, p.x, p.y + 0.5);
    s.restore();
}

void drawTemplateGhost(Surface& s, const RenderContext& ctx, const Json& tpl, Point at,
                       const FragmentRegistry& frags) {
    // With no atoms there is nothing to draw; a missing bond list becomes an empty array.
    if (!tpl.is_object() || !tpl.contains("atoms")) return;
    Json record = Json::object();
    record["atoms"] = tpl["atoms"];
    record["bonds"] = tpl.contains("bonds") ? tpl["bonds"] : Json::array();
    auto ghost = molFromJson(record);
    if (!ghost || ghost->atoms.empty()) return;
    const std::string accent = colorHex(ctx.style.accent);
    // Template coordinates are taken relative to `at`, and every atom and bond takes the accent
    // colour.
    for (Atom& a : ghost->atoms) {
        a.x += at.x;
        a.y += at.y;
        a.color = accent;
    }
    for (Bond& b : ghost->bonds)
        b.color = accent;
    // A copy of its own: the real sheet's facts and selection stay untouched.
    const StandaloneScene scene(*ghost, frags);
    FrameStyle style = ctx.style;
    // The default inks become the accent too, so parts that use the default inks follow the
    // accent.
    style.bondInk = style.accent;
    style.ink = style.accent;
    RenderContext gctx(*ghost, scene.data, style, ctx.view, ctx.opts);
    s.save();
    s.setGlobalAlpha(0.55);
    drawBondLayer(s, gctx);
    // Set again so the atom layer also draws at 55 %, whatever alpha the bond layer leaves.
    s.setGlobalAlpha(0.55);
    drawAtomLayer(s, gctx);
    s.restore();
}

} // namespace bondscape
