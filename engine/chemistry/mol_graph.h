#pragma once
// The bond graph of a sheet as an index: atom id to position, and per atom its neighbours in
// bond-list order and the sum of its bond orders. Everything derived from the bond graph goes
// through this, so that queries never scan all bonds; the engine keeps one per topology.
#include "engine/model/document.h"

#include <unordered_map>
#include <vector>

namespace bondscape {

struct GraphNeighbor {
    int atom; // position in Mol::atoms
    int bond; // position in Mol::bonds
};

// Atoms sharing an id: the first one in the atom list owns the id, the later ones stay in
// the graph bondless. A bond naming a missing atom, or the same atom at both ends, is left
// out of the adjacency.
class MolGraph {
public:
    explicit MolGraph(const Mol& mol);

    const Mol& mol() const { return *mol_; }
    int atomCount() const { return static_cast<int>(adj_.size()); }
    int bondCount() const { return static_cast<int>(ends_.size()); }
    // Position of the atom in Mol::atoms, or -1.
    int indexOf(int id) const;
    int idAt(int pos) const { return mol_->atoms[static_cast<std::size_t>(pos)].id; }
    const Atom& atomAt(int pos) const { return mol_->atoms[static_cast<std::size_t>(pos)]; }
    // Neighbours in the order their bonds come in Mol::bonds; SMILES output and the rings
    // found depend on that order.
    const std::vector<GraphNeighbor>& neighbors(int pos) const {
        return adj_[static_cast<std::size_t>(pos)];
    }
    int degree(int pos) const { return static_cast<int>(neighbors(pos).size()); }
    // Sum of the orders of the atom's bonds.
    int orderSum(int pos) const { return orderSum_[static_cast<std::size_t>(pos)]; }
    // Bond position joining x and y (by position), or -1.
    int bondBetween(int x, int y) const;
    // Ends of a bond as atom positions; -1 when the bond is left out of the adjacency.
    int endA(int bond) const { return ends_[static_cast<std::size_t>(bond)].first; }
    int endB(int bond) const { return ends_[static_cast<std::size_t>(bond)].second; }

    // Connected components, found by walking the atom list in order; each holds atom
    // positions in breadth-first order from its first atom.
    std::vector<std::vector<int>> components() const;

private:
    const Mol* mol_;
    std::unordered_map<int, int> index_;
    std::vector<std::vector<GraphNeighbor>> adj_;
    std::vector<int> orderSum_;
    std::vector<std::pair<int, int>> ends_;
};

// For every bond: true when it lies on a cycle (it is not a bridge). Linear time.
std::vector<bool> cycleBondFlags(const MolGraph& g);

} // namespace bondscape
