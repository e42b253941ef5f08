/*
 * Builds the chemistry summary of a sheet from its bond graph, one card per connected molecule.
 * Each card gets a formula, mass, ring count, name, SMILES, 3D plane notes and any polymer bracket
 * unit. The cards are then sorted into analysis-card order, and the sheet's totals are added.
 * buildSheetChemistry must run before applySelectionChemistry, because the second matches the
 * selection against each card's atomIds. Both throw if the graph was not built from in.mol. toJson
 * turns the result into the record that scripts read.
 */
#include "engine/summary/chem_summary.h"

#include "engine/chemistry/elements.h"
#include "engine/chemistry/valence.h"
#include "engine/smiles/smiles_writer.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace bondscape {
namespace {

// Mass added for each implicit hydrogen; drawn H atoms take their mass from elementInfo like any
// other element.
constexpr double kHydrogenMass = 1.008;

// Shared by the sheet totals and every molecule card, so both carry the same keys.
void putTotals(Json& o, const FormulaTotals& c) {
    o["formula"] = formulaJson(c.formula);
    o["formulaStr"] = c.formulaStr;
    o["mw"] = c.mw;
    o["heavy"] = c.heavy;
    o["hCount"] = c.hCount;
}

FormulaTotals totalsOf(const AtomSetChemistry& c) {
    return FormulaTotals{c.formula, formulaText(c.formula), c.mw, c.heavy, c.hCount};
}

// Bounds are inclusive, so an atom lying exactly on an edge counts as inside.
struct Rect {
    double x0, y0, x1, y1;
    bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The bracket's model rectangle without rotation: hugging its atoms unless it was sized by
// hand, else the stored corners.
Rect bracketRect(const Bracket& br, const MolGraph& g, double bondLen) {
    // Hugs only the atom ids that the graph still knows. If none of them is found, it falls back
    // to the stored corners below.
    if (!br.manualRect.value_or(false) && br.atomIds) {
        bool any = false;
        Rect r{0, 0, 0, 0};
        for (int id : *br.atomIds) {
            int i = g.indexOf(id);
            if (i < 0) continue;
            const Atom& a = g.mol().atoms[static_cast<std::size_t>(i)];
            // The first atom found seeds the box, so the zero start value never widens it toward
            // the origin.
            if (!any) r = {a.x, a.y, a.x, a.y};
            r = {std::min(r.x0, a.x), std::min(r.y0, a.y), std::max(r.x1, a.x),
                 std::max(r.y1, a.y)};
            any = true;
        }
        if (any) {
            // With bondLen 30 the box grows by 12.6 on every side.
            double pad = 0.42 * bondLen;
            return {r.x0 - pad, r.y0 - pad, r.x1 + pad, r.y1 + pad};
        }
    }
    // Corners are ordered so that contains works even when the stored x1 < x0 or y1 < y0.
    return {std::min(br.x0, br.x1), std::min(br.y0, br.y1), std::max(br.x0, br.x1),
            std::max(br.y0, br.y1)};
}

// The number a repeat label starts with ("10", "2.5 n"), if any.
std::optional<double> leadingNumber(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    // A label without leading digits, such as "n", gives no count and so no polymer mass.
    if (i == 0) return std::nullopt;
    std::size_t end = i;
    // The fraction is taken only when a digit follows the dot: "2.5 n" parses as 2.5, while "3."
    // and "3.n" parse as 3.
    if (i + 1 < s.size() && s[i] == '.' && s[i + 1] >= '0' && s[i + 1] <= '9') {
        end = i + 1;
        while (end < s.size() && s[end] >= '0' && s[end] <= '9')
            ++end;
    }
    // A label of a hundred digits is no count: from_chars says so instead of throwing.
    double v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + end, v);
    if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The reference view of a 3D component: its stored mode, else isometric when the camera is
// turned noticeably away from the paper.
std::string referenceMode(const Component3D& c) {
    auto rp = c.extra.find("referencePlane");
    if (rp != c.extra.end() && rp->is_string()) return rp->get<std::string>();
    double yaw = 0, pitch = 0;
    auto view = c.extra.find("view");
    if (view != c.extra.end() && view->is_object()) {
        yaw = view->value("yaw", 0.0);
        pitch = view->value("pitch", 0.0);
    }
    // Uses the summed magnitudes: yaw 0.6 and pitch 0.5 give 1.1, which is isometric; yaw 1 with
    // pitch 0 stays paper because the test is strict.
    return std::abs(yaw) + std::abs(pitch) > 1 ? "isometric" : "paper";
}

// kinds holds the non-paper modes seen; rotated holds each rotated bond as an ordered id pair, so
// a bond reached twice counts once.
struct ThreeDNotes {
    std::set<std::string> kinds;
    std::set<std::pair<int, int>> rotated;

