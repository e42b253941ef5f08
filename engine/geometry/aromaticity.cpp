/*
 * Lays alternating single and double bonds around rings and keeps the document's list of
 * circle-marked ring keys. assignAromatic is the entry for a new ring: it first flips a
 * circle-marked fused neighbour that would block the ring, then places doubles greedily on atoms
 * that have none. aromaticCircleRings reads back which six-rings form a complete Kekule pi system.
 * dropStaleAromCircleRings and addAromCircleRing edit mol.aromCircleRings, whose entries come from
 * ringKey and are read by parseRingKey. Bonds are addressed by position in mol.bonds.
 */
#include "engine/geometry/aromaticity.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace bondscape {
namespace {

// Positions in mol.bonds of the ring's edges ids[i]-ids[i+1] (cyclic); -1 where missing.
std::vector<int> ringEdgeBonds(const Mol& mol, const std::vector<int>& ids) {
    std::vector<int> out;
    const std::size_t n = ids.size();
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(mol.bondIndex(ids[i], ids[(i + 1) % n]));
    return out;
}

Bond& bondAt(Mol& mol, int i) {
    return mol.bonds[static_cast<std::size_t>(i)];
}

// Whether the atom has a double (or triple) bond other than `exceptBond`.
bool carriesDouble(const Mol& mol, int id, int exceptBond = -1) {
    // Scans every bond in the sheet. exceptBond is a position in mol.bonds, and a triple counts
    // because the test is order >= 2.
    for (std::size_t i = 0; i < mol.bonds.size(); ++i) {
        if (static_cast<int>(i) == exceptBond) continue;
        const Bond& b = mol.bonds[i];
        if (b.order >= 2 && b.touches(id)) return true;
    }
    return false;
}

// Compares rings as id sets, ignoring start and direction: {1,2,3} equals {3,1,2}.
bool sameRing(const std::vector<int>& a, const std::vector<int>& b) {
    if (a.size() != b.size()) return false;
    std::vector<int> x = a, y = b;
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
}

// Matches the edge in either direction, including the edge that wraps from last to first.
bool ringHasEdge(const Ring& ring, int a, int b) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        int x = ring[i], y = ring[(i + 1) % n];
        if ((x == a && y == b) || (x == b && y == a)) return true;
    }
    return false;
}

} // namespace

// Benzene with doubles on edges 0, 2 and 4 gives every atom a count of 1 and passes. Doubles on
// edges 0, 1 and 3 also make three, but atom 1 counts 2, so it fails. A missing bond or an order
// of 3 fails at once.
bool isCleanSextet(const MolGraph& g, const Ring& ring) {
    if (ring.size() != 6) return false;
    int doubles = 0;
    std::vector<int> perAtom(6, 0);
    for (std::size_t i = 0; i < 6; ++i) {
        int b = g.bondBetween(g.indexOf(ring[i]), g.indexOf(ring[(i + 1) % 6]));
        if (b < 0) return false;
        int order = g.mol().bonds[static_cast<std::size_t>(b)].order;
        if (order != 1 && order != 2) return false;
        if (order == 2) {
            ++doubles;
            ++perAtom[i];
            ++perAtom[(i + 1) % 6];
        }
    }
    return doubles == 3 &&
           std::all_of(perAtom.begin(), perAtom.end(), [](int c) { return c == 1; });
}

// Rings other than six-rings are skipped. The first loop requires each ring edge to exist with
// order 1 or 2; a missing bond reads as order 0 and fails.
std::vector<AromaticRing> aromaticCircleRings(const MolGraph& g, const std::vector<Ring>& rings,
                                              const std::vector<bool>& cycleBonds) {
    std::vector<AromaticRing> out;
    const Mol& mol = g.mol();
    for (const Ring& ring : rings) {
        if (ring.size() != 6) continue;
        AromaticRing ar;
        bool ok = true;
        for (std::size_t i = 0; i < 6 && ok; ++i) {
            int b = g.bondBetween(g.indexOf(ring[i]), g.indexOf(ring[(i + 1) % 6]));
            int order = b < 0 ? 0 : mol.bonds[static_cast<std::size_t>(b)].order;
            ok = order == 1 || order == 2;
            // Bonds are pushed even on failure; a failed ring's entry is discarded.
            ar.bonds.push_back(b);
        }
        for (std::size_t i = 0; i < 6 && ok; ++i) {
            int doubles = 0;
            // Looks at every bond of the atom, not only its two ring bonds, so its one double may
            // lie on a fused ring, as at naphthalene's shared atoms.
            for (const auto& n : g.neighbors(g.indexOf(ring[i]))) {
                int order = mol.bonds[static_cast<std::size_t>(n.bond)].order;
                if (order > 2) ok = false;
                if (order == 2) {
                    ++doubles;
                    // An exocyclic double bond (a quinone's C=O) breaks the pi ring.
                    if (!cycleBonds[static_cast<std::size_t>(n.bond)]) ok = false;
                }
            }
            // Exactly one double per atom: none, or two, rejects the ring.
            ok = ok && doubles == 1;
        }
        if (!ok) continue;
        ar.ids = ring;
        out.push_back(std::move(ar));
    }
    return out;
}

