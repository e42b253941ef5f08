/*
 * Helpers shared by the arrow tools and handles. withArrowGeometry pairs the current render
 * context with its arrow scene and a tuning read from the host's arrow debug values; the others
 * work inside that frame. arrowAnchorAt gathers candidates near the pointer in screen pixels and
 * leaves the choice to chooseArrowAnchor. pinBowSide freezes a mechanism arrow's automatic side,
 * and stampArrowStyle copies the default arrow style onto a new arrow.
 */
#include "engine/tools/arrow_picks.h"

#include "engine/render/arrow_draw.h"
#include "engine/render/atom_draw.h"
#include "engine/render/render_context.h"
#include "engine/model/settings.h"

#include <cmath>

namespace bondscape {

void withArrowGeometry(
    const ToolHost& e,
    const std::function<void(const RenderContext&, const ArrowScene&, const ArrowTuning&)>& use) {
    const ArrowTuning t = arrowTuningFrom(e.getArrowDbg());
    e.withRenderContext([&](const RenderContext& ctx) { use(ctx, arrowSceneOf(ctx), t); });
}

Anchor arrowAnchorAt(const ToolHost& e, const RenderContext& ctx, const ArrowScene& scene,
                     const ArrowTuning& t, Point s, bool snap) {
    const bool on = snap && e.editSettings().snapOn;
    AnchorCandidates near;
    if (on) {
        const Mol& mol = ctx.mol;
        const ViewTransform& v = ctx.view;
        // The first charged atom in list order whose charge sign is within chargeOrbitHitR wins,
        // not the nearest one.
        for (int i = 0; i < static_cast<int>(mol.atoms.size()) && !near.charge; ++i) {
            const Atom& a = mol.atoms[static_cast<std::size_t>(i)];
            if (a.q == 0) continue;
            const Point q = v.toScreen(chargePosModel(ctx, i));
            if (std::hypot(q.x - s.x, q.y - s.y) <= t.chargeOrbitHitR) near.charge = a.id;
        }
        for (int i = 0; i < static_cast<int>(mol.atoms.size()) && !near.lonePair; ++i) {
            const Atom& a = mol.atoms[static_cast<std::size_t>(i)];
            // At most four lone pairs per atom are tested; the first within lpOrbitHitR is kept
            // with its index k.
            for (int k = 0; k < std::min(a.lonePairs(), 4); ++k) {
                const Point q = v.toScreen(lpPosModel(ctx, i, k));
                if (std::hypot(q.x - s.x, q.y - s.y) <= t.lpOrbitHitR) {
                    near.lonePair = std::make_pair(a.id, k);
                    break;
                }
            }
        }
        // The nearest atom strictly inside atomSnapR wins, using the screen points in ctx.pts,
        // indexed like mol.atoms.
        double best = t.atomSnapR;
        for (std::size_t i = 0; i < mol.atoms.size(); ++i) {
            const double d = std::hypot(ctx.pts[i].x - s.x, ctx.pts[i].y - s.y);
            if (d < best) {
                best = d;
                near.atom = mol.atoms[i].id;
            }
        }
        if (auto b = e.bondAtScreen(s.x, s.y, t.bondSnapR)) {
            const Bond& bond = mol.bonds[static_cast<std::size_t>(*b)];
            near.bond = std::make_pair(bond.a, bond.b);
        }
    }
    // With snapping off the candidates stay empty and chooseArrowAnchor is told so.
    return chooseArrowAnchor(scene, t, ctx.view, s, near, on);
}

std::optional<int> arrowAtScreen(const ToolHost& e, Point s, double radius) {
    // No arrows means no geometry needs to be built.
    if (e.mol().arrows.empty()) return std::nullopt;
    std::optional<int> hit;
    withArrowGeometry(
        e, [&](const RenderContext& ctx, const ArrowScene& scene, const ArrowTuning& t) {
            const auto& arrows = ctx.mol.arrows;
            // The search runs from the end of the list, so the last matching arrow is returned.
            for (int i = static_cast<int>(arrows.size()) - 1; i >= 0 && !hit; --i)
                if (arrowHit(scene, t, ctx.view, arrows[static_cast<std::size_t>(i)], s, radius))
                    hit = i;
        });
    return hit;
}

void pinBowSide(const ArrowScene& scene, const ArrowTuning& t, Arrow& ar) {
    // An arrow with a side already set, or one that is not a mechanism arrow, is left alone.
    if (ar.bowSide || !isMechanismArrowType(ar.type)) return;
    const auto c = arrowCurve(scene, t, ar);
    if (!c) return;
    // The side is read against the raw ends and inverted when the arrow is flipped, so a flipped
    // arrow keeps the side it showed.
    const Point d{c->p1raw.x - c->p0raw.x, c->p1raw.y - c->p0raw.y};
    const int side = c->n.x * -d.y + c->n.y * d.x >= 0 ? 1 : -1;
    ar.bowSide = ar.flipped.value_or(false) ? -side : side;
}

void stampArrowStyle(const EditSettings& s, Arrow& ar) {
    const Json& st = s.defArrowStyle;
    const auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = st.find(key);
        // An empty string counts as absent.
        if (it == st.end() || !it->is_string() || it->get<std::string>().empty())
            return std::nullopt;
        return it->get<std::string>();
    };
    const auto number = [&](const char* key) -> std::optional<double> {
        auto it = st.find(key);
        if (it == st.end() || !it->is_number()) return std::nullopt;
        const double v = it->get<double>();
        // Non-finite, zero or negative numbers count as absent.
        return std::isfinite(v) && v > 0 ? std::optional<double>(v) : std::nullopt;
    };
    ar.color = text("color");
    if (!ar.color) ar.color = s.arrowColor;
    // Symbols take only colour and font.
    if (isPointSymbolType(ar.type)) {
        ar.font = text("font");
        return;
    }
    // Values equal to the plain look (scale or width 1, head "point", line "solid") stay unset.
    if (auto h = number("headScale"); h && *h != 1) ar.headScale = h;
    if (auto w = number("width"); w && *w != 1) ar.width = w;
    if (auto h = text("headShape"); h && *h != "point") ar.headShape = h;
    if (auto l = text("lineStyle"); l && *l != "solid") ar.lineStyle = l;
}

} // namespace bondscape
