#include "engine/smiles/smiles_writer.h"

#include "engine/model/ascii.h"
#include "engine/chemistry/structure_formula.h"
#include "engine/chemistry/valence.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace bondscape {
namespace {

// The normal valences of an element written without brackets, ascending (empty for elements
// that are always bracketed), and the largest valence any common reader fills a bare atom up
// to (some take iodine to 3 or 5, say). A reader fills a bare atom up to the smallest normal
// valence that holds its bonds.
struct BareValences {
    std::span<const int> normal;
    int readerMax = 0;
};

BareValences bareValences(std::string_view sym) {
    static const int one[] = {1}, two[] = {2}, three[] = {3}, four[] = {4};
    static const int threeFive[] = {3, 5}, twoFourSix[] = {2, 4, 6};
    static const std::pair<std::string_view, BareValences> table[] = {
        {"B", {three, 3}},     {"C", {four, 4}},       {"N", {threeFive, 5}}, {"O", {two, 2}},
        {"P", {threeFive, 5}}, {"S", {twoFourSix, 6}}, {"F", {one, 1}},       {"Cl", {one, 7}},
        {"Br", {one, 7}},      {"I", {one, 7}},
    };
    for (const auto& [s, v] : table)
        if (s == sym) return v;
    return {};
}

// A bare atom says what it means when every reader's fill-up gives exactly our hydrogens: up
// to the lowest valence, or none at all on an atom whose bonds alone make one of the normal
// valences or go beyond what any reader fills up to. Anything else (a sulfonyl S with five
// bonds, ICl2, an extra H on a hypervalent atom) is bracketed so that the hydrogen count is
// written out.
bool bareAtomReadsBack(std::string_view sym, int orderSum, int hydrogens) {
    const BareValences v = bareValences(sym);
    if (v.normal.empty()) return false;
    if (orderSum <= v.normal.front()) return hydrogens == v.normal.front() - orderSum;
    return hydrogens == 0 && (orderSum > v.readerMax || std::find(v.normal.begin(), v.normal.end(),
                                                                  orderSum) != v.normal.end());
}

std::string bondSymbol(int order) {
    return order == 2 ? "=" : order == 3 ? "#" : "";
}

std::string ringLabel(int n) {
    if (n < 10) return std::to_string(n);
    std::string s = n < 100 ? "%" : "%("; // "%(n)" beyond the two-digit form
    s += std::to_string(n);
    if (n >= 100) s += ')';
    return s;
}

std::string chargeText(int q) {
    if (q == 0) return "";
    std::string s = q > 0 ? "+" : "-";
    if (std::abs(q) > 1) s += std::to_string(std::abs(q));
    return s;
}

// An expansion split where the label's own neighbours can be attached: the first atom with
// its ring bonds, and the rest.
struct SplitExpansion {
    std::string head;
    std::string rest;
};

std::optional<SplitExpansion> splitExpansion(const std::string& e) {
    std::size_t i = 0;
    if (e.empty()) return std::nullopt;
    if (e[0] == '[') {
        auto close = e.find(']');
        if (close == std::string::npos) return std::nullopt;
        i = close + 1;
    } else if (e.compare(0, 2, "Cl") == 0 || e.compare(0, 2, "Br") == 0) {
        i = 2;
    } else if (std::string_view("BCNOPSFIbcnops*").find(e[0]) != std::string_view::npos) {
        i = 1;
    } else {
        return std::nullopt;
    }
    // Ring bonds of the first atom come before any branch.
    for (;;) {
        std::size_t j = i;
        if (j < e.size() && std::string_view("-=#:/\\").find(e[j]) != std::string_view::npos) ++j;
        if (j < e.size() && isDigit(e[j])) {
            i = j + 1;
        } else if (j + 1 < e.size() && e[j] == '%' && e[j + 1] == '(') {
            auto close = e.find(')', j);
            if (close == std::string::npos) return std::nullopt;
            i = close + 1;
        } else if (j + 2 < e.size() && e[j] == '%' && isDigit(e[j + 1]) && isDigit(e[j + 2])) {
            i = j + 3;
        } else {
            break;
        }
    }
    return SplitExpansion{e.substr(0, i), e.substr(i)};
}

class Writer {
public:
    Writer(const MolGraph& g, std::span<const int> atoms, const FragmentRegistry& frags)
        : g_(g), frags_(frags) {
        local_.reserve(atoms.size());
        for (int a : atoms)
            if (a >= 0 && a < static_cast<int>(g.mol().atoms.size()) && !local_.count(a)) {
                local_.emplace(a, static_cast<int>(atoms_.size()));
                atoms_.push_back(a);
            }
        adj_.resize(atoms_.size());
        orderSum_.assign(atoms_.size(), 0);
        for (std::size_t i = 0; i < atoms_.size(); ++i)
            for (const GraphNeighbor& n : g.neighbors(atoms_[i])) {
                auto it = local_.find(n.atom);
                if (it == local_.end()) continue;
                adj_[i].push_back({n.bond, it->second});
                orderSum_[i] += g.mol().bonds[static_cast<std::size_t>(n.bond)].order;
            }
    }

