#pragma once
// Maximum matching in a general graph (augmenting paths with blossom contraction), kept
// perfect while edges are fixed one at a time. A search that must try edges in a fixed order
// and backtrack on failure becomes a series of polynomial feasibility tests: an edge can be
// fixed exactly when some perfect matching of the remaining graph contains it.
#include <cstdint>
#include <vector>

namespace bondscape {

class GraphMatching {
public:
    explicit GraphMatching(int vertexCount);

    // Edges are kept in the order they are added; each vertex sees its edges in that order.
    void addEdge(int u, int v, int tag);
    struct Edge {
        int to;
        int tag;
    };
    const std::vector<Edge>& edges(int v) const { return adj_[static_cast<std::size_t>(v)]; }

    int mate(int v) const { return mate_[static_cast<std::size_t>(v)]; }
    bool removed(int v) const { return removed_[static_cast<std::size_t>(v)]; }

    // Matches the edges given (skipping any whose ends are taken), then augments until no
    // augmenting path is left. Returns the number of matched vertices among live ones.
    int maximize(const std::vector<std::pair<int, int>>& seed = {});
    // True when every live vertex is matched.
    bool perfect() const;

    // With the matching perfect: whether some perfect matching of the live vertices contains
    // u-v. If so the matching is changed to one, u and v are removed from the graph and true
    // is returned; otherwise nothing changes.
    bool fixEdge(int u, int v);

private:
    bool augmentFrom(int root);
    int lca(int a, int b);
    void markPath(int v, int b, int child);

    int n_;
    std::vector<std::vector<Edge>> adj_;
    std::vector<int> mate_;
    std::vector<bool> removed_;
    // Search state, reused between searches.
    std::vector<int> parent_, base_, queue_;
    std::vector<bool> used_, blossom_;
    std::vector<std::uint32_t> lcaMark_;
    std::uint32_t lcaRound_ = 0;
};

} // namespace bondscape
