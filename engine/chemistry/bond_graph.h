#pragma once
// Adjacency of a sheet built once: atom id to position, each atom's bonds in bond-list order,
// bond order sums. Everything derived from the bond graph goes through this so that it stays
// linear in atoms plus bonds.
#include "engine/document.h"

#include <unordered_map>
#include <vector>

namespace bondscape {

class BondGraph {
public:
    explicit BondGraph(const Mol& mol);

    const Mol& mol() const { return mol_; }
    // Position of the atom in mol.atoms, or -1.
    int indexOf(int atomId) const {
        auto it = index_.find(atomId);
        return it == index_.end() ? -1 : it->second;
    }
    // Positions in mol.bonds of the atom's bonds (bonds to missing atoms are left out).
    const std::vector<int>& bondsAt(int atomIndex) const {
        return bonds_[static_cast<std::size_t>(atomIndex)];
    }
    int degree(int atomIndex) const { return static_cast<int>(bondsAt(atomIndex).size()); }
    int orderSum(int atomIndex) const { return orderSum_[static_cast<std::size_t>(atomIndex)]; }
    // Position of the atom at the other end of bond `bondIndex` seen from `atomIndex`.
    int otherEnd(int bondIndex, int atomIndex) const;

    // Connected components, found by walking the atom list in order; each holds atom
    // positions in breadth-first order from its first atom.
    std::vector<std::vector<int>> components() const;

private:
    const Mol& mol_;
    std::unordered_map<int, int> index_;
    std::vector<std::vector<int>> bonds_;
    std::vector<int> orderSum_;
    std::vector<int> endA_, endB_; // per bond: atom positions (-1 when missing)
};

} // namespace bondscape