    std::string run() {
        std::string out;
        std::vector<char> seen(atoms_.size(), 0);
        for (std::size_t s = 0; s < atoms_.size(); ++s) {
            if (seen[s]) continue;
            std::vector<int> comp{static_cast<int>(s)};
            seen[s] = 1;
            for (std::size_t h = 0; h < comp.size(); ++h)
                for (const auto& e : adj_[static_cast<std::size_t>(comp[h])])
                    if (!seen[static_cast<std::size_t>(e.to)]) {
                        seen[static_cast<std::size_t>(e.to)] = 1;
                        comp.push_back(e.to);
                    }
            if (!out.empty()) out += '.';
            out += component(comp);
        }
        return out;
    }

private:
    struct Edge {
        int bond;
        int to;
    };
    struct Closure {
        int number;
        std::string symbol;
    };

    int order(int bond) const { return g_.mol().bonds[static_cast<std::size_t>(bond)].order; }
    const Atom& atomAt(int local) const {
        return g_.mol().atoms[static_cast<std::size_t>(atoms_[static_cast<std::size_t>(local)])];
    }

    std::string component(const std::vector<int>& comp) {
        int start = comp.front();
        for (int a : comp)
            if (adj_[static_cast<std::size_t>(a)].size() >
                adj_[static_cast<std::size_t>(start)].size())
                start = a;

        // Depth-first classification into tree bonds and ring bonds.
        std::unordered_map<int, int> visitOrder;
        std::unordered_map<int, char> classified; // bond -> 't' or 'r'
        std::unordered_map<int, int> parentBond;  // atom -> tree bond to its parent
        std::unordered_map<int, std::vector<Closure>> closures;
        int nextRing = 1;
        struct Frame {
            int atom;
            std::size_t next;
        };
        std::vector<Frame> stack{{start, 0}};
        visitOrder[start] = 0;
        parentBond[start] = -1;
        while (!stack.empty()) {
            Frame& f = stack.back();
            const auto& edges = adj_[static_cast<std::size_t>(f.atom)];
            if (f.next >= edges.size()) {
                stack.pop_back();
                continue;
            }
            Edge e = edges[f.next++];
            if (e.bond == parentBond[f.atom] || classified.count(e.bond)) continue;
            if (!visitOrder.count(e.to)) {
                classified[e.bond] = 't';
                visitOrder[e.to] = static_cast<int>(visitOrder.size());
                parentBond[e.to] = e.bond;
                stack.push_back({e.to, 0});
            } else {
                classified[e.bond] = 'r';
                int n = nextRing++;
                bool hereFirst = visitOrder[f.atom] < visitOrder[e.to];
                int earlier = hereFirst ? f.atom : e.to, later = hereFirst ? e.to : f.atom;
                closures[earlier].push_back({n, ""});
                closures[later].push_back({n, bondSymbol(order(e.bond))});
            }
        }
        componentMaxRing_ = nextRing - 1;

        // Writing: depth first over tree bonds.
        std::string out;
        struct WFrame {
            std::vector<Edge> children;
            std::size_t next = 0;
            bool closeParen = false;
            std::string tail; // what follows the children (the rest of a spliced expansion)
        };
        std::vector<WFrame> ws;
        auto enter = [&](int atom, int viaBond, bool paren) {
            WFrame w;
            w.closeParen = paren;
            if (paren) out += '(';
            if (viaBond >= 0) out += bondSymbol(order(viaBond));
            for (const auto& e : adj_[static_cast<std::size_t>(atom)])
                if (e.bond != viaBond && classified[e.bond] == 't') w.children.push_back(e);
            std::string ring;
            for (const auto& c : closures[atom])
                ring += c.symbol + ringLabel(c.number);
            bool attached = !w.children.empty() || !ring.empty();
            auto [head, rest] = atomText(atom);
            if (attached && !rest.empty()) {
                // A spliced expansion: every neighbour hangs off its first atom.
                out += head + ring;
                w.tail = rest;
            } else {
                out += head + rest + ring;
            }
            ws.push_back(std::move(w));
        };
        enter(start, -1, false);
        while (!ws.empty()) {
            WFrame& w = ws.back();
            if (w.next >= w.children.size()) {
                out += w.tail;
                if (w.closeParen) out += ')';
                ws.pop_back();
                continue;
            }
            Edge e = w.children[w.next++];
            bool last = w.next == w.children.size() && w.tail.empty();
            enter(e.to, e.bond, !last);
        }
        return out;
    }

