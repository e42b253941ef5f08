/*
 * Expands a fragment label into explicit atoms and bonds, either from a drawn structure or from a
 * SMILES string. A SMILES string passes through three steps. parse builds atoms, bonds and the
 * reading-order parent tree; kekulize turns aromatic bonds into single and double bonds by
 * matching atoms in pairs; layout places the atoms in bond-length units, growing from atom 0 along
 * +x. registryExpansions wraps both sources in a lookup that tries the drawn structure first and
 * falls back to the SMILES. A failure in any step gives no expansion.
 */
#include "engine/molfile/fragment_expansion.h"

#include "engine/model/ascii.h"
#include "engine/chemistry/elements.h"
#include "engine/chemistry/structure_formula.h"
#include "engine/model/numeric.h"
#include "engine/model/point.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace bondscape {
namespace {

// A bracket atom's hydrogen count or charge beyond this is no chemistry (and would overflow).
constexpr int kMaxBracketCount = 99;

// Bond ends index `atoms`, and `parent` runs parallel to `atoms`; layout relies on a parent always
// coming before its child.
struct Parsed {
    struct PAtom {
        std::string el;
        int q = 0;
        // -1 marks an organic-subset atom, whose hydrogens are not written; kekulize counts it as
        // 0.
        int hcount = -1; // bracket atoms only
        bool aromatic = false;
    };
    struct PBond {
        // Order is 1 to 3; aromatic bonds are stored as 1 until kekulize raises some of them to 2.
        int a, b, order;
        bool aromatic;
        // True only for ring-closure bonds, which layout uses to find the rings.
        bool ring;
    };
    std::vector<PAtom> atoms;
    std::vector<PBond> bonds;
    std::vector<int> parent; // tree parent in reading order, -1 for the first atom
};

// One left-to-right pass: `prev` is the atom the next atom bonds to, and `branch` saves it at '('
// and restores it at ')'.
std::optional<Parsed> parse(std::string_view s) {
    Parsed p;
    std::vector<int> branch;
    int prev = -1;
    int pendingOrder = 0;                            // 0: none; 4: aromatic ':'
    std::map<std::string, std::pair<int, int>> open; // ring label -> atom, bond symbol
    auto addAtom = [&](Parsed::PAtom a) {
        int id = static_cast<int>(p.atoms.size());
        p.atoms.push_back(std::move(a));
        p.parent.push_back(prev);
        if (prev >= 0) {
            const auto& x = p.atoms[static_cast<std::size_t>(prev)];
            // A bond is aromatic when ':' was written, or when no symbol was written and both
            // atoms are aromatic: "cc" gives an aromatic bond, "c-c" a plain single bond.
            bool arom =
                pendingOrder == 4 || (pendingOrder == 0 && x.aromatic && p.atoms.back().aromatic);
            p.bonds.push_back(
                {prev, id, pendingOrder > 0 && pendingOrder < 4 ? pendingOrder : 1, arom, false});
        }
        pendingOrder = 0;
        prev = id;
    };
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '(') {
            // A branch cannot open before the first atom.
            if (prev < 0) return std::nullopt;
            branch.push_back(prev);
            ++i;
        } else if (c == ')') {
            if (branch.empty()) return std::nullopt;
            prev = branch.back();
            branch.pop_back();
            ++i;
        } else if (c == '-' || c == '/' || c == '\\') {
            pendingOrder = 1;
            ++i;
        } else if (c == '=') {
            pendingOrder = 2;
            ++i;
        } else if (c == '#') {
            pendingOrder = 3;
            ++i;
        } else if (c == ':') {
            pendingOrder = 4;
            ++i;
        } else if (isDigit(c) || c == '%' || c == '$') {
            // A ring label cannot come before the first atom.
            if (prev < 0) return std::nullopt;
            std::string label;
            if (isDigit(c)) {
                label = std::string(1, c);
                ++i;
            } else if (c == '%' && i + 1 < s.size() && s[i + 1] == '(') {
                auto close = s.find(')', i);
                if (close == std::string_view::npos) return std::nullopt;
                label = std::string(s.substr(i + 2, close - i - 2));
                i = close + 1;
            } else if (c == '%') {
                if (i + 2 >= s.size() || !isDigit(s[i + 1]) || !isDigit(s[i + 2]))
                    return std::nullopt;
                label = std::string(s.substr(i + 1, 2));
                i += 3;
            } else {
                std::size_t j = i + 1;
                while (j < s.size() && isDigit(s[j]))
                    ++j;
                if (j == i + 1) return std::nullopt;
                label = "$";
                label += s.substr(i + 1, j - i - 1);
                i = j;
            }
            auto it = open.find(label);
            if (it == open.end()) {
                // The first use of a label opens the ring, remembering the bond symbol written
                // with it; the second use closes it.
                open[label] = {prev, pendingOrder};
            } else {
                auto [other, sym] = it->second;
                // A symbol written at the closing end wins over one at the opening end; "C=1CC1"
                // and "C1CC=1" both close with a double bond.
                int order = pendingOrder ? pendingOrder : sym;
                // A ring closing on its own atom, as in "C11", is rejected.
                if (other == prev) return std::nullopt;
                const auto& x = p.atoms[static_cast<std::size_t>(other)];
                const auto& y = p.atoms[static_cast<std::size_t>(prev)];
                bool arom = order == 4 || (order == 0 && x.aromatic && y.aromatic);
                p.bonds.push_back({other, prev, order > 0 && order < 4 ? order : 1, arom, true});
                // Erasing the label lets it be reused for a later ring.
                open.erase(it);
            }
            // The symbol is used up by the label, so it does not carry on to the next atom.
            pendingOrder = 0;
        } else if (c == '[') {
            // Inside brackets the order is isotope digits (skipped), element, '@' chirality marks
            // (skipped), hydrogen count and charges.
            auto close = s.find(']', i);
            if (close == std::string_view::npos) return std::nullopt;
            std::string_view in = s.substr(i + 1, close - i - 1);
            i = close + 1;
            std::size_t k = 0;
            while (k < in.size() && isDigit(in[k]))
                ++k; // isotope
            Parsed::PAtom a;
            if (k < in.size() && isUpper(in[k])) {
                a.el = std::string(1, in[k++]);
                // The second letter is taken only when elementInfo knows the two-letter symbol, so
                // "[Cl-]" reads as chlorine.
                if (k < in.size() && isLower(in[k]) && elementInfo(a.el + in[k])) a.el += in[k++];
            } else if (k < in.size() && isLower(in[k])) {
                // Among lowercase aromatic symbols only "se" and "as" are read as two letters; any
                // other is one letter, capitalised, so "[nH]" is aromatic N with one hydrogen.
                std::string two = k + 1 < in.size() ? std::string(in.substr(k, 2)) : "";
                if (two == "se" || two == "as") {
                    a.el = std::string(1, static_cast<char>(two[0] - 'a' + 'A')) + two[1];
                    k += 2;
                } else {
                    a.el = std::string(1, static_cast<char>(in[k] - 'a' + 'A'));
                    ++k;
                }
                a.aromatic = true;
            } else {
                return std::nullopt;
            }
            if (!elementInfo(a.el)) return std::nullopt;
            while (k < in.size() && in[k] == '@')
                ++k;
            // Bracket atoms have no implicit hydrogens: the count is 0 unless 'H' is written, and
            // a bare 'H' means 1.
            a.hcount = 0;
            if (k < in.size() && in[k] == 'H') {
                ++k;
                int h = 0;
                bool digits = false;
                while (k < in.size() && isDigit(in[k])) {
                    h = h * 10 + (in[k++] - '0');
                    digits = true;
                    // The limit is checked after each digit, so a long digit run is rejected
                    // before the int can overflow.
                    if (h > kMaxBracketCount) return std::nullopt;
                }
                a.hcount = digits ? h : 1;
            }
            // Charge signs repeat and add up: "[O--]" gives -2 and "[Fe+3]" gives +3.
            while (k < in.size() && (in[k] == '+' || in[k] == '-')) {
                int sign = in[k] == '+' ? 1 : -1;
                ++k;
                int n = 0;
                bool digits = false;
                while (k < in.size() && isDigit(in[k])) {
                    n = n * 10 + (in[k++] - '0');
                    digits = true;
                    if (n > kMaxBracketCount) return std::nullopt;
                }
                a.q += sign * (digits ? n : 1);
            }
            addAtom(std::move(a));
        } else if (c == 'C' && i + 1 < s.size() && s[i + 1] == 'l') {
            addAtom({"Cl", 0, -1, false});
            i += 2;
        } else if (c == 'B' && i + 1 < s.size() && s[i + 1] == 'r') {
            addAtom({"Br", 0, -1, false});
            i += 2;
        } else if (std::string_view("BCNOPSFI").find(c) != std::string_view::npos) {
            addAtom({std::string(1, c), 0, -1, false});
            ++i;
        } else if (std::string_view("bcnops").find(c) != std::string_view::npos) {
            // Aromatic organic atoms are capitalised and flagged aromatic.
            addAtom({std::string(1, static_cast<char>(c - 'a' + 'A')), 0, -1, true});
            ++i;
        } else {
            return std::nullopt; // star atoms, dots and anything else
        }
    }
    // An unclosed ring label or an unclosed branch rejects the string, as does a string with no
    // atoms.
    if (!open.empty() || !branch.empty() || p.atoms.empty()) return std::nullopt;
    return p;
}

