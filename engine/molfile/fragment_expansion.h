#pragma once
// The full structure behind a fragment label, for writers that must spell a group out atom by
// atom (the molfile). Either taken from a drawn structure or built from the label's SMILES
// expansion with a simple layout.
#include "engine/chemistry/fragments.h"
#include "engine/model/json.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bondscape {

struct FragmentExpansion {
    struct Atom {
        std::string el;
        double x = 0; // bond lengths
        double y = 0;
        int q = 0;
    };
    struct Bond {
        int a = 0; // 0-based
        int b = 0;
        int order = 1;
    };
    std::vector<Atom> atoms;
    std::vector<Bond> bonds;
    int attach = 0; // the atom that takes the label's bonds
};

// Reads a group's SMILES ("$n" ring placeholders allowed): organic and bracket atoms, branches,
// ring closures, bond symbols; aromatic rings are given a Kekulé pattern. The attachment is
// the first atom; the drawing grows from it along +x. None for text outside that subset, for
// several components and for a star atom.
std::optional<FragmentExpansion> expansionFromSmiles(std::string_view smi);

// A drawn structure: {"a"|"atoms": [[el, x, y(, charge)], ...], "b"|"bonds": [[i, j, order],
// ...], "connIdx": i}; unreadable rows are skipped. None when no atom is readable or an atom
// is not an element.
std::optional<FragmentExpansion> expansionFromStructure(const Json& structure);

using ExpansionLookup = std::function<std::optional<FragmentExpansion>(const std::string& label)>;

// What a label expands to from the registry alone: a user fragment's `structure`, else the
// SMILES expansion. Placeholders never expand.
ExpansionLookup registryExpansions(const FragmentRegistry& frags);

} // namespace bondscape
