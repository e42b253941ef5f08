/*
 * Merges atoms from different connected structures that lie within a merge radius of one another.
 * mergePairs finds qualifying pairs with a spatial grid and weldAngleOk. weld then groups those
 * pairs with a union-find, rewrites one kept atom per group and drops the rest. It then remaps
 * every id reference (bonds, arrows, brackets, fills, 3D components, ring keys, selection) before
 * regularizing rings and repairing the Kekulé pattern. weldCandidates runs the same pair search
 * without changing the document, and tuning values come from a JSON record clamped to the ranges
 * in kKeys.
 */
#include "engine/geometry/weld.h"

#include "engine/geometry/aromaticity.h"
#include "engine/geometry/cleanup.h"
#include "engine/geometry/kekule.h"
#include "engine/geometry/rings.h"
#include "engine/model/numeric.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace bondscape {
namespace {

// Links a JSON key to a WeldTuning member through a pointer-to-member, together with the clamp
// range lo..hi for incoming values.
struct TuningKey {
    const char* key;
    double WeldTuning::*field;
    double lo, hi;
};
// defaultWeldDbg and weldTuningFrom both walk this table, so a row added here is reported and read
// back in both directions.
constexpr TuningKey kKeys[] = {
    {"mergeRadius", &WeldTuning::mergeRadius, 0.1, 1.5},
    {"snapRadius", &WeldTuning::snapRadius, 0.1, 1.5},
    {"minAngleGap", &WeldTuning::minAngleGap, 5, 90},
    {"angleDedupTol", &WeldTuning::angleDedupTol, 1, 30},
};

// Sets of atom positions. find uses path halving, and unite links the larger root under the
// smaller, so every root is the smallest position in its set.
class UnionFind {
public:
    explicit UnionFind(int n) : parent_(static_cast<std::size_t>(n)) {
        for (int i = 0; i < n; ++i)
            parent_[static_cast<std::size_t>(i)] = i;
    }
    int find(int x) {
        while (parent_[static_cast<std::size_t>(x)] != x) {
            int& p = parent_[static_cast<std::size_t>(x)];
            // Each step points x at its grandparent, halving the path for later finds.
            p = parent_[static_cast<std::size_t>(p)];
            x = p;
        }
        return x;
    }
    bool unite(int a, int b) {
        a = find(a);
        b = find(b);
        if (a == b) return false;
        parent_[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
        return true;
    }

private:
    std::vector<int> parent_;
};

// Structure (connected component) of every atom position.
std::vector<int> structureOf(const MolGraph& g) {
    UnionFind uf(g.atomCount());
    for (int b = 0; b < g.bondCount(); ++b)
        if (g.endA(b) >= 0) uf.unite(g.endA(b), g.endB(b));
    std::vector<int> out(static_cast<std::size_t>(g.atomCount()));
    for (int p = 0; p < g.atomCount(); ++p)
        out[static_cast<std::size_t>(p)] = uf.find(p);
    return out;
}

// Pairs of atom positions (first before second in document order) that the weld merges,
// in document order. A grid of merge-radius cells keeps this linear on large sheets.
std::vector<std::pair<int, int>> mergePairs(const MolGraph& g, const EditSettings& s,
                                            const WeldTuning& t) {
    std::vector<std::pair<int, int>> pairs;
    // The radius is measured in bond lengths: mergeRadius 0.5 with bondLen 40 gives 20. A zero,
    // negative, NaN or infinite radius yields no pairs, which also keeps cellOf from dividing by
    // zero.
    const double r = t.mergeRadius * s.bondLen;
    if (!(r > 0) || !std::isfinite(r)) return pairs;
    const std::vector<int> structure = structureOf(g);
    // Cells are r wide, so any atom closer than r to p lies in p's cell or in one of its eight
    // neighbours.
    auto cellOf = [&](double v) { return static_cast<long long>(std::floor(v / r)); };
    // Different cells can hash to the same key. That only adds extra candidates, which the
    // distance test rejects and unique removes.
    auto cellKey = [](long long cx, long long cy) {
        return static_cast<std::uint64_t>(cx * 73856093LL) ^
               static_cast<std::uint64_t>(cy * 19349663LL);
    };
    std::unordered_map<std::uint64_t, std::vector<int>> grid;
    for (int p = 0; p < g.atomCount(); ++p) {
        const Atom& a = g.atomAt(p);
        // Atoms with non-finite coordinates are left out of the grid and never merge.
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) continue;
        grid[cellKey(cellOf(a.x), cellOf(a.y))].push_back(p);
    }
    std::vector<int> near;
    for (int p = 0; p < g.atomCount(); ++p) {
        const Atom& a = g.atomAt(p);
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) continue;
        const long long cx = cellOf(a.x), cy = cellOf(a.y);
        near.clear();
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy) {
                auto it = grid.find(cellKey(cx + dx, cy + dy));
                if (it == grid.end()) continue;
                for (int q : it->second)
                    if (q > p) near.push_back(q);
            }
        // Sorting puts pairs in document order, and unique drops repeats that come from colliding
        // cell keys.
        std::sort(near.begin(), near.end());
        near.erase(std::unique(near.begin(), near.end()), near.end());
        for (int q : near) {
            // Atoms already in the same structure are never welded, however close they are.
            if (structure[static_cast<std::size_t>(p)] == structure[static_cast<std::size_t>(q)])
                continue;
            const Atom& b = g.atomAt(q);
            // The distance must be strictly below r.
            if (std::hypot(b.x - a.x, b.y - a.y) >= r) continue;
            if (g.bondBetween(p, q) >= 0) continue;
            if (!weldAngleOk(g, a.id, b.id, t)) continue;
            pairs.emplace_back(p, q);
        }
    }
    return pairs;
}

