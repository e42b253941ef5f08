#pragma once
// Welding: atoms of separate structures dropped (almost) onto each other become one atom,
// their bonds rewired and de-duplicated, the rings they close made regular and the Kekule
// pattern repaired. Runs after drags that move atoms and after ring placement; there is no
// confirmation step. The caller records history before weld() and weldAfterMove().
#include "engine/chemistry/mol_graph.h"
#include "engine/model/document.h"
#include "engine/model/json.h"
#include "engine/model/selection.h"
#include "engine/model/settings.h"

#include <optional>
#include <string>
#include <vector>

namespace bondscape {

// The weld tuning record. Radii are multiples of bondLen, angles in degrees.
struct WeldTuning {
    double mergeRadius = 0.24; // separate structures closer than this merge
    double snapRadius = 0.24;  // a dragged atom or group is pulled onto an atom this close
    double minAngleGap = 35;   // a merge may not leave two bonds closer than this
    double angleDedupTol = 8;  // directions this close count as one in that test
};

// The record with its start values.
Json defaultWeldDbg();
// The value a tuning control may set for the key: a number clamped to the key's range.
// None for unknown keys and values that are not finite numbers.
std::optional<double> weldDbgValue(const std::string& key, const Json& value);
WeldTuning weldTuningFrom(const Json& record);

// Whether merging a into b (atom ids) keeps the bond directions at the joined atom apart;
// `aAt` places a elsewhere than it is (an atom being dragged).
bool weldAngleOk(const MolGraph& g, int a, int b, const WeldTuning& t,
                 std::optional<Point> aAt = std::nullopt);

// The pairs a weld would merge: a point to show them at (the middle of the first pair), every
// atom involved, and how many pairs there are.
struct WeldCandidates {
    double x = 0;
    double y = 0;
    std::vector<int> ids;
    int count = 0;
};
std::optional<WeldCandidates> weldCandidates(const Mol& mol, const EditSettings& s,
                                             const WeldTuning& t);

// Merges every group of coincident atoms of separate structures. Selection slots that name a
// merged-away atom are mapped to the atom that took its place. True when anything merged.
bool weld(Mol& mol, const EditSettings& s, const WeldTuning& t, Selection* sel = nullptr);

// weld() when there is something to merge; merged-away atoms leave the multi-selection.
bool weldAfterMove(Mol& mol, const EditSettings& s, const WeldTuning& t, Selection& sel);

} // namespace bondscape
