#pragma once
// The select tool: what a press picks and which gesture it arms, the selection's screen
// geometry (outlines, rotate handle) and the test for a press inside the selection.
#include "engine/document.h"
#include "engine/tools/gesture.h"
#include "engine/tools/pointer_state.h"

#include <memory>
#include <optional>

namespace bondscape {

class Engine;
class SpatialIndex;

// The pick index synced to the engine's current revision and camera.
const SpatialIndex& pickIndex(const Engine& e);

// The multi-selection's outlines, per-item cues and rotate handle (rest position), cached per
// revision, camera and atom set.
const SelectionView& selectionView(const Engine& e);

// Forgets where the last rotation left the handle once the atom set is another one.
void dropStaleRotateMemory(const Engine& e);

// Whether a press at the screen point may start a group move.
bool pointInSelection(const Engine& e, Point s);

// The first bracket whose frame (either vertical side, 10-pixel margin) is under the point.
std::optional<int> bracketFrameAt(const Engine& e, Point s);

// Screen outline (padded hull) of the atoms with these ids.
std::vector<Point> atomsOutline(const Engine& e, const std::vector<int>& ids);

// The topmost image whose rotated box holds the point.
std::optional<int> imageAt(const Engine& e, Point s);

// The molecule under the point (atom, bond within 14, else inside a molecule's outline).
std::vector<int> moleculeAt(const Engine& e, Point s);

// A primary press with the select tool. Changes the selection as the press asks and returns
// the gesture to run until release, or null when the press ends here.
std::unique_ptr<Gesture> pressSelectTool(Engine& e, const PointerEvent& ev);

// Even-odd ray-crossing test.
bool insidePolygon(const std::vector<Point>& poly, Point p);

} // namespace bondscape
