// Item styles: the default styles stamped onto new items, restyling the selection, and the
// selected arrow's style for the panels.
#include "engine/facade/edit_transaction.h"
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"
#include "engine/model/item_styles.h"
#include "engine/render/arrow_draw.h"

#include <cmath>

namespace bondscape {
namespace {

// Positions of the selected arrows, in document order, without duplicates.
std::vector<std::size_t> selectedArrows(const Mol& mol, const Selection& sel) {
    std::vector<std::size_t> out;
    // Scanning the arrow list by index keeps document order and lists an arrow once even when it
    // is both `sel.arrow` and a member of `sel.arrows`.
    for (std::size_t i = 0; i < mol.arrows.size(); ++i) {
        const int p = static_cast<int>(i);
        if ((sel.arrow && *sel.arrow == p) || sel.arrows.count(p)) out.push_back(i);
    }
    return out;
}

} // namespace

bool Engine::setDefaultBondStyle(const Json& patch) {
    // The key list names the fields a bond default may carry; viewChanged runs only when
    // patchDefaultStyle reports a change, so a patch that alters nothing triggers no view change.
    const bool changed = patchDefaultStyle(edit_.defBondStyle, patch,
                                           {"color", "width", "lineStyle", "cap", "join"});
    if (changed) viewChanged();
    return changed;
}

bool Engine::setDefaultAtomStyle(const Json& patch) {
    const bool changed =
        patchDefaultStyle(edit_.defAtomStyle, patch, {"color", "fontScale", "weight", "font"});
    if (changed) viewChanged();
    return changed;
}

bool Engine::setDefaultArrowStyle(const Json& patch) {
    bool changed =
        patchDefaultStyle(edit_.defArrowStyle, patch,
                          {"color", "headScale", "width", "headShape", "lineStyle", "font"});
    // The arrow tool draws in the colour last chosen for arrows.
    if (patch.is_object() && patch.contains("color")) {
        const Json& c = patch["color"];
        std::optional<std::string> color;
        if (c.is_string() && !c.get<std::string>().empty()) color = c.get<std::string>();
        if (edit_.arrowColor != color) {
            edit_.arrowColor = color;
            changed = true;
        }
    }
    if (changed) viewChanged();
    return changed;
}

void Engine::resetDefaultStyle() {
    // Clears every default and the arrow colour, and calls viewChanged even when all of them were
    // already empty.
    edit_.defBondStyle = Json::object();
    edit_.defAtomStyle = Json::object();
    edit_.defArrowStyle = Json::object();
    edit_.arrowColor.reset();
    viewChanged();
}

bool Engine::styleSelectedBond(const Json& patch) {
    std::vector<std::size_t> targets;
    // A selected bond wins. If its ends no longer form a bond (bondIndex < 0), it falls back to
    // every bond whose two ends are both selected atoms. For example, atoms {1,2,3} with bonds
    // 1-2, 2-3 and 3-4 restyle 1-2 and 2-3.
    if (sel_.bond) {
        const int i = mol_.bondIndex(sel_.bond->a, sel_.bond->b);
        if (i >= 0) targets.push_back(static_cast<std::size_t>(i));
    }
    if (targets.empty() && !sel_.atoms.empty())
        for (std::size_t i = 0; i < mol_.bonds.size(); ++i)
            if (sel_.atoms.count(mol_.bonds[i].a) && sel_.atoms.count(mol_.bonds[i].b))
                targets.push_back(i);
    // Returns false before opening a transaction, so an empty target list records nothing in the
    // history.
    if (targets.empty()) return false;
    EditTransaction tx(*this);
    for (std::size_t i : targets)
        patchBondStyle(mol_.bonds[i], patch);
    tx.commit(change::Labels);
    return true;
}

bool Engine::styleSelectedAtom(const Json& patch) {
    std::vector<int> targets;
    // A lone atom that still exists takes precedence over the multi-selection. Ids in the list
    // that no longer resolve are skipped in the loop.
    if (sel_.atom && mol_.atom(*sel_.atom))
        targets.push_back(*sel_.atom);
    else
        targets.assign(sel_.atoms.begin(), sel_.atoms.end());
    if (targets.empty()) return false;
    EditTransaction tx(*this);
    for (int id : targets)
        if (Atom* a = mol_.atom(id)) patchAtomStyle(*a, patch);
    tx.commit(change::Labels);
    return true;
}

// Returns the straight-line distance between the arrow's drawn ends under the current tuning:
// curve ends for mechanism arrows, reaction ends for other arrows. It returns 0 for point symbols
// or when no geometry can be computed.
double Engine::arrowChord(const Arrow& ar) const {
    double chord = 0;
    const ArrowTuning t = arrowTuningFrom(arrowDbg_);
    withRenderContext([&](const RenderContext& ctx) {
        const ArrowScene scene = arrowSceneOf(ctx);
        if (isMechanismArrowType(ar.type)) {
            if (const auto c = arrowCurve(scene, t, ar))
                chord = std::hypot(c->p1.x - c->p0.x, c->p1.y - c->p0.y);
        } else if (!isPointSymbolType(ar.type)) {
            if (const auto ends = rxnEnds(scene, t, ar))
                chord = std::hypot(ends->second.x - ends->first.x, ends->second.y - ends->first.y);
        }
    });
    return chord;
}

bool Engine::styleSelectedArrow(const Json& patch) {
    const std::vector<std::size_t> targets = selectedArrows(mol_, sel_);
    // A non-object patch is rejected, so later `patch.find` calls always see an object.
    if (targets.empty() || !patch.is_object()) return false;
    EditTransaction tx(*this);
    for (std::size_t i : targets) {
        Arrow& ar = mol_.arrows[i];
        patchArrowStyle(ar, patch);
        // The check runs after patchArrowStyle, so a patch that switches curveKind to "radians"
        // and gives angleDeg in the same call is converted at once.
        if (auto it = patch.find("angleDeg");
            it != patch.end() && it->is_number() && ar.curveKind == "radians") {
            // The drawn ends move with the bow, and the chord with them: measure again until
            // the arc settles.
            for (int pass = 0; pass < 4; ++pass) {
                const double chord = arrowChord(ar);
                if (chord <= 0) break;
                const ArcBow arc = arcBowForAngle(it->get<double>(), chord);
                ar.bowSide = arc.side;
                // Kept finer than a typed bow: on a short chord three decimals would move the
                // arc's angle by a degree.
                ar.bow = std::floor(arc.bow * 1e6 + 0.5) / 1e6;
                // A non-positive bow cannot encode the angle, so the arrow goes back to an
                // automatic bow.
                if (*ar.bow <= 0) {
                    ar.bow.reset();
                    break;
                }
            }
        }
    }
    // Geometry is flagged as well as Labels because a changed bow reshapes the arrow.
    tx.commit(change::Labels | change::Geometry);
    return true;
}

Json Engine::getSelectedArrowStyle() const {
    const std::vector<std::size_t> targets = selectedArrows(mol_, sel_);
    // Only the first selected arrow in document order is reported; with no arrow selected the
    // result is JSON null.
    if (targets.empty()) return nullptr;
    const Arrow& ar = mol_.arrows[targets.front()];
    const auto text = [](const std::optional<std::string>& v) {
        return v ? Json(*v) : Json(nullptr);
    };
    Json o = Json::object();
    o["color"] = text(ar.color);
    o["font"] = text(ar.font);
    o["text"] = text(ar.text);
    o["headScale"] = ar.headScale.value_or(1);
    o["width"] = ar.width.value_or(1);
    o["headShape"] = ar.headShape.value_or("point");
    o["lineStyle"] = ar.lineStyle.value_or("solid");
    o["type"] = ar.type;
    // bowAuto is true when no bow is stored. In that case a mechanism arrow reports the effective
    // bow of its computed curve, and any other arrow reports 0.
    o["bowAuto"] = !ar.bow.has_value();
    double bow = ar.bow.value_or(0);
    if (!ar.bow && isMechanismArrowType(ar.type)) {
        const ArrowTuning t = arrowTuningFrom(arrowDbg_);
        withRenderContext([&](const RenderContext& ctx) {
            if (const auto c = arrowCurve(arrowSceneOf(ctx), t, ar)) bow = effectiveBow(*c);
        });
    }
    o["bow"] = bow;
    o["curveKind"] = ar.curveKind.value_or("bow");
    // angleDeg exists only for radian curves. It is derived from the reported bow, the stored side
    // (1 when unset) and the current chord.
    if (ar.curveKind == "radians") {
        const double chord = arrowChord(ar);
        o["angleDeg"] = arcAngleForBow(bow, ar.bowSide.value_or(1), chord);
    } else {
        o["angleDeg"] = nullptr;
    }
    return o;
}

bool Engine::resetSelectedStyle() {
    // Clearing follows a fixed priority: charge mark, radical mark, bond, lone atom, arrows, then
    // selected atoms with the bonds between them. A selected mark with nothing to clear returns
    // false without falling through to the later cases.
    if (Atom* a = sel_.charge ? mol_.atom(*sel_.charge) : nullptr) {
        if (!a->qScale && !a->qSpacing) return false;
        EditTransaction tx(*this);
        a->qScale.reset();
        a->qSpacing.reset();
        tx.commit(change::Labels);
        return true;
    }
    if (Atom* a = sel_.radical ? mol_.atom(*sel_.radical) : nullptr) {
        if (!a->radScale && !a->radSpacing) return false;
        EditTransaction tx(*this);
        a->radScale.reset();
        a->radSpacing.reset();
        tx.commit(change::Labels);
        return true;
    }
    // Unlike the marks, a bond or a lone atom always commits, even when it already has no style.
    if (sel_.bond && mol_.bondIndex(sel_.bond->a, sel_.bond->b) >= 0) {
        EditTransaction tx(*this);
        clearBondStyle(
            mol_.bonds[static_cast<std::size_t>(mol_.bondIndex(sel_.bond->a, sel_.bond->b))]);
        tx.commit(change::Labels);
        return true;
    }
    // With more than one atom selected this branch is skipped, so the final case clears all of
    // them and their inner bonds.
    if (sel_.atom && mol_.atom(*sel_.atom) && sel_.atoms.size() <= 1) {
        EditTransaction tx(*this);
        clearAtomStyle(*mol_.atom(*sel_.atom));
        tx.commit(change::Labels);
        return true;
    }
    if (const auto arrows = selectedArrows(mol_, sel_); !arrows.empty()) {
        EditTransaction tx(*this);
        for (std::size_t i : arrows)
            clearArrowStyle(mol_.arrows[i]);
        tx.commit(change::Labels);
        return true;
    }
    // Only bonds with both ends selected are cleared; bonds leaving the selection keep their
    // style.
    if (sel_.atoms.empty()) return false;
    EditTransaction tx(*this);
    for (Bond& b : mol_.bonds)
        if (sel_.atoms.count(b.a) && sel_.atoms.count(b.b)) clearBondStyle(b);
    for (int id : sel_.atoms)
        if (Atom* a = mol_.atom(id)) clearAtomStyle(*a);
    tx.commit(change::Labels);
    return true;
}

void registerStyleOperations(OperationRegistry& r) {
    // Setters return whether anything changed, and getters return the stored style patches
    // unchanged. The operations that restyle the document are registered through `edit`, while the
    // defaults and reads use `add`.
    r.add("setDefaultBondStyle", {valueArg("patch")},
          [](Engine& e, const Args& a) { return e.setDefaultBondStyle(a.value(0)); });
    r.add("setDefaultAtomStyle", {valueArg("patch")},
          [](Engine& e, const Args& a) { return e.setDefaultAtomStyle(a.value(0)); });
    r.add("setDefaultArrowStyle", {valueArg("patch")},
          [](Engine& e, const Args& a) { return e.setDefaultArrowStyle(a.value(0)); });
    r.add("getDefaultBondStyle", {},
          [](Engine& e, const Args&) { return e.editSettings().defBondStyle; });
    r.add("getDefaultAtomStyle", {},
          [](Engine& e, const Args&) { return e.editSettings().defAtomStyle; });
    r.add("getDefaultArrowStyle", {},
          [](Engine& e, const Args&) { return e.editSettings().defArrowStyle; });
    r.add("resetDefaultStyle", {}, [](Engine& e, const Args&) { e.resetDefaultStyle(); });
    r.edit("styleSelectedBond", {valueArg("patch")},
           [](Engine& e, const Args& a) { return e.styleSelectedBond(a.value(0)); });
    r.edit("styleSelectedAtom", {valueArg("patch")},
           [](Engine& e, const Args& a) { return e.styleSelectedAtom(a.value(0)); });
    r.edit("styleSelectedArrow", {valueArg("patch")},
           [](Engine& e, const Args& a) { return e.styleSelectedArrow(a.value(0)); });
    r.add("getSelectedArrowStyle", {},
          [](Engine& e, const Args&) { return e.getSelectedArrowStyle(); });
    r.edit("resetSelectedStyle", {}, [](Engine& e, const Args&) { return e.resetSelectedStyle(); });
}

} // namespace bondscape
