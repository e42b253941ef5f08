// The select tool: what a press picks and which gesture it arms, the hover cues over the
// selection (rotate handle, a ring double bond to nudge) and the double press that opens a
// group's label or flips a double bond's second line.
#include "engine/model/arrow_anchors.h"
#include "engine/geometry/hit_test.h"
#include "engine/geometry/placement.h"
#include "engine/geometry/selection_geometry.h"
#include "engine/render/bracket_draw.h"
#include "engine/render/image_draw.h"
#include "engine/render/overlay_draw.h"
#include "engine/render/text_box.h"
#include "engine/render/text_draw.h"
#include "engine/model/settings.h"
#include "engine/tools/arrow_handles.h"
#include "engine/tools/arrow_picks.h"
#include "engine/tools/object_handles.h"
#include "engine/tools/select_gestures.h"
#include "engine/tools/selection_view.h"
#include "engine/tools/tool.h"
#include "engine/tools/tool_host.h"

#include <cmath>

namespace bondscape {
namespace {

// True only when exactly one arrow is selected, its index is valid, it is not a point-symbol type,
// and one of its two anchor ends, mapped to screen, lies within radius pixels of s. With
// skipChargeAnchored set, an end anchored to a charge does not count, so that end never blocks the
// charge orbit in press.
bool arrowEndNear(const ToolHost& e, Point s, double radius, bool skipChargeAnchored) {
    const Selection& sel = e.selection();
    const Mol& mol = e.mol();
    if (!sel.arrow || sel.arrows.size() > 1) return false;
    const int i = *sel.arrow;
    if (i < 0 || i >= static_cast<int>(mol.arrows.size())) return false;
    const Arrow& ar = mol.arrows[static_cast<std::size_t>(i)];
    if (isPointSymbolType(ar.type)) return false;
    const ViewTransform v = e.view();
    for (const Anchor* end : {&ar.from, &ar.to}) {
        if (skipChargeAnchored && end->kind == "charge") continue;
        auto p = anchorPoint(mol, *end);
        // An end whose anchor cannot be resolved to a point is skipped rather than treated as a
        // miss of the whole arrow.
        if (!p) continue;
        const Point q = v.toScreen(*p);
        if (std::hypot(q.x - s.x, q.y - s.y) <= radius) return true;
    }
    return false;
}

// Besides emptying the selection, this resets the rotate memory, so a later selection's handle is
// not placed from an earlier rotation.
void clearAll(ToolHost& e) {
    e.mutableSelection().clear();
    e.rotateMemory().reset();
}

// The transaction is opened before the selection changes and is handed to OrbitGesture, whose
// release commits it. Charge and Radical select the mark by atom id; any other mark selects a lone
// pair by atom and lpIdx, and lpIdx is ignored for the first two.
std::unique_ptr<Gesture> startOrbit(ToolHost& e, OrbitMark mark, int atom, int lpIdx) {
    auto tx = e.beginEdit();
    clearAll(e);
    Selection& sel = e.mutableSelection();
    if (mark == OrbitMark::Charge)
        sel.charge = atom;
    else if (mark == OrbitMark::Radical)
        sel.radical = atom;
    else
        sel.lonePair = LonePairRef{atom, lpIdx};
    return std::make_unique<OrbitGesture>(mark, atom, std::move(tx));
}

// Shift-press: toggles what is under the pointer in the selection.
std::unique_ptr<Gesture> shiftPress(ToolHost& e, const PointerEvent& ev) {
    Selection& sel = e.mutableSelection();
    const Mol& mol = e.mol();
    const Point s{ev.x, ev.y};
    // A single selected bond or atom is first folded into the atoms set, so the toggle extends it
    // instead of replacing it. For example, with bond 3–7 selected, shift-pressing atom 9 gives
    // atoms {3, 7, 9}.
    if (sel.atoms.empty()) {
        if (sel.bond) {
            sel.atoms.insert(sel.bond->a);
            sel.atoms.insert(sel.bond->b);
        } else if (sel.atom) {
            sel.atoms.insert(*sel.atom);
        }
    }
    // The single text is moved into texts and cleared. The single arrow is only copied here; it is
    // cleared further down, and only after a hit.
    if (sel.text) {
        sel.texts.insert(*sel.text);
        sel.text.reset();
    }
    if (sel.arrow) sel.arrows.insert(*sel.arrow);
    // erase returns the number removed, so 0 means the value was absent and is inserted.
    auto toggle = [](std::set<int>& set, int v) {
        if (!set.erase(v)) set.insert(v);
    };
    // Targets are tried in a fixed order: bracket frame, atom, text, bond within 13 px, arrow. The
    // first hit wins.
    bool hit = true;
    if (auto br = bracketFrameAt(e, s)) {
        // Only one bracket can be selected: pressing the selected one deselects it, pressing
        // another replaces it.
        if (sel.bracket == br)
            sel.bracket.reset();
        else
            sel.bracket = br;
    } else if (auto atom = e.atomAtScreen(s.x, s.y)) {
        toggle(sel.atoms, *atom);
    } else if (auto text = hitText(mol, e.view(), s, measureTextBox)) {
        toggle(sel.texts, *text);
    } else if (auto bond = e.bondAtScreen(s.x, s.y, 13)) {
        const Bond& b = mol.bonds[static_cast<std::size_t>(*bond)];
        // A bond toggles both ends together. If both are selected, both leave; otherwise both are
        // added, so atoms {3} plus bond 3–7 gives {3, 7}.
        if (sel.atoms.count(b.a) && sel.atoms.count(b.b)) {
            sel.atoms.erase(b.a);
            sel.atoms.erase(b.b);
        } else {
            sel.atoms.insert(b.a);
            sel.atoms.insert(b.b);
        }
    } else if (auto arrow = arrowAtScreen(e, s)) {
        toggle(sel.arrows, *arrow);
    } else {
        hit = false;
    }
    // A miss starts an additive lasso, boxed when the setting is "box". The folding above stays in
    // place on this path.
    if (!hit) return std::make_unique<LassoGesture>(ev, e.editSettings().lassoMode == "box", true);
    sel.bond.reset();
    sel.arrow.reset();
    // sel.atom is restored only when exactly one atom and nothing else (texts, arrows, bracket,
    // image) remains selected.
    const bool onlyAtoms = sel.texts.empty() && sel.arrows.empty() && !sel.bracket && !sel.image;
    if (sel.atoms.size() == 1 && onlyAtoms)
        sel.atom = *sel.atoms.begin();
    else
        sel.atom.reset();
    // Null means the press ends here with no gesture to run.
    return nullptr;
}

// Whether the point is on the rotate grip of the selected text, picture or bracket.
bool overObjectRotateGrip(const ToolHost& e, Point s) {
    // Each handle test's return value of 4 is taken as the rotate grip. Text and image are found
    // by id in their lists.
    const Selection& sel = e.selection();
    const Mol& mol = e.mol();
    const ViewTransform v = e.view();
    if (sel.text)
        for (const Text& t : mol.texts)
            if (t.id == *sel.text && textHandleAt(t, v, e.frameStyle(), s) == 4) return true;
    if (sel.image)
        for (const Image& im : mol.images)
            if (im.id == *sel.image && imageHandleAt(im, v, s) == 4) return true;
    if (sel.bracket)
        for (const Bracket& br : mol.brackets)
            if (br.id == *sel.bracket &&
                bracketGripAt(bracketFrameOf(mol, br, v, e.editSettings().bondLen), s) == 4)
                return true;
    return false;
}

// The bracket whose repeat label is under the point.
std::optional<int> bracketLabelAt(const ToolHost& e, Point s) {
    // The label width is measured in the frame style's family. An unlabeled bracket is measured as
    // "n", so it still has a hit area. The first bracket in list order wins.
    const std::string family = bracketLabelFamily(e.frameStyle());
    for (const Bracket& br : e.mol().brackets)
        if (bracketLabelHit(bracketFrameOf(e.mol(), br, e.view(), e.editSettings().bondLen), s,
                            bracketLabelWidth(br.label.value_or("n"), family)))
            return br.id;
    return std::nullopt;
}

// hover sets four cue flags that choose the cursor and decide when to re-render. rotating_ is lent
// by reference to SelRotateGesture, which raises it while it runs and lowers it in its destructor;
// paint draws nothing while it is set. taps_ is shared by the object, bracket and text press
// helpers.
class SelectTool : public Tool {
public:
    std::string_view id() const override { return "select"; }
    // The rail's lasso button is this tool too.
    bool answersTo(std::string_view name) const override {
        return name == "select" || name == "lasso";
    }
    bool keepsAtomSet() const override { return true; }
    bool keepsTexts() const override { return true; }
    bool keepsMarks() const override { return true; }

