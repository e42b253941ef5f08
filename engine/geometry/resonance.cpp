/*
 * Builds a resonance form of a selected fragment as a shifted copy with a resonance arrow.
 * resonanceChoice picks the atom ids. buildResonanceForm collects their ring bonds of order 1 or
 * 2. It then either moves a radical across an adjacent double bond or, when no radical can move,
 * asks otherMatching for a different perfect pairing of the double-bond atoms, found with
 * GraphMatching. It rewrites bond orders only in the copy; the original sheet is only read.
 */
#include "engine/geometry/resonance.h"

#include "engine/model/arrow_kind.h"
#include "engine/chemistry/mol_graph.h"
#include "engine/geometry/matching.h"
#include "engine/geometry/placement.h"
#include "engine/geometry/rings.h"

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_set>

namespace bondscape {

std::vector<int> resonanceChoice(const Mol& mol, const Selection& sel) {
    // An explicit atom selection wins and keeps sheet order. Otherwise the whole fragment of the
    // selected atom, or of the selected bond's first atom, is used.
    if (!sel.atoms.empty()) {
        std::vector<int> out;
        for (const auto& a : mol.atoms)
            if (sel.atoms.count(a.id)) out.push_back(a.id);
        return out;
    }
    const MolGraph g(mol);
    if (sel.atom) return fragmentOf(g, *sel.atom);
    if (sel.bond) return fragmentOf(g, sel.bond->a);
    return {};
}

namespace {

struct RadicalMove {
    // rank 0 sorts first and marks a donor bond whose preferred pi cycle has six atoms.
    int rank;
    int radical; // atom id
    int target;  // atom id
    int link;    // bond position: radical - neighbour, becomes double
    int donor;   // bond position: neighbour = target, becomes single
};

// Another perfect pairing of the pi atoms over the candidate bonds: the one a search finds
// that always branches on the open atom with the fewest options and tries bonds that are not
// double now before those that are. Every branch is tested for completability first, so the
// search never backtracks.
std::optional<std::vector<int>> otherMatching(const Mol& mol, const MolGraph& g,
                                              const std::vector<int>& candidates) {
    // Only ends of current double candidates become pi atoms. A candidate with an end outside them
    // is left out of the matching below.
    std::vector<int> piAtoms; // graph positions, in order of first appearance
    std::vector<int> slot(static_cast<std::size_t>(g.atomCount()), -1);
    int doubles = 0;
    for (int b : candidates) {
        if (mol.bonds[static_cast<std::size_t>(b)].order != 2) continue;
        ++doubles;
        for (int p : {g.endA(b), g.endB(b)})
            if (slot[static_cast<std::size_t>(p)] < 0) {
                slot[static_cast<std::size_t>(p)] = static_cast<int>(piAtoms.size());
                piAtoms.push_back(p);
            }
    }
    const int n = static_cast<int>(piAtoms.size());
    // Fewer than two doubles or an odd atom count cannot give a different pairing.
    if (doubles < 2 || n % 2 != 0) return std::nullopt;
    GraphMatching m(n);
    std::vector<std::pair<int, int>> seed;
    for (int b : candidates) {
        const int u = slot[static_cast<std::size_t>(g.endA(b))];
        const int v = slot[static_cast<std::size_t>(g.endB(b))];
        if (u < 0 || v < 0) continue;
        m.addEdge(u, v, b);
        if (mol.bonds[static_cast<std::size_t>(b)].order == 2) seed.emplace_back(u, v);
    }
    // Seeding with the current doubles starts maximize from them. If no perfect pairing exists,
    // there is no form.
    m.maximize(seed);
    if (!m.perfect()) return std::nullopt;
    // When the doubles share atoms they are no pairing, and any pairing found is new.
    bool differs = doubles * 2 != n;
    // options starts at each vertex's edge count. It drops by one for each edge a newly fixed end
    // lists toward it, so it tracks edges into live vertices.
    std::vector<int> options(static_cast<std::size_t>(n), 0);
    for (int v = 0; v < n; ++v)
        options[static_cast<std::size_t>(v)] = static_cast<int>(m.edges(v).size());
    std::vector<int> chosen;
    for (int left = n; left > 0; left -= 2) {
        // The search branches on the live vertex with the fewest options, the lowest index on a
        // tie.
        int u = -1;
        for (int v = 0; v < n; ++v)
            if (!m.removed(v) && (u < 0 || options[static_cast<std::size_t>(v)] <
                                               options[static_cast<std::size_t>(u)]))
                u = v;
        bool fixed = false;
        // fixEdge only succeeds when the rest can still be completed, so the first success is
        // kept. In benzene with alternating doubles, the first atom fixes its single ring bond,
        // which forces the other Kekulé pattern.
        for (int pass = 0; pass < 2 && !fixed; ++pass) {
            const bool wantDouble = pass == 1;
            for (const auto& e : m.edges(u)) {
                const bool isDouble = mol.bonds[static_cast<std::size_t>(e.tag)].order == 2;
                if (isDouble != wantDouble || m.removed(e.to)) continue;
                if (!m.fixEdge(u, e.to)) continue;
                chosen.push_back(e.tag);
                if (!isDouble) differs = true;
                for (int end : {u, e.to})
                    for (const auto& f : m.edges(end))
                        --options[static_cast<std::size_t>(f.to)];
                fixed = true;
                break;
            }
        }
        if (!fixed) return std::nullopt;
    }
    // A result made only of existing doubles is the original pattern.
    if (!differs) return std::nullopt;
    return chosen;
}

} // namespace

std::optional<ResonanceForm> buildResonanceForm(const Mol& mol, const std::vector<int>& chosen) {
    // Fewer than three atoms gives no form.
    if (chosen.size() < 3) return std::nullopt;
    const MolGraph g(mol);
    const std::vector<bool> onRing = cycleBondFlags(g);
    std::vector<bool> isChosen(static_cast<std::size_t>(g.atomCount()), false);
    for (int id : chosen)
        if (int p = g.indexOf(id); p >= 0) isChosen[static_cast<std::size_t>(p)] = true;
    auto chosenPos = [&](int p) { return p >= 0 && isChosen[static_cast<std::size_t>(p)]; };

    std::vector<int> candidates;
    std::vector<bool> isCandidate(mol.bonds.size(), false);
    // Candidates are selected ring bonds (not bridges) of order 1 or 2; every other copied bond
    // keeps its order.
    for (int b = 0; b < g.bondCount(); ++b) {
        const int order = mol.bonds[static_cast<std::size_t>(b)].order;
        if (chosenPos(g.endA(b)) && chosenPos(g.endB(b)) && onRing[static_cast<std::size_t>(b)] &&
            (order == 1 || order == 2)) {
            candidates.push_back(b);
            isCandidate[static_cast<std::size_t>(b)] = true;
        }
    }

    // A radical next to a ring double bond moves across it.
    std::vector<RadicalMove> moves;
    // A move needs a selected radical r, a single bond r–n to a selected n, and a candidate double
    // n=t with t ≠ r. The copy makes r–n double and n=t single, and moves the radical from r to t.
    for (int r = 0; r < g.atomCount(); ++r) {
        if (!chosenPos(r) || !g.atomAt(r).isRadical()) continue;
        for (const auto& link : g.neighbors(r)) {
            if (!chosenPos(link.atom) || mol.bonds[static_cast<std::size_t>(link.bond)].order != 1)
                continue;
            for (const auto& donor : g.neighbors(link.atom)) {
                if (donor.atom == r || !isCandidate[static_cast<std::size_t>(donor.bond)] ||
                    mol.bonds[static_cast<std::size_t>(donor.bond)].order != 2)
                    continue;
                auto pi = preferredPiCycle(g, donor.bond);
                moves.push_back({pi && pi->size() == 6 ? 0 : 1, g.idAt(r), g.idAt(donor.atom),
                                 link.bond, donor.bond});
            }
        }
    }
    // Only the first move after sorting is applied: six-membered donors first, then the lowest
    // radical id, then the lowest target id.
    std::stable_sort(moves.begin(), moves.end(), [](const RadicalMove& x, const RadicalMove& y) {
        if (x.rank != y.rank) return x.rank < y.rank;
        if (x.radical != y.radical) return x.radical < y.radical;
        return x.target < y.target;
    });
    std::optional<std::vector<int>> matching;
    if (moves.empty()) {
        matching = otherMatching(mol, g, candidates);
        if (!matching) return std::nullopt;
    }

    // The copy sits to the right of the original, clear of it.
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX;
    double minY = minX, maxY = -minX;
    for (int p = 0; p < g.atomCount(); ++p) {
        if (!chosenPos(p)) continue;
        const Atom& a = g.atomAt(p);
        minX = std::min(minX, a.x);
        maxX = std::max(maxX, a.x);
        minY = std::min(minY, a.y);
        maxY = std::max(maxY, a.y);
    }
    const double dx = std::max(3.2, (maxX - minX) + 3.2);
    ResonanceForm form;
    std::map<int, int> idMap;
    int next = mol.nextAtomId();
    // Copies get consecutive new ids from nextAtomId() in sheet order; idMap skips a repeated id.
    for (const auto& a : mol.atoms) {
        int p = g.indexOf(a.id);
        if (!chosenPos(p) || idMap.count(a.id)) continue;
        Atom copy = a;
        copy.id = next++;
        copy.x += dx;
        idMap[a.id] = copy.id;
        form.atoms.push_back(std::move(copy));
    }
    std::vector<bool> makeDouble(mol.bonds.size(), false);
    if (matching)
        for (int b : *matching)
            makeDouble[static_cast<std::size_t>(b)] = true;
    // Only bonds with both ends selected are copied, and each copy drops component3d.
    for (int b = 0; b < g.bondCount(); ++b) {
        if (!chosenPos(g.endA(b)) || !chosenPos(g.endB(b))) continue;
        Bond copy = mol.bonds[static_cast<std::size_t>(b)];
        copy.a = idMap[copy.a];
        copy.b = idMap[copy.b];
        copy.component3d.reset();
        if (!moves.empty()) {
            if (b == moves[0].link) copy.order = 2;
            if (b == moves[0].donor) copy.order = 1;
        } else if (isCandidate[static_cast<std::size_t>(b)]) {
            copy.order = makeDouble[static_cast<std::size_t>(b)] ? 2 : 1;
        }
        form.bonds.push_back(std::move(copy));
    }
    if (!moves.empty()) {
        for (auto& a : form.atoms) {
            if (a.id == idMap[moves[0].radical]) {
                a.rad.reset();
                a.radAngle.reset();
            } else if (a.id == idMap[moves[0].target]) {
                a.rad = true;
                a.radAngle.reset();
            }
        }
    }
    const double midY = (minY + maxY) / 2;
    form.arrow.type = arrowTypeName(ArrowKind::Resonance);
    form.arrow.from = Anchor::atPoint(maxX + 0.45, midY);
    form.arrow.to = Anchor::atPoint(minX + dx - 0.45, midY);
    return form;
}

} // namespace bondscape
