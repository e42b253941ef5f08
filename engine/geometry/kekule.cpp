#include "engine/geometry/kekule.h"

#include "engine/chemistry/elements.h"
#include "engine/chemistry/mol_graph.h"
#include "engine/geometry/matching.h"

#include <cstdlib>

namespace bondscape {

int valenceCapacity(const Atom& atom) {
    const ElementInfo* e = elementInfo(atom.el);
    // Without a valence model an atom would count as able to hold nothing, and every ring
    // double bond on it would look like an error to repair.
    if (!e || e->val <= 0) return 4 - std::abs(atom.q);
    if (atom.el == "C" || atom.el == "Si") return e->val - std::abs(atom.q);
    return e->val + atom.q;
}

bool kekulizeSystem(Mol& mol, const std::vector<int>& seedAtomIds) {
    const MolGraph g(mol);
    const std::vector<bool> onRing = cycleBondFlags(g);
    const auto at = [](auto& v, int i) -> decltype(auto) { return v[static_cast<std::size_t>(i)]; };

    // The fused ring network around the seeds, in the order it is reached.
    std::vector<int> system;
    std::vector<bool> inSystem(static_cast<std::size_t>(g.atomCount()), false);
    for (int id : seedAtomIds) {
        int p = g.indexOf(id);
        if (p >= 0 && !at(inSystem, p)) {
            at(inSystem, p) = true;
            system.push_back(p);
        }
    }
    for (std::size_t head = 0; head < system.size(); ++head)
        for (const auto& n : g.neighbors(system[head]))
            if (at(onRing, n.bond) && !at(inSystem, n.atom)) {
                at(inSystem, n.atom) = true;
                system.push_back(n.atom);
            }
    if (system.empty()) return false;

    std::vector<bool> candidate(mol.bonds.size(), false);
    for (int b = 0; b < g.bondCount(); ++b)
        if (g.endA(b) >= 0 && at(onRing, b) && at(inSystem, g.endA(b)) && at(inSystem, g.endB(b)))
            at(candidate, b) = true;

    // An atom can take a ring double bond when, with its ring bonds counted single, it still
    // has room: a neutral three-coordinate nitrogen or a ring carbon bearing C=O has none.
    std::vector<int> slot(static_cast<std::size_t>(g.atomCount()), -1);
    int eligible = 0;
    for (int p : system) {
        int sum = 0;
        for (const auto& n : g.neighbors(p))
            sum += at(candidate, n.bond) ? 1 : mol.bonds[static_cast<std::size_t>(n.bond)].order;
        if (sum < valenceCapacity(g.atomAt(p))) at(slot, p) = eligible++;
    }
    GraphMatching m(eligible);
    for (int b = 0; b < g.bondCount(); ++b) {
        if (!at(candidate, b)) continue;
        const int u = at(slot, g.endA(b)), v = at(slot, g.endB(b));
        if (u >= 0 && v >= 0) m.addEdge(u, v, b);
    }
    // Seed with the pairs a depth-first search would try first, then complete.
    std::vector<std::pair<int, int>> seed;
    std::vector<bool> taken(static_cast<std::size_t>(eligible), false);
    for (int u = 0; u < eligible; ++u) {
        if (at(taken, u)) continue;
        for (const auto& e : m.edges(u))
            if (!at(taken, e.to)) {
                at(taken, u) = at(taken, e.to) = true;
                seed.emplace_back(u, e.to);
                break;
            }
    }
    m.maximize(seed);
    if (!m.perfect()) return false; // never make it worse

    // The first atom still open takes its first bond that some perfect pairing of the rest
    // can complete: the answer of the backtracking search, without its exponential cost.
    std::vector<int> doubles;
    for (int u = 0; u < eligible; ++u) {
        if (m.removed(u)) continue;
        for (const auto& e : m.edges(u)) {
            if (m.removed(e.to)) continue;
            if (m.fixEdge(u, e.to)) {
                doubles.push_back(e.tag);
                break;
            }
        }
    }
    bool changedOrders = false;
    auto setOrder = [&](int b, int order) {
        Bond& bd = mol.bonds[static_cast<std::size_t>(b)];
        if (bd.order != order) changedOrders = true;
        bd.order = order;
    };
    std::vector<bool> isDouble(mol.bonds.size(), false);
    for (int b : doubles)
        at(isDouble, b) = true;
    for (int b = 0; b < g.bondCount(); ++b)
        if (at(candidate, b)) setOrder(b, at(isDouble, b) ? 2 : 1);
    return changedOrders;
}

bool repairKekule(Mol& mol) {
    const MolGraph g(mol);
    const std::vector<bool> onRing = cycleBondFlags(g);
    std::vector<int> seeds;
    std::vector<bool> seen(static_cast<std::size_t>(g.atomCount()), false);
    for (int b = 0; b < g.bondCount(); ++b) {
        if (g.endA(b) < 0 || !onRing[static_cast<std::size_t>(b)] ||
            mol.bonds[static_cast<std::size_t>(b)].order != 2)
            continue;
        for (int p : {g.endA(b), g.endB(b)})
            if (!seen[static_cast<std::size_t>(p)]) {
                seen[static_cast<std::size_t>(p)] = true;
                seeds.push_back(p);
            }
    }
    if (seeds.empty()) return false;
    bool overValent = false;
    for (int p : seeds) {
        int sum = 0;
        for (const auto& n : g.neighbors(p))
            sum += mol.bonds[static_cast<std::size_t>(n.bond)].order;
        if (sum > valenceCapacity(g.atomAt(p))) overValent = true;
    }
    if (!overValent) return false;
    std::vector<int> ids;
    for (int p : seeds)
        ids.push_back(g.idAt(p));
    return kekulizeSystem(mol, ids);
}

} // namespace bondscape