// Gives every aromatic atom that needs one a double bond among its aromatic bonds.
bool kekulize(Parsed& p) {
    // Degree counts every bond; aromatic bonds are listed per atom, and an explicit non-aromatic
    // double or triple bond marks both its ends as already satisfied.
    const std::size_t n = p.atoms.size();
    std::vector<std::vector<int>> aromBonds(n);
    std::vector<int> degree(n, 0);
    std::vector<bool> hasDouble(n, false);
    for (std::size_t k = 0; k < p.bonds.size(); ++k) {
        const auto& b = p.bonds[k];
        degree[static_cast<std::size_t>(b.a)]++;
        degree[static_cast<std::size_t>(b.b)]++;
        if (b.aromatic) {
            aromBonds[static_cast<std::size_t>(b.a)].push_back(static_cast<int>(k));
            aromBonds[static_cast<std::size_t>(b.b)].push_back(static_cast<int>(k));
        } else if (b.order >= 2) {
            hasDouble[static_cast<std::size_t>(b.a)] = hasDouble[static_cast<std::size_t>(b.b)] =
                true;
        }
    }
    std::vector<int> needy;
    std::vector<bool> isNeedy(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = p.atoms[i];
        if (!a.aromatic || hasDouble[i] || aromBonds[i].empty()) continue;
        // Atom 0 counts one extra bond, for the label's attachment. Carbon always needs a double
        // bond, while N, P and B need one only with at most two neighbours plus hydrogens:
        // pyridine's n qualifies, and [nH] in a ring does not. No other element ever needs one.
        int deg = degree[i] + (i == 0 ? 1 : 0) + std::max(0, a.hcount);
        bool needs = a.el == "C" ? true : (a.el == "N" || a.el == "P" || a.el == "B") && deg <= 2;
        if (needs) {
            needy.push_back(static_cast<int>(i));
            isNeedy[i] = true;
        }
    }
    // For each atom, the index of the bond chosen as its double bond, or -1.
    std::vector<int> mate(n, -1);
    // Caps the total number of solve calls; once it runs out, the search fails and the expansion
    // is rejected.
    long budget = 200000;
    // Backtracking over the needy atoms in order; fragments are small.
    std::function<bool(std::size_t)> solve = [&](std::size_t idx) -> bool {
        if (--budget < 0) return false;
        // Atoms already matched by an earlier partner are skipped.
        while (idx < needy.size() && mate[static_cast<std::size_t>(needy[idx])] >= 0)
            ++idx;
        if (idx == needy.size()) return true;
        int u = needy[idx];
        for (int k : aromBonds[static_cast<std::size_t>(u)]) {
            const auto& b = p.bonds[static_cast<std::size_t>(k)];
            int v = b.a == u ? b.b : b.a;
            if (mate[static_cast<std::size_t>(v)] >= 0) continue;
            // A lookup, not a search of the list: the step budget then bounds the time.
            if (!isNeedy[static_cast<std::size_t>(v)]) continue;
            mate[static_cast<std::size_t>(u)] = k;
            mate[static_cast<std::size_t>(v)] = k;
            if (solve(idx + 1)) return true;
            // Both ends are released before the next aromatic bond is tried.
            mate[static_cast<std::size_t>(u)] = mate[static_cast<std::size_t>(v)] = -1;
        }
        return false;
    };
    // Every needy atom must find a partner. For "c1ccccc1" the first choices give double bonds
    // 0-1, 2-3 and 4-5, while the five needy carbons of "c1cccc1" cannot all be paired, so that
    // string is rejected.
    if (!solve(0)) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (mate[i] >= 0) p.bonds[static_cast<std::size_t>(mate[i])].order = 2;
    return true;
}

