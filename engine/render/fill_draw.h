#pragma once
// Ring and region fills: their drawing beneath the bonds, and the two finders of the fill
// tool — the smallest ring around a point, and the enclosed pocket under a click found on a
// private off-screen raster.
#include "engine/chemistry/mol_graph.h"
#include "engine/model/document.h"
#include "engine/geometry/rings.h"
#include "engine/render/render_context.h"
#include "engine/render/surface.h"
#include "engine/model/view_transform.h"

#include <optional>
#include <vector>

namespace bondscape {

inline constexpr const char* kDefaultFillColor = "#ffd66b";

// The fill's polygon in model units: a region fill's stored points, or a ring fill's atoms
// when every one exists and each consecutive pair (cyclically) is still bonded; empty when
// it cannot be drawn.
std::vector<Point> fillPolygon(const Mol& mol, const Fill& fill);
void drawFills(Surface& s, const RenderContext& ctx);

// Of the rings (3..8 atoms) whose polygon holds the model point, the one of smallest area.
std::optional<Ring> ringAtPoint(const Mol& mol, const std::vector<Ring>& rings, Point m);

// Outer boundary of the set pixels of a w × h mask (row-major) by Moore-neighbour tracing,
// started at the first set pixel in row order and stopped by Jacob's criterion.
std::vector<std::pair<int, int>> traceRegionBoundary(const std::vector<unsigned char>& mask, int w,
                                                     int h);

struct RegionProbe {
    const Mol& mol;
    const MolGraph& graph;
    ViewTransform view;
    double strokeWidth = 7; // bond strokes on the raster, pixels
    double bondLen = 1;
};
// The pocket enclosed by bonds around the screen point, as a model polygon; none on a bond,
// in open space or in a pocket of fewer than 120 pixels.
std::optional<std::vector<Point>> fillRegionAt(const RegionProbe& probe, Point screen);

} // namespace bondscape
