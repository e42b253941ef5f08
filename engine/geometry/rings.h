#pragma once
// Ring perception shared by the geometry, clean-up and drawing code: the shortest cycle
// through a bond, every small cycle through a bond and the set of distinct small rings.
// Rings are lists of atom ids in ring order.
#include "engine/chemistry/mol_graph.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bondscape {

using Ring = std::vector<int>;

// The ids in ascending order joined by ",".
std::string ringKey(std::vector<int> ids);
// The ids of a ring key; empty when the text is not one.
std::vector<int> parseRingKey(const std::string& key);

// Breadth-first searches that reuse their work arrays, for many queries on one graph.
class CycleFinder {
public:
    explicit CycleFinder(const MolGraph& g);
    // The smallest ring closed by the bond a-b (atom ids), as b, ..., a; none when the bond is
    // on no ring or (with maxLen) the ring has more than maxLen atoms.
    std::optional<Ring> shortestCycle(int a, int b, int maxLen = 0);
    // The same by bond position.
    std::optional<Ring> shortestCycleOfBond(int bond, int maxLen = 0);

private:
    const MolGraph& g_;
    std::vector<std::uint32_t> stamp_;
    std::vector<int> pred_;
    std::vector<int> depth_;
    std::vector<int> queue_;
    std::uint32_t round_ = 0;
};

std::optional<Ring> shortestCycle(const MolGraph& g, int a, int b);
// Every simple cycle of 3..maxSize atoms through the bond, as paths from its first atom to
// its second, one per atom set.
std::vector<Ring> bondCycles(const MolGraph& g, int bond, int maxSize = 8);
// Per bond in sheet order its shortest cycle when it has at most maxLen atoms, one per key.
std::vector<Ring> uniqueRings(const MolGraph& g, int maxLen);
// The ring that decides a double bond's inner side: the shortest cycle, or a six-ring
// through the bond when the shortest is a five-ring.
std::optional<Ring> preferredPiCycle(const MolGraph& g, int bond);
// The side toward the centre of `ring` when given, else toward the bond's other neighbours:
// +1 along the screen normal (-dy, dx) of a->b, -1 the other way, 0 with nothing to decide by.
int innerSignToward(const MolGraph& g, int bond, const std::optional<Ring>& ring);
// The side of a double bond's inner line: +1 toward the screen normal (-dy, dx) of a->b,
// -1 the other way, 0 with nothing to decide by. A stored piSide wins.
int ringInnerSign(const MolGraph& g, int bond);

} // namespace bondscape
