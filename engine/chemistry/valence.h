#pragma once
// Implicit hydrogens, valence problems and the per-atom electron summary, from an atom's
// label, charge, radical and bond order sum.
#include "engine/chemistry/fragments.h"
#include "engine/model/document.h"
#include "engine/model/json.h"

#include <optional>
#include <string>

namespace bondscape {

// How many bonds the atom may carry, from its valences, charge and radical, as a range: the
// smallest valence that holds `orderSum` (or the largest when none does) and the largest.
// None for labels that have no valence model (fragments, free labels, elements with val 0).
struct ValenceTarget {
    int fill = 0; // implicit hydrogens fill up to this
    int max = 0;  // more than this is a valence issue
};
std::optional<ValenceTarget> valenceTarget(const Atom& atom, int orderSum,
                                           const FragmentRegistry& frags);

// Implicit hydrogens: none for fragments, free labels, explicit hydrogens and val-0 elements.
int implicitHydrogens(const Atom& atom, int orderSum, const FragmentRegistry& frags);

// The bond order sum exceeds what the element can carry.
bool hasValenceIssue(const Atom& atom, int orderSum, const FragmentRegistry& frags);

struct ElectronSummary {
    int lonePairs = 0;
    std::string hybridization; // "sp³", "sp²", "sp" or "—"
    bool octetOk = false;
    int shellE = 0;
    int target = 8;
    int formalCharge = 0;
    int implicitH = 0;
    bool operator==(const ElectronSummary&) const = default;
};
ElectronSummary electronSummary(const Atom& atom, int degree, int orderSum,
                                const FragmentRegistry& frags);
// Adds the summary's fields to `out` in their fixed order.
void appendElectronSummary(Json& out, const ElectronSummary& s);

} // namespace bondscape
