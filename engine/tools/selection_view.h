#pragma once
// The selection as the pointer meets it on screen: the multi-selection's outlines, halos and
// rotate handle (cached per revision, camera, atom set and handle memory), and the picking
// that goes with it — inside the selection, on a bracket's frame, in a molecule's outline.
#include "engine/model/document.h"
#include "engine/render/overlay_draw.h"
#include "engine/model/view_transform.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace bondscape {

class ToolHost;

// The view of the host's current selection; the handle sits `offset` (model units) from the
// centroid when a rotation left it there, else above the outlines.
SelectionView computeSelectionView(const ToolHost& host, std::optional<Point> offset);

// Kept while the selection, the view, the handle memory and the bonds stay the same. When the
// selected atoms have only moved, all by one offset (a drag), the view moves along instead of
// being worked out again.
class SelectionViewCache {
public:
    const SelectionView& get(const ToolHost& host, std::optional<Point> offset);

private:
    // The offset every selected atom moved by since the view was made; none when they moved
    // apart or the list changed.
    std::optional<Point> commonShift(const Mol& mol) const;
    void shift(const ViewTransform& v, Point by);

    bool valid_ = false;
    std::uint64_t revision_ = 0, topology_ = 0;
    ViewTransform view_;
    std::set<int> atoms_;
    std::optional<Point> offset_;
    std::vector<std::pair<int, Point>> placed_; // selected atoms: position in the list, where
    SelectionView value_;
};

// Whether a press at the screen point may start a group move.
bool pointInSelection(const ToolHost& host, Point s);
// The first bracket whose frame (either vertical side, 10-pixel margin) is under the point.
std::optional<int> bracketFrameAt(const ToolHost& host, Point s);
// Screen outline (padded hull) of the atoms with these ids.
std::vector<Point> atomsOutline(const ToolHost& host, const std::vector<int>& ids);
// The topmost image whose rotated box holds the point.
std::optional<int> imageAt(const Mol& mol, const ViewTransform& view, Point s);
// The molecule under the point (atom, bond within 14, else inside a molecule's outline).
std::vector<int> moleculeAt(const ToolHost& host, Point s);
// Even-odd ray-crossing test.
bool insidePolygon(const std::vector<Point>& poly, Point p);

} // namespace bondscape