    // A single mode other than "stacking" reads as isometric. Two or more give the mixed text, and
    // none gives an empty string.
    std::string plane() const {
        if (kinds.size() == 1)
            return *kinds.begin() == "stacking" ? "Stack plane" : "Isometric plane";
        return kinds.empty() ? "" : "Mixed reference planes";
    }
};

// Per molecule (by component position): the reference views of the 3D components touching
// it and the bonds they rotate within it.
std::vector<ThreeDNotes> threeDNotes(const Mol& mol, const std::unordered_map<int, int>& molOf,
                                     std::size_t molecules) {
    std::vector<ThreeDNotes> out(molecules);
    // Maps a JSON atom id to its molecule position, truncating fractions. A non-number or an
    // unknown id gives -1.
    auto moleculeOf = [&](const Json& v) {
        if (!v.is_number()) return -1;
        auto it = molOf.find(static_cast<int>(v.get<double>()));
        return it == molOf.end() ? -1 : it->second;
    };
    for (const auto& c : mol.components3d) {
        std::set<int> touched;
        for (int id : c.atomIds)
            if (auto it = molOf.find(id); it != molOf.end()) touched.insert(it->second);
        // A component whose atoms are all gone from the sheet adds nothing.
        if (touched.empty()) continue;
        std::string mode = referenceMode(c);
        if (mode != "paper")
            for (int m : touched)
                out[static_cast<std::size_t>(m)].kinds.insert(mode);
        auto rel = c.extra.find("relativePlanes");
        if (rel == c.extra.end() || !rel->is_array()) continue;
        for (const auto& rp : *rel) {
            if (!rp.is_object()) continue;
            auto angle = rp.find("angle");
            // Written as a negated > so that a NaN angle is skipped as well as angles of 0.05 or
            // less.
            if (angle == rp.end() || !angle->is_number() ||
                !(std::abs(angle->get<double>()) > 0.05))
                continue;
            auto bond = rp.find("bond");
            if (bond == rp.end() || !bond->is_array() || bond->size() < 2) continue;
            int m = moleculeOf((*bond)[0]);
            // A bond counts only when both ends lie in one molecule that this component touches.
            bool inside = m >= 0 && touched.count(m) && moleculeOf((*bond)[1]) == m;
            auto atoms = rp.find("atomIds");
            // Any atom ids the plane lists must lie in that same molecule too, or the bond is
            // skipped.
            if (atoms != rp.end() && atoms->is_array())
                for (const auto& v : *atoms)
                    inside = inside && moleculeOf(v) == m;
            if (!inside) continue;
            int a = static_cast<int>((*bond)[0].get<double>());
            int b = static_cast<int>((*bond)[1].get<double>());
            out[static_cast<std::size_t>(m)].rotated.insert({std::min(a, b), std::max(a, b)});
        }
    }
    return out;
}

// Positions taken from a graph of another sheet would index this one's atoms.
void requireGraphOf(const MolGraph& g, const Mol& mol) {
    // Compares addresses, so even a graph built from a copy of the same Mol is rejected.
    if (&g.mol() != &mol)
        throw std::logic_error("chemistry summary: the graph is of another sheet");
}

struct MoleculeCard {
    MoleculeSummary summary;
    // INT_MAX sorts cards whose key is missing from analysisOrder after every listed one.
    int orderPos = INT_MAX;
    int ringCount = 0;
    int heavy = 0;
};

} // namespace

AtomSetChemistry chemistryOf(const MolGraph& graph, std::span<const int> atomIndices,
                             const FragmentRegistry& frags) {
    AtomSetChemistry c;
    int implicitTotal = 0;
    for (int i : atomIndices) {
        const Atom& a = graph.mol().atoms[static_cast<std::size_t>(i)];
        // A fragment label brings its stored formula and mass, and no implicit hydrogens are
        // worked out for it.
        if (const FragmentData* f = frags.find(a.el)) {
            for (const auto& [sym, n] : f->formula)
                c.counts[sym] += n;
            c.mw += f->mw;
            continue;
        }
        c.counts[a.el] += 1;
        // orderSum comes from the whole graph, not from atomIndices, so bonds to atoms outside the
        // set still use up valence.
        int h = implicitHydrogens(a, graph.orderSum(i), frags);
        implicitTotal += h;
        // An unknown element still appears in the formula but adds no mass.
        if (const ElementInfo* e = elementInfo(a.el)) c.mw += e->mass + h * kHydrogenMass;
    }
    // Implicit hydrogens merge with any drawn H atoms under the one "H" entry.
    if (implicitTotal) c.counts["H"] += implicitTotal;
    c.formula = orderedFormula(c.counts);
    // heavy and hCount are read from the final formula, so a fragment's atoms count toward them.
    for (const auto& e : c.formula) {
        if (e.symbol == "H")
            c.hCount = e.count;
        else
            c.heavy += e.count;
    }
    return c;
}

ChemistrySummary buildSheetChemistry(const ChemistryInputs& in, const MolGraph& g) {
    requireGraphOf(g, in.mol);
    const Mol& mol = in.mol;

    // analysisOrder holds card keys (minId). On a duplicate, emplace keeps the first position.
    std::unordered_map<int, int> orderPos;
    for (std::size_t i = 0; i < mol.analysisOrder.size(); ++i)
        orderPos.emplace(mol.analysisOrder[i], static_cast<int>(i));

    const auto comps = g.components();
    std::unordered_map<int, int> molOf;
    molOf.reserve(mol.atoms.size());
    // Maps atom id to component position, which threeDNotes needs.
    for (std::size_t m = 0; m < comps.size(); ++m)
        for (int i : comps[m])
            molOf.emplace(mol.atoms[static_cast<std::size_t>(i)].id, static_cast<int>(m));
    const auto notes3d = threeDNotes(mol, molOf, comps.size());
    std::vector<Rect> bracketRects;
    // Rectangles are worked out once and reused for every molecule.
    for (const auto& br : mol.brackets)
        bracketRects.push_back(bracketRect(br, g, in.bondLen));

    std::vector<MoleculeCard> cards;
    int sheetRings = 0;
    for (std::size_t m = 0; m < comps.size(); ++m) {
        const auto& comp = comps[m];
        AtomSetChemistry c = chemistryOf(g, comp, in.frags);
        MoleculeCard card;
        MoleculeSummary& o = card.summary;
        int minId = INT_MAX;
        bool placeholder = false;
        std::size_t bondEnds = 0;
        o.atomIds.reserve(comp.size());
        for (int i : comp) {
            const Atom& a = mol.atoms[static_cast<std::size_t>(i)];
            minId = std::min(minId, a.id);
            o.atomIds.push_back(a.id);
            // Each bond adds to the degree of both its ends, so halving the summed degrees gives
            // the bond count.
            bondEnds += static_cast<std::size_t>(g.degree(i));
            if (in.frags.isPlaceholder(a.el)) {
                placeholder = true;
                o.placeholders.push_back({a.id, a.el == "☐" ? std::string("Unassigned") : a.el});
            }
        }
        const long long bonds = static_cast<long long>(bondEnds / 2);
        // Rings are bonds minus atoms plus one. Benzene (6, 6) gives 1 and naphthalene (11 bonds,
        // 10 atoms) gives 2. A lone atom gives 0 - 1 + 1 = 0, and the clamp keeps the result from
        // going negative.
        const int rings = static_cast<int>(
            std::max<long long>(0, bonds - static_cast<long long>(comp.size()) + 1));
        sheetRings += rings;

        // Names are keyed by the card key as text. A missing entry or a non-string one leaves the
        // name empty.
        auto nm =
            in.molNames.is_object() ? in.molNames.find(std::to_string(minId)) : in.molNames.end();
        if (in.molNames.is_object() && nm != in.molNames.end() && nm->is_string())
            o.name = nm->get<std::string>();
        const ThreeDNotes& notes = notes3d[m];

        o.totals = totalsOf(c);
        o.ringCount = rings;
        o.minId = minId;
        // A molecule with any placeholder keeps an empty SMILES.
        if (!placeholder) o.smiles = writeSmiles(g, comp, in.frags);
        o.plane3d = notes.plane();
        o.bondRotationCount = notes.rotated.size();

        // The first bracket holding any of this molecule's atoms wins, so a molecule gets at most
        // one polymer unit.
        for (std::size_t k = 0; k < mol.brackets.size(); ++k) {
            const Bracket& br = mol.brackets[k];
            const Rect& r = bracketRects[k];
            std::vector<int> unit;
            for (int i : comp) {
                const Atom& a = mol.atoms[static_cast<std::size_t>(i)];
                // Membership is decided by position inside the rectangle, not by bonds.
                if (r.contains(a.x, a.y)) unit.push_back(i);
            }
            if (unit.empty()) continue;
            AtomSetChemistry u = chemistryOf(g, unit, in.frags);
            PolymerUnit p;
            p.bracketId = br.id;
            p.label = br.label.value_or("n");
            p.unitMW = u.mw;
            p.unitFormula = u.formula;
            p.unitFormulaStr = formulaText(u.formula);
            // True when some atoms of the molecule lie outside the bracket, which makes them end
            // groups.
            p.hasEnds = unit.size() < comp.size();
            // The whole molecule already holds one unit: molecule 150, unit 50 and label "10" give
            // 150 + 9 × 50 = 600.
            if (auto n = leadingNumber(p.label)) p.polymerMW = c.mw + (*n - 1) * u.mw;
            o.polymer = std::move(p);
            break;
        }

        auto pos = orderPos.find(minId);
        card.orderPos = pos == orderPos.end() ? INT_MAX : pos->second;
        card.ringCount = rings;
        card.heavy = c.heavy;
        cards.push_back(std::move(card));
    }
    // Listed order comes first, then more rings, then more heavy atoms. The stable sort keeps
    // component order for full ties.
    std::stable_sort(cards.begin(), cards.end(), [](const MoleculeCard& x, const MoleculeCard& y) {
        if (x.orderPos != y.orderPos) return x.orderPos < y.orderPos;
        if (x.ringCount != y.ringCount) return x.ringCount > y.ringCount;
        return x.heavy > y.heavy;
    });

    std::vector<int> all(mol.atoms.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);

    ChemistrySummary out;
    // The sheet totals are recomputed over every atom rather than summed from the cards.
    out.totals = totalsOf(chemistryOf(g, all, in.frags));
    out.ringCount = sheetRings;
    out.molecules.reserve(cards.size());
    for (auto& c : cards)
        out.molecules.push_back(std::move(c.summary));
    return out;
}

void applySelectionChemistry(ChemistrySummary& summary, const ChemistryInputs& in,
                             const MolGraph& g) {
    requireGraphOf(g, in.mol);
    const Mol& mol = in.mol;
    for (auto& card : summary.molecules) {
        // A card is selected only when the selection equals its atoms exactly: same size and every
        // id present. A selection spanning two molecules marks neither.
        bool isSelected = in.sel.atoms.size() == card.atomIds.size();
        for (std::size_t k = 0; isSelected && k < card.atomIds.size(); ++k)
            isSelected = in.sel.atoms.count(card.atomIds[k]) > 0;
        card.isSelected = isSelected;
    }
    // Cleared first, so an emptied selection leaves no stale entry.
    summary.selected.reset();
    // The selected atom is preferred over the selected charge.
    const std::optional<int> one = in.sel.atom ? in.sel.atom : in.sel.charge;
    // Returns when the single id names no atom of the sheet and there is no multi-atom selection.
    if (!(one && mol.atom(*one)) && in.sel.atoms.empty()) return;
    if (int i = one ? g.indexOf(*one) : -1; i >= 0) {
        const Atom& a = mol.atoms[static_cast<std::size_t>(i)];
        // Fragments get no element info, so their name falls back to the label.
        const ElementInfo* e = in.frags.isFragment(a.el) ? nullptr : elementInfo(a.el);
        SelectedChemistry selected;
        selected.oneAtom = true;
        selected.el = a.el;
        selected.name = e ? std::string(e->name) : a.el;
        selected.charge = a.q;
        selected.electrons = electronSummary(a, g.degree(i), g.orderSum(i), in.frags);
        summary.selected = std::move(selected);
    } else if (!in.sel.atoms.empty()) {
        // Ids unknown to the graph are dropped, and sorting puts the rest in sheet order before
        // the formula is built.
        std::vector<int> idx;
        for (int id : in.sel.atoms)
            if (int k = g.indexOf(id); k >= 0) idx.push_back(k);
        std::sort(idx.begin(), idx.end());
        SelectedChemistry selected;
        selected.formulaStr = formulaText(chemistryOf(g, idx, in.frags).formula);
        summary.selected = std::move(selected);
    }
}

ChemistrySummary buildChemistry(const ChemistryInputs& in) {
    // The graph is built from in.mol itself, so the sheet check in both halves passes.
    const MolGraph graph(in.mol);
    ChemistrySummary out = buildSheetChemistry(in, graph);
    applySelectionChemistry(out, in, graph);
    return out;
}

std::vector<int> analysisCardKeys(const ChemistrySummary& chemistry) {
    std::vector<int> keys;
    keys.reserve(chemistry.molecules.size());
    for (const auto& m : chemistry.molecules)
        keys.push_back(m.minId);
    return keys;
}

Json toJson(const ChemistrySummary& summary) {
    Json out = Json::object();
    putTotals(out, summary.totals);
    if (!summary.selected) {
        out["selected"] = nullptr;
    } else if (const SelectedChemistry& s = *summary.selected; s.oneAtom) {
        Json o = Json::object();
        o["el"] = s.el;
        o["name"] = s.name;
        o["charge"] = s.charge;
        appendElectronSummary(o, s.electrons);
        out["selected"] = std::move(o);
    } else {
        Json o = Json::object();
        // A null el marks a multi-atom selection, where only the formula is given.
        o["el"] = nullptr;
        o["formulaStr"] = s.formulaStr;
        out["selected"] = std::move(o);
    }
    out["ringCount"] = summary.ringCount;
    Json molecules = Json::array();
    for (const MoleculeSummary& m : summary.molecules) {
        Json o = Json::object();
        putTotals(o, m.totals);
        o["ringCount"] = m.ringCount;
        o["atomIds"] = m.atomIds;
        o["isSelected"] = m.isSelected;
        o["minId"] = m.minId;
        o["name"] = m.name;
        o["smiles"] = m.smiles;
        o["plane3d"] = m.plane3d;
        o["bondRotationCount"] = m.bondRotationCount;
        Json placeholders = Json::array();
        for (const PlaceholderAtom& p : m.placeholders) {
            Json j = Json::object();
            j["id"] = p.id;
            j["label"] = p.label;
            placeholders.push_back(std::move(j));
        }
        o["placeholders"] = std::move(placeholders);
        // The polymer key is left out when there is no bracket, while polymerMW stays present as
        // null when the label has no count.
        if (m.polymer) {
            const PolymerUnit& u = *m.polymer;
            Json p = Json::object();
            p["bracketId"] = u.bracketId;
            p["label"] = u.label;
            p["unitMW"] = u.unitMW;
            p["unitFormula"] = formulaJson(u.unitFormula);
            p["unitFormulaStr"] = u.unitFormulaStr;
            p["hasEnds"] = u.hasEnds;
            p["polymerMW"] = u.polymerMW ? Json(*u.polymerMW) : Json(nullptr);
            o["polymer"] = std::move(p);
        }
        molecules.push_back(std::move(o));
    }
    out["molecules"] = std::move(molecules);
    return out;
}

} // namespace bondscape
