/*
 * Reads a fragment's drawing JSON into atoms and bonds, strips repeated bond rows from it, and
 * counts the elements it shows plus their implicit hydrogens. Bond ends and connIdx name atom rows
 * by their place in the list, readable or not, while atom ids count readable rows only; a vector
 * maps one to the other. withoutRepeatedBonds applies the same first-pair-wins rule, so cleaning a
 * structure leaves what readDrawnGroup reads unchanged. structureFormula expands built-in labels
 * by their formula and checks valence against an empty registry.
 */
#include "engine/chemistry/structure_formula.h"

#include "engine/chemistry/fragments.h"
#include "engine/chemistry/valence.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace bondscape {
namespace {

std::optional<int> wholeNumber(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // Values larger than 1e6 in size are refused, which keeps the int cast in range.
    if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > 1e6) return std::nullopt;
    return static_cast<int>(d);
}

const Json* field(const Json& record, const char* shortName, const char* longName) {
    // The short key wins when both are present.
    if (auto it = record.find(shortName); it != record.end()) return &*it;
    if (auto it = record.find(longName); it != record.end()) return &*it;
    return nullptr;
}

bool finite(const Json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
}

} // namespace

std::optional<DrawnGroup> readDrawnGroup(const Json& s) {
    if (!s.is_object()) return std::nullopt;
    const Json* rows = field(s, "a", "atoms");
    if (!rows || !rows->is_array()) return std::nullopt;
    DrawnGroup g;
    std::vector<int> index; // row -> atom, -1 for an unreadable row
    for (const auto& row : *rows) {
        if (!row.is_array() || row.size() < 3 || !row[0].is_string() ||
            row[0].get<std::string>().empty() || !finite(row[1]) || !finite(row[2])) {
            index.push_back(-1);
            continue;
        }
        Atom a;
        // Ids count readable rows only: with rows [bad, C, O], index is [-1, 0, 1], and a bond [1,
        // 2] joins ids 0 and 1.
        a.id = static_cast<int>(g.atoms.size());
        a.el = row[0].get<std::string>();
        a.x = row[1].get<double>();
        a.y = row[2].get<double>();
        if (row.size() > 3)
            if (auto q = wholeNumber(row[3])) a.q = *q;
        index.push_back(a.id);
        g.atoms.push_back(std::move(a));
    }
    if (g.atoms.empty()) return std::nullopt;
    auto at = [&](const Json& v) {
        auto k = wholeNumber(v);
        if (!k || *k < 0 || *k >= static_cast<int>(index.size())) return -1;
        return index[static_cast<std::size_t>(*k)];
    };
    std::set<std::pair<int, int>> joined;
    if (const Json* bonds = field(s, "b", "bonds"); bonds && bonds->is_array())
        for (const auto& row : *bonds) {
            if (!row.is_array() || row.size() < 2) continue;
            const int i = at(row[0]), j = at(row[1]);
            // minmax makes [0,1] and [1,0] the same pair, so the insert fails for the later row,
            // which is dropped.
            if (i < 0 || j < 0 || i == j || !joined.insert(std::minmax(i, j)).second) continue;
            Bond b;
            b.a = i;
            b.b = j;
            if (row.size() > 2)
                if (auto o = wholeNumber(row[2]); o && *o >= 1 && *o <= 3) b.order = *o;
            g.bonds.push_back(std::move(b));
        }
    // connIdx uses row numbers like the bonds do; an unreadable or out-of-range value leaves
    // attach at -1.
    if (auto c = s.find("connIdx"); c != s.end()) g.attach = at(*c);
    return g;
}

Json withoutRepeatedBonds(const Json& s) {
    if (!s.is_object()) return s;
    const char* key = s.contains("b") ? "b" : "bonds"; // the list readDrawnGroup reads
    auto bonds = s.find(key);
    if (bonds == s.end() || !bonds->is_array()) return s;
    std::set<std::pair<int, int>> joined;
    Json kept = Json::array();
    for (const auto& row : *bonds) {
        if (row.is_array() && row.size() >= 2) {
            const auto i = wholeNumber(row[0]), j = wholeNumber(row[1]);
            // Malformed rows, rows with non-whole ends and rows joining an atom to itself are
            // kept; only a repeat of an earlier pair is left out.
            if (i && j && *i != *j && !joined.insert(std::minmax(*i, *j)).second) continue;
        }
        kept.push_back(row);
    }
    // Nothing was dropped, so the input is returned as it came.
    if (kept.size() == bonds->size()) return s;
    Json out = s;
    out[key] = std::move(kept);
    return out;
}

std::optional<ElementCounts> structureFormula(const Json& s) {
    auto g = readDrawnGroup(s);
    if (!g) return std::nullopt;
    std::vector<int> orderSum(g->atoms.size(), 0);
    for (const Bond& b : g->bonds) {
        orderSum[static_cast<std::size_t>(b.a)] += b.order;
        orderSum[static_cast<std::size_t>(b.b)] += b.order;
    }
    // Atoms [C, O] with bond [0, 1, 2] and connIdx 0 give order sums 3 and 2.
    if (g->attach >= 0) orderSum[static_cast<std::size_t>(g->attach)] += 1;

    const FragmentRegistry builtins; // labels inside a drawing resolve to built-ins only
    ElementCounts counts;
    int hydrogens = 0;
    for (std::size_t i = 0; i < g->atoms.size(); ++i) {
        const Atom& a = g->atoms[i];
        // A built-in label adds its own counts and no implicit hydrogens. Any other label counts
        // once under its text, with hydrogens from its valence model, or none when it has no
        // model.
        if (const FragmentData* f = builtinFragment(a.el)) {
            for (const auto& [sym, n] : f->formula)
                counts[sym] += n;
            continue;
        }
        counts[a.el] += 1;
        hydrogens += implicitHydrogens(a, orderSum[i], builtins);
    }
    // No H key is added when there are no implicit hydrogens.
    if (hydrogens) counts["H"] += hydrogens;
    return counts;
}

} // namespace bondscape