    // Priority: over the handle shows "pointer"; otherwise a ring double bond, the selection or an
    // atom shows "grab".
    std::string cursor(const ToolHost& /*host*/) const override {
        return overHandle_                                      ? "pointer"
               : overRingDouble_ || overSelection_ || overAtom_ ? "grab"
                                                                : "default";
    }

    // Only a shown handle cue triggers a render, because overHandle_ is the only flag paint draws
    // from.
    void dropCues(ToolHost& host) override {
        const bool shown = overHandle_;
        overHandle_ = overSelection_ = overRingDouble_ = overAtom_ = false;
        if (shown) host.render();
    }

    void hover(ToolHost& e, const PointerEvent& ev) override {
        const Point s{ev.x, ev.y};
        const bool wasOverHandle = overHandle_;
        overAtom_ = e.atomAtScreen(s.x, s.y).has_value();
        overHandle_ = false;
        // The atom handle counts only when atoms are selected; an empty atom set yields a view
        // with no handle.
        if (!e.selection().atoms.empty()) {
            const SelectionView& sv = e.selectionView();
            overHandle_ =
                sv.handle && std::hypot(sv.handle->x - s.x, sv.handle->y - s.y) <= kHandleGrab;
        }
        overHandle_ = overHandle_ || overObjectRotateGrip(e, s);
        overSelection_ = pointInSelection(e, s);
        overRingDouble_ = false;
        // A ring double bond cue needs no atom under the pointer, a bond within 13 px whose index
        // is flagged in cycleBonds (bounds-checked), and no mechanism arrow at the point. This
        // matches press, where a mechanism arrow takes precedence over the bond.
        if (!overAtom_) {
            if (auto b = e.bondAtScreen(s.x, s.y, 13)) {
                const Mol& mol = e.mol();
                const Bond& bond = mol.bonds[static_cast<std::size_t>(*b)];
                const auto& cycle = e.ringContext().cycleBonds;
                const std::optional<int> arrow = arrowAtScreen(e, s);
                const bool mechanism =
                    arrow &&
                    isMechanismArrowType(mol.arrows[static_cast<std::size_t>(*arrow)].type);
                overRingDouble_ = bond.order == 2 && static_cast<std::size_t>(*b) < cycle.size() &&
                                  cycle[static_cast<std::size_t>(*b)] && !mechanism;
            }
        }
        // Re-render when the handle cue turns on or off, so the highlight is drawn or erased.
        if (overHandle_ || wasOverHandle) e.render();
    }

