/*
 * Moves the structure clipboard between a sheet and JSON. gatherCopy picks atoms, bonds, texts,
 * arrows and whole 3D components from a selection, and records each arrow's resolved end points
 * and the copy's centre. clipboardToJson writes that record with the end points as "_p0" and "_p1"
 * inside each arrow, and clipboardFromJson checks an outside record item by item and takes those
 * keys back out. pasteRecord adds a record under fresh ids, remapping bonds, arrow anchors and 3D
 * components through an old-to-new atom id table. remapComponentAtoms rewrites the ids held inside
 * a component's JSON extras.
 */
#include "engine/model/clipboard_record.h"

#include "engine/model/arrow_anchors.h"
#include "engine/model/document_json.h"

#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace bondscape {
namespace {

// Reads and removes a saved end point so the key does not stay in the arrow's extras; the key is
// erased whether or not its value parses as a point.
std::optional<Point> takePoint(Json& extra, const char* key) {
    auto it = extra.find(key);
    if (it == extra.end()) return std::nullopt;
    auto p = pointFromJson(*it);
    extra.erase(key);
    return p;
}

// Refuses NaN and infinities as well as non-numbers, so the record's centre is always a finite
// coordinate.
bool finiteNumber(const Json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
}

// Remaps an anchor onto pasted atoms; std::nullopt when it has to fall back to a free point.
std::optional<Anchor> remapAnchor(const Anchor& an, const std::unordered_map<int, int>& ids) {
    // The copy keeps the anchor's other fields and changes only its ids.
    Anchor out = an;
    // Anchors on an atom, a charge or a lone pair follow one atom id, and a bond anchor needs both
    // of its atoms pasted; any other kind, free points included, gives std::nullopt and is left to
    // the caller.
    if (an.kind == "atom" || an.kind == "charge" || an.kind == "lp") {
        auto it = ids.find(an.id);
        if (it == ids.end()) return std::nullopt;
        out.id = it->second;
        return out;
    }
    if (an.kind == "bond") {
        auto ia = ids.find(an.a), ib = ids.find(an.b);
        if (ia == ids.end() || ib == ids.end()) return std::nullopt;
        out.a = ia->second;
        out.b = ib->second;
        return out;
    }
    return std::nullopt;
}

} // namespace

std::vector<int> moleculeOf(const Mol& mol, int atomId) {
    // An id with no atom gives an empty list, not a list holding just that id.
    if (!mol.atom(atomId)) return {};
    // The adjacency is keyed by atom id and gets both directions of each bond, so the walk can
    // cross a bond either way.
    std::unordered_map<int, std::vector<int>> adj;
    for (const auto& b : mol.bonds) {
        adj[b.a].push_back(b.b);
        adj[b.b].push_back(b.a);
    }
    std::unordered_set<int> seen{atomId};
    std::vector<int> stack{atomId};
    // Depth-first walk with an explicit stack; seen.insert returns false for an atom already
    // reached, so rings do not loop.
    while (!stack.empty()) {
        int cur = stack.back();
        stack.pop_back();
        for (int n : adj[cur])
            if (seen.insert(n).second) stack.push_back(n);
    }
    std::vector<int> out;
    // Collecting through mol.atoms puts the result in sheet order and leaves out any id that a
    // bond names but no atom has.
    for (const auto& a : mol.atoms)
        if (seen.count(a.id)) out.push_back(a.id);
    return out;
}

Json clipboardToJson(const ClipboardRecord& rec) {
    Json o = Json::object();
    Json atoms = Json::array(), bonds = Json::array(), comps = Json::array(), texts = Json::array(),
         arrows = Json::array();
    for (const auto& a : rec.atoms)
        atoms.push_back(atomToJson(a));
    for (const auto& b : rec.bonds)
        bonds.push_back(bondToJson(b));
    for (const auto& c : rec.components3d)
        comps.push_back(componentToJson(c));
    for (const auto& t : rec.texts)
        texts.push_back(textToJson(t));
    for (const auto& ca : rec.arrows) {
        // Each arrow carries its copy-time end points inside its own object; clipboardFromJson
        // strips them out again when it reads the record.
        Json j = arrowToJson(ca.arrow);
        if (ca.p0) j["_p0"] = pointJson(*ca.p0);
        if (ca.p1) j["_p1"] = pointJson(*ca.p1);
        arrows.push_back(std::move(j));
    }
    o["atoms"] = std::move(atoms);
    o["bonds"] = std::move(bonds);
    o["components3d"] = std::move(comps);
    o["texts"] = std::move(texts);
    o["arrows"] = std::move(arrows);
    o["cx"] = rec.cx;
    o["cy"] = rec.cy;
    return o;
}

