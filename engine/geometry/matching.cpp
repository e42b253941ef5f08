/*
 * Finds maximum matchings in general graphs using Edmonds' blossom method, over vertices whose
 * edges carry a caller tag. Calls go in order: addEdge builds the graph, maximize applies seed
 * pairs and then augments from each exposed vertex, and perfect checks the result. After that,
 * fixEdge commits edges one at a time. Committed pairs are marked removed_ and drop out of later
 * searches, while mate_ holds the current pairing. The parent_, base_, used_, blossom_ and queue_
 * arrays are scratch space that each augmentFrom search resets.
 */
#include "engine/geometry/matching.h"

#include <algorithm>

namespace bondscape {

// A negative vertex count becomes an empty graph.
GraphMatching::GraphMatching(int vertexCount)
    : n_(std::max(0, vertexCount)), adj_(static_cast<std::size_t>(n_)),
      mate_(static_cast<std::size_t>(n_), -1), removed_(static_cast<std::size_t>(n_), false),
      parent_(static_cast<std::size_t>(n_), -1), base_(static_cast<std::size_t>(n_), 0),
      used_(static_cast<std::size_t>(n_), false), blossom_(static_cast<std::size_t>(n_), false),
      lcaMark_(static_cast<std::size_t>(n_), 0) {}

void GraphMatching::addEdge(int u, int v, int tag) {
    // Self-loops and out-of-range ends are dropped silently. Each edge is stored in both adjacency
    // lists with the same tag.
    if (u == v || u < 0 || v < 0 || u >= n_ || v >= n_) return;
    adj_[static_cast<std::size_t>(u)].push_back({v, tag});
    adj_[static_cast<std::size_t>(v)].push_back({u, tag});
}

int GraphMatching::maximize(const std::vector<std::pair<int, int>>& seed) {
    // A seed pair is applied only when both ends are valid, distinct, not removed and still
    // exposed, so an earlier pair wins over a later conflicting one.
    for (auto [u, v] : seed) {
        if (u < 0 || v < 0 || u >= n_ || v >= n_ || u == v) continue;
        auto uu = static_cast<std::size_t>(u), vv = static_cast<std::size_t>(v);
        if (removed_[uu] || removed_[vv] || mate_[uu] >= 0 || mate_[vv] >= 0) continue;
        mate_[uu] = v;
        mate_[vv] = u;
    }
    int matched = 0;
    for (int v = 0; v < n_; ++v) {
        auto vv = static_cast<std::size_t>(v);
        if (removed_[vv]) continue;
        // Each still-exposed vertex gets one augmenting search.
        if (mate_[vv] < 0) augmentFrom(v);
        if (mate_[vv] >= 0) ++matched;
    }
    // A later augmentation can match a vertex counted as exposed before: count again.
    matched = 0;
    for (int v = 0; v < n_; ++v)
        if (!removed_[static_cast<std::size_t>(v)] && mate_[static_cast<std::size_t>(v)] >= 0)
            ++matched;
    return matched;
}

bool GraphMatching::perfect() const {
    for (int v = 0; v < n_; ++v)
        if (!removed_[static_cast<std::size_t>(v)] && mate_[static_cast<std::size_t>(v)] < 0)
            return false;
    return true;
}

bool GraphMatching::fixEdge(int u, int v) {
    auto uu = static_cast<std::size_t>(u), vv = static_cast<std::size_t>(v);
    if (removed_[uu] || removed_[vv]) return false;
    // Already mates: removing both leaves the rest of the matching unchanged.
    if (mate_[uu] == v) {
        removed_[uu] = removed_[vv] = true;
        return true;
    }
    const int mu = mate_[uu], mv = mate_[vv];
    if (mu < 0 || mv < 0) return false; // only meaningful on a perfect matching
    // Take u and v out: their partners are left exposed, and u-v can join a perfect
    // matching exactly when an augmenting path joins those two partners.
    mate_[uu] = mate_[vv] = -1;
    mate_[static_cast<std::size_t>(mu)] = mate_[static_cast<std::size_t>(mv)] = -1;
    removed_[uu] = removed_[vv] = true;
    // With u and v removed and mu and mv exposed, a successful search from mu flips an alternating
    // path. In a matching that was perfect, the only other exposed vertex it can end at is mv.
    if (augmentFrom(mu)) {
        mate_[uu] = v;
        mate_[vv] = u;
        return true;
    }
    // On failure, both removal flags and all four mates are restored, so the matching is exactly
    // as before.
    removed_[uu] = removed_[vv] = false;
    mate_[uu] = mu;
    mate_[static_cast<std::size_t>(mu)] = u;
    mate_[vv] = mv;
    mate_[static_cast<std::size_t>(mv)] = v;
    return false;
}

// Walks up from a to the root, stamping each base with a fresh round number, then walks up from b
// until it meets a stamped base; the round counter avoids clearing lcaMark_.
int GraphMatching::lca(int a, int b) {
    ++lcaRound_;
    for (;;) {
        a = base_[static_cast<std::size_t>(a)];
        lcaMark_[static_cast<std::size_t>(a)] = lcaRound_;
        if (mate_[static_cast<std::size_t>(a)] < 0) break;
        a = parent_[static_cast<std::size_t>(mate_[static_cast<std::size_t>(a)])];
    }
    for (;;) {
        b = base_[static_cast<std::size_t>(b)];
        if (lcaMark_[static_cast<std::size_t>(b)] == lcaRound_) return b;
        b = parent_[static_cast<std::size_t>(mate_[static_cast<std::size_t>(b)])];
    }
}

// Flags every base between v and blossom base b, and re-points parents so the odd cycle can be
// traversed from either side when a path is later flipped.
void GraphMatching::markPath(int v, int b, int child) {
    while (base_[static_cast<std::size_t>(v)] != b) {
        const int m = mate_[static_cast<std::size_t>(v)];
        blossom_[static_cast<std::size_t>(base_[static_cast<std::size_t>(v)])] = true;
        blossom_[static_cast<std::size_t>(base_[static_cast<std::size_t>(m)])] = true;
        parent_[static_cast<std::size_t>(v)] = child;
        child = m;
        v = parent_[static_cast<std::size_t>(m)];
    }
}

bool GraphMatching::augmentFrom(int root) {
    std::fill(used_.begin(), used_.end(), false);
    std::fill(parent_.begin(), parent_.end(), -1);
    for (int i = 0; i < n_; ++i)
        base_[static_cast<std::size_t>(i)] = i;
    queue_.clear();
    used_[static_cast<std::size_t>(root)] = true;
    queue_.push_back(root);
    for (std::size_t head = 0; head < queue_.size(); ++head) {
        const int v = queue_[head];
        const auto vv = static_cast<std::size_t>(v);
        for (const Edge& e : adj_[vv]) {
            const int to = e.to;
            const auto tt = static_cast<std::size_t>(to);
            // Skips removed vertices, edges inside one contracted blossom, and v's own matched
            // edge.
            if (removed_[tt] || base_[vv] == base_[tt] || mate_[vv] == to) continue;
            // to is an outer vertex (the root, or one whose mate already has a parent), so the
            // edge closes an odd cycle.
            if (to == root ||
                (mate_[tt] >= 0 && parent_[static_cast<std::size_t>(mate_[tt])] >= 0)) {
                // An odd cycle: contract it into its base.
                const int cur = lca(v, to);
                std::fill(blossom_.begin(), blossom_.end(), false);
                markPath(v, cur, to);
                markPath(to, cur, v);
                // Every vertex whose base lies in the blossom takes base cur; those not yet queued
                // become outer and are searched.
                for (int i = 0; i < n_; ++i) {
                    auto ii = static_cast<std::size_t>(i);
                    if (!blossom_[static_cast<std::size_t>(base_[ii])]) continue;
                    base_[ii] = cur;
                    if (!used_[ii]) {
                        used_[ii] = true;
                        queue_.push_back(i);
                    }
                }
            } else if (parent_[tt] < 0) {
                parent_[tt] = v;
                if (mate_[tt] < 0) {
                    // Exposed vertex reached: flip the path back to the root.
                    int w = to;
                    // Each step matches w with its parent and moves to the parent's old mate. The
                    // root had no mate, so the walk ends there.
                    while (w >= 0) {
                        const int pw = parent_[static_cast<std::size_t>(w)];
                        const int next = mate_[static_cast<std::size_t>(pw)];
                        mate_[static_cast<std::size_t>(w)] = pw;
                        mate_[static_cast<std::size_t>(pw)] = w;
                        w = next;
                    }
                    return true;
                }
                // The mate of an inner vertex becomes outer and is queued.
                const int m = mate_[tt];
                used_[static_cast<std::size_t>(m)] = true;
                queue_.push_back(m);
            }
        }
    }
    // No augmenting path from root exists; mate_ is left untouched.
    return false;
}

} // namespace bondscape
