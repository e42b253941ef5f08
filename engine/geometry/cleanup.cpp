/*
 * Lays drawn structures onto regular geometry. Single rings are snapped onto regular polygons
 * fitted to where their atoms are, fused ring sets are relaxed toward the mean of their polygons,
 * and bonds outside rings are re-laid along directions chosen by tidyAngleFor. ringTargets
 * computes each polygon. regularize applies it, optionally holding atoms shared with other rings
 * through fitToHeld, and regularizeAround and regularizeRingsAt find the rings first.
 * tidyStructure finds the in-scope rings and runs relaxRings before tidyChains, so chains grow
 * from settled ring atoms. It then moves partly selected groups back onto their attachment and
 * re-aims automatic marks.
 */
#include "engine/geometry/cleanup.h"

#include "engine/geometry/placement.h"
#include "engine/model/numeric.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace bondscape {
namespace {

// An empty AtomScope lets every atom move; otherwise the function decides per id.
bool allowed(const AtomScope& scope, int id) {
    return !scope || scope(id);
}

// Order-independent edge key with the smaller id in the high 32 bits, so edgeKey(5, 2) and
// edgeKey(2, 5) both give (2 << 32) | 5.
std::uint64_t edgeKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
           static_cast<std::uint32_t>(b);
}

// Ring edges as unordered id pairs.
std::unordered_set<std::uint64_t> ringEdgeSet(const std::vector<Ring>& cycles) {
    std::unordered_set<std::uint64_t> edges;
    // The modulo wraps the last atom back to the first, so a ring of n atoms adds all n edges,
    // including the closing one.
    for (const auto& r : cycles)
        for (std::size_t i = 0; i < r.size(); ++i)
            edges.insert(edgeKey(r[i], r[(i + 1) % r.size()]));
    return edges;
}

// Turns and shifts the polygon (never scaling it) so that the vertices of the held atoms land
// as near as they can to where those atoms are: the least-squares rigid fit of those vertices.
// One held atom only shifts it.
void fitToHeld(std::vector<Point>& targets, const std::vector<std::size_t>& held,
               const std::vector<Point>& heldAt) {
    // held must be non-empty, since its size divides both centroids; the only caller checks this
    // first.
    const double n = static_cast<double>(held.size());
    Point ct, cp;
    for (std::size_t k = 0; k < held.size(); ++k) {
        ct.x += targets[held[k]].x / n;
        ct.y += targets[held[k]].y / n;
        cp.x += heldAt[k].x / n;
        cp.y += heldAt[k].y / n;
    }
    // The summed dot and cross products of the centred pairs are the cosine and sine parts of the
    // best rotation, and atan2 of them gives the angle.
    double dot = 0, cross = 0;
    for (std::size_t k = 0; k < held.size(); ++k) {
        const Point u{targets[held[k]].x - ct.x, targets[held[k]].y - ct.y};
        const Point v{heldAt[k].x - cp.x, heldAt[k].y - cp.y};
        dot += u.x * v.x + u.y * v.y;
        cross += u.x * v.y - u.y * v.x;
    }
    // With one held vertex both sums are zero and atan2(0, 0) is zero, so no turn is applied.
    const double turn = std::atan2(cross, dot);
    const double c = std::cos(turn), s = std::sin(turn);
    for (auto& t : targets) {
        const Point u{t.x - ct.x, t.y - ct.y};
        // Every vertex is rotated about the held vertices' centroid and then set relative to the
        // held atoms' centroid, so shape and size are kept.
        t = {cp.x + c * u.x - s * u.y, cp.y + s * u.x + c * u.y};
    }
}

} // namespace

