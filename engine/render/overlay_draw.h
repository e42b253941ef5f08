#pragma once
// The screen's own cues over the scene: the selection outline and rotate control, the single
// selected atom's ring, the live lasso or box and the molecule offered in pick mode. Sizes are
// fixed pixels; none of it is ever part of a picture.
#include "engine/document.h"

#include <vector>

namespace bondscape {

class Engine;
class Surface;
struct RenderContext;

// Adds a closed path through the hull that touches the midpoints of its edges (a plain
// polygon for fewer than three points).
void smoothClosedPath(Surface& s, const std::vector<Point>& pts);

void drawSelectionOverlay(Surface& s, const Engine& e, const RenderContext& ctx);
void drawSel(Surface& s, const Engine& e, const RenderContext& ctx);
void drawLasso(Surface& s, const Engine& e, const RenderContext& ctx);
void drawPickHover(Surface& s, const Engine& e, const RenderContext& ctx);

// The overlay layer in its order: selection and rotate control, the single atom's ring, the
// drawing tools' ghosts, the lasso, the pick-mode outline.
void drawFrameOverlay(Surface& s, const Engine& e, const RenderContext& ctx);
// Beneath the bonds: the drawing tools' hover halos.
void drawFrameUnderlay(Surface& s, const Engine& e, const RenderContext& ctx);

} // namespace bondscape
