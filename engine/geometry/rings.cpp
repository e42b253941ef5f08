/*
 * Finds rings in a MolGraph. CycleFinder runs breadth-first searches from one end of a bond to the
 * other; its work arrays are stamped per search, so repeated queries never clear them. uniqueRings
 * keeps one shortest cycle per bond, deduplicated by ring key, and bondCycles lists every simple
 * cycle through a bond with an explicit-stack depth-first walk. preferredPiCycle and
 * innerSignToward use these results to decide which side of a double bond faces its ring, and a
 * stored piSide takes precedence in ringInnerSign. The searches work on graph positions internally
 * and convert them to atom ids on output.
 */
#include "engine/geometry/rings.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <unordered_set>

namespace bondscape {

// Sorting the by-value copy makes the key independent of where the ring starts and which way it
// runs, so {7,3,5} and {5,7,3} both give "3,5,7".
std::string ringKey(std::vector<int> ids) {
    std::sort(ids.begin(), ids.end());
    std::string key;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i) key += ',';
        key += std::to_string(ids[i]);
    }
    return key;
}

// Any malformed text gives an empty vector: "3,,5" and "3," both give {}, while "3,5" gives {3,5}.
// An empty key also gives an empty vector.
std::vector<int> parseRingKey(const std::string& key) {
    std::vector<int> ids;
    const char* p = key.data();
    const char* end = p + key.size();
    while (p < end) {
        int v = 0;
        auto [next, ec] = std::from_chars(p, end, v);
        if (ec != std::errc() || next == p) return {};
        ids.push_back(v);
        p = next;
        if (p < end) {
            if (*p != ',') return {};
            ++p;
            if (p == end) return {};
        }
    }
    return ids;
}

// Every array is sized once to the atom count. Stamps start at 0 and round_ is bumped before each
// search, so a stamp equal to round_ means the atom was visited in the current search only.
CycleFinder::CycleFinder(const MolGraph& g)
    : g_(g), stamp_(static_cast<std::size_t>(g.atomCount()), 0),
      pred_(static_cast<std::size_t>(g.atomCount()), -1),
      depth_(static_cast<std::size_t>(g.atomCount()), 0) {}

std::optional<Ring> CycleFinder::shortestCycle(int a, int b, int maxLen) {
    int pa = g_.indexOf(a), pb = g_.indexOf(b);
    if (pa < 0 || pb < 0 || pa == pb) return std::nullopt;
    // Bumping the round makes every older stamp stale without clearing the arrays.
    ++round_;
    queue_.clear();
    queue_.push_back(pa);
    auto ua = static_cast<std::size_t>(pa);
    stamp_[ua] = round_;
    pred_[ua] = -1;
    depth_[ua] = 0;
    for (std::size_t head = 0; head < queue_.size(); ++head) {
        const int u = queue_[head];
        const auto uu = static_cast<std::size_t>(u);
        // Reaching b from u closes a ring of depth(u) + 2 atoms; deeper atoms only get longer.
        if (maxLen > 0 && depth_[uu] + 2 > maxLen) break;
        for (const auto& n : g_.neighbors(u)) {
            // Skipping the direct a-b edge from a makes the search find another path, so the ring
            // it returns goes through the bond instead of being the bond alone.
            if (u == pa && n.atom == pb) continue;
            if (n.atom == pb) {
                // The ring is b, then u back to a through pred. For a triangle a-c-b, c is queued
                // from a, and c's neighbour b then gives {b, c, a}.
                Ring ring{b};
                for (int v = u; v >= 0; v = pred_[static_cast<std::size_t>(v)])
                    ring.push_back(g_.idAt(v));
                return ring;
            }
            auto w = static_cast<std::size_t>(n.atom);
            if (stamp_[w] == round_) continue;
            stamp_[w] = round_;
            pred_[w] = u;
            depth_[w] = depth_[uu] + 1;
            queue_.push_back(n.atom);
        }
    }
    return std::nullopt;
}

std::optional<Ring> CycleFinder::shortestCycleOfBond(int bond, int maxLen) {
    // A negative endA marks a bond with no ends in the graph.
    if (bond < 0 || bond >= g_.bondCount() || g_.endA(bond) < 0) return std::nullopt;
    return shortestCycle(g_.idAt(g_.endA(bond)), g_.idAt(g_.endB(bond)), maxLen);
}

std::optional<Ring> shortestCycle(const MolGraph& g, int a, int b) {
    CycleFinder f(g);
    return f.shortestCycle(a, b);
}