std::optional<std::vector<Point>> ringTargets(const Mol& mol, const Ring& ids, double ringBondLen) {
    const int n = static_cast<int>(ids.size());
    if (n < 3 || n > kMaxRegRing) return std::nullopt;
    std::vector<Point> p;
    p.reserve(ids.size());
    for (int id : ids) {
        const Atom* a = mol.atom(id);
        if (!a) return std::nullopt;
        p.push_back({a->x, a->y});
    }
    Point c;
    for (const auto& q : p) {
        c.x += q.x / n;
        c.y += q.y / n;
    }
    // Twice the signed area around the centroid. Its sign gives the drawn winding, so the targets
    // keep the ring's orientation instead of mirroring it; a degenerate ring with zero area counts
    // as positive.
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const Point& u = p[static_cast<std::size_t>(i)];
        const Point& v = p[static_cast<std::size_t>((i + 1) % n)];
        area += (u.x - c.x) * (v.y - c.y) - (u.y - c.y) * (v.x - c.x);
    }
    const double dir = area >= 0 ? 1 : -1;
    const double step = 2 * kPi / n;
    // Circumradius of a regular n-gon with edge ringBondLen: for n = 6, sin(30°) = 0.5, so the
    // radius equals the edge; for n = 4 it is about 0.707 of the edge.
    const double radius = ringBondLen / (2 * std::sin(kPi / n));
    // The circular mean of each vertex's implied base angle, so one stray vertex cannot tilt
    // the whole ring.
    double sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
        const Point& q = p[static_cast<std::size_t>(i)];
        // Vertex i lies i steps along the winding from vertex 0, so subtracting i * step gives
        // vertex 0's angle. On a perfect hexagon with vertex 0 at 10°, vertex 2 at 130° also gives
        // 10°.
        const double base = std::atan2(q.y - c.y, q.x - c.x) - dir * i * step;
        sx += std::cos(base);
        sy += std::sin(base);
    }
    const double base = std::atan2(sy, sx);
    std::vector<Point> out;
    out.reserve(ids.size());
    for (int i = 0; i < n; ++i) {
        const double ang = base + dir * i * step;
        out.push_back(along(c, ang, radius));
    }
    return out;
}

bool regularize(Mol& mol, const Ring& ids, bool respectShared, double ringBondLen) {
    auto targets = ringTargets(mol, ids, ringBondLen);
    if (!targets) return false;
    std::unordered_set<int> locked;
    // Atoms this ring shares with any other ring of up to kMaxRegRing atoms are locked; the ring
    // itself is recognised by an equal ringKey and skipped.
    if (respectShared) {
        MolGraph g(mol);
        const std::string key = ringKey(ids);
        const std::unordered_set<int> mine(ids.begin(), ids.end());
        for (const auto& r : uniqueRings(g, kMaxRegRing)) {
            if (ringKey(r) == key) continue;
            for (int id : r)
                if (mine.count(id)) locked.insert(id);
        }
        // With n - 1 or more atoms held, at most one atom could move, so the ring is left alone: a
        // hexagon with five shared atoms gives 5 + 1 >= 6.
        if (locked.size() + 1 >= ids.size()) return false;
        // The polygon goes through the atoms that stay, so the bonds from them into this ring
        // come out as long as the ring's other edges and the ring sits straight on them.
        std::vector<std::size_t> held;
        std::vector<Point> heldAt;
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (locked.count(ids[i])) {
                const Atom* a = mol.atom(ids[i]);
                held.push_back(i);
                heldAt.push_back({a->x, a->y});
            }
        if (!held.empty()) fitToHeld(*targets, held, heldAt);
    }
    bool moved = false;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Locked atoms keep their exact positions even where the fitted polygon passes slightly
        // off them.
        if (locked.count(ids[i])) continue;
        // No null check is needed, since ringTargets already returned none for any id without an
        // atom.
        Atom* a = mol.atom(ids[i]);
        const Point& t = (*targets)[i];
        moved = moved || a->x != t.x || a->y != t.y;
        a->x = t.x;
        a->y = t.y;
    }
    return moved;
}

bool regularizeAround(Mol& mol, const EditSettings& s, int a, int b) {
    if (!s.snapOn) return false;
    std::optional<Ring> ring;
    {
        MolGraph g(mol);
        ring = shortestCycle(g, a, b);
    }
    // A shortest cycle of eight or more atoms is left as drawn here, even though regularize
    // accepts up to kMaxRegRing.
    if (!ring || ring->size() > 7) return false;
    // Atoms of a 3D component keep the component's own geometry.
    for (const auto& c : mol.components3d)
        for (int id : c.atomIds)
            if (std::find(ring->begin(), ring->end(), id) != ring->end()) return false;
    return regularize(mol, *ring, true, s.ringBondLen);
}

bool regularizeRingsAt(Mol& mol, double ringBondLen, int id) {
    return regularizeRingsAt(mol, ringBondLen, std::vector<int>{id});
}

