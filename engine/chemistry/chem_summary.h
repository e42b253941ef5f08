#pragma once
// The chemistry summary of a sheet: its molecules with formula, mass, ring count, SMILES,
// names, polymer information and 3D notes, in analysis-card order, the sheet's totals and a
// summary of what is selected.
#include "engine/chemistry/formula.h"
#include "engine/chemistry/fragments.h"
#include "engine/chemistry/mol_graph.h"
#include "engine/json.h"
#include "engine/selection.h"

#include <span>

namespace bondscape {

struct AtomSetChemistry {
    ElementCounts counts;
    Formula formula;
    double mw = 0;
    int heavy = 0;  // non-hydrogen count of the formula (a Ph label counts six)
    int hCount = 0; // hydrogens of the formula
};

// Formula and mass of the atoms at the given positions. Implicit hydrogens always come from
// the whole sheet's bonds, so an atom on the edge of a selection keeps the hydrogens it has.
AtomSetChemistry chemistryOf(const MolGraph& graph, std::span<const int> atomIndices,
                             const FragmentRegistry& frags);

struct ChemistryInputs {
    const Mol& mol;
    const Selection& sel;
    const Json& molNames; // molecule key (as text) -> name
    const FragmentRegistry& frags;
    double bondLen = 1.0; // for bracket rectangles that hug their atoms
};

// {formula, formulaStr, mw, heavy, hCount, selected, ringCount, molecules}, on a bond graph
// of its own.
Json buildChemistry(const ChemistryInputs& in);
// The same in two halves, so that a change of selection alone redoes only the second: the
// sheet's part (nothing selected) and the selection's part (`selected`, each `isSelected`).
// `graph` is the bond graph of in.mol, so that a caller keeping one per topology (the
// engine) does not have it rebuilt here; a graph of another sheet throws std::logic_error.
Json buildSheetChemistry(const ChemistryInputs& in, const MolGraph& graph);
void applySelectionChemistry(Json& summary, const ChemistryInputs& in, const MolGraph& graph);

// The keys of the analysis cards in the order the summary lists them.
std::vector<int> analysisCardKeys(const Json& chemistry);

} // namespace bondscape