// Builds the graph, the six-ring list and the ring flags itself on each call.
std::vector<AromaticRing> aromaticCircleRings(const Mol& mol) {
    MolGraph g(mol);
    return aromaticCircleRings(g, uniqueRings(g, 6), cycleBondFlags(g));
}

// For each single edge of the new ring whose two atoms already carry doubles elsewhere, it finds
// the other six-ring on that edge. If that ring is circle-marked, a clean sextet and shares no
// atom with a third marked ring, every one of its bonds is flipped. The shared edge then becomes
// double, as in 1,2,1,2,1,2 turning into 2,1,2,1,2,1.
void fixupFusedNeighborKekule(Mol& mol, const std::vector<int>& ids) {
    if (ids.size() != 6) return;
    std::vector<Ring> sixRings;
    {
        MolGraph g(mol);
        // uniqueRings can yield rings of other sizes, so only true hexagons are kept.
        for (auto& r : uniqueRings(g, 6))
            if (r.size() == 6) sixRings.push_back(std::move(r));
    }
    const std::string ownKey = ringKey(ids);
    for (std::size_t i = 0; i < 6; ++i) {
        const int a = ids[i], b = ids[(i + 1) % 6];
        const int shared = mol.bondIndex(a, b);
        // A double already on the shared edge gives both atoms their double, so nothing needs
        // flipping.
        if (shared < 0 || mol.bonds[static_cast<std::size_t>(shared)].order != 1) continue;
        // If either end lacks an outside double, assignAromatic can still place a double on this
        // edge.
        if (!carriesDouble(mol, a, shared) || !carriesDouble(mol, b, shared)) continue;
        const Ring* neighbor = nullptr;
        for (const Ring& r : sixRings)
            if (ringHasEdge(r, a, b) && !sameRing(r, ids)) {
                neighbor = &r;
                break;
            }
        if (!neighbor) continue;
        const std::string key = ringKey(*neighbor);
        const auto& circles = mol.aromCircleRings;
        // Only a circle-marked neighbour is changed; an unmarked one keeps its pattern.
        if (std::find(circles.begin(), circles.end(), key) == circles.end()) continue;
        MolGraph g(mol);
        if (!isCleanSextet(g, *neighbor)) continue;
        // A neighbour fused to a third circle-marked ring would break that ring's sextet.
        std::set<int> members(neighbor->begin(), neighbor->end());
        bool fusedToOther = false;
        for (const auto& other : circles) {
            // The neighbour's own key and the new ring's key are not third rings.
            if (other == key || other == ownKey) continue;
            for (int id : parseRingKey(other))
                if (members.count(id)) fusedToOther = true;
        }
        if (fusedToOther) continue;
        // A hexagon's alternating pattern has exactly one alternative.
        for (int bi : ringEdgeBonds(mol, *neighbor)) {
            Bond& bd = bondAt(mol, bi);
            bd.order = bd.order == 2 ? 1 : 2;
        }
    }
}

// Does nothing for fewer than three atoms or with ringArom off. Atoms that already carry a double
// anywhere are marked taken after the fixup. Each start is tried, and the one placing the most
// doubles wins; ties go to the lowest start because the test is strict. On a bare benzene, start 0
// places edges 0, 2 and 4.
void assignAromatic(Mol& mol, const EditSettings& s, const std::vector<int>& ids) {
    if (!s.ringArom || ids.size() < 3) return;
    fixupFusedNeighborKekule(mol, ids);
    const std::size_t n = ids.size();
    const std::vector<int> edges = ringEdgeBonds(mol, ids);
    std::vector<bool> taken(n, false);
    for (std::size_t i = 0; i < n; ++i)
        taken[i] = carriesDouble(mol, ids[i]);

    // Each run copies taken, so every start begins from the same state. chosen stays null during
    // the search and is filled only in the final replay.
    auto walk = [&](std::size_t start, std::vector<std::size_t>* chosen) {
        std::vector<bool> used = taken;
        int count = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = (start + k) % n, j = (i + 1) % n;
            if (used[i] || used[j]) continue;
            // Only an existing single edge is doubled; a missing edge or an existing double is
            // left alone.
            if (edges[i] < 0 || mol.bonds[static_cast<std::size_t>(edges[i])].order != 1) continue;
            ++count;
            used[i] = used[j] = true;
            if (chosen) chosen->push_back(i);
        }
        return count;
    };
    int best = -1;
    std::size_t bestStart = 0;
    for (std::size_t st = 0; st < n; ++st) {
        int c = walk(st, nullptr);
        if (c > best) {
            best = c;
            bestStart = st;
        }
    }
    std::vector<std::size_t> chosen;
    walk(bestStart, &chosen);
    for (std::size_t i : chosen)
        bondAt(mol, edges[i]).order = 2;
    // The all-single fallback below runs only when the greedy pass placed nothing.
    if (!chosen.empty()) return;

    // A ring whose atoms all carry outer doubles (the centre of coronene) still alternates.
    bool allSingle = std::all_of(edges.begin(), edges.end(), [&](int e) {
        return e >= 0 && mol.bonds[static_cast<std::size_t>(e)].order == 1;
    });
    // Alternation starts at edge 0 and ignores outer doubles. A six-ring gets edges 0, 2 and 4. A
    // five-ring gets edges 0 and 2, with edge 4 skipped because atom 0 is already given.
    if (!allSingle) return;
    std::vector<bool> given(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        if (given[i] || given[j]) continue;
        bondAt(mol, edges[i]).order = 2;
        given[i] = given[j] = true;
    }
}

