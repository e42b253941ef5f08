#pragma once
// Keeping brackets to the atoms they were drawn around: atom ids are reused after deletion,
// so an id that names no atom must leave the bracket before a new atom can take it.
#include "engine/model/document.h"

namespace bondscape {

// Drops from every bracket of `after` the atom ids that name no atom now, and from a bracket
// that existed in `before` (by id) also the ids that named no atom there: an atom new in this
// step under a reused id is not the one the bracket was drawn around. A bracket new in this
// step (a stamped template) keeps its new atoms. True when a list changed.
bool pruneBracketAtoms(const Mol& before, Mol& after);

} // namespace bondscape
