#include "engine/render/frame.h"

#include "engine/chemistry/mol_graph.h"
#include "engine/model/document.h"
#include "engine/model/numeric.h"
#include "engine/render/arrow_draw.h"
#include "engine/render/atom_draw.h"
#include "engine/render/bond_draw.h"
#include "engine/render/bracket_draw.h"
#include "engine/render/fill_draw.h"
#include "engine/render/grid.h"
#include "engine/render/image_draw.h"
#include "engine/render/text_draw.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace bondscape {

namespace {

// The sheet colour and the grid, over at least `area` when one is given.
void drawBackdrop(Surface& s, const FrameInput& in, std::optional<GridArea> area = std::nullopt) {
    s.save();
    s.clearRect(0, 0, s.width(), s.height());
    s.setFillColor(in.theme.color("--sheet", Rgba{255, 255, 255, 1}));
    s.fillRect(0, 0, s.width(), s.height());
    s.restore();
    if (in.opts.gridOn) drawGrid(s, in.theme, in.view, in.opts.bondLen, area);
}

// The view but for its position: pictures of the whole view scroll with it (panning).
void addView(LayerKey& k, const FrameInput& in) {
    k.add(in.view.width).add(in.view.height).add(in.view.cam.zoom);
    k.add(static_cast<const void*>(&in.theme)).add(in.theme.version());
}

// Where the model origin lies on the screen: what a scrolling picture follows.
Point viewOrigin(const FrameInput& in) {
    return in.view.toScreen(0, 0);
}

RenderContext::Box boxOf(const LayerArea& a) {
    return {a.x, a.y, a.x + a.w, a.y + a.h};
}

// Everything the scene layers read besides the atoms and bonds themselves.
void addLook(LayerKey& k, const FrameInput& in) {
    const RenderOptions& o = in.opts;
    k.add(std::string_view(o.cpkMode)).add(o.implicitHydrogens).add(o.valenceWarnings);
    k.add(o.clearanceCircle).add(o.scaleWithZoom).add(o.wedgeFlare).add(o.hashFlare);
    k.add(o.hashRungs).add(o.bondLen);
    const MarkSelection& m = in.sel;
    k.add(m.bond.has_value()).add(m.bond ? m.bond->a : 0).add(m.bond ? m.bond->b : 0);
    k.add(m.charge.has_value()).add(m.charge.value_or(0));
    k.add(m.radical.has_value()).add(m.radical.value_or(0));
    k.add(m.lonePair.has_value()).add(m.lonePair ? m.lonePair->atom : 0);
    k.add(m.lonePair ? m.lonePair->idx : 0);
    k.add(in.provisionalVertex.has_value()).add(in.provisionalVertex.value_or(0));
    k.add(static_cast<const void*>(&in.mol)).add(static_cast<const void*>(&in.data));
}

void drawSceneLayers(Surface& s, const RenderContext& ctx, const FrameInput& in) {
    drawBondLayer(s, ctx);
    if (in.opts.valenceWarnings) drawValenceWarnings(s, ctx);
    drawAtomLayer(s, ctx);
}

// Screen box of the carried atoms, wide enough for their labels, marks and strokes.
LayerArea carriedArea(const RenderContext& ctx, const ScenePartition& part) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, k = 1;
    bool any = false;
    for (std::size_t i = 0; i < part.parts.size(); ++i) {
        if (part.parts[i] != kCarriedPart) continue;
        const Point p = ctx.pts[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        k = std::max(k, ctx.mol.atoms[i].fontScale.value_or(1));
        x0 = any ? std::min(x0, p.x) : p.x;
        y0 = any ? std::min(y0, p.y) : p.y;
        x1 = any ? std::max(x1, p.x) : p.x;
        y1 = any ? std::max(y1, p.y) : p.y;
        any = true;
    }
    if (!any) return {};
    const double m = 120 * ctx.style.sc * k + 6 * ctx.style.bondW * ctx.style.sc;
    return LayerArea{x0 - m, y0 - m, x1 - x0 + 2 * m, y1 - y0 + 2 * m};
}

// The bonds, warnings and atoms: from pictures while nothing they show has changed, the
// molecules a drag bends drawn afresh.
void drawScene(Surface& s, RenderContext& ctx, const FrameInput& in) {
    const ScenePartition* part = in.partition;
    if (part && part->parts.size() != in.mol.atoms.size()) part = nullptr;
    if (!in.cache) {
        drawSceneLayers(s, ctx, in);
        return;
    }
    LayerKey still;
    still.add(in.sceneRevision).add(part ? part->serial : 0).add(s.width()).add(s.height());
    // Outside a drag the facts are rebuilt with the document or the fragment table.
    still.add(static_cast<std::uint64_t>(part ? 0 : in.data.builds()));
    addView(still, in);
    addLook(still, in);
    ctx.parts = part ? &part->parts : nullptr;
    ctx.part = kStillPart;
    const auto drawPart = [&](Surface& layer) { drawSceneLayers(layer, ctx, in); };
    const auto drawStill = [&](Surface& layer, const LayerArea& area) {
        const RenderContext::Box screen = ctx.cull;
        ctx.cull = boxOf(area);
        drawSceneLayers(layer, ctx, in);
        ctx.cull = screen;
    };
    if (!in.cache->still.paintScrolling(s, still, viewOrigin(in), drawStill)) {
        ctx.parts = nullptr;
        drawSceneLayers(s, ctx, in);
        return;
    }
    if (!part) return;
    if (part->anyCarried) {
        ctx.part = kCarriedPart;
        LayerKey carried;
        carried.add(part->serial).add(in.view.cam.zoom);
        carried.add(static_cast<const void*>(&in.theme)).add(in.theme.version());
        addLook(carried, in);
        const Point anchor = part->anchor >= 0 && part->anchor < static_cast<int>(ctx.pts.size())
                                 ? ctx.pts[static_cast<std::size_t>(part->anchor)]
                                 : Point{0, 0};
        const RenderContext::Box screen = ctx.cull;
        const auto area = [&] {
            const LayerArea a = carriedArea(ctx, *part);
            ctx.cull = boxOf(a);
            return a;
        };
        if (!in.cache->carried.paint(s, carried, anchor, area, drawPart)) {
            ctx.cull = screen;
            drawSceneLayers(s, ctx, in);
        }
        ctx.cull = screen;
    }
    if (part->anyBent) {
        ctx.part = kBentPart;
        drawSceneLayers(s, ctx, in);
    }
    ctx.parts = nullptr;
}

} // namespace