    std::unique_ptr<Gesture> press(ToolHost& e, const PointerEvent& ev) override;

    // Tried in order: text, bracket label, atom, then a double bond. Any atom consumes the double
    // press, but only a non-placeholder fragment atom opens a label edit. A double bond replaces
    // the selection with itself and flips its second line. Anything else returns false.
    bool doublePress(ToolHost& e, const PointerEvent& ev) override {
        if (auto text = textHitAt(e.mol(), e.view(), e.frameStyle(), Point{ev.x, ev.y}))
            return e.beginTextEdit(*text, std::nullopt, std::nullopt);
        if (auto label = bracketLabelAt(e, Point{ev.x, ev.y}))
            return e.beginBracketLabelEdit(*label);
        if (auto atom = e.atomAtScreen(ev.x, ev.y)) {
            if (e.isFragmentAtom(*atom) && !e.isPlaceholderAtom(*atom)) e.beginAtomLabelEdit(*atom);
            return true;
        }
        auto b = e.bondAtScreen(ev.x, ev.y, 13);
        if (!b) return false;
        const Bond& bond = e.mol().bonds[static_cast<std::size_t>(*b)];
        if (bond.order != 2) return false;
        Selection& sel = e.mutableSelection();
        sel.clear();
        sel.bond = BondRef{bond.a, bond.b};
        e.flipSelectedPiSide();
        return true;
    }