bool regularizeRingsAt(Mol& mol, double ringBondLen, const std::vector<int>& ids) {
    std::vector<std::vector<Ring>> ringsAt;
    {
        MolGraph g(mol);
        CycleFinder finder(g);
        for (int id : ids) {
            std::vector<Ring>& rings = ringsAt.emplace_back();
            const int pos = g.indexOf(id);
            if (pos < 0) continue;
            std::set<std::string> seen;
            // Each bond from the atom gives the shortest cycle through it. Two ring neighbours in
            // a lone ring yield the same cycle, and ringKey drops the repeat.
            for (const auto& n : g.neighbors(pos)) {
                auto r = finder.shortestCycle(id, g.idAt(n.atom), kMaxRegRing);
                if (!r || r->size() < 3) continue;
                if (seen.insert(ringKey(*r)).second) rings.push_back(std::move(*r));
            }
        }
    }
    bool moved = false;
    for (const auto& rings : ringsAt)
        for (const auto& r : rings)
            moved = regularize(mol, r, false, ringBondLen) || moved;
    return moved;
}

void relaxRings(Mol& mol, const std::vector<Ring>& cycles, const AtomScope& inScope,
                double ringBondLen) {
    struct Edge {
        int a, b;
        double want;
    };
    std::vector<Edge> edges;
    std::unordered_set<std::uint64_t> seenEdges;
    for (const auto& r : cycles)
        for (std::size_t i = 0; i < r.size(); ++i) {
            const int a = r[i], b = r[(i + 1) % r.size()];
            if (!seenEdges.insert(edgeKey(a, b)).second) continue;
            const Atom* pa = mol.atom(a);
            const Atom* pb = mol.atom(b);
            if (!pa || !pb) continue;
            const double len = std::hypot(pb->x - pa->x, pb->y - pa->y);
            // An edge longer than 1.12 times ringBondLen keeps its length; anything shorter aims
            // at ringBondLen. With ringBondLen 1, an edge of 1.5 stays 1.5 and one of 1.1 aims at
            // 1. Edges shared by fused rings are recorded once.
            edges.push_back({a, b, len > 1.12 * ringBondLen ? len : ringBondLen});
        }

    // Eight rounds. In each, every in-scope ring atom first goes to the mean of its rings' polygon
    // targets, recomputed from the current positions, and then edge lengths are corrected.
    for (int iter = 0; iter < 8; ++iter) {
        std::unordered_map<int, Point> sum;
        std::unordered_map<int, int> count;
        for (const auto& r : cycles) {
            auto targets = ringTargets(mol, r, ringBondLen);
            // Rings that ringTargets rejects add nothing to the averages, though their edges are
            // still corrected below.
            if (!targets) continue;
            for (std::size_t i = 0; i < r.size(); ++i) {
                Point& s = sum[r[i]];
                s.x += (*targets)[i].x;
                s.y += (*targets)[i].y;
                ++count[r[i]];
            }
        }
        for (auto& a : mol.atoms) {
            auto it = count.find(a.id);
            // Out-of-scope atoms stay put but still shape their rings' targets, so the moved part
            // fits onto them.
            if (it == count.end() || !allowed(inScope, a.id)) continue;
            const Point& s = sum[a.id];
            a.x = s.x / it->second;
            a.y = s.y / it->second;
        }
        // Edges are corrected one after another, each seeing the previous result. With len 1.2 and
        // want 1, corr = 1/6, and two movable ends each move 0.1 inward, leaving exactly 1.
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& e : edges) {
                Atom* pa = mol.atom(e.a);
                Atom* pb = mol.atom(e.b);
                const bool ma = allowed(inScope, e.a), mb = allowed(inScope, e.b);
                if (!ma && !mb) continue;
                const double dx = pb->x - pa->x, dy = pb->y - pa->y;
                const double len = std::hypot(dx, dy);
                if (len <= 0) continue;
                const double corr = (len - e.want) / len;
                if (ma && mb) {
                    pa->x += dx * corr / 2;
                    pa->y += dy * corr / 2;
                    pb->x -= dx * corr / 2;
                    pb->y -= dy * corr / 2;
                } else if (ma) {
                    pa->x += dx * corr;
                    pa->y += dy * corr;
                } else {
                    pb->x -= dx * corr;
                    pb->y -= dy * corr;
                }
            }
    }
}

