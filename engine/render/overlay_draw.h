#pragma once
// The screen's own cues over the scene: the selection's outline, halos and rings, the rotate
// control, the single selected atom's ring, the lasso or box and the molecule offered in pick
// mode. Sizes are fixed pixels; none of it is ever part of a picture. The geometry comes in as
// plain data from whoever owns the cue (the engine's selection view, a tool, a gesture).
#include "engine/model/document.h"

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace bondscape {

class Surface;
class ThemeVars;
struct RenderContext;

// The multi-selection as drawn and hit-tested for one revision, camera and atom set (screen
// pixels unless noted).
struct SelectionView {
    std::vector<std::vector<int>> groups;       // wholly selected molecules
    std::vector<std::vector<Point>> outlines;   // per group, then per chunk of 4+ atoms
    std::set<int> outlined;                     // atoms inside some outline
    std::vector<int> looseAtoms;                // selected atoms not outlined
    std::vector<Point> loosePoints;             // ... and where they are
    std::vector<std::pair<Point, Point>> halos; // bonds between selected atoms, not both outlined
    std::optional<Point> handle;                // rotate handle
    std::optional<Point> centroid;              // model
};

// A lasso or box being drawn, in screen points.
struct LassoPath {
    std::vector<Point> points;
    bool box = false;
};

// Adds a closed path through the hull that touches the midpoints of its edges (a plain
// polygon for fewer than three points).
void smoothClosedPath(Surface& s, const std::vector<Point>& pts);

void drawSelectionHighlight(Surface& s, const RenderContext& ctx, const SelectionView& view);
void drawAtomRing(Surface& s, const RenderContext& ctx, Point at);
void drawRotateControl(Surface& s, const RenderContext& ctx, const ThemeVars& theme, Point at,
                       bool hot);
void drawLasso(Surface& s, const RenderContext& ctx, const LassoPath& lasso);
void drawPickOutline(Surface& s, const RenderContext& ctx, const std::vector<Point>& hull);

} // namespace bondscape