std::optional<ClipboardRecord> clipboardFromJson(const Json& v) {
    // Every check on shape, size and centre runs before any item is parsed, so an oversized or
    // malformed record is refused before anything is built.
    if (!v.is_object()) return std::nullopt;
    auto atoms = v.find("atoms"), bonds = v.find("bonds");
    if (atoms == v.end() || !atoms->is_array() || bonds == v.end() || !bonds->is_array())
        return std::nullopt;
    if (atoms->size() > kClipMaxAtoms || bonds->size() > kClipMaxBonds) return std::nullopt;
    // contains is checked first because the const lookups that follow read the keys directly.
    if (!v.contains("cx") || !v.contains("cy") || !finiteNumber(v["cx"]) || !finiteNumber(v["cy"]))
        return std::nullopt;
    // The three optional lists may be absent or null; when present, each must be an array of at
    // most kClipMaxListItems items.
    for (const char* key : {"components3d", "texts", "arrows"}) {
        auto it = v.find(key);
        if (it == v.end() || it->is_null()) continue;
        if (!it->is_array() || it->size() > kClipMaxListItems) return std::nullopt;
    }

    ClipboardRecord rec;
    rec.cx = v["cx"].get<double>();
    rec.cy = v["cy"].get<double>();
    std::unordered_set<int> ids;
    for (const auto& item : *atoms) {
        auto a = atomFromJson(item);
        // One unreadable atom or one repeated id refuses the whole record; ids collects the
        // accepted ids for the bond checks below.
        if (!a || !ids.insert(a->id).second) return std::nullopt;
        rec.atoms.push_back(std::move(*a));
    }
    std::set<std::pair<int, int>> pairs;
    for (const auto& item : *bonds) {
        auto b = bondFromJson(item);
        if (!b || !ids.count(b->a) || !ids.count(b->b) || b->a == b->b) return std::nullopt;
        // Pairs are stored smallest id first, so a bond 3–5 and a bond 5–3 count as the same pair
        // and the second one is refused.
        if (!pairs.insert({std::min(b->a, b->b), std::max(b->a, b->b)}).second) return std::nullopt;
        rec.bonds.push_back(std::move(*b));
    }
    if (auto it = v.find("components3d"); it != v.end() && it->is_array())
        for (const auto& item : *it) {
            auto c = componentFromJson(item);
            if (!c) return std::nullopt;
            rec.components3d.push_back(std::move(*c));
        }
    if (auto it = v.find("texts"); it != v.end() && it->is_array())
        for (const auto& item : *it) {
            auto t = textFromJson(item);
            if (!t) return std::nullopt;
            rec.texts.push_back(std::move(*t));
        }
    if (auto it = v.find("arrows"); it != v.end() && it->is_array())
        for (const auto& item : *it) {
            auto a = arrowFromJson(item);
            if (!a) return std::nullopt;
            ClipArrow ca{std::move(*a), std::nullopt, std::nullopt};
            // The saved end points are taken out of extra so that pasting does not write them back
            // into the sheet's arrow.
            ca.p0 = takePoint(ca.arrow.extra, "_p0");
            ca.p1 = takePoint(ca.arrow.extra, "_p1");
            rec.arrows.push_back(std::move(ca));
        }
    return rec;
}

