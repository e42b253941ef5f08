#pragma once
// The chemistry summary of a sheet: its molecules with formula, mass, ring count, SMILES,
// names, polymer information and 3D notes, in analysis-card order, the sheet's totals and a
// summary of what is selected.
#include "engine/chemistry/formula.h"
#include "engine/chemistry/fragments.h"
#include "engine/chemistry/mol_graph.h"
#include "engine/chemistry/valence.h"
#include "engine/model/json.h"
#include "engine/model/selection.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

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

// Formula, mass and counts of a set of atoms as the summary shows them.
struct FormulaTotals {
    Formula formula;
    std::string formulaStr;
    double mw = 0;
    int heavy = 0;
    int hCount = 0;
    bool operator==(const FormulaTotals&) const = default;
};

// An atom of a molecule that still waits for its group ("Unassigned" for the empty box).
struct PlaceholderAtom {
    int id = 0;
    std::string label;
    bool operator==(const PlaceholderAtom&) const = default;
};

// The repeat unit of a molecule inside a polymer bracket.
struct PolymerUnit {
    int bracketId = 0;
    std::string label;
    double unitMW = 0;
    Formula unitFormula;
    std::string unitFormulaStr;
    bool hasEnds = false;
    std::optional<double> polymerMW; // when the label starts with a count
    bool operator==(const PolymerUnit&) const = default;
};

// One analysis card: a connected molecule of the sheet.
struct MoleculeSummary {
    FormulaTotals totals;
    int ringCount = 0;
    std::vector<int> atomIds;
    bool isSelected = false;
    int minId = 0; // the card's key
    std::string name;
    std::string smiles; // empty while a placeholder waits
    std::string plane3d;
    std::size_t bondRotationCount = 0;
    std::vector<PlaceholderAtom> placeholders;
    std::optional<PolymerUnit> polymer;
    bool operator==(const MoleculeSummary&) const = default;
};

// What is selected: one atom with its electron facts, or several atoms by their formula.
struct SelectedChemistry {
    bool oneAtom = false;
    // One atom.
    std::string el;
    std::string name;
    int charge = 0;
    ElectronSummary electrons;
    // Several atoms.
    std::string formulaStr;
    bool operator==(const SelectedChemistry&) const = default;
};

struct ChemistrySummary {
    FormulaTotals totals;
    std::optional<SelectedChemistry> selected;
    int ringCount = 0;
    std::vector<MoleculeSummary> molecules; // in analysis-card order
    bool operator==(const ChemistrySummary&) const = default;
};

// The record scripts, the command-line tool and reports read: {formula, formulaStr, mw, heavy,
// hCount, selected, ringCount, molecules}.
Json toJson(const ChemistrySummary& summary);

// The summary on a bond graph of its own.
ChemistrySummary buildChemistry(const ChemistryInputs& in);
// The same in two halves, so that a change of selection alone redoes only the second: the
// sheet's part (nothing selected) and the selection's part (`selected`, each `isSelected`).
// `graph` is the bond graph of in.mol, so that a caller keeping one per topology (the
// engine) does not have it rebuilt here; a graph of another sheet throws std::logic_error.
ChemistrySummary buildSheetChemistry(const ChemistryInputs& in, const MolGraph& graph);
void applySelectionChemistry(ChemistrySummary& summary, const ChemistryInputs& in,
                             const MolGraph& graph);

// The keys of the analysis cards in the order the summary lists them.
std::vector<int> analysisCardKeys(const ChemistrySummary& chemistry);

} // namespace bondscape