double tidyAngleFor(const PlacementContext& ctx, int u, const std::vector<double>& fixedAngles,
                    double currentAngle) {
    const double step = 30 * kDeg;
    // With nothing fixed, the current direction is rounded to a multiple of 30 degrees through
    // roundHalfUp.
    if (fixedAngles.empty()) return roundHalfUp(currentAngle / step) * step;
    if (fixedAngles.size() == 1) {
        const double b = fixedAngles[0];
        // With one fixed bond, the choice is 120 degrees to either side of it, whichever is
        // nearer. With the fixed bond at 0 and the bond at 100 degrees, up is 20 off and down 140
        // off, so up wins.
        const double up = b + 120 * kDeg, down = b - 120 * kDeg;
        const double du = std::abs(angDiff(up, currentAngle));
        const double dd = std::abs(angDiff(down, currentAngle));
        if (std::abs(du - dd) > 0.01) return du < dd ? up : down;
        // Differences within 0.01 radians count as a tie; the side openSpaceScore rates higher
        // wins, and up wins on equal scores.
        return openSpaceScore(ctx, u, down) > openSpaceScore(ctx, u, up) ? down : up;
    }
    std::vector<double> angs;
    angs.reserve(fixedAngles.size());
    for (double a : fixedAngles)
        angs.push_back(std::atan2(std::sin(a), std::cos(a)));
    std::sort(angs.begin(), angs.end());
    double bestGap = -1, bestMid = 0;
    // With two or more fixed, the result is the midpoint of the widest gap, including the wrap
    // from the last angle to the first plus 2π, and the current direction is ignored. Fixed at 0
    // and 120 degrees, the gaps are 120 and 240, giving 240 degrees.
    for (std::size_t i = 0; i < angs.size(); ++i) {
        const double next = i + 1 < angs.size() ? angs[i + 1] : angs[0] + 2 * kPi;
        const double gap = next - angs[i];
        if (gap > bestGap) {
            bestGap = gap;
            bestMid = angs[i] + gap / 2;
        }
    }
    return bestMid;
}

