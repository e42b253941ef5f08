/*
 * Builds a position index for atom ids from one Mol, along with per-atom neighbour lists, per-atom
 * bond order sums and each bond's end positions, in one pass over atoms and one over bonds. The
 * graph keeps a pointer to the Mol, so it must not outlive it or be used after its atoms or bonds
 * change. components and cycleBondFlags work only from these lists. cycleBondFlags finds bridges
 * with an explicit stack of frames instead of recursion.
 */
#include "engine/chemistry/mol_graph.h"

#include <algorithm>

namespace bondscape {

MolGraph::MolGraph(const Mol& mol) : mol_(&mol) {
    index_.reserve(mol.atoms.size());
    for (std::size_t i = 0; i < mol.atoms.size(); ++i)
        index_.emplace(mol.atoms[i].id, static_cast<int>(i)); // first atom of an id wins
    adj_.resize(mol.atoms.size());
    orderSum_.assign(mol.atoms.size(), 0);
    ends_.reserve(mol.bonds.size());
    for (std::size_t i = 0; i < mol.bonds.size(); ++i) {
        const Bond& bond = mol.bonds[i];
        int a = indexOf(bond.a);
        int b = indexOf(bond.b);
        // Such bonds keep a slot in ends_, so bond positions still line up with Mol::bonds, but
        // they add no neighbours and no order.
        if (a < 0 || b < 0 || a == b) {
            ends_.emplace_back(-1, -1);
            continue;
        }
        ends_.emplace_back(a, b);
        // A parallel bond between the same pair adds a second neighbour entry, and its order
        // counts again in both sums.
        adj_[static_cast<std::size_t>(a)].push_back({b, static_cast<int>(i)});
        adj_[static_cast<std::size_t>(b)].push_back({a, static_cast<int>(i)});
        orderSum_[static_cast<std::size_t>(a)] += bond.order;
        orderSum_[static_cast<std::size_t>(b)] += bond.order;
    }
}

int MolGraph::indexOf(int id) const {
    auto it = index_.find(id);
    return it == index_.end() ? -1 : it->second;
}

// With parallel bonds, the first joining bond in neighbour order is returned; -1 for negative
// positions or no bond.
int MolGraph::bondBetween(int x, int y) const {
    if (x < 0 || y < 0) return -1;
    for (const auto& n : neighbors(x))
        if (n.atom == y) return n.bond;
    return -1;
}

std::vector<std::vector<int>> MolGraph::components() const {
    std::vector<std::vector<int>> out;
    std::vector<char> seen(adj_.size(), 0);
    // Breadth-first: comp doubles as the queue, with head walking it while new atoms are appended.
    // Bondless atoms, including later duplicates of an id, form one-atom components.
    for (std::size_t start = 0; start < adj_.size(); ++start) {
        if (seen[start]) continue;
        std::vector<int> comp{static_cast<int>(start)};
        seen[start] = 1;
        for (std::size_t head = 0; head < comp.size(); ++head)
            for (const GraphNeighbor& n : neighbors(comp[head]))
                if (!seen[static_cast<std::size_t>(n.atom)]) {
                    seen[static_cast<std::size_t>(n.atom)] = 1;
                    comp.push_back(n.atom);
                }
        out.push_back(std::move(comp));
    }
    return out;
}

std::vector<bool> cycleBondFlags(const MolGraph& g) {
    // Bridges by an iterative depth-first search with low links; a bond is on a cycle exactly
    // when it is not a bridge. Parallel bonds are told apart by bond position.
    const int n = g.atomCount();
    std::vector<bool> onCycle(static_cast<std::size_t>(g.bondCount()), false);
    std::vector<int> order(static_cast<std::size_t>(n), -1), low(static_cast<std::size_t>(n), 0);
    struct Frame {
        int v;
        int viaBond;
        // next is the index of the neighbour to visit next, so a frame resumes where it stopped
        // after its child finishes.
        std::size_t next;
    };
    std::vector<Frame> stack;
    std::vector<bool> tree(onCycle.size(), false);
    int counter = 0;
    for (int root = 0; root < n; ++root) {
        if (order[static_cast<std::size_t>(root)] >= 0) continue;
        order[static_cast<std::size_t>(root)] = low[static_cast<std::size_t>(root)] = counter++;
        stack.push_back({root, -1, 0});
        while (!stack.empty()) {
            // f refers into stack, which push_back and pop_back can leave dangling. That is why
            // each branch that pushes continues at once and why the finished frame is copied
            // before the pop.
            Frame& f = stack.back();
            const auto& nb = g.neighbors(f.v);
            if (f.next < nb.size()) {
                GraphNeighbor e = nb[f.next++];
                // Only the very bond that led here is skipped, so a parallel bond back to the
                // parent acts as a back edge and marks both bonds as cyclic.
                if (e.bond == f.viaBond) continue;
                auto w = static_cast<std::size_t>(e.atom);
                if (order[w] < 0) {
                    order[w] = low[w] = counter++;
                    tree[static_cast<std::size_t>(e.bond)] = true;
                    stack.push_back({e.atom, e.bond, 0});
                } else {
                    auto v = static_cast<std::size_t>(f.v);
                    low[v] = std::min(low[v], order[w]);
                }
                continue;
            }
            Frame done = f;
            stack.pop_back();
            // The root has no bond to a parent.
            if (stack.empty()) break;
            auto v = static_cast<std::size_t>(done.v);
            auto parent = static_cast<std::size_t>(stack.back().v);
            low[parent] = std::min(low[parent], low[v]);
            // The tree bond is on a cycle when the child's subtree reaches the parent or above.
            // For a triangle 0-1-2 searched in the order 0, 1, 2, the back edge 2-0 gives low 0,
            // marking bond 1-2 (0<=1) and then bond 0-1 (0<=0). In a chain 0-1, low[1]=1 >
            // order[0]=0, so the bond is a bridge.
            onCycle[static_cast<std::size_t>(done.viaBond)] = low[v] <= order[parent];
        }
    }
    // A bond outside the search tree closes a cycle with the tree path between its ends.
    for (int b = 0; b < g.bondCount(); ++b)
        if (g.endA(b) >= 0 && !tree[static_cast<std::size_t>(b)])
            onCycle[static_cast<std::size_t>(b)] = true;
    return onCycle;
}

} // namespace bondscape
