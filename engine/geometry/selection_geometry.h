#pragma once
// The geometry behind selecting: what a lasso or box catches, the outline around wholly
// selected molecules and the rotate handle above it, whether a point may start a group move,
// and the molecule under a point. Polygons, outlines and radii are in screen pixels; atom
// positions in model units.
#include "engine/chemistry/mol_graph.h"
#include "engine/model/document.h"
#include "engine/geometry/text_measure.h"
#include "engine/model/selection.h"
#include "engine/model/view_transform.h"

#include <array>
#include <optional>
#include <set>
#include <vector>

namespace bondscape {

// How far the selection outline floats off the atoms; also the grab radius of a loose atom.
inline constexpr double kSelPad = 22;
// The rotate handle sits this far above the outline top and is grabbed within kHandleGrab.
inline constexpr double kHandleLift = 24;
inline constexpr double kHandleGrab = 15;

// Monotone-chain hull, counter-clockwise in the points' own axes; collinear points dropped.
// Fewer than three points come back unchanged.
std::vector<Point> convexHull(std::vector<Point> pts);

// The selection polygon of a gesture: the rectangle spanned by the first and last points for a
// box, the recorded path for a free lasso; empty for fewer than two points.
std::vector<Point> lassoPoly(const std::vector<Point>& gesture, bool box);

// Atoms whose screen position lies inside the polygon, in document order.
std::vector<int> atomsInPoly(const Mol& mol, const ViewTransform& view,
                             const std::vector<Point>& poly);

// The rectangle a bracket frames (model units): around its atoms, widened by 0.42 bond
// lengths, unless it was sized by hand or its atoms are gone.
struct ModelRect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
ModelRect bracketRect(const Mol& mol, const Bracket& br, double bondLen);
// The frame's four corners on screen, turned by its rotation about the centre.
std::array<Point, 4> bracketCorners(const Mol& mol, const Bracket& br, const ViewTransform& view,
                                    double bondLen);

// Applies a finished lasso or box: atoms inside, arrows with both ends inside, texts whose
// anchor is inside and (when none is selected yet) the first bracket wholly inside. With
// `additive` the catch joins the selection, otherwise it replaces it; a lone caught atom
// becomes the single selected atom.
void lassoSelect(const Mol& mol, const ViewTransform& view, const std::vector<Point>& poly,
                 bool additive, double bondLen, Selection& sel);

// Connected fragments all of whose atoms are in the multi-selection.
std::vector<std::vector<int>> selectionGroups(const MolGraph& g, const Selection& sel);
// Mean position of the atoms (those that exist); none when there are none.
std::optional<Point> selCentroid(const Mol& mol, const std::set<int>& ids);
// Screen-space hull of twelve points on a kSelPad circle around each atom of the fragment.
std::vector<Point> fragOutline(const Mol& mol, const ViewTransform& view,
                               const std::vector<int>& fragment);

// The rotate handle: its screen point, the top of the outlines and the centroid's screen x.
// `offset` is where a rotation left the handle, in model units from the centroid. None
// without multi-selected atoms.
struct SelHandle {
    double hx = 0, hy = 0, topY = 0, cx = 0;
};
std::optional<SelHandle> selHandle(const Mol& mol, const MolGraph& g, const ViewTransform& view,
                                   const Selection& sel, std::optional<Point> offset = {});

// Within 10 px of either vertical side of the bracket's frame, between its top and bottom
// widened by 10 px (screen point).
bool nearBracketSides(const Mol& mol, const Bracket& br, const ViewTransform& view, double bondLen,
                      Point s);
// Whether a press at the screen point may start a group move.
bool inSelection(const Mol& mol, const MolGraph& g, const ViewTransform& view, const Selection& sel,
                 double bondLen, Point screen, const TextMeasure& measure);

// The molecule under the screen point (an atom, a bond within 14 px, or inside a molecule's
// outline); empty when there is none.
std::vector<int> molAt(const Mol& mol, const MolGraph& g, const ViewTransform& view, Point screen);

} // namespace bondscape
