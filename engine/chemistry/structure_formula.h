#pragma once
// Drawn groups: a fragment definition's `structure` read as atoms and bonds, and the formula
// of such a group for definitions that come with a drawing but no formula: its atoms and their
// implicit hydrogens, the attachment atom counting one more bond to the rest of the molecule.
#include "engine/chemistry/formula.h"
#include "engine/model/document.h"
#include "engine/model/json.h"

#include <optional>
#include <vector>

namespace bondscape {

struct DrawnGroup {
    std::vector<Atom> atoms; // ids are positions in this list
    std::vector<Bond> bonds;
    int attach = -1; // the atom bonded to the rest of the molecule; -1 when none is named
};

// Reads {a|atoms: [[el, x, y(, charge)], ...], b|bonds: [[i, j(, order)], ...], connIdx}.
// Rows without an element or finite coordinates are skipped, bonds naming them or joining an
// atom to itself dropped, and so is a bond between two atoms an earlier row already joined (in
// either direction): the first bond of a pair stays. An order outside 1…3 reads as 1. None
// when no atom is readable.
std::optional<DrawnGroup> readDrawnGroup(const Json& structure);

// The structure with the bond rows that repeat an earlier row's atom pair left out, everything
// else as it came; what readDrawnGroup reads from it does not change.
Json withoutRepeatedBonds(const Json& structure);

std::optional<ElementCounts> structureFormula(const Json& structure);

} // namespace bondscape