    // The rotate control, where a turn can start; a turn in progress draws its own.
    void paint(Surface& s, const RenderContext& ctx, const ToolHost& e) const override {
        // Skipped during a turn, because the rotate gesture paints the control itself.
        if (rotating_ || e.selection().atoms.empty()) return;
        const SelectionView& sv = e.selectionView();
        if (sv.handle) drawRotateControl(s, ctx, e.theme(), *sv.handle, overHandle_);
    }

private:
    bool overHandle_ = false;
    bool overSelection_ = false;
    bool overRingDouble_ = false;
    bool overAtom_ = false;
    bool rotating_ = false; // a turn is held: its gesture draws the control
    ObjectTaps taps_;
};

} // namespace

std::unique_ptr<Gesture> SelectTool::press(ToolHost& e, const PointerEvent& ev) {
    const Point s{ev.x, ev.y};
    Selection& sel = e.mutableSelection();
    const Mol& mol = e.mol();

    // Marks grab first, except that the selected arrow's own end wins over a charge under it.
    if (auto q = e.chargeOrbitHit(s.x, s.y)) {
        // Because this is an else-if chain, a charge hit that loses to a nearby arrow end (12 px)
        // skips the radical and lone-pair tests and falls through to the rest of press.
        if (!arrowEndNear(e, s, 12, true)) return startOrbit(e, OrbitMark::Charge, *q, 0);
    } else if (auto r = e.radicalOrbitHit(s.x, s.y)) {
        return startOrbit(e, OrbitMark::Radical, *r, 0);
    } else if (auto lp = e.lpOrbitHit(s.x, s.y)) {
        return startOrbit(e, OrbitMark::LonePair, lp->atom, lp->idx);
    }

    // Shift is checked after the marks, so a shift-press on a mark still orbits it.
    if (ev.shift) return shiftPress(e, ev);
    if (auto g = pressSelectedObject(e, ev, taps_)) return g;

    // An existing selection is tried before the plain atom test, so pressing inside it drags the
    // whole group rather than one atom. The rotate handle is checked first and only exists for
    // atom selections.
    if (!sel.atoms.empty() || !sel.texts.empty() || !sel.arrows.empty() || sel.bracket) {
        if (!sel.atoms.empty()) {
            const SelectionView& sv = e.selectionView();
            if (sv.handle && std::hypot(sv.handle->x - s.x, sv.handle->y - s.y) <= kHandleGrab)
                return std::make_unique<SelRotateGesture>(e, ev, *sv.handle, rotating_);
        }
        if (pointInSelection(e, s)) return std::make_unique<SelMoveGesture>(e, ev);
    }

    // The single selected arrow's ends, bow, tangent handles and body.
    if (auto g = pressSelectedArrowHandle(e, ev)) return g;

    if (auto g = pressBracketBody(e, ev, taps_)) return g;
    // A plain atom press selects just that atom, in both sel.atom and sel.atoms, and drags it.
    if (auto atom = e.atomAtScreen(s.x, s.y)) {
        clearAll(e);
        sel.atom = *atom;
        sel.atoms.insert(*atom);
        return std::make_unique<MoveAtomGesture>(e, ev, *atom);
    }
    // The arrow is looked up before the bond, so a mechanism arrow lying over a bond takes the
    // press.
    const std::optional<int> arrow = arrowAtScreen(e, s);
    const bool mechanismHit =
        arrow && isMechanismArrowType(mol.arrows[static_cast<std::size_t>(*arrow)].type);
    if (auto bond = e.bondAtScreen(s.x, s.y, 13); bond && !mechanismHit) {
        const Bond& b = mol.bonds[static_cast<std::size_t>(*bond)];
        clearAll(e);
        sel.bond = BondRef{b.a, b.b};
        const auto& cycle = e.ringContext().cycleBonds;
        const bool inRing = static_cast<std::size_t>(*bond) < cycle.size() &&
                            cycle[static_cast<std::size_t>(*bond)];
        // Only a double bond in a ring arms a nudge. Any other bond is just selected, and the
        // press ends.
        if (b.order == 2 && inRing) return std::make_unique<PiNudgeGesture>(ev, BondRef{b.a, b.b});
        return nullptr;
    }
    if (arrow) {
        clearAll(e);
        sel.arrow = *arrow;
        sel.arrows.insert(*arrow);
        return arrowMoveGesture(e, ev, *arrow);
    }
    if (auto g = pressTextBody(e, ev, taps_)) return g;
    if (auto g = pressImageBody(e, ev)) return g;
    // Empty space clears everything and starts a non-additive lasso.
    clearAll(e);
    return std::make_unique<LassoGesture>(ev, e.editSettings().lassoMode == "box", false);
}

std::unique_ptr<Tool> makeSelectTool() {
    return std::make_unique<SelectTool>();
}

} // namespace bondscape