ScenePartition partitionScene(const MolGraph& g, const std::vector<int>& movingIds) {
    ScenePartition out;
    const auto n = static_cast<std::size_t>(g.atomCount());
    out.parts.assign(n, kStillPart);
    std::vector<char> moving(n, 0);
    bool any = false;
    for (int id : movingIds)
        if (const int pos = g.indexOf(id); pos >= 0) {
            moving[static_cast<std::size_t>(pos)] = 1;
            any = true;
        }
    if (!any) return out;
    // Whole molecules: a bond's look depends on its neighbours, a ring's on all its atoms.
    for (const std::vector<int>& molecule : g.components()) {
        std::size_t movers = 0;
        for (int a : molecule)
            movers += moving[static_cast<std::size_t>(a)] ? 1 : 0;
        if (movers == 0) continue;
        const std::uint8_t part = movers == molecule.size() ? kCarriedPart : kBentPart;
        for (int a : molecule)
            out.parts[static_cast<std::size_t>(a)] = part;
        if (part == kCarriedPart) {
            out.anyCarried = true;
            if (out.anchor < 0) out.anchor = molecule.front();
        } else {
            out.anyBent = true;
        }
    }
    return out;
}

void drawFrame(Surface& surface, const FrameInput& in) {
    const FrameStyle style = FrameStyle::resolve(in.theme, in.opts, in.view.cam.zoom);
    RenderContext ctx(in.mol, in.data, style, in.view, in.opts);
    ctx.sel = in.sel;
    ctx.provisionalVertex = in.provisionalVertex;

    bool backdropDone = false;
    if (in.cache) {
        LayerKey key;
        addView(key, in);
        key.add(surface.width()).add(surface.height()).add(in.opts.gridOn).add(in.opts.bondLen);
        // A sheet colour without transparency makes the picture a plain copy; else what the
        // surface held before must not show through it.
        const bool opaque = in.theme.color("--sheet", Rgba{255, 255, 255, 1}).a >= 1;
        if (!opaque) surface.clearRect(0, 0, surface.width(), surface.height());
        backdropDone = in.cache->backdrop.paintScrolling(
            surface, key, viewOrigin(in),
            [&](Surface& s, const LayerArea& a) {
                drawBackdrop(s, in, GridArea{a.x, a.y, a.x + a.w, a.y + a.h});
            },
            opaque);
    }
    if (!backdropDone) drawBackdrop(surface, in);
    if (in.images) drawImages(surface, ctx, *in.images);
    drawFills(surface, ctx);
    if (in.underlay) {
        surface.save();
        in.underlay(surface, ctx);
        surface.restore();
    }
    drawScene(surface, ctx, in);
    drawTexts(surface, ctx);
    drawBrackets(surface, ctx);
    // Arrows follow their atoms through a drag, so they are drawn afresh over the pictures.
    surface.save();
    drawArrowLayer(surface, ctx, in.theme, in.arrowTuning, in.selectedArrows);
    surface.restore();
    if (in.overlay) {
        surface.save();
        in.overlay(surface, ctx);
        surface.restore();
    }
}

} // namespace bondscape
