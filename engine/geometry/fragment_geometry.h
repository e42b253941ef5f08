#pragma once
// Fragment geometry: the skeletal drawing behind a group label (atoms in bond lengths, bonds,
// the attachment atom), the table of built-in drawings, and the table the engine expands
// superatoms from.
#include "engine/chemistry/fragments.h"
#include "engine/model/json.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bondscape {

struct FragGeometry {
    struct Atom {
        std::string el;
        double x = 0; // bond lengths, y up
        double y = 0;
        int q = 0;
    };
    struct Bond {
        int i = 0;
        int j = 0;
        int order = 1;
    };
    std::vector<Atom> atoms;
    std::vector<Bond> bonds;
    std::optional<int> connIdx; // the attachment atom
};

// Reads {a|atoms: [[el, x, y(, q)], ...], b|bonds: [[i, j(, order)], ...], connIdx}. Rows that
// are not readable are skipped; bonds naming missing atoms, joining an atom to itself or
// repeating a pair an earlier bond joined (either direction) are dropped. None without any atom.
std::optional<FragGeometry> fragGeometryFromJson(const Json& record);
// {a, b, connIdx}; a charge is written as a fourth row entry only when it is not zero.
Json fragGeometryJson(const FragGeometry& g);

// The 74 standard drawings in catalogue order, then the fourteen quick presets, which replace
// or add to them ("R" has no atoms). label -> {a, b, connIdx}.
const Json& builtinFragmentGeometry();
// Each part alone.
const Json& standardFragmentGeometry();
const Json& quickPresetGeometry();
const std::vector<std::string>& standardFragmentLabels(); // the 74, in order
const std::vector<std::string>& quickPresetLabels();      // the 14, in order

// label -> geometry, merged into by setFragGeometry (later entries add or replace). Copies
// share their entries until one of them merges, so every engine can start from the built-in
// table without building it again.
class FragGeometryTable {
public:
    using Entries = std::map<std::string, FragGeometry, std::less<>>;
    // Merges every readable entry of the map; false when the argument is not a map.
    bool merge(const Json& map);
    const FragGeometry* find(std::string_view label) const;
    std::size_t size() const { return table_->size(); }
    const Entries& entries() const { return *table_; }
    // The two tables are one unchanged copy of the same entries.
    bool sharesEntriesWith(const FragGeometryTable& other) const { return table_ == other.table_; }

private:
    std::shared_ptr<const Entries> table_ = std::make_shared<const Entries>();
};

// A table holding the built-in drawings (a copy of one made once per process).
FragGeometryTable defaultFragGeometryTable();

// The drawn-fragment table a registry takes for the table's drawings: what each drawing
// shows, for labels that have no definition of their own. The built-in table's is made once
// per process and shared.
std::shared_ptr<const FragmentTable> drawnFragmentsOf(const FragGeometryTable& table);

// The geometry a label expands to: the table entry when it has atoms, else the user
// definition's structure when that has atoms (attachment 0 when it names none); none
// otherwise (placeholders, unknown labels, "R").
std::optional<FragGeometry> fragGeomFor(const FragGeometryTable& table,
                                        const FragmentRegistry& frags, std::string_view label);

} // namespace bondscape