std::optional<ClipboardRecord> gatherCopy(const Mol& mol, const Selection& sel) {
    std::vector<int> atomIds;
    // Atoms come from the first of these that applies: the multi-selection in sheet order, the
    // whole molecule of a single selected atom, or the two ends of a selected bond.
    if (!sel.atoms.empty()) {
        for (const auto& a : mol.atoms)
            if (sel.atoms.count(a.id)) atomIds.push_back(a.id);
    } else if (sel.atom) {
        atomIds = moleculeOf(mol, *sel.atom);
    } else if (sel.bond) {
        for (const auto& a : mol.atoms)
            if (a.id == sel.bond->a || a.id == sel.bond->b) atomIds.push_back(a.id);
    }
    std::unordered_set<int> copied(atomIds.begin(), atomIds.end());

    std::vector<int> textIds;
    if (!sel.texts.empty())
        textIds.assign(sel.texts.begin(), sel.texts.end());
    else if (sel.text)
        textIds.push_back(*sel.text);

    std::vector<int> arrowPos;
    // Arrow selections are positions in mol.arrows; positions out of range are skipped.
    auto valid = [&](int i) { return i >= 0 && i < static_cast<int>(mol.arrows.size()); };
    if (!sel.arrows.empty()) {
        for (int i : sel.arrows)
            if (valid(i)) arrowPos.push_back(i);
    } else if (sel.arrow && valid(*sel.arrow)) {
        arrowPos.push_back(*sel.arrow);
    } else if (!copied.empty()) {
        bool everyAtom = copied.size() == mol.atoms.size();
        auto inside = [&](const Anchor& an) {
            if (an.kind == "atom" || an.kind == "charge" || an.kind == "lp")
                return copied.count(an.id) > 0;
            if (an.kind == "bond") return copied.count(an.a) && copied.count(an.b);
            // Free ends and any other anchor kind never count as inside, so a partial copy leaves
            // such arrows out.
            return false;
        };
        for (int i = 0; i < static_cast<int>(mol.arrows.size()); ++i) {
            const auto& ar = mol.arrows[static_cast<std::size_t>(i)];
            if (everyAtom || (inside(ar.from) && inside(ar.to))) arrowPos.push_back(i);
        }
    }

    ClipboardRecord rec;
    // The centre is the plain mean of atom positions, text positions and arrow midpoints, each
    // counting once; for example, one atom at (0,0) and one text at (2,4) give (1,2).
    double sx = 0, sy = 0;
    int n = 0;
    for (const auto& a : mol.atoms)
        if (copied.count(a.id)) {
            rec.atoms.push_back(a);
            sx += a.x;
            sy += a.y;
            ++n;
        }
    for (int id : textIds)
        for (const auto& t : mol.texts)
            if (t.id == id) {
                rec.texts.push_back(t);
                sx += t.x;
                sy += t.y;
                ++n;
                break;
            }
    for (int i : arrowPos) {
        const Arrow& ar = mol.arrows[static_cast<std::size_t>(i)];
        ClipArrow ca{ar, anchorPoint(mol, ar.from), anchorPoint(mol, ar.to)};
        // An arrow whose ends do not both resolve is still copied but adds nothing to the centre.
        if (ca.p0 && ca.p1) {
            sx += (ca.p0->x + ca.p1->x) / 2;
            sy += (ca.p0->y + ca.p1->y) / 2;
            ++n;
        }
        rec.arrows.push_back(std::move(ca));
    }
    // Bonds and components are gathered only after this check, because neither can exist in a copy
    // that has no atoms.
    if (rec.atoms.empty() && rec.texts.empty() && rec.arrows.empty()) return std::nullopt;
    for (const auto& b : mol.bonds)
        if (copied.count(b.a) && copied.count(b.b)) rec.bonds.push_back(b);
    for (const auto& c : mol.components3d) {
        // A component goes with the copy only when it has members and every member is copied; an
        // empty component never does.
        bool all = !c.atomIds.empty();
        for (int id : c.atomIds)
            all = all && copied.count(id);
        if (all) rec.components3d.push_back(c);
    }
    // When only arrows without resolvable ends were copied, n stays 0 and the centre stays at
    // (0,0).
    if (n > 0) {
        rec.cx = sx / n;
        rec.cy = sy / n;
    }
    return rec;
}

