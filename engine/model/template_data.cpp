/*
 * Captures chosen atoms as a template centred on their centroid, reads such a template back into a
 * Mol, and stamps a Mol into a sheet at a point with fresh ids. Capture subtracts the centroid and
 * stamping adds the click point, so the template's centre lands on `at`. templateStructure sits
 * between the two. It rebuilds a record holding only atoms, bonds and brackets before molFromJson
 * checks it.
 */
#include "engine/model/template_data.h"

#include "engine/model/document_json.h"

#include <unordered_map>

namespace bondscape {

// Ids with no atom in the sheet are ignored, and atoms keep sheet order; for example, atoms at
// (0,0) and (2,0) give the centroid (1,0) and are stored as (-1,0) and (1,0).
Json captureTemplateForIds(const Mol& mol, const std::set<int>& ids) {
    std::vector<const Atom*> atoms;
    double cx = 0, cy = 0;
    for (const Atom& a : mol.atoms)
        if (ids.count(a.id)) {
            atoms.push_back(&a);
            cx += a.x;
            cy += a.y;
        }
    // With no matching atom the result is JSON null, not an empty object.
    if (atoms.empty()) return nullptr;
    cx /= static_cast<double>(atoms.size());
    cy /= static_cast<double>(atoms.size());
    Json out = Json::object();
    out["atoms"] = Json::array();
    for (const Atom* a : atoms) {
        Atom c = *a;
        c.x -= cx;
        c.y -= cy;
        out["atoms"].push_back(atomToJson(c));
    }
    out["bonds"] = Json::array();
    // Only bonds with both ends among `ids` are kept; bonds to atoms outside the set, and all
    // brackets, are left out.
    for (const Bond& b : mol.bonds)
        if (ids.count(b.a) && ids.count(b.b)) {
            Bond c = b;
            c.component3d.reset(); // 3D components are not carried by a flat capture
            out["bonds"].push_back(bondToJson(c));
        }
    return out;
}

std::optional<Mol> templateStructure(const Json& data) {
    if (!data.is_object()) return std::nullopt;
    auto atoms = data.find("atoms");
    // A missing, non-array or empty atom list rejects the template.
    if (atoms == data.end() || !atoms->is_array() || atoms->empty()) return std::nullopt;
    Json record = Json::object();
    record["atoms"] = *atoms;
    auto bonds = data.find("bonds");
    // Bonds are optional: an absent or non-array value becomes an empty list. Keys other than
    // these three are dropped.
    record["bonds"] = bonds != data.end() && bonds->is_array() ? *bonds : Json::array();
    if (auto br = data.find("brackets"); br != data.end() && br->is_array())
        record["brackets"] = *br;
    auto mol = molFromJson(record);
    // The template is rejected when molFromJson fails and also when it yields no atoms.
    if (!mol || mol->atoms.empty()) return std::nullopt;
    return mol;
}

std::vector<int> stampTemplateAt(Mol& mol, const Mol& tpl, Point at) {
    // New ids run consecutively from nextAtomId() in template order; for example, base 10 and
    // three template atoms give 10, 11 and 12.
    const int base = mol.nextAtomId();
    std::unordered_map<int, int> map;
    std::vector<int> ids;
    for (std::size_t i = 0; i < tpl.atoms.size(); ++i) {
        Atom a = tpl.atoms[i];
        const int id = base + static_cast<int>(i);
        // Maps the template's own ids to the new ones, for the bonds and brackets below.
        map[a.id] = id;
        a.id = id;
        a.x += at.x;
        a.y += at.y;
        mol.atoms.push_back(std::move(a));
        ids.push_back(id);
    }
    for (const Bond& tb : tpl.bonds) {
        auto ia = map.find(tb.a), ib = map.find(tb.b);
        // A bond is skipped when an end is not a template atom, or when both ends map to the same
        // new atom.
        if (ia == map.end() || ib == map.end() || ia->second == ib->second) continue;
        // Every stamped atom is new, so no pair is bonded yet (the template has one bond per
        // pair at most).
        Bond b = tb;
        b.a = ia->second;
        b.b = ib->second;
        b.component3d.reset();
        mol.bonds.push_back(std::move(b));
    }
    for (const Bracket& tb : tpl.brackets) {
        Bracket b = tb;
        // nextBracketId() is asked again for each bracket, after the previous one has been added.
        b.id = mol.nextBracketId();
        b.x0 += at.x;
        b.x1 += at.x;
        b.y0 += at.y;
        b.y1 += at.y;
        // Atom ids that are not template atoms are dropped from the bracket's list.
        if (b.atomIds) {
            std::vector<int> mapped;
            for (int id : *b.atomIds)
                if (auto it = map.find(id); it != map.end()) mapped.push_back(it->second);
            b.atomIds = mapped;
        }
        b.manualRect = true;
        mol.brackets.push_back(std::move(b));
        // The bracket list is flagged as present as soon as any bracket is stamped.
        mol.listsPresent |= ListBrackets;
    }
    return ids;
}

} // namespace bondscape