std::vector<Ring> bondCycles(const MolGraph& g, int bond, int maxSize) {
    std::vector<Ring> out;
    if (bond < 0 || bond >= g.bondCount() || g.endA(bond) < 0) return out;
    const int start = g.endA(bond), target = g.endB(bond);
    std::set<std::vector<int>> seenSets;
    std::vector<int> path{start};
    std::vector<bool> onPath(static_cast<std::size_t>(g.atomCount()), false);
    onPath[static_cast<std::size_t>(start)] = true;
    // Depth-first over simple paths; each frame remembers how far its neighbour list got.
    std::vector<std::size_t> next{0};
    while (!path.empty()) {
        const int v = path.back();
        const auto& nb = g.neighbors(v);
        std::size_t& i = next.back();
        // A frame is popped when its neighbour list is used up or when the path already holds
        // maxSize atoms, because closing the ring from there would exceed maxSize. Clearing onPath
        // lets the atom appear on later paths.
        if (i >= nb.size() || static_cast<int>(path.size()) >= maxSize) {
            onPath[static_cast<std::size_t>(v)] = false;
            path.pop_back();
            next.pop_back();
            continue;
        }
        const GraphNeighbor e = nb[i++];
        // Skipping the bond itself stops the direct start-target edge from closing a ring.
        if (e.bond == bond) continue;
        if (e.atom == target) {
            // Requiring at least three atoms rejects a two-atom closure through a second bond
            // between the same pair.
            if (path.size() + 1 >= 3) {
                std::vector<int> ids;
                for (int p : path)
                    ids.push_back(g.idAt(p));
                ids.push_back(g.idAt(target));
                // A sorted copy drops paths that visit the same atoms in a different order; the
                // first path found is kept.
                std::vector<int> sorted = ids;
                std::sort(sorted.begin(), sorted.end());
                if (seenSets.insert(sorted).second) out.push_back(std::move(ids));
            }
            continue;
        }
        if (onPath[static_cast<std::size_t>(e.atom)]) continue;
        onPath[static_cast<std::size_t>(e.atom)] = true;
        path.push_back(e.atom);
        next.push_back(0);
    }
    return out;
}

std::vector<Ring> uniqueRings(const MolGraph& g, int maxLen) {
    std::vector<Ring> out;
    std::unordered_set<std::string> keys;
    CycleFinder finder(g);
    // Rings come out in bond order, so the first bond of a ring decides which rotation of that
    // ring is stored.
    for (int b = 0; b < g.bondCount(); ++b) {
        auto ring = finder.shortestCycleOfBond(b, maxLen);
        if (!ring) continue;
        if (keys.insert(ringKey(*ring)).second) out.push_back(std::move(*ring));
    }
    return out;
}

std::optional<Ring> preferredPiCycle(const MolGraph& g, int bond) {
    CycleFinder finder(g);
    auto shortest = finder.shortestCycleOfBond(bond);
    // When a bond's shortest ring is a five-ring but the bond also lies on a six-ring, as in a
    // five-ring fused to a six-ring, the first six-atom cycle from bondCycles is used instead.
    if (shortest && shortest->size() == 5) {
        for (auto& c : bondCycles(g, bond, 6))
            if (c.size() == 6) return c;
    }
    return shortest;
}

int innerSignToward(const MolGraph& g, int bond, const std::optional<Ring>& ring) {
    if (bond < 0 || bond >= g.bondCount()) return 0;
    const int pa = g.endA(bond), pb = g.endB(bond);
    if (pa < 0 || pb < 0) return 0;
    const Atom& a = g.atomAt(pa);
    const Atom& b = g.atomAt(pb);
    double sx = 0, sy = 0;
    int count = 0;
    if (ring) {
        for (int id : *ring) {
            const int pos = g.indexOf(id);
            if (pos < 0) continue;
            sx += g.atomAt(pos).x;
            sy += g.atomAt(pos).y;
            ++count;
        }
    } else {
        // With no ring, the centre is the mean of both ends' other neighbours; neighbours that are
        // the bond's own ends are excluded.
        for (int end : {pa, pb})
            for (const auto& n : g.neighbors(end)) {
                if (n.bond == bond || n.atom == pa || n.atom == pb) continue;
                sx += g.atomAt(n.atom).x;
                sy += g.atomAt(n.atom).y;
                ++count;
            }
    }
    if (count == 0) return 0;
    // Example: a=(0,0), b=(1,0) and centre (0.5,1) give dx=0, dy=1, ux=1, uy=0, so 0·0 − 1·1 = −1
    // and the result is −1.
    const double dx = sx / count - (a.x + b.x) / 2, dy = sy / count - (a.y + b.y) / 2;
    const double ux = b.x - a.x, uy = b.y - a.y;
    // The screen normal (-uy_s, ux_s) of a->b, written in model coordinates (y up).
    return uy * dx - ux * dy > 0 ? 1 : -1;
}

int ringInnerSign(const MolGraph& g, int bond) {
    if (bond < 0 || bond >= g.bondCount()) return 0;
    const Bond& bd = g.mol().bonds[static_cast<std::size_t>(bond)];
    // Only a stored value of exactly ±1 wins; any other stored value falls through to the computed
    // side.
    if (bd.piSide == 1 || bd.piSide == -1) return *bd.piSide;
    return innerSignToward(g, bond, preferredPiCycle(g, bond));
}

} // namespace bondscape
