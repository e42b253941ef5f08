#pragma once
// The SMILES writer: writes a structure as drawn (Kekulé form, no stereo, no isotopes, no
// canonical order), expanding fragment labels into their own SMILES text.
#include "engine/chemistry/fragments.h"
#include "engine/chemistry/mol_graph.h"

#include <span>
#include <string>

namespace bondscape {

// Writes the atoms at the given positions of graph.mol().atoms and the bonds with both ends
// among them. Components are taken in the order of `atomIndices` and joined with ".".
std::string writeSmiles(const MolGraph& graph, std::span<const int> atomIndices,
                        const FragmentRegistry& frags);

// The whole sheet.
std::string writeSmiles(const Mol& mol, const FragmentRegistry& frags);

} // namespace bondscape
