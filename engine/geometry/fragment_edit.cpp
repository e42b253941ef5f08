/*
 * Edits superatoms on a Mol: it relabels an atom or adds a labelled one, expands a superatom into
 * a FragGeometry drawing, and collapses a selection into one new atom. captureDefinition and
 * sourceDefinition build the same JSON definition: element counts from chemistryOfIds, mass
 * rounded to three places, and a structureOf record whose coordinates are centred on the atoms'
 * centroid and divided by a bond-length unit. Both expandSuperatom and collapseSelection change
 * atoms and bonds first. They then repoint arrows, brackets, fills and 3D components at the new
 * atom, and finally call dropDanglingArrows. utf16Prefix caps labels at a UTF-16 length.
 */
#include "engine/geometry/fragment_edit.h"

#include "engine/model/arrow_anchors.h"
#include "engine/summary/chem_summary.h"
#include "engine/chemistry/elements.h"
#include "engine/model/clipboard_record.h"
#include "engine/geometry/aromaticity.h"
#include "engine/geometry/arrange.h"
#include "engine/geometry/placement.h"
#include "engine/model/numeric.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace bondscape {
namespace {

// Scales by 1e4, rounds with roundHalfUp and divides back, so structure coordinates keep four
// decimals.
double round4(double v) {
    return roundHalfUp(v * 1e4) / 1e4;
}
// The same with 1e3, used for the molecular mass.
double round3(double v) {
    return roundHalfUp(v * 1e3) / 1e3;
}

// Only counts above zero become keys, so an element counted zero leaves no entry.
Json countsJson(const ElementCounts& counts) {
    Json o = Json::object();
    for (const auto& [sym, n] : counts)
        if (n > 0) o[sym] = n;
    return o;
}

// Formula and mass of the atoms, implicit hydrogens counted against the whole sheet's bonds.
AtomSetChemistry chemistryOfIds(const Mol& mol, const std::vector<int>& ids,
                                const FragmentRegistry& frags) {
    // Ids the graph does not know (indexOf below zero) are skipped, so a stale id drops out of the
    // count instead of failing.
    MolGraph g(mol);
    std::vector<int> idx;
    for (int id : ids)
        if (int p = g.indexOf(id); p >= 0) idx.push_back(p);
    return chemistryOf(g, idx, frags);
}

// A structure record {atoms, bonds, connIdx} of the atoms about their centroid in units of
// `unit`, with the bonds between them.
Json structureOf(const Mol& mol, const std::vector<int>& ids, double unit,
                 std::optional<int> attachment) {
    // Running sum of x/n and y/n; with empty ids both loops do nothing and the record gets empty
    // atom and bond arrays.
    double cx = 0, cy = 0;
    for (int id : ids) {
        cx += mol.atom(id)->x / static_cast<double>(ids.size());
        cy += mol.atom(id)->y / static_cast<double>(ids.size());
    }
    std::unordered_map<int, int> index;
    Json atoms = Json::array();
    for (int id : ids) {
        const Atom& a = *mol.atom(id);
        // Maps a sheet atom id to its row in `atoms`; bonds and connIdx are written as these row
        // positions.
        index[id] = static_cast<int>(atoms.size());
        // Offsets from the centroid in units, e.g. an atom at (30, 10) with centroid (20, 10) and
        // unit 10 becomes [el, 1, 0].
        Json row = Json::array({a.el, round4((a.x - cx) / unit), round4((a.y - cy) / unit)});
        // A charge is a fourth row entry only when it is not zero, the same form fragGeometryJson
        // writes.
        if (a.q != 0) row.push_back(a.q);
        atoms.push_back(std::move(row));
    }
    Json bonds = Json::array();
    for (const auto& b : mol.bonds) {
        auto i = index.find(b.a), j = index.find(b.b);
        // A bond with either end outside the set, or a self-loop, is left out.
        if (i == index.end() || j == index.end() || b.a == b.b) continue;
        bonds.push_back(Json::array({i->second, j->second, b.order}));
    }
    Json s = Json::object();
    s["atoms"] = std::move(atoms);
    s["bonds"] = std::move(bonds);
    // connIdx is omitted when there is no attachment or it is not among the ids.
    if (attachment)
        if (auto it = index.find(*attachment); it != index.end()) s["connIdx"] = it->second;
    return s;
}

// Present atoms of the set, in document order.
std::vector<int> presentAtoms(const Mol& mol, const std::set<int>& atoms) {
    // Walks mol.atoms rather than the set, so the result follows document order and ids with no
    // atom are dropped.
    std::vector<int> ids;
    for (const auto& a : mol.atoms)
        if (atoms.count(a.id)) ids.push_back(a.id);
    return ids;
}

// Byte length of the first `units` UTF-16 code units of UTF-8 text.
std::size_t utf16Prefix(const std::string& s, std::size_t units) {
    // Reads the lead byte: below 0x80 is one byte, below 0xE0 two, below 0xF0 three, else four. A
    // four-byte character costs two UTF-16 units, the others one. It stops before a character that
    // would pass `units` or run past the end, so the offset always falls on a character boundary.
    // E.g. "aé😀" with units 3: a uses 1 unit, é uses 1 unit (2 bytes), and 😀 would bring the total
    // to 4, so the result is 3 bytes.
    std::size_t i = 0, used = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const std::size_t need = len == 4 ? 2 : 1;
        if (used + need > units || i + len > s.size()) break;
        used += need;
        i += len;
    }
    return i;
}

} // namespace

