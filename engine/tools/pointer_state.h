#pragma once
// What the pointer frame keeps between events: the pick index, the hover flags, the live
// lasso, the remembered side of the rotate handle and the selection's screen geometry. None of
// it is saved; tool changes and deletions clear the transient parts.
#include "engine/document.h"
#include "engine/tools/spatial_index.h"
#include "engine/view_transform.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace bondscape {

struct LassoPath {
    std::vector<Point> points; // screen
    bool box = false;
};

// Where a rotation left the rotate handle: an offset from the selection centroid (model
// units), valid for exactly this atom set.
struct RotateMemory {
    std::set<int> atoms;
    Point offset;
};

// The rotate control while a rotation is held: its screen position at the press, the pivot on
// screen and the current turn (radians, counter-clockwise as drawn).
struct RotationCue {
    Point handle;
    Point pivot;
    double angle = 0;
};

// The multi-selection as drawn and hit-tested for one revision, camera and atom set.
struct SelectionView {
    std::vector<std::vector<int>> groups;       // wholly selected molecules
    std::vector<std::vector<Point>> outlines;   // per group, then per chunk of 4+ atoms
    std::set<int> outlined;                     // atoms inside some outline
    std::vector<int> looseAtoms;                // selected atoms not outlined
    std::vector<std::pair<Point, Point>> halos; // bonds between selected atoms, not both outlined
    std::optional<Point> handle;                // rotate handle (screen)
    std::optional<Point> centroid;              // model
};

struct PointerState {
    SpatialIndex index;

    // Hover.
    std::optional<int> hoveredAtom;
    std::vector<int> hoveredMolecule; // pick mode and placeholder assignment
    bool overRotateHandle = false;
    bool overSelection = false;
    bool overRingDouble = false;

    std::optional<LassoPath> lasso;
    std::optional<RotateMemory> rotateMemory;
    std::optional<RotationCue> rotation;

    // Middle-button presses raise this so the paste handler can drop the primary-selection
    // paste such a click causes; after release pastes stay blocked until pasteBlockedUntil.
    bool primarySelectionFlag = false;
    double pasteBlockedUntil = 0;

    // Cache of the selection's screen geometry.
    bool viewValid = false;
    std::uint64_t viewRevision = 0;
    ViewTransform viewTransform;
    std::set<int> viewAtoms;
    std::optional<Point> viewOffset;
    SelectionView selView;
};

} // namespace bondscape
