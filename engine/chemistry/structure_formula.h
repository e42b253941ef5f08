#pragma once
// The formula of a drawn group (a fragment definition's `structure`), for definitions that
// come with a drawing but no formula: its atoms and their implicit hydrogens, the attachment
// atom counting one more bond to the rest of the molecule.
#include "engine/chemistry/formula.h"
#include "engine/json.h"

#include <optional>

namespace bondscape {

// Reads {a|atoms: [[el, x, y(, charge)], ...], b|bonds: [[i, j(, order)], ...], connIdx}.
// None when there is no readable atom.
std::optional<ElementCounts> structureFormula(const Json& structure);

} // namespace bondscape
