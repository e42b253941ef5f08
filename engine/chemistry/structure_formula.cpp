#include "engine/chemistry/structure_formula.h"

#include "engine/chemistry/fragments.h"
#include "engine/chemistry/valence.h"
#include "engine/document.h"

#include <cmath>
#include <vector>

namespace bondscape {
namespace {

std::optional<int> wholeNumber(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > 1e6) return std::nullopt;
    return static_cast<int>(d);
}

const Json* field(const Json& record, const char* shortName, const char* longName) {
    if (auto it = record.find(shortName); it != record.end()) return &*it;
    if (auto it = record.find(longName); it != record.end()) return &*it;
    return nullptr;
}

} // namespace

std::optional<ElementCounts> structureFormula(const Json& s) {
    if (!s.is_object()) return std::nullopt;
    const Json* rows = field(s, "a", "atoms");
    if (!rows || !rows->is_array()) return std::nullopt;
    std::vector<Atom> atoms;
    std::vector<int> index; // row -> atom, -1 for an unreadable row
    for (const auto& row : *rows) {
        if (!row.is_array() || row.empty() || !row[0].is_string() ||
            row[0].get<std::string>().empty()) {
            index.push_back(-1);
            continue;
        }
        Atom a;
        a.el = row[0].get<std::string>();
        if (row.size() > 3)
            if (auto q = wholeNumber(row[3])) a.q = *q;
        index.push_back(static_cast<int>(atoms.size()));
        atoms.push_back(std::move(a));
    }
    if (atoms.empty()) return std::nullopt;
    auto at = [&](const Json& v) {
        auto k = wholeNumber(v);
        if (!k || *k < 0 || *k >= static_cast<int>(index.size())) return -1;
        return index[static_cast<std::size_t>(*k)];
    };
    std::vector<int> orderSum(atoms.size(), 0);
    if (const Json* bonds = field(s, "b", "bonds"); bonds && bonds->is_array())
        for (const auto& row : *bonds) {
            if (!row.is_array() || row.size() < 2) continue;
            const int i = at(row[0]), j = at(row[1]);
            if (i < 0 || j < 0 || i == j) continue;
            int order = 1;
            if (row.size() > 2)
                if (auto o = wholeNumber(row[2]); o && *o >= 1 && *o <= 3) order = *o;
            orderSum[static_cast<std::size_t>(i)] += order;
            orderSum[static_cast<std::size_t>(j)] += order;
        }
    if (auto c = s.find("connIdx"); c != s.end())
        if (const int k = at(*c); k >= 0) orderSum[static_cast<std::size_t>(k)] += 1;

    const FragmentRegistry builtins; // labels inside a drawing resolve to built-ins only
    ElementCounts counts;
    int hydrogens = 0;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        if (const FragmentData* f = builtinFragment(atoms[i].el)) {
            for (const auto& [sym, n] : f->formula)
                counts[sym] += n;
            continue;
        }
        counts[atoms[i].el] += 1;
        hydrogens += implicitHydrogens(atoms[i], orderSum[i], builtins);
    }
    if (hydrogens) counts["H"] += hydrogens;
    return counts;
}

} // namespace bondscape
