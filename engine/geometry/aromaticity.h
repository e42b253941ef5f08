#pragma once
// Aromatic rings are stored as Kekule structures: bonds of order 1 and 2 alternating around
// the ring. This lays the pattern on new rings, fixes a circle-marked neighbour that would
// block a fused ring's sextet, flattens rings, and keeps the list of circle-marked rings.
#include "engine/chemistry/mol_graph.h"
#include "engine/model/document.h"
#include "engine/geometry/rings.h"
#include "engine/model/settings.h"

#include <vector>

namespace bondscape {

// A six-ring shown as aromatic: its ids in ring order and its bonds (positions in
// Mol::bonds). Nothing of where the atoms lie, so that it holds until the topology changes.
struct AromaticRing {
    Ring ids;
    std::vector<int> bonds;
};

// Every ring edge bonded, orders only 1 and 2, three doubles, each atom in exactly one of
// them.
bool isCleanSextet(const MolGraph& g, const Ring& ring);

// Six-rings of a Kekule pi system: each ring bond exists with order 1 or 2 and each ring atom
// carries exactly one double bond, and that double bond lies on a ring (a sextet of its own,
// or shared with a fused aromatic ring as in naphthalene). `rings` are the small rings of the
// sheet (uniqueRings), `cycleBonds` the per-bond ring flags.
std::vector<AromaticRing> aromaticCircleRings(const MolGraph& g, const std::vector<Ring>& rings,
                                              const std::vector<bool>& cycleBonds);
std::vector<AromaticRing> aromaticCircleRings(const Mol& mol);

// Lays a Kekule pattern on a new ring (ids in ring order); nothing while ringArom is off.
void assignAromatic(Mol& mol, const EditSettings& s, const std::vector<int>& ids);
// Flips a circle-marked neighbour six-ring whose doubles keep the new ring from its sextet.
void fixupFusedNeighborKekule(Mol& mol, const std::vector<int>& ids);
// Every bond around the ring becomes single.
void deAromatizeRing(Mol& mol, const std::vector<int>& ids);

// Drops circle keys whose ring no longer exists (an atom or ring bond is gone), so that a
// later ring reusing those ids does not inherit the circle. True when the list changed.
bool dropStaleAromCircleRings(Mol& mol);
// Adds a ring key to the circle list once.
void addAromCircleRing(Mol& mol, const std::vector<int>& ids);

} // namespace bondscape
