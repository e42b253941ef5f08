/*
 * Converts drawn-group records to FragGeometry and back, keeps a copy-on-write label-to-geometry
 * table, and finds the drawing a label expands to. merge copies the shared entry map, applies the
 * records and swaps the copy in, so other copies keep the old map. The built-in table is built
 * once, and its drawn-fragment table is cached and reused for any table that still shares its
 * entries. fragGeomFor tries the table, then a user definition's structure.
 */
#include "engine/geometry/fragment_geometry.h"

#include "engine/chemistry/structure_formula.h"

#include <cmath>

namespace bondscape {

std::optional<FragGeometry> fragGeometryFromJson(const Json& record) {
    // Parsing and validation come from readDrawnGroup; connIdx is set only for a non-negative
    // attach index.
    auto drawn = readDrawnGroup(record);
    if (!drawn) return std::nullopt;
    FragGeometry g;
    for (const Atom& a : drawn->atoms)
        g.atoms.push_back({a.el, a.x, a.y, a.q});
    for (const Bond& b : drawn->bonds)
        g.bonds.push_back({b.a, b.b, b.order});
    if (drawn->attach >= 0) g.connIdx = drawn->attach;
    return g;
}

Json fragGeometryJson(const FragGeometry& g) {
    Json atoms = Json::array();
    for (const auto& a : g.atoms) {
        Json row = Json::array({a.el, a.x, a.y});
        if (a.q != 0) row.push_back(a.q);
        atoms.push_back(std::move(row));
    }
    Json bonds = Json::array();
    for (const auto& b : g.bonds)
        bonds.push_back(Json::array({b.i, b.j, b.order}));
    Json o = Json::object();
    o["a"] = std::move(atoms);
    o["b"] = std::move(bonds);
    // An absent attachment is written as null, so the key is always present.
    o["connIdx"] = g.connIdx ? Json(*g.connIdx) : Json(nullptr);
    return o;
}

bool FragGeometryTable::merge(const Json& map) {
    if (!map.is_object()) return false;
    // Works on a copy of the shared entries and swaps it in at the end, so copies made earlier
    // keep the old entries and sharesEntriesWith turns false for this table. Empty labels are
    // skipped, and a non-object record that does not parse changes nothing.
    auto table = std::make_shared<Entries>(*table_);
    for (const auto& [label, record] : map.items()) {
        if (label.empty()) continue;
        if (auto g = fragGeometryFromJson(record))
            (*table)[label] = std::move(*g);
        else if (record.is_object()) // an entry without atoms (such as "R") replaces one
            table->erase(label);
    }
    table_ = std::move(table);
    return true;
}

const FragGeometry* FragGeometryTable::find(std::string_view label) const {
    auto it = table_->find(label);
    return it == table_->end() ? nullptr : &it->second;
}

namespace {

const FragGeometryTable& builtinTable() {
    // Built on first use and reused for the life of the process.
    static const FragGeometryTable table = [] {
        FragGeometryTable t;
        t.merge(builtinFragmentGeometry());
        return t;
    }();
    return table;
}

std::shared_ptr<const FragmentTable> makeDrawnFragments(const FragGeometryTable& table) {
    auto drawn = std::make_shared<FragmentTable>();
    // Labels drawnFragment returns nothing for are left out of the table.
    for (const auto& [label, g] : table.entries())
        if (auto f = drawnFragment(label, fragGeometryJson(g)))
            drawn->emplace(label, std::move(*f));
    return drawn;
}

} // namespace

FragGeometryTable defaultFragGeometryTable() {
    return builtinTable();
}

std::shared_ptr<const FragmentTable> drawnFragmentsOf(const FragGeometryTable& table) {
    // A table that still shares the built-in entries gets the cached table; any merged table
    // rebuilds its own on every call.
    if (table.sharesEntriesWith(builtinTable())) {
        static const std::shared_ptr<const FragmentTable> builtin =
            makeDrawnFragments(builtinTable());
        return builtin;
    }
    return makeDrawnFragments(table);
}

std::optional<FragGeometry> fragGeomFor(const FragGeometryTable& table,
                                        const FragmentRegistry& frags, std::string_view label) {
    if (const FragGeometry* g = table.find(label)) return *g;
    auto it = frags.user().find(label);
    // Unknown or generic user labels, and definitions without a structure, give none.
    if (it == frags.user().end() || it->second.generic) return std::nullopt;
    auto s = it->second.record.find("structure");
    if (s == it->second.record.end()) return std::nullopt;
    auto g = fragGeometryFromJson(*s);
    // A user structure that names no attachment attaches at atom 0.
    if (g && !g->connIdx) g->connIdx = 0;
    return g;
}

} // namespace bondscape