// The direction of v. It divides where unit() multiplies by the reciprocal, which may round the
// other way in the last bit: expanded groups keep the coordinates they have always had.
Point directionOf(Point v) {
    const double l = norm(v);
    // A zero-length vector gets the +x direction.
    return l > 1e-12 ? Point{v.x / l, v.y / l} : Point{1, 0};
}

// Lays the parsed group out: single rings as regular polygons, chains as zig-zags, branches
// spread around the incoming direction.
std::vector<Point> layout(const Parsed& p) {
    const std::size_t n = p.atoms.size();
    // The adjacency includes the ring-closure bonds.
    std::vector<std::vector<int>> adj(n);
    for (const auto& b : p.bonds) {
        adj[static_cast<std::size_t>(b.a)].push_back(b.b);
        adj[static_cast<std::size_t>(b.b)].push_back(b.a);
    }
    // Rings from the closure bonds: the tree path between the two ends.
    std::vector<std::vector<int>> rings;
    std::vector<int> ringOf(n, -1);
    // The path runs from v up to the root, v first.
    auto ancestors = [&](int v) {
        std::vector<int> path;
        for (; v >= 0; v = p.parent[static_cast<std::size_t>(v)])
            path.push_back(v);
        return path;
    };
    // Which closure last marked an atom as its first end's ancestor: the meeting point is
    // found without building a set per closure (long labels have long paths).
    std::vector<std::size_t> markedBy(n, SIZE_MAX);
    // For each closure, the first marked atom on the second end's path is where the two paths
    // meet. For "C1CCC1", pa is [0] and pb is [3,2,1,0], they meet at 0, and the ring is
    // [0,1,2,3].
    for (std::size_t k = 0; k < p.bonds.size(); ++k) {
        const auto& b = p.bonds[k];
        if (!b.ring) continue;
        auto pa = ancestors(b.a), pb = ancestors(b.b);
        for (int v : pa)
            markedBy[static_cast<std::size_t>(v)] = k;
        std::vector<int> ring;
        int meet = -1;
        for (int v : pb)
            if (markedBy[static_cast<std::size_t>(v)] == k) {
                meet = v;
                break;
            }
        for (int v : pa) {
            ring.push_back(v);
            if (v == meet) break;
        }
        std::vector<int> tail;
        for (int v : pb) {
            if (v == meet) break;
            tail.push_back(v);
        }
        ring.insert(ring.end(), tail.rbegin(), tail.rend());
        bool shared = false;
        for (int v : ring)
            shared = shared || ringOf[static_cast<std::size_t>(v)] >= 0;
        // A ring that shares any atom with an earlier ring, or has fewer than three atoms, is not
        // drawn as a polygon.
        if (shared || ring.size() < 3) continue; // fused rings are drawn as chains
        for (int v : ring)
            ringOf[static_cast<std::size_t>(v)] = static_cast<int>(rings.size());
        rings.push_back(std::move(ring));
    }

    // Sizes of the reading-order subtrees.
    std::vector<int> size(n, 1);
    // Parents come before children in reading order, so one backward pass adds each subtree's size
    // into its parent.
    for (std::size_t v = n; v-- > 1;)
        if (int par = p.parent[v]; par >= 0) size[static_cast<std::size_t>(par)] += size[v];

    std::vector<Point> pos(n);
    std::vector<bool> placed(n, false);
    std::vector<bool> ringPlaced(rings.size(), false);
    struct Item {
        int atom;
        Point dir; // direction the atom was reached in
        int depth; // for the zig-zag
    };
    // Atom 0 sits at the origin heading +x; the stack makes the walk depth-first.
    std::vector<Item> todo{{0, {1, 0}, 0}};
    placed[0] = true;
    while (!todo.empty()) {
        Item it = todo.back();
        todo.pop_back();
        auto u = static_cast<std::size_t>(it.atom);
        Point out = it.dir;
        int r = ringOf[u];
        // When a ring is first reached, its centre lies one radius ahead along the incoming
        // direction, so the entry atom is on the circle. The other members follow around it in
        // ring order. A radius of 0.5/sin(pi/n) makes each side one bond long: 1 for a hexagon,
        // about 0.707 for a square.
        if (r >= 0 && !ringPlaced[static_cast<std::size_t>(r)]) {
            ringPlaced[static_cast<std::size_t>(r)] = true;
            const auto& ring = rings[static_cast<std::size_t>(r)];
            std::size_t ringSize = ring.size();
            double radius = 0.5 / std::sin(kPi / static_cast<double>(ringSize));
            Point c{pos[u].x + it.dir.x * radius, pos[u].y + it.dir.y * radius};
            std::size_t start = static_cast<std::size_t>(
                std::find(ring.begin(), ring.end(), it.atom) - ring.begin());
            double a0 = std::atan2(pos[u].y - c.y, pos[u].x - c.x);
            for (std::size_t k = 1; k < ringSize; ++k) {
                int v = ring[(start + k) % ringSize];
                double a = a0 + 2 * kPi * static_cast<double>(k) / static_cast<double>(ringSize);
                pos[static_cast<std::size_t>(v)] = {c.x + radius * std::cos(a),
                                                    c.y + radius * std::sin(a)};
                placed[static_cast<std::size_t>(v)] = true;
            }
            // Each member is queued with the direction pointing away from the centre, so its
            // substituents point out of the ring; the entry atom takes that outward direction too.
            for (int v : ring) {
                Point o = directionOf({pos[static_cast<std::size_t>(v)].x - c.x,
                                       pos[static_cast<std::size_t>(v)].y - c.y});
                if (v != it.atom) todo.push_back({v, o, it.depth + 1});
            }
            out = directionOf({pos[u].x - c.x, pos[u].y - c.y});
        }
        std::vector<int> next;
        // Only unplaced neighbours branch off; ring members placed above are passed over.
        for (int v : adj[u])
            if (!placed[static_cast<std::size_t>(v)]) next.push_back(v);
        if (next.empty()) continue;
        if (next.size() == 3) {
            // The largest branch goes straight on, the others to the sides.
            auto biggest = std::max_element(next.begin(), next.end(), [&](int a, int b) {
                return size[static_cast<std::size_t>(a)] < size[static_cast<std::size_t>(b)];
            });
            // With three branches, the largest subtree takes the middle slot, which is angle 0 in
            // the chain case.
            std::iter_swap(biggest, next.begin() + 1);
        }
        std::vector<double> angles;
        const double d60 = kPi / 3;
        // From a ring atom, branches fan around the outward direction in 30° steps: one goes
        // straight out, two at ±15°, three at -30°, 0° and 30°.
        if (r >= 0) {
            if (next.size() == 1)
                angles = {0};
            else
                for (std::size_t k = 0; k < next.size(); ++k)
                    angles.push_back(
                        (static_cast<double>(k) - (static_cast<double>(next.size()) - 1) / 2) *
                        d60 / 2);
        } else if (next.size() == 1) {
            // A single continuation alternates ±60° with depth, giving the zig-zag; from atom 0 it
            // goes straight along +x.
            angles = {it.depth % 2 == 0 ? d60 : -d60};
            if (it.atom == 0) angles = {0};
        } else if (next.size() == 2) {
            angles = {d60, -d60};
        } else if (next.size() == 3) {
            angles = {kPi / 2, 0, -kPi / 2};
        } else {
            // Four or more branches spread evenly from +120° to -120°; four give 120°, 40°, -40°
            // and -120°.
            for (std::size_t k = 0; k < next.size(); ++k)
                angles.push_back(2 * d60 - 4 * d60 * static_cast<double>(k) /
                                               static_cast<double>(next.size() - 1));
        }
        for (std::size_t k = 0; k < next.size(); ++k) {
            Point d = rotated(out, angles[k]);
            auto v = static_cast<std::size_t>(next[k]);
            // Each new atom is placed one bond length from its parent along the rotated direction,
            // which it also carries into the stack.
            pos[v] = {pos[u].x + d.x, pos[u].y + d.y};
            placed[v] = true;
            todo.push_back({next[k], d, it.depth + 1});
        }
    }
    return pos;
}

} // namespace