PasteResult pasteRecord(Mol& mol, const ClipboardRecord& rec, Point offset) {
    PasteResult out;
    std::unordered_map<int, int> ids;
    // orderedIds holds the same mapping as ids, as the std::map that remapComponentAtoms takes.
    std::map<int, int> orderedIds;
    // New atom ids count up from one past the sheet's largest; a sheet with ids 0 to 7 pastes a
    // three-atom record as 8, 9 and 10, in record order.
    int next = mol.nextAtomId();
    for (const auto& src : rec.atoms) {
        Atom a = src;
        a.id = next++;
        a.x += offset.x;
        a.y += offset.y;
        ids[src.id] = a.id;
        orderedIds[src.id] = a.id;
        out.atomIds.push_back(a.id);
        mol.atoms.push_back(std::move(a));
    }

    std::unordered_map<int, int> compIds;
    // Components are numbered firstComp, firstComp+1 and so on in record order, and compIds lets
    // bonds that name a component follow it.
    int firstComp = mol.nextComponentId();
    for (std::size_t i = 0; i < rec.components3d.size(); ++i) {
        Component3D c = rec.components3d[i];
        int newId = firstComp + static_cast<int>(i);
        compIds[c.id] = newId;
        c.id = newId;
        remapComponentAtoms(c, orderedIds, offset);
        mol.components3d.push_back(std::move(c));
        mol.listsPresent |= ListComponents3d;
    }

    for (const auto& src : rec.bonds) {
        auto ia = ids.find(src.a), ib = ids.find(src.b);
        // A bond whose end is not in the record is skipped; a record accepted by clipboardFromJson
        // has no such bond.
        if (ia == ids.end() || ib == ids.end()) continue;
        Bond b = src;
        b.a = ia->second;
        b.b = ib->second;
        // A bond whose component was not pasted loses the link instead of keeping an id that may
        // belong to another component.
        if (b.component3d) {
            auto ic = compIds.find(*b.component3d);
            if (ic != compIds.end())
                b.component3d = ic->second;
            else
                b.component3d.reset();
        }
        mol.bonds.push_back(std::move(b));
    }

    int nextText = mol.nextTextId();
    for (const auto& src : rec.texts) {
        Text t = src;
        t.id = nextText++;
        t.x += offset.x;
        t.y += offset.y;
        out.textIds.push_back(t.id);
        mol.texts.push_back(std::move(t));
        mol.listsPresent |= ListTexts;
    }

    for (const auto& ca : rec.arrows) {
        Arrow ar = ca.arrow;
        bool keep = true;
        auto place = [&](Anchor& end, const std::optional<Point>& saved) {
            // Free ends move by the offset; anchored ends follow the new atom ids.
            if (end.kind == "free") {
                end.x += offset.x;
                end.y += offset.y;
                return;
            }
            if (auto mapped = remapAnchor(end, ids)) {
                end = std::move(*mapped);
                return;
            }
            // An end that cannot follow the paste becomes a free point where it was; without
            // a saved position there is nothing sound to point at, so the arrow is dropped.
            if (saved)
                end = Anchor::atPoint(saved->x + offset.x, saved->y + offset.y);
            else
                keep = false;
        };
        // If either end can't be placed, keep turns false and the whole arrow is left out of the
        // sheet.
        place(ar.from, ca.p0);
        place(ar.to, ca.p1);
        if (!keep) continue;
        // The position is recorded before the push, so it is the arrow's index in mol.arrows.
        out.arrowPositions.push_back(static_cast<int>(mol.arrows.size()));
        mol.arrows.push_back(std::move(ar));
        mol.listsPresent |= ListArrows;
    }
    return out;
}

