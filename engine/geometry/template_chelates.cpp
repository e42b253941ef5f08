#include "engine/geometry/template_chelates.h"

#include "engine/geometry/fragment_geometry.h"
#include "engine/model/numeric.h"

#include <cmath>
#include <complex>

namespace bondscape {

namespace {

using Z = std::complex<double>;

// The metal at the origin and `count` copies of the ligand drawing, each turned and scaled so
// its first two nitrogens sit on two points at `bondLen` from the metal, `half` degrees
// either side of the ligand's direction. Of the two ways to lay a ligand on its points, the
// one whose atoms lie farther from the metal on average wins (the first on a tie), so the
// rings face outward. The donors take the bound-nitrogen charge of the ligand's drawing, as a
// nitrogen with four bonds needs.
Json chelate(const FragGeometry& ligand, int count, double half, double bondLen) {
    std::vector<std::size_t> donors;
    for (std::size_t i = 0; i < ligand.atoms.size() && donors.size() < 2; ++i)
        if (ligand.atoms[i].el == "N") donors.push_back(i);
    if (donors.size() < 2) return nullptr;
    const int donorCharge = ligand.atoms[donors[0]].q;
    const Z d1(ligand.atoms[donors[0]].x, ligand.atoms[donors[0]].y);
    const Z d2(ligand.atoms[donors[1]].x, ligand.atoms[donors[1]].y);

    Json atoms = Json::array();
    Json bonds = Json::array();
    atoms.push_back({{"id", 0}, {"el", "M"}, {"x", 0.0}, {"y", 0.0}, {"q", 0}, {"explicit", true}});
    int next = 1;
    for (int k = 0; k < count; ++k) {
        const double dir = k * 360.0 / count;
        const Z p = std::polar(bondLen, toRadians(dir + half));
        const Z q = std::polar(bondLen, toRadians(dir - half));
        auto place = [&](Z from1, Z from2, Z to1, Z to2) {
            std::vector<Z> out;
            const Z turn = (to2 - to1) / (from2 - from1);
            for (const auto& a : ligand.atoms)
                out.push_back(to1 + (Z(a.x, a.y) - from1) * turn);
            return out;
        };
        auto meanDistance = [](const std::vector<Z>& pts) {
            double sum = 0;
            for (const Z& z : pts)
                sum += std::abs(z);
            return sum / static_cast<double>(pts.size());
        };
        const auto first = place(d1, d2, p, q);
        const auto second = place(d1, d2, q, p);
        const auto& pts = meanDistance(second) > meanDistance(first) ? second : first;
        const int base = next;
        for (std::size_t i = 0; i < ligand.atoms.size(); ++i) {
            const auto& a = ligand.atoms[i];
            const bool donor = i == donors[0] || i == donors[1];
            Json atom = {{"id", next++},
                         {"el", a.el},
                         {"x", pts[i].real()},
                         {"y", pts[i].imag()},
                         {"q", donor ? donorCharge : a.q}};
            if (a.el != "C") atom["explicit"] = true;
            atoms.push_back(std::move(atom));
        }
        for (const auto& b : ligand.bonds) {
            Json bond = {{"a", base + b.i}, {"b", base + b.j}};
            if (b.order != 1) bond["order"] = b.order;
            bonds.push_back(std::move(bond));
        }
        for (std::size_t d : donors)
            bonds.push_back({{"a", 0}, {"b", base + static_cast<int>(d)}});
    }
    return {{"atoms", std::move(atoms)}, {"bonds", std::move(bonds)}};
}

} // namespace

std::vector<BuiltinTemplate> chelateTemplates(double bondLen) {
    const FragGeometryTable table = defaultFragGeometryTable();
    std::vector<BuiltinTemplate> out;
    struct Row {
        const char* name;
        const char* ligand;
        int count;
    };
    for (const Row& r : {Row{"M(κ²-bpy)₂", "bpy", 2}, Row{"M(κ²-bpy)₃", "bpy", 3},
                         Row{"M(κ²-phen)₃", "phen", 3}}) {
        const FragGeometry* g = table.find(r.ligand);
        if (!g) continue;
        Json data = chelate(*g, r.count, r.count == 2 ? 45 : 30, bondLen);
        if (!data.is_null()) out.push_back({r.name, "Chelating complexes", std::move(data)});
    }
    return out;
}

} // namespace bondscape