// Charges are copied; hydrogen counts and aromatic flags are not, and bond orders are the
// kekulized ones.
std::optional<FragmentExpansion> expansionFromSmiles(std::string_view smi) {
    auto parsed = parse(smi);
    if (!parsed || !kekulize(*parsed)) return std::nullopt;
    auto pos = layout(*parsed);
    FragmentExpansion e;
    for (std::size_t i = 0; i < parsed->atoms.size(); ++i)
        e.atoms.push_back({parsed->atoms[i].el, pos[i].x, pos[i].y, parsed->atoms[i].q});
    for (const auto& b : parsed->bonds)
        e.bonds.push_back({b.a, b.b, b.order});
    // The layout grows from atom 0, so the attachment is always the first atom written.
    e.attach = 0;
    return e;
}

std::optional<FragmentExpansion> expansionFromStructure(const Json& s) {
    auto g = readDrawnGroup(s);
    if (!g) return std::nullopt;
    FragmentExpansion e;
    for (const Atom& a : g->atoms) {
        // Only elements can be spelled out in a molfile.
        if (!elementInfo(a.el)) return std::nullopt;
        e.atoms.push_back({a.el, a.x, a.y, a.q});
    }
    for (const Bond& b : g->bonds)
        e.bonds.push_back({b.a, b.b, b.order});
    // A negative attachment index is clamped to the first atom.
    e.attach = std::max(0, g->attach);
    return e;
}

ExpansionLookup registryExpansions(const FragmentRegistry& frags) {
    // The registry is captured by reference, so it must outlive the returned function.
    return [&frags](const std::string& label) -> std::optional<FragmentExpansion> {
        const FragmentData* f = frags.find(label);
        // Unknown labels and generic ones expand to nothing.
        if (!f || f->generic) return std::nullopt;
        if (auto s = f->record.find("structure"); s != f->record.end())
            if (auto e = expansionFromStructure(*s)) return e;
        if (f->smi) return expansionFromSmiles(*f->smi);
        return std::nullopt;
    };
}

} // namespace bondscape
