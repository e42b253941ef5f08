// The structure clipboard: copy, paste, duplicate and copy-under-the-pointer.
#include "engine/model/clipboard_record.h"
#include "engine/facade/edit_transaction.h"
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"
#include "engine/geometry/hit_test.h"
#include "engine/render/text_box.h"

#include <unordered_map>

namespace bondscape {

bool Engine::copySelection() {
    // When gatherCopy yields nothing, the clipboard and its stamp are left unchanged.
    auto rec = gatherCopy(mol_, sel_);
    if (!rec) return false;
    clip_ = std::move(*rec);
    clipStamp_ = now();
    return true;
}

Json Engine::getClipboardData() const {
    return clip_ ? clipboardToJson(*clip_) : Json(nullptr);
}

bool Engine::setClipboardData(const Json& record) {
    auto rec = clipboardFromJson(record);
    if (!rec) return false;
    clip_ = std::move(*rec);
    clipStamp_ = now();
    return true;
}

bool Engine::pasteSelection(std::optional<double> px, std::optional<double> py, bool inPlace) {
    if (!clip_) return false;
    Point target{clip_->cx, clip_->cy};
    // With inPlace set, the record's own centre is kept. Otherwise the pointer is used when both
    // coordinates are finite, after view() converts it to model coordinates; failing that, the
    // camera centre is used.
    if (!inPlace) {
        if (px && py && std::isfinite(*px) && std::isfinite(*py))
            target = view().toModel(*px, *py);
        else
            target = Point{cam_.cx, cam_.cy};
    }
    EditTransaction tx(*this);
    // The offset is the target minus the record centre. A centre of (2,3) with a target of (5,3)
    // shifts everything by (3,0).
    PasteResult r = pasteRecord(mol_, *clip_, Point{target.x - clip_->cx, target.y - clip_->cy});
    // The selection is replaced by the pasted items. A lone pasted text with no atoms becomes
    // sel_.text, and the first pasted arrow becomes sel_.arrow.
    sel_.clear();
    sel_.atoms.insert(r.atomIds.begin(), r.atomIds.end());
    sel_.texts.insert(r.textIds.begin(), r.textIds.end());
    if (r.textIds.size() == 1 && r.atomIds.empty()) sel_.text = r.textIds.front();
    sel_.arrows.insert(r.arrowPositions.begin(), r.arrowPositions.end());
    if (!r.arrowPositions.empty()) sel_.arrow = r.arrowPositions.front();
    tx.commit();
    return true;
}

bool Engine::duplicateSelection() {
    // With no atoms selected, the selected texts are duplicated. sel_.text is used only when
    // sel_.texts is empty. Ids not found among the texts are skipped.
    if (sel_.atoms.empty()) {
        std::vector<int> ids(sel_.texts.begin(), sel_.texts.end());
        if (ids.empty() && sel_.text) ids.push_back(*sel_.text);
        if (ids.empty()) return false;
        EditTransaction tx(*this);
        std::vector<int> clones;
        int next = mol_.nextTextId();
        for (int id : ids)
            for (std::size_t i = 0; i < mol_.texts.size(); ++i)
                if (mol_.texts[i].id == id) {
                    Text t = mol_.texts[i];
                    t.id = next++;
                    t.x += 0.5;
                    t.y -= 0.5;
                    clones.push_back(t.id);
                    mol_.texts.push_back(std::move(t));
                    break;
                }
        sel_.clear();
        // A single clone becomes the primary text; several clones go into sel_.texts.
        if (clones.size() == 1)
            sel_.text = clones.front();
        else
            sel_.texts.insert(clones.begin(), clones.end());
        tx.commit();
        return true;
    }

    // With atoms selected, only atoms and the bonds between them are cloned. Selected texts and
    // arrows are not cloned in this branch.
    const std::set<int> chosen = sel_.atoms;
    EditTransaction tx(*this);
    std::unordered_map<int, int> map;
    int next = mol_.nextAtomId();
    const std::size_t originalAtoms = mol_.atoms.size();
    // The loop is bounded by the original count, so clones appended here are not visited again.
    for (std::size_t i = 0; i < originalAtoms; ++i) {
        const Atom& src = mol_.atoms[i];
        if (!chosen.count(src.id)) continue;
        // A clone keeps the chemistry and its marks, not its styling.
        Atom a;
        a.id = next++;
        a.el = src.el;
        a.x = src.x + 0.5;
        a.y = src.y - 0.5;
        a.q = src.q;
        a.lp = src.lp;
        a.rad = src.rad;
        a.qAngle = src.qAngle;
        a.qScale = src.qScale;
        a.qSpacing = src.qSpacing;
        a.radAngle = src.radAngle;
        a.radScale = src.radScale;
        a.radSpacing = src.radSpacing;
        map[src.id] = a.id;
        mol_.atoms.push_back(std::move(a));
    }
    const std::size_t originalBonds = mol_.bonds.size();
    for (std::size_t i = 0; i < originalBonds; ++i) {
        const Bond& src = mol_.bonds[i];
        auto ia = map.find(src.a), ib = map.find(src.b);
        // A bond is cloned only when both of its ends were cloned. Bonds to unselected atoms are
        // dropped.
        if (ia == map.end() || ib == map.end()) continue;
        Bond b;
        b.a = ia->second;
        b.b = ib->second;
        b.order = src.order;
        b.stereo = src.stereo;
        mol_.bonds.push_back(std::move(b));
    }
    sel_.clear();
    for (const auto& [from, to] : map)
        sel_.atoms.insert(to);
    tx.commit();
    return true;
}

// Hit-tests in order: atom, text, bond, then arrow. A hit that is already selected keeps the
// current selection, so the whole selection is copied. Otherwise the hit atom's or bond's whole
// molecule, or the single text or arrow, becomes the selection. Nothing hit returns false with the
// selection untouched.
bool Engine::copyObjectAt(double px, double py) {
    const ViewTransform v = view();
    const Point s{px, py};
    if (auto atom = hitAtom(mol_, v, s, 14)) {
        if (!sel_.atoms.count(*atom)) {
            auto ids = moleculeOf(mol_, *atom);
            sel_.clear();
            sel_.atoms.insert(ids.begin(), ids.end());
        }
    } else if (auto text = hitText(mol_, v, s, measureTextBox)) {
        if (sel_.text != *text && !sel_.texts.count(*text)) {
            sel_.clear();
            sel_.text = *text;
        }
    } else if (auto bond = hitBond(mol_, v, s, 16)) {
        const Bond& b = mol_.bonds[static_cast<std::size_t>(*bond)];
        if (!sel_.atoms.count(b.a) || !sel_.atoms.count(b.b)) {
            auto ids = moleculeOf(mol_, b.a);
            sel_.clear();
            sel_.atoms.insert(ids.begin(), ids.end());
        }
    } else if (auto arrow = hitArrow(mol_, v, s)) {
        if (sel_.arrow != *arrow && !sel_.arrows.count(*arrow)) {
            sel_.clear();
            sel_.arrow = *arrow;
        }
    } else {
        return false;
    }
    bool ok = copySelection();
    // changed() runs because the selection may have been replaced above, even when copySelection
    // returns false.
    changed();
    return ok;
}

void registerClipboardOperations(OperationRegistry& r) {
    r.add("hasClipboard", {}, [](Engine& e, const Args&) { return e.hasClipboard(); });
    r.add("copySelection", {}, [](Engine& e, const Args&) { return e.copySelection(); });
    r.add("getClipboardData", {}, [](Engine& e, const Args&) { return e.getClipboardData(); });
    r.add("setClipboardData", {valueArg("record")},
          [](Engine& e, const Args& a) { return e.setClipboardData(a.value(0)); });
    r.edit("pasteSelection", {optNumberArg("px"), optNumberArg("py"), boolArg("inPlace", false)},
           [](Engine& e, const Args& a) {
               return e.pasteSelection(a.optNumber(0), a.optNumber(1), a.boolean(2));
           });
    r.edit("pasteInPlace", {}, [](Engine& e, const Args&) { return e.pasteInPlace(); });
    r.edit("duplicateSelection", {}, [](Engine& e, const Args&) { return e.duplicateSelection(); });
    r.add("copyObjectAt", {numberArg("px"), numberArg("py")},
          [](Engine& e, const Args& a) { return e.copyObjectAt(a.number(0), a.number(1)); });
}

} // namespace bondscape
