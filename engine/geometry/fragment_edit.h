#pragma once
// Superatoms on the sheet: placing a group label, expanding it into its full structure,
// capturing a selection as a reusable definition, collapsing a selection into one labelled
// atom, and the definitions placeholders are assigned from. The caller records history before
// any function here that changes the sheet.
#include "engine/chemistry/fragments.h"
#include "engine/model/document.h"
#include "engine/geometry/fragment_geometry.h"
#include "engine/model/json.h"
#include "engine/model/selection.h"
#include "engine/model/settings.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace bondscape {

// The label becomes the atom's element field; its explicit-label flag goes and its charge
// becomes 0. False for a missing atom.
bool turnIntoSuperatom(Mol& mol, int id, const std::string& label);
// A new unbonded superatom at the model point with the default atom style; its id.
int addSuperatom(Mol& mol, const EditSettings& s, const std::string& label, Point at);

// Replaces the superatom by the drawing: the attachment atom lands on the superatom, the body
// points away from its neighbours (along +x without any), bonds move to the attachment atom.
// The new atoms' ids in drawing order; empty for a missing atom or an empty drawing.
std::vector<int> expandSuperatom(Mol& mol, int id, const FragGeometry& g, double bondLen);

// The definition a selection makes: {formula, mw, label, structure {atoms, bonds, connIdx}},
// coordinates in bond lengths (the selection's median bond, 1 without bonds) about the
// selection's centroid. None without selected atoms.
std::optional<Json> captureDefinition(const Mol& mol, const std::set<int>& atoms,
                                      const std::string& label, std::optional<int> attachment,
                                      const FragmentRegistry& frags);

// Collapses the selected atoms into one new atom labelled `label` (at the attachment atom when
// it is selected, else at their centroid): bonds leaving the selection move to it, one per
// outside atom. Molecule names keyed by a selected atom are dropped and the first is carried
// to the new molecule. The new atom's id; none without selected atoms.
std::optional<int> collapseSelection(Mol& mol, const std::set<int>& atoms, const std::string& label,
                                     std::optional<int> attachment, Json& molNames,
                                     const EditSettings& s);

// The selected atom with the most bonds leaving the selection (the first on a tie); none when
// no bond leaves it.
std::optional<int> autoConnAtom(const Mol& mol, const std::set<int>& atoms);

// Trimmed and cut to twelve characters (UTF-16 code units, never splitting a pair).
std::string placeholderLabel(const std::string& text);

// The definition a multi-atom placeholder source makes, named after the molecule (its
// analysis name, else its compact formula, else "Abbr") and kept clear of built-in labels,
// element symbols and user labels by a counter. {name, definition}.
std::pair<std::string, Json> sourceDefinition(const Mol& mol, const std::vector<int>& source,
                                              int attachment, const std::string& moleculeName,
                                              const FragmentRegistry& frags);

} // namespace bondscape
