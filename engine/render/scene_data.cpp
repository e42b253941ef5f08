/*
 * Keeps SceneData, the drawing's per-revision facts, in step with the sheet. sync compares the
 * sheet, revisions, counts, ring cache and fragment version with what it last saw. A change to
 * anything but geometry runs build, which fills atom facts, bond ends, inner rings, small-ring
 * flags and the circle-notation rings. Any call that is not a no-op then reruns placeInnerLines,
 * which uses the stored inner rings to set each double bond's side. innerRingOf picks the ring a
 * double bond leans into.
 */
#include "engine/render/scene_data.h"

#include "engine/chemistry/valence.h"
#include "engine/geometry/rings.h"
#include "engine/render/label_typography.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

namespace bondscape {

std::optional<Ring> innerRingOf(const MolGraph& g, CycleFinder& finder,
                                const std::vector<bool>& cycleBonds, int bond) {
    // Negative, out-of-range and acyclic bonds have no ring.
    if (bond < 0 || static_cast<std::size_t>(bond) >= cycleBonds.size() ||
        !cycleBonds[static_cast<std::size_t>(bond)])
        return std::nullopt;
    // Only a five-ring winner is swapped, and only when the bond also lies on a six-cycle; the
    // first six-cycle found is used. Shortest rings of other sizes are kept as they are.
    std::optional<Ring> ring = finder.shortestCycleOfBond(bond);
    // Fused 6/5 systems keep their pi lines in the six-ring.
    if (ring && ring->size() == 5)
        for (auto& c : bondCycles(g, bond, 6))
            if (c.size() == 6) return std::move(c);
    return ring;
}

void SceneData::sync(const Mol& mol, std::uint64_t facts, std::uint64_t geometry,
                     const FragmentRegistry& frags, RingCache& rings) {
    // This throws before any cached state changes.
    if (!rings.boundTo(mol))
        throw std::logic_error("SceneData::sync: the ring cache is not synced to this sheet");
    const bool sameFacts = mol_ == &mol && facts_ == facts && atomCount_ == mol.atoms.size() &&
                           bondCount_ == mol.bonds.size() && rings_ == &rings && frags_ == &frags &&
                           fragsVersion_ == frags.version();
    // The first call never matches, since facts_ and geometry_ start empty.
    if (sameFacts && geometry_ == geometry) return;
    if (!sameFacts) {
        mol_ = &mol;
        facts_ = facts;
        atomCount_ = mol.atoms.size();
        bondCount_ = mol.bonds.size();
        rings_ = &rings;
        frags_ = &frags;
        fragsVersion_ = frags.version();
        build(mol, frags, rings);
    }
    geometry_ = geometry;
    // A move reuses innerRings_ and only reworks which side each inner line takes.
    placeInnerLines(rings.graph());
}

void SceneData::placeInnerLines(const MolGraph& g) {
    for (int b = 0; b < g.bondCount(); ++b) {
        BondFacts& f = bonds_[static_cast<std::size_t>(b)];
        const Bond& bond = g.mol().bonds[static_cast<std::size_t>(b)];
        // Bonds with a missing end and non-double bonds keep innerSign 0. A piSide of ±1 is taken
        // as given; anything else is decided by geometry.
        if (f.ia < 0 || bond.order != 2) continue;
        f.innerSign = bond.piSide == 1 || bond.piSide == -1
                          ? *bond.piSide
                          : innerSignToward(g, b, innerRings_[static_cast<std::size_t>(b)]);
    }
}

void SceneData::build(const Mol& mol, const FragmentRegistry& frags, RingCache& rings) {
    ++builds_;
    const MolGraph& g = rings.graph();
    atoms_.assign(mol.atoms.size(), AtomFacts{});
    for (std::size_t i = 0; i < mol.atoms.size(); ++i) {
        const Atom& a = mol.atoms[i];
        AtomFacts& f = atoms_[i];
        const int pos = static_cast<int>(i);
        f.degree = g.degree(pos);
        const int orderSum = g.orderSum(pos);
        f.implicitH = implicitHydrogens(a, orderSum, frags);
        f.valenceIssue = hasValenceIssue(a, orderSum, frags);
        f.carbon = a.el == "C";
        // An unset explicitLabel counts as not explicit.
        f.labelled = !f.carbon || a.explicitLabel.value_or(false);
        if (const FragmentData* fd = frags.find(a.el)) {
            f.fragment = true;
            f.generic = fd->generic;
        }
        f.group = (f.fragment && !f.generic) || readsAsGroupFormula(a.el);
    }

    bonds_.assign(mol.bonds.size(), BondFacts{});
    innerRings_.assign(mol.bonds.size(), std::nullopt);
    anyBondJoin_ = std::any_of(mol.bonds.begin(), mol.bonds.end(),
                               [](const Bond& b) { return b.join.has_value(); });
    const std::vector<bool>& cycles = rings.cycleBonds();
    CycleFinder finder(g);
    for (int b = 0; b < g.bondCount(); ++b) {
        BondFacts& f = bonds_[static_cast<std::size_t>(b)];
        f.ia = g.endA(b);
        f.ib = g.endB(b);
        // Both ends are set to -1 when either is missing, so later passes skip the bond by testing
        // ia alone.
        if (f.ia < 0 || f.ib < 0) {
            f.ia = f.ib = -1;
            continue;
        }
        if (mol.bonds[static_cast<std::size_t>(b)].order != 2) continue;
        innerRings_[static_cast<std::size_t>(b)] = innerRingOf(g, finder, cycles, b);
        // True when the bond lies on a cycle of at most six atoms.
        f.smallRing =
            cycles[static_cast<std::size_t>(b)] && finder.shortestCycleOfBond(b, 6).has_value();
    }

    circles_.clear();
    std::set<std::string> seen;
    // Keys with other than six ids are skipped, as are repeats (compared by their canonical
    // ringKey) and ids not on the sheet.
    for (const std::string& key : mol.aromCircleRings) {
        const std::vector<int> ids = parseRingKey(key);
        if (ids.size() != 6 || !seen.insert(ringKey(ids)).second) continue;
        int pos[6];
        bool ok = true;
        for (int i = 0; i < 6 && ok; ++i)
            ok = (pos[i] = g.indexOf(ids[static_cast<std::size_t>(i)])) >= 0;
        if (!ok) continue;
        // The six atoms must close one cycle: each bonded to exactly two of the others.
        std::vector<int> ringBonds;
        int inRing[6] = {0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 6; ++i)
            for (int j = i + 1; j < 6; ++j) {
                const int b = g.bondBetween(pos[i], pos[j]);
                if (b < 0) continue;
                ringBonds.push_back(b);
                ++inRing[i];
                ++inRing[j];
            }
        // Exactly six bonds among the atoms, with each atom on two of them.
        if (ringBonds.size() != 6 ||
            !std::all_of(std::begin(inRing), std::end(inRing), [](int n) { return n == 2; }))
            continue;
        // Six atoms of degree two within the set form one hexagon or two triangles.
        std::vector<bool> reached(6, false);
        // A depth-first walk from the first atom over bonds within the set; two triangles reach
        // only three atoms and are rejected.
        std::vector<int> stack = {0};
        reached[0] = true;
        int reachedCount = 1;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            for (int j = 0; j < 6; ++j)
                if (!reached[static_cast<std::size_t>(j)] && g.bondBetween(pos[i], pos[j]) >= 0) {
                    reached[static_cast<std::size_t>(j)] = true;
                    ++reachedCount;
                    stack.push_back(j);
                }
        }
        if (reachedCount != 6) continue;
        CircleRing c;
        c.atoms.assign(std::begin(pos), std::end(pos));
        c.bonds = ringBonds;
        // These bonds are drawn as single, since the circle stands for their pi bonds.
        for (int b : ringBonds)
            bonds_[static_cast<std::size_t>(b)].circle = true;
        circles_.push_back(std::move(c));
    }
}

} // namespace bondscape