bool turnIntoSuperatom(Mol& mol, int id, const std::string& label) {
    Atom* a = mol.atom(id);
    // Position, bonds and other fields stay as they were; only the label, label flag and charge
    // change.
    if (!a || label.empty()) return false;
    a->el = label;
    a->explicitLabel.reset();
    a->q = 0;
    return true;
}

int addSuperatom(Mol& mol, const EditSettings& s, const std::string& label, Point at) {
    // newChainAtom supplies the default style for the id from nextAtomId; the element is then
    // overwritten with the label and no bonds are added.
    Atom a = newChainAtom(s, mol.nextAtomId(), at.x, at.y);
    a.el = label;
    mol.atoms.push_back(a);
    return a.id;
}

std::vector<int> expandSuperatom(Mol& mol, int id, const FragGeometry& g, double bondLen) {
    const Atom* super = mol.atom(id);
    if (!super || g.atoms.empty()) return {};
    const Point at{super->x, super->y};

    // Away from the neighbours, along +x without any.
    double nx = 0, ny = 0;
    // Sums neighbour positions over bonds touching the superatom, skipping self-loops. grow is the
    // angle from the neighbours' mean to the superatom and stays 0 (+x) when there are none or the
    // mean coincides with it.
    int n = 0;
    for (const auto& b : mol.bonds) {
        if (!b.touches(id) || b.a == b.b) continue;
        if (const Atom* o = mol.atom(b.other(id))) {
            nx += o->x;
            ny += o->y;
            ++n;
        }
    }
    double grow = 0;
    if (n > 0 && (at.x != nx / n || at.y != ny / n))
        grow = std::atan2(at.y - ny / n, at.x - nx / n);

    // An absent or out-of-range connIdx falls back to drawing atom 0.
    const int c = g.connIdx && *g.connIdx >= 0 && *g.connIdx < static_cast<int>(g.atoms.size())
                      ? *g.connIdx
                      : 0;
    const auto& ca = g.atoms[static_cast<std::size_t>(c)];
    // The sum of the other atoms' offsets from the attachment atom gives the direction the
    // drawing's body points (local), and rot turns it onto grow. E.g. superatom at (0,0) with one
    // neighbour at (0,1): grow = atan2(-1, 0) = -90°. A body along +x (local 0) gives rot -90°, so
    // the body offset (1,0) lands at (0,-1), away from the neighbour.
    double bx = 0, by = 0;
    for (std::size_t i = 0; i < g.atoms.size(); ++i) {
        if (static_cast<int>(i) == c) continue;
        bx += g.atoms[i].x - ca.x;
        by += g.atoms[i].y - ca.y;
    }
    // A one-atom drawing, or a body whose offsets cancel, keeps local at 0.
    const double local = g.atoms.size() > 1 && (bx != 0 || by != 0) ? std::atan2(by, bx) : 0;
    const double rot = grow - local, cs = std::cos(rot), sn = std::sin(rot);

    std::vector<int> ids;
    // New ids run on from nextAtomId in drawing order, so ids[k] is drawing atom k and drawing
    // bonds can index ids directly.
    int next = mol.nextAtomId();
    for (const auto& ga : g.atoms) {
        Atom a;
        a.id = next++;
        a.el = ga.el;
        a.q = ga.q;
        // Offsets from the attachment atom are scaled by bondLen, rotated by rot and added to the
        // superatom's position, so the attachment atom lands exactly where the superatom stood.
        const double dx = (ga.x - ca.x) * bondLen, dy = (ga.y - ca.y) * bondLen;
        a.x = at.x + dx * cs - dy * sn;
        a.y = at.y + dx * sn + dy * cs;
        ids.push_back(a.id);
        mol.atoms.push_back(std::move(a));
    }
    for (const auto& gb : g.bonds) {
        Bond b;
        b.a = ids[static_cast<std::size_t>(gb.i)];
        b.b = ids[static_cast<std::size_t>(gb.j)];
        b.order = gb.order;
        mol.bonds.push_back(std::move(b));
    }
    // Every bond end on the superatom moves to the attachment atom; a former superatom self-loop
    // becomes attach–attach and is removed next.
    const int attach = ids[static_cast<std::size_t>(c)];
    for (auto& b : mol.bonds) {
        if (b.a == id) b.a = attach;
        if (b.b == id) b.b = attach;
    }
    std::erase_if(mol.bonds, [&](const Bond& b) { return b.a == b.b && b.a == attach; });
    // The superatom is erased only after its bonds have been moved off it.
    std::erase_if(mol.atoms, [&](const Atom& a) { return a.id == id; });
    // What pointed at the group now points at its attachment atom (or the whole group).
    for (auto& ar : mol.arrows)
        for (Anchor* end : {&ar.from, &ar.to}) {
            // Bond anchors repoint either end; any other anchor that is not "free" repoints by id.
            if (end->kind == "bond") {
                if (end->a == id) end->a = attach;
                if (end->b == id) end->b = attach;
            } else if (end->kind != "free" && end->id == id) {
                end->id = attach;
            }
        }
    // A bracket holding the superatom gets every new atom, whereas fills and 3D components below
    // get only the attachment atom.
    for (auto& br : mol.brackets)
        if (br.atomIds &&
            std::find(br.atomIds->begin(), br.atomIds->end(), id) != br.atomIds->end()) {
            std::erase(*br.atomIds, id);
            br.atomIds->insert(br.atomIds->end(), ids.begin(), ids.end());
        }
    for (auto& f : mol.fills)
        if (f.ids) std::replace(f.ids->begin(), f.ids->end(), id, attach);
    for (auto& comp : mol.components3d)
        std::replace(comp.atomIds.begin(), comp.atomIds.end(), id, attach);
    // Runs after all the repointing, so only arrows that still do not resolve are affected.
    dropDanglingArrows(mol);
    return ids;
}

