/*
 * Builds the built-in template catalogue as JSON drawings, appended in a fixed order: the 3D
 * templates, twelve generated heterocycle rings, the drawn structures, the chelates, then six
 * polymer repeat units. Ring drawings are scaled by bondLen and centred on the ring's centre.
 * Polymer drawings use fixed unit coordinates and carry one bracket record around backbone atoms 1
 * and 2. The order of the pushes is the order of the returned list.
 */
#include "engine/geometry/template_table.h"

#include "engine/geometry/template_3d.h"
#include "engine/geometry/template_chelates.h"
#include "engine/geometry/template_structures.h"
#include "engine/model/numeric.h"

#include <algorithm>
#include <cmath>

namespace bondscape {

namespace {

Json atom(int id, const std::string& el, double x, double y) {
    Json a = Json::object();
    a["id"] = id;
    a["x"] = x;
    a["y"] = y;
    a["el"] = el;
    a["q"] = 0;
    if (el != "C") a["explicit"] = true; // heteroatoms and groups are shown by name
    return a;
}

// Order 1 is left out of the record, so only multiple bonds carry an order field.
Json bond(int a, int b, int order = 1) {
    Json o = Json::object();
    o["a"] = a;
    o["b"] = b;
    if (order != 1) o["order"] = order;
    return o;
}

// A regular ring, vertex i at -90° + i·360°/n (the first at the bottom), ring bond i from
// vertex i to i + 1 double when listed.
Json ring(const std::vector<std::string>& els, const std::vector<int>& doubles, double bondLen) {
    const int n = static_cast<int>(els.size());
    // This is the circumradius of a regular n-gon with side bondLen: for n = 6 it equals bondLen,
    // and for n = 5 it is about 0.851·bondLen.
    const double r = bondLen / (2 * std::sin(kPi / n));
    Json data = {{"atoms", Json::array()}, {"bonds", Json::array()}};
    for (int i = 0; i < n; ++i) {
        const double t = -kPi / 2 + i * 2 * kPi / n;
        data["atoms"].push_back(
            atom(i, els[static_cast<std::size_t>(i)], r * std::cos(t), r * std::sin(t)));
    }
    for (int i = 0; i < n; ++i) {
        // Bond i runs from vertex i to vertex i + 1. For Furan {1, 3}, the bonds C1–C2 and C3–C4
        // are double and both bonds at the oxygen stay single.
        const bool dbl = std::find(doubles.begin(), doubles.end(), i) != doubles.end();
        // The modulo closes the ring, so the last bond links vertex n − 1 back to vertex 0.
        data["bonds"].push_back(bond(i, (i + 1) % n, dbl ? 2 : 1));
    }
    return data;
}

struct Substituent {
    std::string el;
    int on; // backbone atom 1 or 2
    bool up;
};

// Four backbone carbons along x, substituents above or below the middle two, a bracket
// labelled "n" around the repeat unit. Fixed coordinates, not scaled.
Json polymer(const std::vector<Substituent>& subs) {
    Json data = {{"atoms", Json::array()}, {"bonds", Json::array()}};
    for (int i = 0; i < 4; ++i)
        data["atoms"].push_back(atom(i, "C", -1.5 + i, 0));
    for (int i = 0; i < 3; ++i)
        data["bonds"].push_back(bond(i, i + 1));
    // Substituent ids start after the four backbone atoms 0 to 3.
    int id = 4;
    for (const auto& s : subs) {
        // When on is 1 the substituent sits over x = −0.5, otherwise over x = 0.5. It sits 0.82
        // above or below the backbone, and its bond goes to backbone atom s.on, so on is expected
        // to be 1 or 2.
        Json a = atom(id, s.el, s.on == 1 ? -0.5 : 0.5, s.up ? 0.82 : -0.82);
        data["atoms"].push_back(a);
        data["bonds"].push_back(bond(s.on, id));
        ++id;
    }
    // The box spans x ±0.92 and y ±1.05. That encloses atoms 1 and 2 at x = ∓0.5 and any
    // substituent at y = ±0.82.
    Json br = Json::object();
    br["id"] = 1;
    br["x0"] = -0.92;
    br["y0"] = -1.05;
    br["x1"] = 0.92;
    br["y1"] = 1.05;
    br["label"] = "n";
    br["atomIds"] = Json::array({1, 2});
    br["manualRect"] = true;
    data["brackets"] = Json::array({br});
    return data;
}

} // namespace

std::vector<BuiltinTemplate> builtinTemplates(double bondLen) {
    struct RingRow {
        const char* name;
        std::vector<std::string> els;
        std::vector<int> doubles;
    };
    const RingRow rings[] = {
        {"Pyridine", {"N", "C", "C", "C", "C", "C"}, {0, 2, 4}},
        {"Pyrrole", {"N", "C", "C", "C", "C"}, {0, 2}},
        {"Furan", {"O", "C", "C", "C", "C"}, {1, 3}},
        {"Thiophene", {"S", "C", "C", "C", "C"}, {1, 3}},
        {"Imidazole", {"N", "C", "N", "C", "C"}, {0, 3}},
        {"Pyrazole", {"N", "N", "C", "C", "C"}, {1, 3}},
        {"Oxazole", {"O", "C", "N", "C", "C"}, {1, 3}},
        {"Thiazole", {"S", "C", "N", "C", "C"}, {1, 3}},
        {"Piperidine", {"N", "C", "C", "C", "C", "C"}, {}},
        {"Pyrrolidine", {"N", "C", "C", "C", "C"}, {}},
        {"Piperazine", {"N", "C", "C", "N", "C", "C"}, {}},
        {"Morpholine", {"O", "C", "C", "N", "C", "C"}, {}},
    };
    // The 3D templates come first. The later lists are moved onto the end of this one.
    std::vector<BuiltinTemplate> out = builtin3DTemplates(bondLen);
    for (const auto& r : rings)
        out.push_back({r.name, "Heterocycles", ring(r.els, r.doubles, bondLen)});
    for (auto& t : drawnStructureTemplates(bondLen))
        out.push_back(std::move(t));
    for (auto& t : chelateTemplates(bondLen))
        out.push_back(std::move(t));
    out.push_back({"Polyethylene", "Polymers", polymer({})});
    out.push_back({"Polypropylene", "Polymers", polymer({{"C", 2, true}})});
    out.push_back({"Polystyrene", "Polymers", polymer({{"Ph", 2, true}})});
    out.push_back({"Poly(vinyl chloride)", "Polymers", polymer({{"Cl", 2, true}})});
    out.push_back(
        {"Polytetrafluoroethylene", "Polymers", polymer({{"F", 1, true}, {"F", 2, true}})});
    out.push_back(
        {"Poly(methyl methacrylate)", "Polymers", polymer({{"C", 2, true}, {"CO₂Me", 2, false}})});
    return out;
}

} // namespace bondscape
