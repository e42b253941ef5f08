#include "engine/geometry/fragment_geometry.h"

#include <cmath>

namespace bondscape {
namespace {

const Json* field(const Json& record, const char* shortName, const char* longName) {
    if (auto it = record.find(shortName); it != record.end()) return &*it;
    if (auto it = record.find(longName); it != record.end()) return &*it;
    return nullptr;
}

std::optional<int> wholeNumber(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > 1e6) return std::nullopt;
    return static_cast<int>(d);
}

} // namespace

std::optional<FragGeometry> fragGeometryFromJson(const Json& record) {
    if (!record.is_object()) return std::nullopt;
    const Json* atoms = field(record, "a", "atoms");
    if (!atoms || !atoms->is_array()) return std::nullopt;
    FragGeometry g;
    std::vector<int> index; // row -> atom position, -1 for a skipped row
    for (const auto& row : *atoms) {
        if (!row.is_array() || row.size() < 3 || !row[0].is_string() || !row[1].is_number() ||
            !row[2].is_number() || row[0].get<std::string>().empty()) {
            index.push_back(-1);
            continue;
        }
        const double x = row[1].get<double>(), y = row[2].get<double>();
        if (!std::isfinite(x) || !std::isfinite(y)) {
            index.push_back(-1);
            continue;
        }
        FragGeometry::Atom a{row[0].get<std::string>(), x, y, 0};
        if (row.size() > 3)
            if (auto q = wholeNumber(row[3])) a.q = *q;
        index.push_back(static_cast<int>(g.atoms.size()));
        g.atoms.push_back(std::move(a));
    }
    if (g.atoms.empty()) return std::nullopt;
    auto at = [&](const Json& v) -> int {
        auto k = wholeNumber(v);
        if (!k || *k < 0 || *k >= static_cast<int>(index.size())) return -1;
        return index[static_cast<std::size_t>(*k)];
    };
    if (const Json* bonds = field(record, "b", "bonds"); bonds && bonds->is_array())
        for (const auto& row : *bonds) {
            if (!row.is_array() || row.size() < 2) continue;
            const int i = at(row[0]), j = at(row[1]);
            if (i < 0 || j < 0 || i == j) continue;
            int order = 1;
            if (row.size() > 2)
                if (auto o = wholeNumber(row[2]); o && *o >= 1 && *o <= 3) order = *o;
            g.bonds.push_back({i, j, order});
        }
    if (auto c = record.find("connIdx"); c != record.end())
        if (const int k = at(*c); k >= 0) g.connIdx = k;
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
    o["connIdx"] = g.connIdx ? Json(*g.connIdx) : Json(nullptr);
    return o;
}

bool FragGeometryTable::merge(const Json& map) {
    if (!map.is_object()) return false;
    for (const auto& [label, record] : map.items()) {
        if (label.empty()) continue;
        if (auto g = fragGeometryFromJson(record))
            table_[label] = std::move(*g);
        else if (record.is_object()) // an entry without atoms (such as "R") replaces one
            table_.erase(label);
    }
    return true;
}

const FragGeometry* FragGeometryTable::find(std::string_view label) const {
    auto it = table_.find(label);
    return it == table_.end() ? nullptr : &it->second;
}

FragGeometryTable defaultFragGeometryTable() {
    FragGeometryTable t;
    t.merge(builtinFragmentGeometry());
    return t;
}

std::optional<FragGeometry> fragGeomFor(const FragGeometryTable& table,
                                        const FragmentRegistry& frags, std::string_view label) {
    if (const FragGeometry* g = table.find(label)) return *g;
    auto it = frags.user().find(label);
    if (it == frags.user().end() || it->second.generic) return std::nullopt;
    auto s = it->second.record.find("structure");
    if (s == it->second.record.end()) return std::nullopt;
    auto g = fragGeometryFromJson(*s);
    if (g && !g->connIdx) g->connIdx = 0;
    return g;
}

} // namespace bondscape
