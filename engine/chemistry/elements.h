#pragma once
// The element table: the fifteen main-group elements whose bonding is modelled (typical
// valence, valence electrons) and every other element of the periodic grid, known by atomic
// number and mass only. Also the periodic grid, the picker categories and the label colour
// fallbacks.
#include "engine/model/json.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bondscape {

struct ElementInfo {
    std::string_view symbol;
    int z = 0;
    std::string_view name; // the symbol itself for elements outside the modelled set
    double mass = 0;
    int val = 0; // typical neutral valence; 0 means no valence model
    int ve = 0;  // valence electrons
    // Every valence the element commonly takes, ascending; val alone for most elements,
    // empty for val 0. Implicit hydrogens fill up to the smallest one that holds the bonds.
    std::span<const int> valences;

    bool modelled() const { return val > 0; }
};

// The entry for a symbol (case-sensitive), or null when the symbol is not an element.
const ElementInfo* elementInfo(std::string_view symbol);

// Every element: the fifteen modelled ones first in their table order, then the rest by
// atomic number.
std::span<const ElementInfo> elementTable();

// Standard atomic weight by atomic number (1..118); 0 outside that range.
double atomicMass(int z);

// Symbol by atomic number (1..118); empty outside that range.
std::string_view elementSymbol(int z);

// Picker category: "non", "nob", "alk", "alkE", "mtl", "hal", "post", "lan", "act" or "tm";
// empty for a symbol that is no element.
std::string_view elementCategory(std::string_view symbol);

// Label colour used when no theme colour is set, for the elements that have one.
std::optional<std::string_view> cpkColor(std::string_view symbol);

// Ten rows of 18 columns; an empty string is a gap. Rows 1-7 are the periods, row 8 is a
// spacer, rows 9 and 10 hold the lanthanides Ce..Lu and the actinides Th..Lr.
using PeriodicGrid = std::array<std::array<std::string_view, 18>, 10>;
const PeriodicGrid& periodicGrid();

// The element table as one record keyed by symbol, in elementTable() order:
// {"C": {"z": 6, "name": "Carbon", "mass": 12.011, "val": 4, "ve": 4}, ...}.
Json elementTableJson();

} // namespace bondscape
