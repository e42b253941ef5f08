#pragma once
// Drawing of arrows and reaction symbols: curly mechanism arrows with their solved shaft and
// head, straight and bent reaction arrows, the arrowhead shapes, the point symbols and the
// handles of a selected arrow. Screen pixels; sizes follow the display scale. Geometry comes
// from arrow_curve.h, so the drawing, the previews and the hit tests share one construction.
#include "engine/geometry/arrow_curve.h"
#include "engine/render/render_context.h"
#include "engine/render/surface.h"
#include "engine/render/theme_vars.h"

#include <optional>
#include <set>
#include <string>

namespace bondscape {

// What arrow geometry reads, taken from a frame: mark positions, label trims, rings, widths.
// Holds references into the context: use it while the context lives.
ArrowScene arrowSceneOf(const RenderContext& ctx);

// The theme's arrow look, resolved once per frame.
struct ArrowLook {
    Rgba ink;            // --mol-arrow-color
    Rgba accent;         // ghosts and selected arrows
    double shaftW = 0.8; // --mol-arrow-w
    std::string headShape = "point";
    double headScale = 1; // --mol-arrow-headscale (0 counts as unset)
    std::string lineStyle = "solid";
    std::string symbolFont = "sans-serif";
};
ArrowLook arrowLookOf(const ThemeVars& theme);

// The default glyph of a point symbol ("+" for plus, "α" for gr_alpha, ...); empty for types
// that are not symbols.
std::string pointSymbolGlyph(const std::string& type);

// A head whose geometry a solver worked out: a filled triangle, depth and half-width given.
struct SolvedHead {
    double depth = 0;
    double halfWidth = 0;
};
// One arrowhead with its tip at (hx, hy) pointing along the screen angle `ang`. `full` false
// draws the half barb of a fishhook. hs: head scale; wt: weight multiplier of stroked heads.
void arrowHead(Surface& s, double hx, double hy, double ang, bool full, const Rgba& col, double sc,
               double hs, double wt, const std::string& style,
               const std::optional<SolvedHead>& geom = std::nullopt);

// One arrow; a ghost is a preview, a selected arrow shows its pale path and handles.
void drawArrow(Surface& s, const RenderContext& ctx, const ArrowScene& scene, const ArrowLook& look,
               const ArrowTuning& t, const Arrow& ar, bool ghost, bool selected);

// Every arrow and symbol in document order, those at the selected positions drawn selected.
void drawArrowLayer(Surface& s, const RenderContext& ctx, const ThemeVars& theme,
                    const ArrowTuning& t, const std::set<int>& selected = {});

} // namespace bondscape
