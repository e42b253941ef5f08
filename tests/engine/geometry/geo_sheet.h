#pragma once
// A sheet for geometry tests: the document, the settings and the view, with contexts
// rebuilt from the document on every call (so each context sees the sheet as it is now).
#include "engine/geometry/aromaticity.h"
#include "engine/geometry/placement.h"
#include "engine/geometry/ring_templates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace bondscape::test {

inline constexpr double kPi = std::numbers::pi;

struct GeoSheet {
    Mol mol;
    EditSettings s;
    RingTuning t;
    // Model origin at the surface centre, 46 px per unit.
    ViewTransform view{1000, 700, Camera{0, 0, 1}};

    PlacementContext place() {
        graph_ = std::make_unique<MolGraph>(mol);
        return PlacementContext{mol, *graph_, s, view};
    }
    RingContext ring() {
        graph_ = std::make_unique<MolGraph>(mol);
        rings_ = uniqueRings(*graph_, 8);
        cycle_ = cycleBondFlags(*graph_);
        return RingContext{mol, *graph_, rings_, cycle_, s, t, view};
    }
    Point screen(double x, double y) const { return view.toScreen(x, y); }

    int addAtom(double x, double y, const std::string& el = "C") {
        Atom a;
        a.id = mol.nextAtomId();
        a.el = el;
        a.x = x;
        a.y = y;
        mol.atoms.push_back(a);
        return a.id;
    }
    void addBond(int a, int b, int order = 1) {
        Bond bd;
        bd.a = a;
        bd.b = b;
        bd.order = order;
        mol.bonds.push_back(bd);
    }
    // A ring dropped on empty space with its pressed point at (x, y).
    std::vector<int> freeRing(double x, double y) {
        return materializeRing(mol, s, t, ringFreePlan(ring(), x, y, kPi / 2));
    }
    // A ring fused onto the bond a-b, the side chosen by the usual rules.
    std::vector<int> fuseRing(int a, int b) {
        RingContext ctx = ring();
        auto plan = ringPlanBond(ctx, mol.bondIndex(a, b), std::nullopt);
        return plan ? materializeRing(mol, s, t, *plan) : std::vector<int>{};
    }

    const Atom& atom(int id) const { return *mol.atom(id); }
    int order(int a, int b) const {
        const Bond* bd = mol.bondBetween(a, b);
        return bd ? bd->order : 0;
    }
    int doublesAt(int id) const {
        int n = 0;
        for (const auto& b : mol.bonds)
            n += b.touches(id) && b.order == 2 ? 1 : 0;
        return n;
    }
    int orderSum(int id) const {
        int n = 0;
        for (const auto& b : mol.bonds)
            n += b.touches(id) ? b.order : 0;
        return n;
    }

private:
    std::unique_ptr<MolGraph> graph_;
    std::vector<Ring> rings_;
    std::vector<bool> cycle_;
};

// Every carbon carries exactly one double bond.
inline ::testing::AssertionResult everyCarbonHasOneDouble(const GeoSheet& g) {
    for (const auto& a : g.mol.atoms)
        if (a.el == "C" && g.doublesAt(a.id) != 1)
            return ::testing::AssertionFailure()
                   << "atom " << a.id << " has " << g.doublesAt(a.id) << " double bonds";
    return ::testing::AssertionSuccess();
}

} // namespace bondscape::test
