#pragma once
// The selection of one sheet: each kind of object has its own slot.
#include <optional>
#include <set>

namespace bondscape {

struct BondRef {
    int a = 0;
    int b = 0;
    bool operator==(const BondRef&) const = default;
};

struct LonePairRef {
    int atom = 0;
    int idx = 0;
    bool operator==(const LonePairRef&) const = default;
};

struct Selection {
    std::optional<int> atom;     // the active atom
    std::optional<BondRef> bond; // the selected bond, by its two atom ids
    std::set<int> atoms;         // the multi-atom selection
    std::optional<int> arrow;    // one arrow position
    std::set<int> arrows;        // arrow group
    std::optional<int> text;     // one text id (shows handles)
    std::set<int> texts;         // text group
    std::optional<int> image;
    std::optional<int> bracket;
    std::optional<int> charge;  // atom whose charge badge alone is selected
    std::optional<int> radical; // atom whose radical dot alone is selected
    std::optional<LonePairRef> lonePair;

    void clear() { *this = Selection{}; }
    bool operator==(const Selection&) const = default;

    // What counts as "a selection" for commands such as Copy and Delete.
    bool any() const {
        return !atoms.empty() || !texts.empty() || !arrows.empty() || bond || arrow || text ||
               bracket || image;
    }
};

} // namespace bondscape