std::optional<Json> captureDefinition(const Mol& mol, const std::set<int>& atoms,
                                      const std::string& label, std::optional<int> attachment,
                                      const FragmentRegistry& frags) {
    // Absent ids are filtered out here, while the whole set still goes into the selection used for
    // the bond length.
    const std::vector<int> ids = presentAtoms(mol, atoms);
    if (ids.empty()) return std::nullopt;
    Selection sel;
    sel.atoms = atoms;
    // Median bond length of the selection, or 1 without bonds; a non-positive value is also
    // replaced by 1 when the structure is written.
    const double unit = selMedianBondLen(mol, sel).value_or(1);
    const AtomSetChemistry chem = chemistryOfIds(mol, ids, frags);
    Json def = Json::object();
    def["formula"] = countsJson(chem.counts);
    def["mw"] = round3(chem.mw);
    def["label"] = label;
    def["structure"] = structureOf(mol, ids, unit > 0 ? unit : 1, attachment);
    return def;
}

std::optional<int> collapseSelection(Mol& mol, const std::set<int>& atoms, const std::string& label,
                                     std::optional<int> attachment, Json& molNames,
                                     const EditSettings& s) {
    const std::vector<int> ids = presentAtoms(mol, atoms);
    if (ids.empty()) return std::nullopt;
    // Only present selected atoms are doomed; every later test uses this set.
    const std::unordered_set<int> doomed(ids.begin(), ids.end());

    std::optional<std::string> carried;
    // Molecule names are keyed by atom id strings. A key is taken only if stoi parses it, it reads
    // back identically (so "07" or "5x" are ignored), it names a doomed atom and its value is a
    // string. Keys stoi cannot parse throw and are skipped.
    if (molNames.is_object()) {
        std::map<int, std::string> dropped;
        for (const auto& [key, name] : molNames.items()) {
            try {
                const int k = std::stoi(key);
                if (doomed.count(k) && std::to_string(k) == key && name.is_string())
                    dropped[k] = name.get<std::string>();
            } catch (...) {
            }
        }
        // std::map orders by id, so the lowest-id name is carried. Every dropped key is erased
        // after the scan, so molNames is not changed while its items are being walked.
        for (const auto& [k, name] : dropped) {
            if (!carried) carried = name;
            molNames.erase(std::to_string(k));
        }
    }

    Point at;
    // The attachment position is used only when that atom is selected and present; otherwise the
    // new atom goes to the centroid.
    if (attachment && doomed.count(*attachment)) {
        at = {mol.atom(*attachment)->x, mol.atom(*attachment)->y};
    } else {
        for (int id : ids) {
            at.x += mol.atom(id)->x / static_cast<double>(ids.size());
            at.y += mol.atom(id)->y / static_cast<double>(ids.size());
        }
    }
    // The new id is fixed before any atom is removed and is used for every rewired bond and
    // anchor.
    const int fresh = mol.nextAtomId();
    Atom a = newChainAtom(s, fresh, at.x, at.y);
    a.el = label;

    std::vector<Bond> bonds;
    std::unordered_set<int> joined; // outside atoms already bonded to the new atom
    // Bonds inside the selection are dropped, and a bond crossing it keeps its outside end and its
    // order, with the selected end becoming the new atom. Only the first crossing bond per outside
    // atom is kept; e.g. an outside atom bonded to two selected ring atoms ends with one bond.
    for (auto& b : mol.bonds) {
        const bool ea = doomed.count(b.a) > 0, eb = doomed.count(b.b) > 0;
        if (ea && eb) continue;
        if (ea || eb) {
            const int outside = ea ? b.b : b.a;
            if (!joined.insert(outside).second) continue; // a collapsed ring's second link
            if (ea)
                b.a = fresh;
            else
                b.b = fresh;
        }
        bonds.push_back(std::move(b));
    }
    mol.bonds = std::move(bonds);
    // The new atom is appended after the selected atoms are erased, so it comes last in document
    // order.
    std::erase_if(mol.atoms, [&](const Atom& x) { return doomed.count(x.id) > 0; });
    mol.atoms.push_back(a);

    for (auto& ar : mol.arrows)
        for (Anchor* end : {&ar.from, &ar.to}) {
            // A bond anchor with only one selected end is left unchanged here; one with both ends
            // selected becomes an atom anchor on the new atom.
            if (end->kind == "atom" && doomed.count(end->id)) end->id = fresh;
            if (end->kind == "bond" && doomed.count(end->a) && doomed.count(end->b)) {
                end->kind = "atom";
                end->id = fresh;
            }
        }
    for (auto& br : mol.brackets)
        if (br.atomIds) {
            // A bracket that lost any atom gains the new atom once.
            const std::size_t before = br.atomIds->size();
            std::erase_if(*br.atomIds, [&](int id) { return doomed.count(id) > 0; });
            if (br.atomIds->size() != before) br.atomIds->push_back(fresh);
        }
    // A fill touching any selected atom is removed whole, unlike brackets.
    std::erase_if(mol.fills, [&](const Fill& f) {
        if (!f.ids) return false;
        for (int id : *f.ids)
            if (doomed.count(id)) return true;
        return false;
    });
    for (auto& comp : mol.components3d)
        std::erase_if(comp.atomIds, [&](int id) { return doomed.count(id) > 0; });
    // 3D components left with no atoms are removed.
    std::erase_if(mol.components3d, [](const Component3D& c) { return c.atomIds.empty(); });
    dropDanglingArrows(mol);
    dropStaleAromCircleRings(mol);

    if (carried) {
        // The carried name is keyed by the lowest atom id in the new atom's molecule, e.g. a
        // molecule of {3, 12, 20} with new atom 20 gives key "3"; an empty result falls back to
        // the new id.
        const std::vector<int> molecule = moleculeOf(mol, fresh);
        const int key =
            molecule.empty() ? fresh : *std::min_element(molecule.begin(), molecule.end());
        if (!molNames.is_object()) molNames = Json::object();
        molNames[std::to_string(key)] = *carried;
    }
    return fresh;
}

