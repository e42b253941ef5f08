#pragma once
// The fragment registry: labels that stand for a whole group (Ph, Boc, placeholders) and
// resolve to a formula, a mass and optionally a SMILES expansion. The built-in table is fixed;
// the user table holds fragments made by the user, placeholders and definitions that came
// with documents; the drawn table holds groups known only from a skeletal drawing (Cy, CO₂Me),
// whose chemistry is what the drawing shows. Lookup always goes built-in, user, drawn, so a
// label's chemistry never depends on which table was filled first.
#include "engine/chemistry/formula.h"
#include "engine/model/json.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace bondscape {

struct FragmentData {
    std::string label;
    ElementCounts formula;
    double mw = 0;
    std::optional<std::string> smi; // "$n" marks a ring-closure number chosen when written
    bool generic = false;           // a placeholder: an unresolved position
    // The normalised record as stored (user fragments keep every field they came with,
    // such as `structure`, `label` or `libraryId`).
    Json record = Json::object();
};

// The twenty built-in rows in table order.
std::span<const FragmentData> builtinFragments();
const FragmentData* builtinFragment(std::string_view label);

// Normalises fragment data from outside: `formula` as a map (copied, whole counts only) or as
// text (parseFormulaText); `mw` computed from the formula when it is not a finite number;
// `generic` read as a boolean; a `structure` loses the bond rows that repeat an atom pair (the
// first row of a pair stays). Other fields are carried along.
FragmentData normaliseFragment(const std::string& label, const Json& data);

using FragmentTable = std::map<std::string, FragmentData, std::less<>>;

// The group a drawing ({a|atoms, b|bonds, connIdx}) shows; none for empty labels, element
// symbols and drawings without a readable atom.
std::optional<FragmentData> drawnFragment(const std::string& label, const Json& structure);

class FragmentRegistry {
public:
    // Built-in first, then the user table, then the drawn table; null when the label is no
    // fragment.
    const FragmentData* find(std::string_view label) const;
    bool isFragment(std::string_view label) const { return find(label) != nullptr; }
    // A generic user fragment (placeholder).
    bool isPlaceholder(std::string_view label) const;

    // Stores normalised data under the label, replacing what was there. Empty labels and
    // element symbols are refused (false): an element must never turn into a group.
    bool setUser(const std::string& label, const Json& data);
    // Registers an unknown label as a placeholder (no formula, no mass); false for element
    // symbols and labels that already have a definition.
    bool addPlaceholder(const std::string& label);
    // The same for a definition an opened document carries: refused (false) when the label is
    // one of the user's own, which a document never replaces.
    bool setFromDocument(const std::string& label, const Json& data);
    bool removeUser(std::string_view label);
    void clearUser();
    // Stores the group a drawing ({a|atoms, b|bonds, connIdx}) shows; refused like setUser,
    // and when the drawing has no readable atom.
    bool setDrawn(const std::string& label, const Json& structure);
    void clearDrawn();
    // The whole drawn table at once, shared with whoever else holds it (copied before a
    // setDrawn changes it); null is an empty table.
    void setDrawnTable(std::shared_ptr<const FragmentTable> table);
    std::shared_ptr<const FragmentTable> drawnTable() const { return drawn_; }
    const FragmentTable& user() const { return user_; }
    std::size_t userCount() const { return user_.size(); }
    // {label: normalised record, ...}
    Json userJson() const;
    // Moves on whenever the user table changes, for caches of derived data.
    std::uint64_t version() const { return version_; }

private:
    FragmentTable user_;
    std::shared_ptr<const FragmentTable> drawn_ = std::make_shared<const FragmentTable>();
    std::set<std::string, std::less<>> fromDocuments_; // user-table labels documents brought
    std::uint64_t version_ = 0;
};

// Registers the definitions that came with a document: every entry with a `label`, with its
// `formula` (empty when absent), `mw`, `generic` (as a boolean) and `structure`.
void registerLibraryDefinitions(FragmentRegistry& frags, const Json& definitions);

} // namespace bondscape