    // The atom's text split for splicing: head + rest; rest is empty unless the atom is a
    // fragment whose expansion can take neighbours on its first atom.
    SplitExpansion atomText(int local) {
        const Atom& a = atomAt(local);
        const FragmentData* frag = frags_.find(a.el);
        if (frag && frag->smi && !frag->smi->empty()) {
            std::string e = expand(*frag->smi);
            if (auto split = splitExpansion(e)) return *split;
            return {e, ""};
        }
        int os = orderSum_[static_cast<std::size_t>(local)];
        int h = implicitHydrogens(a, os, frags_);
        if (a.q == 0 && a.lonePairs() == 0 && bareAtomReadsBack(a.el, os, h)) return {a.el, ""};
        std::string s = "[" + a.el;
        if (h == 1)
            s += "H";
        else if (h > 1) {
            s += 'H';
            s += std::to_string(h);
        }
        s += chargeText(a.q) + "]";
        return {s, ""};
    }

    // Replaces each "$n" with a fresh ring-closure number (the same n within one expansion
    // gets the same number), never one that the component's own rings use.
    std::string expand(const std::string& smi) {
        std::string out;
        std::map<int, int> numbers;
        for (std::size_t i = 0; i < smi.size(); ++i) {
            if (smi[i] == '$' && i + 1 < smi.size() && smi[i + 1] >= '0' && smi[i + 1] <= '9') {
                int n = 0;
                std::size_t j = i + 1;
                while (j < smi.size() && smi[j] >= '0' && smi[j] <= '9' && n < 100000)
                    n = n * 10 + (smi[j++] - '0');
                auto it = numbers.find(n);
                if (it == numbers.end()) {
                    fragCounter_ = std::max(fragCounter_, componentMaxRing_ + 1);
                    it = numbers.emplace(n, fragCounter_++).first;
                }
                out += ringLabel(it->second);
                i = j - 1;
            } else {
                out += smi[i];
            }
        }
        return out;
    }

    const MolGraph& g_;
    const FragmentRegistry& frags_;
    std::unordered_map<int, int> local_;
    std::vector<int> atoms_;
    std::vector<std::vector<Edge>> adj_;
    std::vector<int> orderSum_;
    int fragCounter_ = 51;
    int componentMaxRing_ = 0;
};

} // namespace

namespace {

// A group known only from its drawing has no SMILES of its own: such labels are replaced by
// the atoms their drawing shows, the attachment atom taking the label's place and bonds.
// None when no atom needs it.
std::optional<Mol> spellOutDrawnGroups(const MolGraph& graph, std::span<const int> atomIndices,
                                       const FragmentRegistry& frags) {
    const Mol& src = graph.mol();
    std::vector<std::pair<std::size_t, DrawnGroup>> groups; // position in the copy, drawing
    for (std::size_t k = 0; k < atomIndices.size(); ++k) {
        const Atom& a = src.atoms[static_cast<std::size_t>(atomIndices[k])];
        const FragmentData* f = frags.find(a.el);
        if (!f || f->generic || f->smi) continue;
        auto s = f->record.find("structure");
        if (s == f->record.end()) continue;
        if (auto g = readDrawnGroup(*s)) groups.emplace_back(k, std::move(*g));
    }
    if (groups.empty()) return std::nullopt;

    Mol m;
    std::unordered_map<int, int> inSet; // id -> 1
    int nextId = 0;
    for (int i : atomIndices) {
        const Atom& a = src.atoms[static_cast<std::size_t>(i)];
        m.atoms.push_back(a);
        inSet[a.id] = 1;
        nextId = std::max(nextId, a.id + 1);
    }
    for (const Bond& b : src.bonds)
        if (inSet.count(b.a) && inSet.count(b.b)) m.bonds.push_back(b);
    for (auto& [pos, g] : groups) {
        const int label = m.atoms[pos].id;
        const int attach = g.attach >= 0 ? g.attach : 0;
        std::vector<int> ids(g.atoms.size());
        for (std::size_t i = 0; i < g.atoms.size(); ++i) {
            Atom a = g.atoms[i];
            a.id = ids[i] = nextId++;
            if (static_cast<int>(i) == attach)
                m.atoms[pos] = a;
            else
                m.atoms.push_back(a);
        }
        for (Bond& b : m.bonds) {
            if (b.a == label) b.a = ids[static_cast<std::size_t>(attach)];
            if (b.b == label) b.b = ids[static_cast<std::size_t>(attach)];
        }
        for (const Bond& gb : g.bonds) {
            Bond b;
            b.a = ids[static_cast<std::size_t>(gb.a)];
            b.b = ids[static_cast<std::size_t>(gb.b)];
            b.order = gb.order;
            m.bonds.push_back(b);
        }
    }
    return m;
}

} // namespace

std::string writeSmiles(const MolGraph& graph, std::span<const int> atomIndices,
                        const FragmentRegistry& frags) {
    if (auto spelled = spellOutDrawnGroups(graph, atomIndices, frags)) {
        const MolGraph g(*spelled);
        std::vector<int> all(spelled->atoms.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<int>(i);
        return Writer(g, all, frags).run();
    }
    return Writer(graph, atomIndices, frags).run();
}

std::string writeSmiles(const Mol& mol, const FragmentRegistry& frags) {
    MolGraph g(mol);
    std::vector<int> all(mol.atoms.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    return writeSmiles(g, all, frags);
}

} // namespace bondscape