// Missing edges are skipped; any existing ring bond, a triple included, becomes single. The circle
// list is not touched.
void deAromatizeRing(Mol& mol, const std::vector<int>& ids) {
    for (int e : ringEdgeBonds(mol, ids))
        if (e >= 0) bondAt(mol, e).order = 1;
}

namespace {
// Whether the atoms form a ring: all present and joined by a cycle through all of them.
bool ringExists(const std::vector<int>& ids, const std::unordered_set<int>& atoms,
                const std::unordered_map<int, std::vector<int>>& adj) {
    // Rejects fewer than three ids, repeated ids, absent atoms, and members with fewer than two
    // neighbours inside the set.
    if (ids.size() < 3) return false;
    std::set<int> members(ids.begin(), ids.end());
    if (members.size() != ids.size()) return false;
    std::unordered_map<int, std::vector<int>> inner;
    for (int id : ids) {
        if (!atoms.count(id)) return false;
        auto it = adj.find(id);
        if (it == adj.end()) return false;
        for (int o : it->second)
            if (members.count(o)) inner[id].push_back(o);
        if (inner[id].size() < 2) return false;
    }
    if (ids.size() > 12) return true; // every member keeps two ring neighbours: good enough
    // A cycle through every member, found by depth-first search from the first one.
    const int start = ids[0];
    std::set<int> onPath{start};
    std::vector<int> path{start};
    // For each level of the path, next holds the index of the neighbour to try next. The search
    // backtracks iteratively through simple paths, without recursion.
    std::vector<std::size_t> next{0};
    while (!path.empty()) {
        const auto& nb = inner[path.back()];
        std::size_t& i = next.back();
        if (i >= nb.size()) {
            onPath.erase(path.back());
            path.pop_back();
            next.pop_back();
            continue;
        }
        const int w = nb[i++];
        // A cycle closes only when the start comes back after every member is on the path: with
        // six members, the path must hold six. An earlier return to the start is skipped because
        // the start is on the path.
        if (w == start && path.size() == ids.size()) return true;
        if (onPath.count(w)) continue;
        onPath.insert(w);
        path.push_back(w);
        next.push_back(0);
    }
    return false;
}
} // namespace

// Returns false at once on an empty list. Otherwise it builds the atom set and the adjacency from
// all bonds once, for every key.
bool dropStaleAromCircleRings(Mol& mol) {
    if (mol.aromCircleRings.empty()) return false;
    std::unordered_set<int> atoms;
    for (const auto& a : mol.atoms)
        atoms.insert(a.id);
    std::unordered_map<int, std::vector<int>> adj;
    for (const auto& b : mol.bonds) {
        adj[b.a].push_back(b.b);
        adj[b.b].push_back(b.a);
    }
    const std::size_t before = mol.aromCircleRings.size();
    std::erase_if(mol.aromCircleRings, [&](const std::string& key) {
        std::vector<int> ids = parseRingKey(key);
        if (ids.empty()) return false; // not a key this program wrote: leave it alone
        return !ringExists(ids, atoms, adj);
    });
    return mol.aromCircleRings.size() != before;
}

// Repeats are detected by exact key string. listsPresent is set even when the key was already
// there.
void addAromCircleRing(Mol& mol, const std::vector<int>& ids) {
    const std::string key = ringKey(ids);
    auto& list = mol.aromCircleRings;
    if (std::find(list.begin(), list.end(), key) == list.end()) list.push_back(key);
    mol.listsPresent |= ListAromCircleRings;
}

} // namespace bondscape