void remapComponentAtoms(Component3D& comp, const std::map<int, int>& idMap, Point offset) {
    auto mapId = [&](const Json& v) -> std::optional<int> {
        if (!v.is_number()) return std::nullopt;
        auto it = idMap.find(static_cast<int>(v.get<double>()));
        if (it == idMap.end()) return std::nullopt;
        return it->second;
    };
    // Rewrites every id in a list; false when one of them was not pasted.
    auto mapList = [&](Json& list) {
        if (!list.is_array()) return false;
        for (auto& v : list) {
            auto m = mapId(v);
            if (!m) return false;
            v = *m;
        }
        return true;
    };

    // Members missing from idMap are dropped, and the rest keep their order.
    std::vector<int> members;
    for (int id : comp.atomIds)
        if (auto it = idMap.find(id); it != idMap.end()) members.push_back(it->second);
    comp.atomIds = std::move(members);

    Json& x = comp.extra;
    // These three tables are objects keyed by atom id as a decimal string. A key that doesn't
    // parse in full, or names an unmapped atom, is dropped. The values are copied unchanged, so
    // only origin below is moved by the offset.
    for (const char* key : {"coords", "layout2d", "restXY"}) {
        auto it = x.find(key);
        if (it == x.end() || !it->is_object()) continue;
        Json remapped = Json::object();
        for (auto e = it->begin(); e != it->end(); ++e) {
            char* end = nullptr;
            long id = std::strtol(e.key().c_str(), &end, 10);
            if (!end || *end) continue;
            auto m = idMap.find(static_cast<int>(id));
            if (m != idMap.end()) remapped[std::to_string(m->second)] = e.value();
        }
        *it = std::move(remapped);
    }
    // origin needs at least two numbers at its front, and only those two are shifted.
    if (auto it = x.find("origin"); it != x.end() && it->is_array() && it->size() >= 2 &&
                                    (*it)[0].is_number() && (*it)[1].is_number()) {
        (*it)[0] = (*it)[0].get<double>() + offset.x;
        (*it)[1] = (*it)[1].get<double>() + offset.y;
    }
    if (auto it = x.find("rings"); it != x.end() && it->is_array()) {
        Json kept = Json::array();
        // A ring is kept only when every member maps; mapList rewrites that copy of the ring in
        // place.
        for (auto ring : *it)
            if (mapList(ring)) kept.push_back(std::move(ring));
        *it = std::move(kept);
    }
    if (auto it = x.find("ringStyles"); it != x.end() && it->is_array()) {
        Json kept = Json::array();
        for (auto style : *it) {
            // A ring style with an unmapped atom is dropped; kept lists are sorted, because the
            // new ids need not keep the old order.
            if (!style.is_object() || !style.contains("atomIds") || !mapList(style["atomIds"]))
                continue;
            auto& ids = style["atomIds"];
            std::vector<int> sorted = ids.get<std::vector<int>>();
            std::sort(sorted.begin(), sorted.end());
            ids = sorted;
            kept.push_back(std::move(style));
        }
        *it = std::move(kept);
    }
    if (auto it = x.find("relativePlanes"); it != x.end() && it->is_array()) {
        Json kept = Json::array();
        for (auto rp : *it) {
            if (!rp.is_object()) continue;
            // A relative plane needs its bond pair to map; atomIds and focus are optional, but
            // each one that is present must map too.
            bool ok = rp.contains("bond") && mapList(rp["bond"]);
            if (ok && rp.contains("atomIds")) ok = mapList(rp["atomIds"]);
            if (ok && rp.contains("focus")) {
                auto m = mapId(rp["focus"]);
                if (m)
                    rp["focus"] = *m;
                else
                    ok = false;
            }
            if (ok) kept.push_back(std::move(rp));
        }
        *it = std::move(kept);
    }
    if (auto it = x.find("constraints"); it != x.end() && it->is_object()) {
        // Bond entries are [a, b, length], angle entries [a, centre, b, degrees].
        for (auto [key, idCount] : {std::pair{"bonds", 2}, std::pair{"angles", 3}}) {
            auto list = it->find(key);
            if (list == it->end() || !list->is_array()) continue;
            Json kept = Json::array();
            for (auto entry : *list) {
                // Entries that are too short to hold their ids are dropped.
                if (!entry.is_array() || static_cast<int>(entry.size()) < idCount) continue;
                bool ok = true;
                for (int i = 0; i < idCount && ok; ++i) {
                    auto m = mapId(entry[static_cast<std::size_t>(i)]);
                    if (m)
                        entry[static_cast<std::size_t>(i)] = *m;
                    else
                        ok = false;
                }
                if (ok) kept.push_back(std::move(entry));
            }
            *list = std::move(kept);
        }
    }
}

} // namespace bondscape
