#pragma once
// Bond drawing: one bond per call, then the passes that follow all bonds (styled-join corner
// patches, aromatic circles). Coordinates are screen pixels; pixel sizes follow the display
// scale.
#include "engine/render/render_context.h"
#include "engine/render/surface.h"

namespace bondscape {

// Distance from the atom centre at which bonds start, in screen pixels: 0 at unlabelled
// atoms, else from the width of the label's attachment text.
double bondTrim(const RenderContext& ctx, int atomPos);

// Draws bond `bond` (position in mol.bonds) in the frame's ink and base width lw (already at
// display scale). Bonds to missing atoms, of zero length, or swallowed by their labels' trims
// draw nothing. Leaves the stroke and fill state changed (callers save around a batch).
void drawBond(Surface& s, const RenderContext& ctx, int bond, const Rgba& ink, double lw);

// Corner patches where two single bonds with their own join meet at a skeletal vertex, and
// the end caps those bonds give up to their butt strokes.
void drawStyledBondJoinPatches(Surface& s, const RenderContext& ctx, const Rgba& ink, double lw);

// The circle notation: a circle of 0.6 × the ring's mean radius in each listed six-ring.
void drawAromCircles(Surface& s, const RenderContext& ctx, const Rgba& ink, double lw);

// The bond layer of a frame: every bond in document order, then the patches and circles.
void drawBondLayer(Surface& s, const RenderContext& ctx);

} // namespace bondscape