std::optional<int> autoConnAtom(const Mol& mol, const std::set<int>& atoms) {
    std::unordered_map<int, int> leaving;
    // Counts, for each selected atom, the bonds whose other end is outside the set; a self-loop
    // has both ends on the same side and is not counted.
    for (const auto& b : mol.bonds) {
        const bool ea = atoms.count(b.a) > 0, eb = atoms.count(b.b) > 0;
        if (ea != eb) ++leaving[ea ? b.a : b.b];
    }
    std::optional<int> best;
    int most = 0;
    // Walks mol.atoms in document order with a strict greater-than, so the first atom in document
    // order wins a tie.
    for (const auto& a : mol.atoms) {
        if (!atoms.count(a.id)) continue;
        auto it = leaving.find(a.id);
        if (it != leaving.end() && it->second > most) {
            most = it->second;
            best = a.id;
        }
    }
    return best;
}

std::string placeholderLabel(const std::string& text) {
    // The six C whitespace characters; text made only of them gives an empty label.
    const char* blank = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(blank);
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(blank);
    std::string s = text.substr(first, last - first + 1);
    // Cuts the trimmed text to 12 UTF-16 units on a character boundary.
    return s.substr(0, utf16Prefix(s, 12));
}

std::pair<std::string, Json> sourceDefinition(const Mol& mol, const std::vector<int>& source,
                                              int attachment, const std::string& moleculeName,
                                              const FragmentRegistry& frags) {
    const AtomSetChemistry chem = chemistryOfIds(mol, source, frags);
    std::string name = moleculeName;
    // Name fallback: the given molecule name, then the formula text, then "Abbr".
    if (name.empty()) name = formulaText(chem.formula);
    if (name.empty()) name = "Abbr";
    name = name.substr(0, utf16Prefix(name, 12));
    auto taken = [&](const std::string& n) {
        return builtinFragment(n) || elementInfo(n) || frags.user().count(n) > 0;
    };
    // When the name is a built-in fragment, an element or a user label, it is cut to 9 units and a
    // counter from 2 is appended, e.g. "Ph" becomes "Ph2", then "Ph3". Each candidate is re-cut to
    // 12 units, and the loop runs until a candidate is free.
    if (taken(name)) {
        const std::string base = name.substr(0, utf16Prefix(name, 9));
        for (int k = 2;; ++k) {
            std::string candidate = base + std::to_string(k);
            candidate = candidate.substr(0, utf16Prefix(candidate, 12));
            if (!taken(candidate)) {
                name = candidate;
                break;
            }
        }
    }
    // Mean (not median) bond length of the source.
    const std::unordered_set<int> in(source.begin(), source.end());
    // Sums the lengths of bonds with both ends in the source, skipping self-loops; the unit is 1
    // when there are none.
    double total = 0;
    int bonds = 0;
    for (const auto& b : mol.bonds)
        if (b.a != b.b && in.count(b.a) && in.count(b.b)) {
            const Atom* p = mol.atom(b.a);
            const Atom* q = mol.atom(b.b);
            total += std::hypot(p->x - q->x, p->y - q->y);
            ++bonds;
        }
    const double unit = bonds > 0 && total > 0 ? total / bonds : 1;
    Json def = Json::object();
    def["formula"] = countsJson(chem.counts);
    def["mw"] = round3(chem.mw);
    def["label"] = name;
    // The attachment becomes connIdx only when it is one of the source atoms.
    def["structure"] = structureOf(mol, source, unit, attachment);
    return {name, def};
}

} // namespace bondscape
