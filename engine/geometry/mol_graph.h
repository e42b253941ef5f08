#pragma once
// The bond graph of a sheet as an index: atom id to position, and per atom its neighbours in
// bond-list order. Built once per document revision so that queries never scan all bonds.
#include "engine/document.h"

#include <unordered_map>
#include <vector>

namespace bondscape {

struct GraphNeighbor {
    int atom; // position in Mol::atoms
    int bond; // position in Mol::bonds
};

class MolGraph {
public:
    explicit MolGraph(const Mol& mol);

    const Mol& mol() const { return *mol_; }
    int atomCount() const { return static_cast<int>(adj_.size()); }
    // Position of the atom in Mol::atoms, or -1.
    int indexOf(int id) const;
    int idAt(int pos) const { return mol_->atoms[static_cast<std::size_t>(pos)].id; }
    const Atom& atomAt(int pos) const { return mol_->atoms[static_cast<std::size_t>(pos)]; }
    const std::vector<GraphNeighbor>& neighbors(int pos) const {
        return adj_[static_cast<std::size_t>(pos)];
    }
    // Bond positions joining x and y (by position), or -1.
    int bondBetween(int x, int y) const;
    // Ends of a bond as atom positions; -1 when the bond names a missing atom.
    int endA(int bond) const { return ends_[static_cast<std::size_t>(bond)].first; }
    int endB(int bond) const { return ends_[static_cast<std::size_t>(bond)].second; }
    int bondCount() const { return static_cast<int>(ends_.size()); }

private:
    const Mol* mol_;
    std::unordered_map<int, int> index_;
    std::vector<std::vector<GraphNeighbor>> adj_;
    std::vector<std::pair<int, int>> ends_;
};

// For every bond: true when it lies on a cycle (it is not a bridge). Linear time.
std::vector<bool> cycleBondFlags(const MolGraph& g);

} // namespace bondscape