void tidyChains(Mol& mol, const EditSettings& s, const std::vector<Ring>& cycles,
                const AtomScope& inScope) {
    const MolGraph g(mol);
    const PlacementContext ctx{mol, g, s, ViewTransform{}};
    const int n = g.atomCount();
    const auto ringEdges = ringEdgeSet(cycles);
    // ringAtom and scope are indexed by graph position, not by atom id.
    std::vector<bool> ringAtom(static_cast<std::size_t>(n), false);
    for (const auto& r : cycles)
        for (int id : r)
            if (int p = g.indexOf(id); p >= 0) ringAtom[static_cast<std::size_t>(p)] = true;
    std::vector<bool> scope(static_cast<std::size_t>(n));
    for (int p = 0; p < n; ++p)
        scope[static_cast<std::size_t>(p)] = allowed(inScope, g.idAt(p));
    // Returns whatever operator[] returns, so at(v, p) = true writes into the vector.
    auto at = [](auto& v, int p) -> decltype(auto) { return v[static_cast<std::size_t>(p)]; };
    auto isRingEdge = [&](int p, int q) { return ringEdges.count(edgeKey(g.idAt(p), g.idAt(q))); };

    // In-scope atoms in ascending id order.
    std::vector<int> byId;
    for (int p = 0; p < n; ++p)
        if (at(scope, p)) byId.push_back(p);
    std::sort(byId.begin(), byId.end(), [&](int x, int y) { return g.idAt(x) < g.idAt(y); });

    std::vector<bool> reached(static_cast<std::size_t>(n), false);
    std::vector<int> queue;
    auto root = [&](int p) {
        if (at(reached, p)) return;
        at(reached, p) = true;
        queue.push_back(p);
    };
    // Roots are settled and never move. They are in-scope atoms bonded outside scope, then
    // junctions between rings, then every ring atom.
    for (int p : byId)
        for (const auto& nb : g.neighbors(p))
            if (!at(scope, nb.atom)) {
                root(p);
                break;
            }
    // A junction between ring systems is already a compromise; keep it where it is.
    for (int p : byId) {
        if (at(ringAtom, p)) continue;
        int ringNeighbours = 0;
        for (const auto& nb : g.neighbors(p))
            ringNeighbours += at(ringAtom, nb.atom) ? 1 : 0;
        if (ringNeighbours >= 2) root(p);
    }
    for (int p : byId)
        if (at(ringAtom, p)) root(p);
    {
        // Any connected in-scope group still without a root, such as a lone chain, gets its
        // smallest-id atom as a root, so the walk reaches it.
        std::vector<bool> grouped(static_cast<std::size_t>(n), false);
        for (int start : byId) {
            if (at(grouped, start)) continue;
            std::vector<int> group{start};
            at(grouped, start) = true;
            bool hasRoot = false;
            for (std::size_t h = 0; h < group.size(); ++h) {
                hasRoot = hasRoot || at(reached, group[h]);
                for (const auto& nb : g.neighbors(group[h]))
                    if (at(scope, nb.atom) && !at(grouped, nb.atom)) {
                        at(grouped, nb.atom) = true;
                        group.push_back(nb.atom);
                    }
            }
            if (!hasRoot) root(start); // byId order: the first is the smallest id
        }
    }

    // Graph position p indexes mol.atoms directly, so dirTo sees positions as already shifted
    // during this walk.
    auto pos = [&](int p) -> Atom& { return mol.atoms[static_cast<std::size_t>(p)]; };
    auto dirTo = [&](int from, int to) {
        return std::atan2(pos(to).y - pos(from).y, pos(to).x - pos(from).x);
    };
    std::vector<int> walk;
    // stamp marks atoms visited by the current branch walk; bumping round gives a fresh mark for
    // each child without clearing the vector.
    std::vector<std::uint32_t> stamp(static_cast<std::size_t>(n), 0);
    std::uint32_t round = 0;
    // Breadth-first from the roots: each atom places its unsettled children relative to itself,
    // then queues them.
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int u = queue[head];
        std::vector<int> children;
        std::vector<double> fixed;
        for (const auto& nb : g.neighbors(u)) {
            // Bonds to out-of-scope or settled atoms are constraints: their directions go into
            // fixed, and those atoms are not moved.
            if (!at(scope, nb.atom) || at(reached, nb.atom)) {
                fixed.push_back(dirTo(u, nb.atom));
                continue;
            }
            if (isRingEdge(u, nb.atom)) continue;
            if (std::find(children.begin(), children.end(), nb.atom) == children.end())
                children.push_back(nb.atom);
        }
        std::vector<std::pair<double, int>> sorted;
        for (int v : children)
            sorted.emplace_back(dirTo(u, v), v);
        // Children are placed in order of their current direction, with ties kept in neighbour
        // order. Each chosen angle joins fixed, so later siblings spread around it.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& [current, v] : sorted) {
            if (at(reached, v)) continue; // reached through a sibling's branch meanwhile
            const double ang = tidyAngleFor(ctx, g.idAt(u), fixed, dirTo(u, v));
            fixed.push_back(ang);
            // From u at (0, 0), with bondLen 1 and 30 degrees, the target is about (0.866, 0.5).
            const double tx = pos(u).x + s.bondLen * std::cos(ang);
            const double ty = pos(u).y + s.bondLen * std::sin(ang);
            const double dx = tx - pos(v).x, dy = ty - pos(v).y;
            at(reached, v) = true;
            // The branch beyond v travels with it.
            ++round;
            // The walk starts at v with u stamped, so it never crosses back through u. It stops at
            // settled and out-of-scope atoms and moves every atom it reaches by the same dx, dy.
            walk.assign(1, v);
            at(stamp, v) = round;
            at(stamp, u) = round;
            for (std::size_t h = 0; h < walk.size(); ++h) {
                const int w = walk[h];
                pos(w).x += dx;
                pos(w).y += dy;
                for (const auto& nb : g.neighbors(w)) {
                    if (at(stamp, nb.atom) == round || at(reached, nb.atom) || !at(scope, nb.atom))
                        continue;
                    at(stamp, nb.atom) = round;
                    walk.push_back(nb.atom);
                }
            }
            queue.push_back(v);
        }
    }
}

