#pragma once
// The background grid, anchored to model (0, 0) so it pans and zooms with the drawing.
#include "engine/render/surface.h"
#include "engine/render/theme_vars.h"
#include "engine/model/view_transform.h"

#include <optional>

namespace bondscape {

// The lattice spacing in pixels: --mol-grid-size when above 0 (at least 6), else half a model
// unit on screen.
double gridSpacing(const ThemeVars& theme, const ViewTransform& view);
// The honeycomb's hexagon side: --mol-grid-size when above 0, else one bond length on screen;
// at least 6 pixels either way, so a tiny bond length or zoom cannot flood the view.
double hexGridSide(const ThemeVars& theme, const ViewTransform& view, double bondLen);

// The part of the view a drawing needs, in screen pixels.
struct GridArea {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Draws the grid over the view in the style --mol-grid-style names, at least over `area` when
// one is given (the caller clips). Nothing is drawn for a view or camera that is not finite.
void drawGrid(Surface& s, const ThemeVars& theme, const ViewTransform& view, double bondLen,
              std::optional<GridArea> area = std::nullopt);

} // namespace bondscape