// Each mark group (charge, lone pairs, radical) is copied with its placement fields only when the
// source has that mark; otherwise the target keeps its own.
void copyMarks(Atom& to, const Atom& from) {
    if (from.q != 0) {
        to.q = from.q;
        to.qAngle = from.qAngle;
        to.qScale = from.qScale;
        to.qSpacing = from.qSpacing;
        to.qCircled = from.qCircled;
    }
    if (from.lonePairs() > 0) {
        to.lp = from.lp;
        to.lpAngle = from.lpAngle;
    }
    if (from.isRadical()) {
        to.rad = from.rad;
        to.radAngle = from.radAngle;
        to.radScale = from.radScale;
        to.radSpacing = from.radSpacing;
    }
}

// Replaces each id with its representative and keeps only the first occurrence of each result, in
// order: {3, 5, 7} with 5→3 becomes {3, 7}.
void mapIdList(std::vector<int>& ids, const std::unordered_map<int, int>& rep) {
    std::vector<int> out;
    std::unordered_set<int> seen;
    for (int id : ids) {
        auto it = rep.find(id);
        const int m = it == rep.end() ? id : it->second;
        if (seen.insert(m).second) out.push_back(m);
    }
    ids = std::move(out);
}

} // namespace

// Reports the default-constructed WeldTuning values under their JSON keys.
Json defaultWeldDbg() {
    const WeldTuning t;
    Json r = Json::object();
    for (const auto& k : kKeys)
        r[k.key] = t.*(k.field);
    return r;
}

// Non-numbers, non-finite numbers and unknown keys give nullopt. A known key's value is clamped to
// its range, so snapRadius 3 becomes 1.5.
std::optional<double> weldDbgValue(const std::string& key, const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double v = value.get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    for (const auto& k : kKeys)
        if (key == k.key) return std::clamp(v, k.lo, k.hi);
    return std::nullopt;
}

// Starts from the defaults and overrides only the keys that are present and valid. A record that
// is not an object leaves every default in place.
WeldTuning weldTuningFrom(const Json& record) {
    WeldTuning t;
    if (!record.is_object()) return t;
    for (const auto& k : kKeys)
        if (auto it = record.find(k.key); it != record.end())
            if (auto v = weldDbgValue(k.key, *it)) t.*(k.field) = *v;
    return t;
}

// Collects the directions of the other neighbours of a and b, seen from the midpoint of the pair,
// and requires the smallest gap between them, including the wrap from last to first, to reach
// minAngleGap. For example, directions −170, 0, 90 and 175 leave a wrap gap of 15, which fails
// when minAngleGap is 30. Unknown ids and fewer than two distinct directions pass. aAt lets a
// caller test a at a position other than its stored one.
bool weldAngleOk(const MolGraph& g, int a, int b, const WeldTuning& t, std::optional<Point> aAt) {
    const int pa = g.indexOf(a), pb = g.indexOf(b);
    if (pa < 0 || pb < 0) return true;
    const Point A = aAt ? *aAt : Point{g.atomAt(pa).x, g.atomAt(pa).y};
    const Atom& B = g.atomAt(pb);
    const double mx = (A.x + B.x) / 2, my = (A.y + B.y) / 2;
    std::vector<double> dirs;
    for (int p : {pa, pb})
        for (const auto& nb : g.neighbors(p)) {
            if (nb.atom == pa || nb.atom == pb) continue;
            const Atom& n = g.atomAt(nb.atom);
            dirs.push_back(toDegrees(std::atan2(n.y - my, n.x - mx)));
        }
    if (dirs.size() < 2) return true;
    std::sort(dirs.begin(), dirs.end());
    std::vector<double> kept{dirs[0]};
    for (std::size_t i = 1; i < dirs.size(); ++i)
        if (dirs[i] - dirs[i - 1] >= t.angleDedupTol) kept.push_back(dirs[i]);
    if (kept.size() < 2) return true;
    double smallest = kept.front() + 360 - kept.back();
    for (std::size_t i = 1; i < kept.size(); ++i)
        smallest = std::min(smallest, kept[i] - kept[i - 1]);
    return smallest >= t.minAngleGap;
}