bool tidyStructure(Mol& mol, const Selection& sel, const EditSettings& s) {
    if (mol.atoms.empty()) return false;
    // Only selected ids that exist in the Mol count; if none do, nothing changes and false is
    // returned.
    const bool partial = !sel.atoms.empty();
    std::unordered_set<int> scopeIds;
    if (partial) {
        for (const auto& a : mol.atoms)
            if (sel.atoms.count(a.id)) scopeIds.insert(a.id);
        if (scopeIds.empty()) return false;
    }
    AtomScope inScope;
    if (partial) inScope = [&](int id) { return scopeIds.count(id) > 0; };

    std::vector<Ring> cycles;
    std::map<int, Point> remembered; // in-scope atoms attached to the rest, where they were
    {
        const MolGraph g(mol);
        CycleFinder finder(g);
        std::set<std::string> seen;
        // Finds rings of up to seven atoms through every in-scope bond, keeping each once and only
        // if all its atoms are in scope. Saves the positions of in-scope atoms bonded outside
        // scope before anything moves.
        for (int p = 0; p < g.atomCount(); ++p) {
            const int id = g.idAt(p);
            if (!allowed(inScope, id)) continue;
            for (const auto& nb : g.neighbors(p)) {
                const int other = g.idAt(nb.atom);
                if (!allowed(inScope, other)) {
                    remembered[id] = {g.atomAt(p).x, g.atomAt(p).y};
                    continue;
                }
                auto ring = finder.shortestCycle(id, other, 7);
                if (!ring || ring->size() < 3) continue;
                bool inside = true;
                for (int r : *ring)
                    inside = inside && allowed(inScope, r);
                if (inside && seen.insert(ringKey(*ring)).second) cycles.push_back(*ring);
            }
        }
    }

    // tidyChains builds its own graph from the relaxed Mol and treats every ring atom as a fixed
    // root.
    relaxRings(mol, cycles, inScope, s.ringBondLen);
    tidyChains(mol, s, cycles, inScope);

    // tidyChains never moves atoms bonded outside scope, so a remembered atom's drift comes from
    // relaxRings. Each connected selected group shifts by the mean drift: (1, 0) now at (1.2, 0)
    // and (0, 1) now at (0, 1.2) give (-0.1, -0.1). Groups with no such atom stay.
    if (partial && !remembered.empty()) {
        // Each selected group that hangs on the rest goes back to where it was attached.
        const MolGraph g(mol);
        std::unordered_set<int> done;
        for (int id : scopeIds) {
            if (done.count(id)) continue;
            std::vector<int> group{id};
            done.insert(id);
            for (std::size_t h = 0; h < group.size(); ++h)
                for (const auto& nb : g.neighbors(g.indexOf(group[h]))) {
                    const int other = g.idAt(nb.atom);
                    if (scopeIds.count(other) && done.insert(other).second) group.push_back(other);
                }
            double dx = 0, dy = 0;
            int k = 0;
            for (int gid : group) {
                auto it = remembered.find(gid);
                if (it == remembered.end()) continue;
                const Atom* a = mol.atom(gid);
                dx += it->second.x - a->x;
                dy += it->second.y - a->y;
                ++k;
            }
            if (k == 0) continue;
            for (int gid : group) {
                Atom* a = mol.atom(gid);
                a->x += dx / k;
                a->y += dy / k;
            }
        }
    }

    // Marks that were never placed by hand follow the new open direction (screen angles).
    const MolGraph g(mol);
    PlacementContext ctx{mol, g, s, ViewTransform{}};
    // All aims are computed before any is written, so each suggestion sees the marks as they were
    // before this loop.
    std::vector<std::pair<int, double>> aims;
    for (const auto& a : mol.atoms) {
        if (!allowed(inScope, a.id)) continue;
        const bool radAuto = a.isRadical() && !a.radAngle;
        const bool lpAuto = a.lonePairs() > 0 && !a.lpAngle;
        if (radAuto || lpAuto) aims.emplace_back(a.id, -suggestAngle(ctx, a.id));
    }
    for (const auto& [id, ang] : aims) {
        Atom* a = mol.atom(id);
        // An atom with both a radical and lone pairs gets the same angle for both marks.
        if (a->isRadical() && !a->radAngle) a->radAngle = ang;
        if (a->lonePairs() > 0 && !a->lpAngle) a->lpAngle = ang;
    }
    return true;
}

} // namespace bondscape
