#pragma once
// Arranging a selection: moving it with snapping onto the bond grid and onto other structures,
// rotating and mirroring, setting its bond length, and aligning and distributing its items.
// The caller records history before any function here that changes the sheet.
#include "engine/chemistry/mol_graph.h"
#include "engine/model/document.h"
#include "engine/geometry/selection_geometry.h"
#include "engine/geometry/weld.h"
#include "engine/model/selection.h"
#include "engine/model/settings.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace bondscape {

// --- Moving --------------------------------------------------------------------------------

// Where the moving atoms were when the drag started.
using MoveOrigin = std::unordered_map<int, Point>;
MoveOrigin moveOrigin(const Mol& mol, const std::set<int>& ids);

// Bond snap (only while snapping is on): a bond from a moving atom to a stationary one that
// lands near its grid point (direction rounded to snapAngle, length bondLen) pulls the whole
// translation so that atom sits exactly there. The corrected (dx, dy).
Point groupBondSnapOffset(const Mol& mol, const MolGraph& g, const EditSettings& s,
                          const MoveOrigin& orig, double dx, double dy);
// The stationary atoms of a group move in cells of the weld snap radius. They stay put while
// the group moves, so a drag buckets them once.
struct StationaryCells {
    double cellSize = 0;
    std::unordered_map<std::uint64_t, std::vector<Point>> cells;
};
// Weld snap (only while welding is on): the closest pair of a moving and a stationary atom
// within snapRadius x bondLen pulls the translation so the two coincide. `cells`, when given,
// keeps the bucketed stationary atoms from one call to the next.
Point groupSnapOffset(const Mol& mol, const EditSettings& s, const WeldTuning& t,
                      const MoveOrigin& orig, double dx, double dy,
                      std::optional<StationaryCells>* cells = nullptr);
// A single dragged atom: the mean of the grid points its neighbours offer when the pointer
// is near it (snapping on), else the pointer.
Point snapMovedPos(const Mol& mol, const MolGraph& g, const EditSettings& s, int id, Point p);
// Captured by the nearest atom of another fragment whose merge passes the weld angle rule
// (welding on); else the point itself.
Point weldSnapMovedAtom(const Mol& mol, const MolGraph& g, const EditSettings& s,
                        const WeldTuning& t, int id, Point p);

// What a group move carries: the selected atoms, texts, the free ends of selected arrows, a
// selected bracket not anchored to the moving atoms, each from where it was at the press.
struct GroupMove {
    MoveOrigin atoms;
    std::vector<std::pair<int, Point>> texts; // id, anchor
    struct ArrowEnds {
        int index;
        std::optional<Point> from, to; // free ends only
    };
    std::vector<ArrowEnds> arrows;
    std::optional<std::pair<int, ModelRect>> bracket; // id, stored rectangle
    std::optional<StationaryCells> stationary;        // made by the first weld snap
};
GroupMove beginGroupMove(const Mol& mol, const Selection& sel);
// The raw translation corrected by the bond snap, then the weld snap.
Point groupMoveOffset(const Mol& mol, const MolGraph& g, const EditSettings& s, const WeldTuning& t,
                      GroupMove& move, double dx, double dy);
void applyGroupMove(Mol& mol, const GroupMove& move, double dx, double dy);

// --- Rotating and mirroring ----------------------------------------------------------------

// Turns the atoms about the pivot by `radians` (counter-clockwise as drawn), each from its
// position in `from` (their current position when absent).
void rotateAtoms(Mol& mol, const std::vector<int>& ids, Point pivot, double radians,
                 const MoveOrigin* from = nullptr);
// The selected atoms, or every atom when none is selected, turned by degrees about their
// centroid. False when there is no atom.
bool rotateSelectionAtoms(Mol& mol, const Selection& sel, double degrees);
// Mirrors them about their centroid: "h" mirrors x, any other axis mirrors y. Stereo marks
// stay as they are. False when there is no atom.
bool flipSelectionAtoms(Mol& mol, const Selection& sel, const std::string& axis);

// A rotation by the handle: every selected atom turns about the selection centroid from where
// it was at the press; brackets whose atoms are all selected turn with it.
struct GroupRotation {
    MoveOrigin atoms;
    Point pivot;
    std::vector<std::pair<int, double>> brackets; // id, rotation at the press
};
std::optional<GroupRotation> beginGroupRotation(const Mol& mol, const Selection& sel);
// The turn (radians, counter-clockwise as drawn) from the press point to the pointer about
// the pivot, all in screen pixels; in 15-degree steps while snapping is on.
double handleRotationAngle(Point pivotScreen, Point pressScreen, Point pointerScreen, bool snap);
void applyGroupRotation(Mol& mol, const GroupRotation& rot, double radians);

// --- Bond length ---------------------------------------------------------------------------

// Median length of the bonds with both ends in the multi-selection (or of the selected bond
// when the set is empty); none without such bonds.
std::optional<double> selMedianBondLen(const Mol& mol, const Selection& sel);
// Gives the selection that median bond length. True when something moved.
bool scaleSelToBondLen(Mol& mol, const Selection& sel, double target);

// --- Alignment and distribution ------------------------------------------------------------

struct SelItem {
    enum class Kind { Atoms, Text, Arrow } kind;
    int key = 0;          // order key: smallest atom id, 1e6 + text id, 2e6 + arrow index
    std::vector<int> ids; // atoms of a component, or the one text id / arrow index
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};
// Model size of a text's measured box (width, height), for the text items.
using TextExtent = std::function<Point(const Text& text)>;
// Items in order key order.
std::vector<SelItem> selItems(const Mol& mol, const Selection& sel, const TextExtent& textSize);
// How many items there are, without measuring anything.
int selItemCount(const Mol& mol, const Selection& sel);
// Edge "left", "right", "hcenter", "bottom", "top" or "vcenter"; ref "first", "last",
// "biggest" or the outermost edge. False with fewer than two items.
bool alignSelection(Mol& mol, const Selection& sel, const TextExtent& textSize,
                    const std::string& edge, const std::string& ref);
// Equal gaps along "h" (x) or any other axis (y); the outer items stay. False with fewer than
// three items.
bool distributeSelection(Mol& mol, const Selection& sel, const TextExtent& textSize,
                         const std::string& axis);

} // namespace bondscape
