/*
 * Derives each atom's bond capacity from its element's listed valences, its charge and its radical
 * state. From that come the implicit hydrogen count, valence problems and an electron summary.
 * implicitHydrogens, hasValenceIssue and electronSummary all go through valenceTarget with the
 * same registry, so a label the registry knows as a fragment gets no model in any of them.
 */
#include "engine/chemistry/valence.h"

#include "engine/chemistry/elements.h"

#include <algorithm>
#include <cstdlib>

namespace bondscape {
namespace {

// Elements that give electrons away: a positive charge takes bonds away from them (Na+, K+
// and Mg2+ carry no hydrogens) and a negative one adds a bond (BH4-, BF4-).
bool electropositive(std::string_view sym) {
    return sym == "Na" || sym == "K" || sym == "Mg" || sym == "B";
}

// The element's bond capacity for one of its valences.
int capacity(std::string_view sym, int val, int q, bool radical) {
    // C and Si lose one bond per unit of charge of either sign, so C with val 4 and charge -1
    // gives 3. Electropositive elements lose bonds to a positive charge and gain them from a
    // negative one. Others gain one per positive unit, so val 3 with charge +1 gives 4. A radical
    // takes one more away.
    int t;
    if (sym == "C" || sym == "Si")
        t = std::max(0, val - std::abs(q));
    else if (electropositive(sym))
        t = std::max(0, val - q);
    else
        t = val + q;
    if (radical) t -= 1;
    return t;
}

} // namespace

std::optional<ValenceTarget> valenceTarget(const Atom& atom, int orderSum,
                                           const FragmentRegistry& frags) {
    const ElementInfo* e = elementInfo(atom.el);
    // Unknown labels, unmodelled elements and fragment labels get no target.
    if (!e || !e->modelled() || frags.isFragment(atom.el)) return std::nullopt;
    ValenceTarget t;
    bool found = false;
    for (int v : e->valences) {
        int c = capacity(e->symbol, v, atom.q, atom.isRadical());
        t.max = c; // valences ascend, so the last one is the largest
        // fill is the first capacity that holds orderSum: for an element that is not C, Si or
        // electropositive, valences 2, 4, 6 with no charge and orderSum 3 give fill 4 and max 6.
        if (!found && c >= orderSum) {
            t.fill = c;
            found = true;
        }
    }
    if (!found) t.fill = t.max;
    return t;
}

int implicitHydrogens(const Atom& atom, int orderSum, const FragmentRegistry& frags) {
    if (atom.el == "H") return 0;
    auto t = valenceTarget(atom, orderSum, frags);
    // Clamped at 0, so an atom already past its fill gets no hydrogens rather than a negative
    // count.
    return t ? std::max(0, t->fill - orderSum) : 0;
}

bool hasValenceIssue(const Atom& atom, int orderSum, const FragmentRegistry& frags) {
    auto t = valenceTarget(atom, orderSum, frags);
    return t && orderSum > t->max;
}

ElectronSummary electronSummary(const Atom& atom, int degree, int orderSum,
                                const FragmentRegistry& frags) {
    const ElementInfo* e = elementInfo(atom.el);
    // Unknown labels are given 4 valence electrons.
    const int ve = e ? e->ve : 4;
    ElectronSummary s;
    s.implicitH = implicitHydrogens(atom, orderSum, frags);
    const int sigma = degree + s.implicitH;
    const int bos = orderSum + s.implicitH;
    // An atom with ve 6, one order-1 bond and one implicit hydrogen has bos 2, 4 nonbonding
    // electrons, 2 lone pairs, steric number 4 (sp³), shellE 8 and formal charge 0.
    const int nonbonding = std::max(0, ve - bos - atom.q);
    // An odd leftover electron forms no pair, so it is missing from shellE and raises formalCharge
    // by one.
    s.lonePairs = nonbonding / 2;
    const int steric = sigma + s.lonePairs;
    s.hybridization = steric >= 4 ? "sp³" : steric == 3 ? "sp²" : steric == 2 ? "sp" : "—";
    s.shellE = 2 * bos + 2 * s.lonePairs;
    s.target = atom.el == "H" ? 2 : 8;
    s.octetOk = s.shellE >= s.target;
    s.formalCharge = ve - 2 * s.lonePairs - bos;
    return s;
}

void appendElectronSummary(Json& out, const ElectronSummary& s) {
    out["lonePairs"] = s.lonePairs;
    out["hybridization"] = s.hybridization;
    out["octetOk"] = s.octetOk;
    out["shellE"] = s.shellE;
    out["target"] = s.target;
    out["formalCharge"] = s.formalCharge;
    out["implicitH"] = s.implicitH;
}

} // namespace bondscape