// Returns nullopt when welding is off or no pair qualifies. Otherwise it gives the midpoint of the
// first pair in document order, the sorted distinct ids of every atom in any pair, and the number
// of pairs, which can exceed the number of merges when one atom pairs with several others.
std::optional<WeldCandidates> weldCandidates(const Mol& mol, const EditSettings& s,
                                             const WeldTuning& t) {
    if (!s.weldOn) return std::nullopt;
    const MolGraph g(mol);
    const auto pairs = mergePairs(g, s, t);
    if (pairs.empty()) return std::nullopt;
    WeldCandidates c;
    const Atom& a = g.atomAt(pairs[0].first);
    const Atom& b = g.atomAt(pairs[0].second);
    c.x = (a.x + b.x) / 2;
    c.y = (a.y + b.y) / 2;
    std::unordered_set<int> seen;
    for (const auto& [p, q] : pairs)
        for (int x : {p, q})
            if (seen.insert(g.idAt(x)).second) c.ids.push_back(g.idAt(x));
    std::sort(c.ids.begin(), c.ids.end());
    c.count = static_cast<int>(pairs.size());
    return c;
}

bool weld(Mol& mol, const EditSettings& s, const WeldTuning& t, Selection* sel) {
    if (!s.weldOn) return false;
    std::unordered_map<int, int> rep;     // merged-away or kept atom id -> representative id
    std::vector<std::vector<int>> groups; // atom positions per group, in document order
    {
        // g indexes positions in mol.atoms. This block ends before atoms are erased and positions
        // shift, and writing the merged atom in place at keep leaves those positions unchanged.
        const MolGraph g(mol);
        const auto pairs = mergePairs(g, s, t);
        if (pairs.empty()) return false;
        UnionFind uf(g.atomCount());
        for (const auto& [p, q] : pairs)
            uf.unite(p, q);
        // Only atoms that appear in some pair form groups. Scanning positions in order makes each
        // group's members ascend by position.
        std::vector<bool> involved(static_cast<std::size_t>(g.atomCount()), false);
        for (const auto& [p, q] : pairs)
            involved[static_cast<std::size_t>(p)] = involved[static_cast<std::size_t>(q)] = true;
        std::unordered_map<int, std::size_t> groupOf;
        for (int p = 0; p < g.atomCount(); ++p) {
            if (!involved[static_cast<std::size_t>(p)]) continue;
            auto [it, fresh] = groupOf.emplace(uf.find(p), groups.size());
            if (fresh) groups.emplace_back();
            groups[it->second].push_back(p);
        }

        for (const auto& grp : groups) {
            // The member with the smallest id keeps its id and its record, and every other member
            // maps to it.
            int keep = grp[0];
            for (int p : grp)
                if (g.idAt(p) < g.idAt(keep)) keep = p;
            // Snapped: the member with the most bonds stays on the bond grid; else the mean.
            Point at;
            if (s.snapOn) {
                int best = grp[0];
                // Ties go to the earliest position.
                for (int p : grp)
                    if (g.neighbors(p).size() > g.neighbors(best).size()) best = p;
                at = {g.atomAt(best).x, g.atomAt(best).y};
            } else {
                for (int p : grp) {
                    at.x += g.atomAt(p).x / static_cast<double>(grp.size());
                    at.y += g.atomAt(p).y / static_cast<double>(grp.size());
                }
            }
            Atom merged = g.atomAt(keep);
            merged.x = at.x;
            merged.y = at.y;
            // When the kept atom is carbon, the first non-carbon member in document order supplies
            // its element and marks. A kept heteroatom is never replaced.
            if (merged.el == "C")
                for (int p : grp) {
                    const Atom& other = g.atomAt(p);
                    if (other.el == "C") continue;
                    // A heteroatom is never lost, and neither are its charge and marks.
                    merged.el = other.el;
                    copyMarks(merged, other);
                    break;
                }
            mol.atoms[static_cast<std::size_t>(keep)] = std::move(merged);
            for (int p : grp)
                rep[g.idAt(p)] = g.idAt(keep);
        }
    }
    auto mapId = [&](int id) {
        auto it = rep.find(id);
        return it == rep.end() ? id : it->second;
    };
    auto mergedAway = [&](int id) {
        auto it = rep.find(id);
        return it != rep.end() && it->second != id;
    };

    // Atoms that were merged away are removed, and the survivors end up ordered by id.
    std::erase_if(mol.atoms, [&](const Atom& a) { return mergedAway(a.id); });
    std::stable_sort(mol.atoms.begin(), mol.atoms.end(),
                     [](const Atom& x, const Atom& y) { return x.id < y.id; });

    std::vector<Bond> bonds;
    bonds.reserve(mol.bonds.size());
    // Bonds are keyed by their unordered end pair. A bond whose two ends merged into one atom is
    // dropped. Later duplicates fold into the first: the higher order wins, and stereo with
    // boldPart is taken only if the kept bond has none.
    std::unordered_map<std::uint64_t, std::size_t> byPair;
    for (auto& b : mol.bonds) {
        b.a = mapId(b.a);
        b.b = mapId(b.b);
        if (b.a == b.b) continue;
        const auto lo = static_cast<std::uint32_t>(std::min(b.a, b.b));
        const auto hi = static_cast<std::uint32_t>(std::max(b.a, b.b));
        const std::uint64_t key = (static_cast<std::uint64_t>(lo) << 32) | hi;
        auto [it, fresh] = byPair.emplace(key, bonds.size());
        if (fresh) {
            bonds.push_back(std::move(b));
            continue;
        }
        Bond& kept = bonds[it->second];
        kept.order = std::max(kept.order, b.order);
        if (!kept.stereo && b.stereo) {
            kept.stereo = b.stereo;
            kept.boldPart = b.boldPart;
        }
    }
    mol.bonds = std::move(bonds);

    for (auto& arrow : mol.arrows)
        for (Anchor* end : {&arrow.from, &arrow.to}) {
            // Arrow ends on an atom, charge or lone pair follow their atom, and bond ends remap
            // both of their atoms.
            if (end->kind == "atom" || end->kind == "charge" || end->kind == "lp")
                end->id = mapId(end->id);
            else if (end->kind == "bond") {
                end->a = mapId(end->a);
                end->b = mapId(end->b);
            }
        }
    for (auto& br : mol.brackets)
        if (br.atomIds) mapIdList(*br.atomIds, rep);
    for (auto& f : mol.fills)
        if (f.ids) mapIdList(*f.ids, rep);
    for (auto& c : mol.components3d)
        mapIdList(c.atomIds, rep);
    // 3D components left with no atoms are removed.
    std::erase_if(mol.components3d, [](const Component3D& c) { return c.atomIds.empty(); });
    mapIdList(mol.analysisOrder, rep);
    // A ring key is rewritten only if its atoms stay distinct after remapping; a ring that
    // collapsed keeps its old key. Keys that now coincide are deduplicated below.
    for (auto& key : mol.aromCircleRings) {
        std::vector<int> ids = parseRingKey(key);
        if (ids.empty()) continue;
        const std::size_t n = ids.size();
        mapIdList(ids, rep);
        if (ids.size() == n) key = ringKey(ids);
    }
    std::vector<std::string> keys;
    for (const auto& key : mol.aromCircleRings)
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    mol.aromCircleRings = std::move(keys);

    if (sel) {
        if (sel->atom) sel->atom = mapId(*sel->atom);
        if (sel->charge) sel->charge = mapId(*sel->charge);
        if (sel->radical) sel->radical = mapId(*sel->radical);
        if (sel->lonePair) sel->lonePair->atom = mapId(sel->lonePair->atom);
        if (sel->bond) {
            sel->bond->a = mapId(sel->bond->a);
            sel->bond->b = mapId(sel->bond->b);
            // A selected bond whose ends merged no longer exists, so the selection of it is
            // cleared.
            if (sel->bond->a == sel->bond->b) sel->bond.reset();
        }
    }

    // Representatives are the ids mapped to themselves. They are sorted so rings are regularized
    // around the merged atoms in a fixed order once every id is remapped.
    std::vector<int> reps;
    for (const auto& [id, r] : rep)
        if (id == r) reps.push_back(r);
    std::sort(reps.begin(), reps.end());
    regularizeRingsAt(mol, s.ringBondLen, reps);
    dropStaleAromCircleRings(mol);
    repairKekule(mol);
    return true;
}

bool weldAfterMove(Mol& mol, const EditSettings& s, const WeldTuning& t, Selection& sel) {
    // Nothing changes when no weld applies. After welding, selected atom ids that were merged away
    // are dropped from the selection.
    if (!weldCandidates(mol, s, t)) return false;
    if (!weld(mol, s, t, &sel)) return false;
    std::unordered_set<int> alive;
    for (const auto& a : mol.atoms)
        alive.insert(a.id);
    std::erase_if(sel.atoms, [&](int id) { return !alive.count(id); });
    return true;
}

} // namespace bondscape
