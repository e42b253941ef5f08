/*
 * Builds, in one pass over the atoms and one over the bonds, the map from atom id to position,
 * each atom's bond list and order sum, and both end positions of every bond. Queries then only
 * read these arrays. The graph keeps a reference to the Mol, so the Mol must outlive it and must
 * not change while it is in use.
 */
#include "engine/chemistry/bond_graph.h"

namespace bondscape {

BondGraph::BondGraph(const Mol& mol) : mol_(mol) {
    const std::size_t n = mol.atoms.size();
    index_.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        index_.emplace(mol.atoms[i].id, static_cast<int>(i));
    bonds_.resize(n);
    orderSum_.assign(n, 0);
    endA_.resize(mol.bonds.size());
    endB_.resize(mol.bonds.size());
    for (std::size_t k = 0; k < mol.bonds.size(); ++k) {
        const Bond& b = mol.bonds[k];
        int ia = indexOf(b.a), ib = indexOf(b.b);
        endA_[k] = ia;
        endB_[k] = ib;
        // A bond with a missing end, or with both ends on one atom, still records its ends but
        // joins no adjacency list and adds no order. A walk over bondsAt therefore never meets
        // position -1.
        if (ia < 0 || ib < 0 || ia == ib) continue;
        for (int i : {ia, ib}) {
            bonds_[static_cast<std::size_t>(i)].push_back(static_cast<int>(k));
            orderSum_[static_cast<std::size_t>(i)] += b.order;
        }
    }
}

int BondGraph::otherEnd(int bondIndex, int atomIndex) const {
    auto k = static_cast<std::size_t>(bondIndex);
    return endA_[k] == atomIndex ? endB_[k] : endA_[k];
}

std::vector<std::vector<int>> BondGraph::components() const {
    std::vector<std::vector<int>> out;
    std::vector<char> seen(mol_.atoms.size(), 0);
    for (std::size_t start = 0; start < mol_.atoms.size(); ++start) {
        if (seen[start]) continue;
        std::vector<int> comp{static_cast<int>(start)};
        seen[start] = 1;
        // comp doubles as the breadth-first queue: head walks it while new atoms are appended, so
        // each atom is visited once. An atom with no bonds forms a component of one.
        for (std::size_t head = 0; head < comp.size(); ++head) {
            int a = comp[head];
            for (int k : bondsAt(a)) {
                int o = otherEnd(k, a);
                if (!seen[static_cast<std::size_t>(o)]) {
                    seen[static_cast<std::size_t>(o)] = 1;
                    comp.push_back(o);
                }
            }
        }
        out.push_back(std::move(comp));
    }
    return out;
}

} // namespace bondscape
