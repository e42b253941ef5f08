#pragma once
// Re-kekulizing fused ring systems after a weld or an atom retype has left an atom
// over-valent. The pattern comes from a maximum matching, so even a large fused system
// without any valid pattern is answered at once.
#include "engine/model/document.h"

#include <vector>

namespace bondscape {

// How many bond orders the atom can hold: C and Si lose one per unit of charge either way,
// other modelled elements gain with positive charge. Elements without a valence model
// (and labels that are no element) count like carbon.
int valenceCapacity(const Atom& atom);

// Re-kekulizes every fused ring system that holds a ring double bond, but only when some
// atom of such a bond is over-valent: a valid structure is never touched. When no perfect
// pattern exists the orders stay as they were. True when orders changed.
bool repairKekule(Mol& mol);

// Lays a fresh Kekule pattern on the fused ring system grown from the seed atoms along ring
// bonds: ring bonds become single, then the eligible atoms are paired by a perfect
// matching (the first pairing a depth-first search in system and bond order would find).
// False (nothing changed) when no perfect matching exists.
bool kekulizeSystem(Mol& mol, const std::vector<int>& seedAtomIds);

} // namespace bondscape
