// The engine state record, the pull record and the diagnostics record.
#include "engine/chemistry/elements.h"
#include "engine/engine.h"
#include "engine/engine_operations.h"

#include <unordered_map>

namespace bondscape {
namespace {

// Turns an unset optional into JSON null and a set one into its value, so every record below keeps
// the key even when the field is unset.
template <class T> Json opt(const std::optional<T>& v) {
    return v ? Json(*v) : Json(nullptr);
}

// Flattens the default options for new text into an object; an unset color or font comes out as
// null.
Json textOptionsJson(const TextOptions& t) {
    Json o = Json::object();
    o["bold"] = t.bold;
    o["italic"] = t.italic;
    o["underline"] = t.underline;
    o["size"] = t.size;
    o["color"] = opt(t.color);
    o["font"] = opt(t.font);
    o["align"] = t.align;
    return o;
}

// The common value of a field over several records, or null when they differ.
template <class Items, class Get> Json common(const Items& items, Get get) {
    // The first record's value becomes the reference, and each later one is compared to it by JSON
    // equality, so two unset optionals agree as null. Example: colors red, red, blue return null
    // at the third record. An empty list returns null through the started flag.
    Json first;
    bool started = false;
    for (const auto* item : items) {
        Json v = get(*item);
        if (!started) {
            first = v;
            started = true;
        } else if (v != first) {
            return nullptr;
        }
    }
    return started ? first : Json(nullptr);
}

// Picks one summary by precedence: a selected bond that still exists, then a lone atom, then the
// atom set. It returns null when none applies, as for a selection of only texts or arrows. A
// selected bond whose atoms no longer share a bond falls through to the later cases.
Json styleSummary(const Mol& mol, const Selection& sel) {
    if (sel.bond) {
        const Bond* b = mol.bondBetween(sel.bond->a, sel.bond->b);
        if (b) {
            Json o = Json::object();
            o["kind"] = "bond";
            o["order"] = b->order;
            // Unset stereo, line style, cap and join are reported as their defaults so the panel
            // shows a concrete value. Unset color and width stay null.
            o["stereo"] = b->stereo.value_or("none");
            o["color"] = opt(b->color);
            o["width"] = opt(b->width);
            o["lineStyle"] = b->lineStyle.value_or("solid");
            o["cap"] = b->cap.value_or("round");
            o["join"] = b->join.value_or("round");
            return o;
        }
    }
    // The lone-atom case needs the atom set to hold at most one entry. A larger set goes to the
    // multi summary even when sel.atom is also set.
    if (sel.atom && sel.atoms.size() <= 1) {
        if (const Atom* a = mol.atom(*sel.atom)) {
            Json o = Json::object();
            o["kind"] = "atom";
            o["el"] = a->el;
            const ElementInfo* info = elementInfo(a->el);
            // When elementInfo knows no such symbol, the raw symbol stands in as the name.
            o["name"] = info ? std::string(info->name) : a->el;
            o["color"] = opt(a->color);
            // Unset fontScale and weight are reported as 1 and 600, the same defaults the multi
            // summary compares.
            o["fontScale"] = a->fontScale.value_or(1);
            o["weight"] = a->weight.value_or(600);
            o["charge"] = a->q;
            o["font"] = opt(a->font);
            return o;
        }
    }
    if (!sel.atoms.empty()) {
        // Atoms are gathered in sheet order and only if they still exist, so ids in the set that
        // have gone are not counted in atomCount.
        std::vector<const Atom*> atoms;
        for (const auto& a : mol.atoms)
            if (sel.atoms.count(a.id)) atoms.push_back(&a);
        std::vector<const Bond*> bonds;
        // A bond counts only when both of its ends are selected; a bond from a selected atom to an
        // unselected one is left out.
        for (const auto& b : mol.bonds)
            if (sel.atoms.count(b.a) && sel.atoms.count(b.b)) bonds.push_back(&b);
        Json o = Json::object();
        o["kind"] = "multi";
        o["atomCount"] = atoms.size();
        o["bondCount"] = bonds.size();
        // Each field is null when the atoms disagree. When no bond has both ends selected, every
        // bond field is null because common sees an empty list.
        o["color"] = common(atoms, [](const Atom& a) { return opt(a.color); });
        o["font"] = common(atoms, [](const Atom& a) { return opt(a.font); });
        // Defaulted values are compared, so an atom with fontScale unset agrees with one whose
        // fontScale is 1.
        o["fontScale"] = common(atoms, [](const Atom& a) { return Json(a.fontScale.value_or(1)); });
        o["weight"] = common(atoms, [](const Atom& a) { return Json(a.weight.value_or(600)); });
        o["charge"] = common(atoms, [](const Atom& a) { return Json(a.q); });
        o["bondColor"] = common(bonds, [](const Bond& b) { return opt(b.color); });
        o["width"] = common(bonds, [](const Bond& b) { return opt(b.width); });
        o["lineStyle"] =
            common(bonds, [](const Bond& b) { return Json(b.lineStyle.value_or("solid")); });
        o["cap"] = common(bonds, [](const Bond& b) { return Json(b.cap.value_or("round")); });
        o["join"] = common(bonds, [](const Bond& b) { return Json(b.join.value_or("round")); });
        return o;
    }
    return nullptr;
}

Json markJson(const Atom& a, const std::optional<double>& scale,
              const std::optional<double>& spacing) {
    Json o = Json::object();
    o["atom"] = a.id;
    o["scale"] = scale.value_or(1);
    o["spacing"] = opt(spacing);
    return o;
}

} // namespace

// Builds the full record sent to listeners: the edit settings, the menu that owns the selection,
// the chemistry, and per-kind summaries of the selection read against the current sheet.
Json Engine::buildState() const {
    const EditSettings& e = edit_;
    Json s = Json::object();
    s["tool"] = e.tool;
    s["element"] = e.element;

    // The menu that owns a lone selection of one kind of object under the select tool.
    std::string menuTool = e.tool;
    if (e.tool == "select") {
        // A charge or radical mark counts as the lone selection only when sel_.any() is false and
        // no atom is focused.
        bool onlyMark = (sel_.charge || sel_.radical) && !sel_.any() && !sel_.atom;
        // One arrow means the focused arrow with at most one entry in the arrow set and no other
        // kind of object selected.
        bool oneArrow = sel_.arrow && sel_.arrows.size() <= 1 && sel_.atoms.empty() && !sel_.bond &&
                        !sel_.text && sel_.texts.empty() && !sel_.image && !sel_.bracket &&
                        !sel_.atom;
        bool oneBond = sel_.bond && sel_.atoms.empty() && !sel_.arrow && sel_.arrows.empty() &&
                       !sel_.text && sel_.texts.empty() && !sel_.image && !sel_.bracket;
        if (onlyMark)
            menuTool = "charge";
        else if (oneArrow && *sel_.arrow < static_cast<int>(mol_.arrows.size())) {
            // The index is checked against the arrows list first, so a stale arrow index leaves
            // the menu as the tool. An untyped arrow or a mechanism arrow maps to the arrow menu;
            // any other type maps to the reaction menu.
            const std::string& type = mol_.arrows[static_cast<std::size_t>(*sel_.arrow)].type;
            menuTool = type.empty() || isMechanismArrowType(type) ? "arrow" : "rxn";
        } else if (oneBond)
            menuTool = "draw";
    }
    s["menuTool"] = menuTool;
    s["planes3DOn"] = display_.planes3DOn;
    s["reference3DMode"] = "paper";
    s["eraseMode"] = e.eraseMode;
    s["eraseWhole"] = e.eraseWhole;
    s["eraseBrushR"] = e.eraseBrushR;
    s["fragMode"] = opt(e.fragMode);
    s["fragPalette"] = e.fragPalette;
    s["templateArmed"] = armedTemplate_.has_value();
    s["userFragCount"] = frags_.userCount();
    s["pickMode"] = pickMode_;
    s["placeholderAssignId"] = opt(placeholderAssignId_);
    s["lassoMode"] = e.lassoMode;
    s["bondOrder"] = e.bondOrder;
    s["drawStereo"] = opt(e.drawStereo);
    s["draw3DStep"] = e.draw3DStep;
    s["ringSize"] = e.ringSize;
    s["ringArom"] = e.ringArom;
    s["ring3d"] = e.ring3d;
    s["aromCircle"] = e.aromCircle;
    const auto [aromaticRings, circledRings] = selectedAromaticCounts();
    s["selectedAromaticRingCount"] = aromaticRings;
    s["selectedAromaticCircleCount"] = circledRings;
    s["chargeMode"] = e.chargeMode;
    s["arrowType"] = e.arrowType;
    s["bondLen"] = e.bondLen;
    s["ringBondLen"] = e.ringBondLen;
    s["snapOn"] = e.snapOn;
    s["snapAngle"] = e.snapAngle;
    s["snapGeometry"] = e.snapGeometry;
    s["weldOn"] = e.weldOn;
    s["gridOn"] = display_.gridOn;
    s["zoom"] = cam_.zoom;
    s["isEmpty"] = mol_.empty();
    // A drag in progress changes the sheet on every event; its commit brings the summary up to
    // date.
    s["chem"] = editDepth_ > 0 && !chemCache_.is_null() ? chemCache_ : getChemistry();
    // The style summary and item count are rebuilt only when the topology or label revision or the
    // selection itself changes. Geometry is left out of the key, so dragging atoms reuses the
    // cached summary.
    const std::uint64_t summaryKey = revision(change::Topology | change::Labels);
    if (selSummary_.key != summaryKey || !(selSummary_.sel == sel_)) {
        selSummary_.key = summaryKey;
        selSummary_.sel = sel_;
        selSummary_.style = styleSummary(mol_, sel_);
        selSummary_.itemCount = selItemCount(mol_, sel_);
    }
    s["sel"] = selSummary_.style;
    s["defBondStyle"] = e.defBondStyle;
    s["defAtomStyle"] = e.defAtomStyle;
    s["defArrowStyle"] = e.defArrowStyle;
    s["arrowColor"] = opt(e.arrowColor);
    s["selectedId"] = opt(sel_.atom);
    s["selSet"] = Json(std::vector<int>(sel_.atoms.begin(), sel_.atoms.end()));
    // A selected bond whose atoms no longer share a bond gives null.
    if (const Bond* b = sel_.bond ? mol_.bondBetween(sel_.bond->a, sel_.bond->b) : nullptr) {
        Json sb = Json::object();
        sb["a"] = b->a;
        sb["b"] = b->b;
        sb["order"] = b->order;
        // Unset stereo is reported here as an empty string, unlike the "none" of the style
        // summary.
        sb["stereo"] = b->stereo.value_or("");
        s["selBond"] = sb;
    } else {
        s["selBond"] = nullptr;
    }
    // A mark on an atom that no longer exists gives null. The spacing comes from the orbit helpers
    // for that atom.
    const Atom* chargeAtom = sel_.charge ? mol_.atom(*sel_.charge) : nullptr;
    s["selCharge"] =
        chargeAtom ? markJson(*chargeAtom, chargeAtom->qScale, chargeOrbitSpacing(chargeAtom->id))
                   : Json(nullptr);
    const Atom* radAtom = sel_.radical ? mol_.atom(*sel_.radical) : nullptr;
    s["selRadical"] = radAtom
                          ? markJson(*radAtom, radAtom->radScale, radicalOrbitSpacing(radAtom->id))
                          : Json(nullptr);
    s["selArrow"] = opt(sel_.arrow);
    s["selArrowCount"] = sel_.arrows.size();
    // The median bond length is computed on every build rather than cached with the summary, so it
    // follows moves that the summary key ignores.
    const auto selBondLen = selMedianBondLen(mol_, sel_);
    s["selBondLen"] = selBondLen ? Json(*selBondLen) : Json(nullptr);
    s["selItemCount"] = selSummary_.itemCount;
    s["chainMode"] = e.chainMode;
    s["chainLen"] = e.chainLen;
    s["selBracket"] = opt(sel_.bracket);
    Json bracketLabel = nullptr;
    // A selected bracket with no label reports "n"; an id that matches no bracket leaves null.
    if (sel_.bracket)
        for (const auto& br : mol_.brackets)
            if (br.id == *sel_.bracket) bracketLabel = br.label.value_or("n");
    s["selBracketLabel"] = bracketLabel;
    s["selText"] = opt(sel_.text);
    s["selTextCount"] = sel_.texts.size();
    Json textStyle = nullptr;
    // The style shown comes from the focused text or, without one, from the first entry of the
    // text set.
    std::optional<int> styleText = sel_.text;
    if (!styleText && !sel_.texts.empty()) styleText = *sel_.texts.begin();
    if (styleText)
        for (const auto& t : mol_.texts)
            if (t.id == *styleText) {
                textStyle = Json::object();
                textStyle["size"] = t.size.value_or(18);
                textStyle["bold"] = t.bold.value_or(false);
                textStyle["italic"] = t.italic.value_or(false);
                textStyle["underline"] = t.underline.value_or(false);
                // Color and font are doubly optional: an unset field and a set but empty one both
                // give null.
                textStyle["color"] = t.color && *t.color ? Json(**t.color) : Json(nullptr);
                textStyle["font"] = t.font && *t.font ? Json(**t.font) : Json(nullptr);
                textStyle["align"] = t.align.value_or("center");
            }
    s["editingAtomLabel"] = getEditingAtomLabelInfo();
    s["editingText"] = getEditingText();
    s["editingBracket"] = getEditingBracketInfo();
    s["selTextStyle"] = textStyle;
    s["textOpts"] = textOptionsJson(e.textOpts);
    s["bracketLabel"] = e.bracketLabel;
    s["fillColor"] = e.fillColor;
    return s;
}

// Reports only the settings, with no selection or chemistry, for the getState operation and the
// diagnostics record.
Json Engine::getState() const {
    const EditSettings& e = edit_;
    Json s = Json::object();
    s["tool"] = e.tool;
    s["element"] = e.element;
    s["lassoMode"] = e.lassoMode;
    s["bondOrder"] = e.bondOrder;
    s["drawStereo"] = opt(e.drawStereo);
    s["ringSize"] = e.ringSize;
    s["ringArom"] = e.ringArom;
    s["ring3d"] = e.ring3d;
    s["planes3DOn"] = display_.planes3DOn;
    s["chargeMode"] = e.chargeMode;
    s["arrowType"] = e.arrowType;
    s["bondLen"] = e.bondLen;
    s["snapOn"] = e.snapOn;
    s["snapAngle"] = e.snapAngle;
    s["weldOn"] = e.weldOn;
    s["gridOn"] = display_.gridOn;
    s["draw3DStep"] = e.draw3DStep;
    s["reference3DMode"] = "paper";
    s["zoom"] = cam_.zoom;
    s["isEmpty"] = mol_.empty();
    return s;
}

Json Engine::getSelection() const {
    // Reads the selection summary from the last emitted state rather than rebuilding it, so it is
    // null until a record holding "sel" exists.
    return lastState_.is_object() && lastState_.contains("sel") ? lastState_["sel"] : Json(nullptr);
}

// Gathers the raw selection ids, the counts of each kind of object and the tuning records for a
// bug report. Ids are reported as stored, without checking that they still exist.
Json Engine::getBugDiagnostics() const {
    Json d = Json::object();
    d["state"] = getState();
    d["camera"] = getCamera();
    Json sel = Json::object();
    sel["atom"] = opt(sel_.atom);
    if (sel_.bond)
        sel["bond"] = Json::array({sel_.bond->a, sel_.bond->b});
    else
        sel["bond"] = nullptr;
    sel["atomSet"] = Json(std::vector<int>(sel_.atoms.begin(), sel_.atoms.end()));
    sel["charge"] = opt(sel_.charge);
    sel["radical"] = opt(sel_.radical);
    sel["text"] = opt(sel_.text);
    sel["textSet"] = Json(std::vector<int>(sel_.texts.begin(), sel_.texts.end()));
    sel["arrowSet"] = Json(std::vector<int>(sel_.arrows.begin(), sel_.arrows.end()));
    sel["image"] = opt(sel_.image);
    sel["bracket"] = opt(sel_.bracket);
    d["selection"] = sel;
    Json counts = Json::object();
    counts["atoms"] = mol_.atoms.size();
    counts["bonds"] = mol_.bonds.size();
    counts["texts"] = mol_.texts.size();
    counts["arrows"] = mol_.arrows.size();
    counts["brackets"] = mol_.brackets.size();
    counts["components3d"] = mol_.components3d.size();
    d["counts"] = counts;
    Json dbg = Json::object();
    dbg["ringDbg"] = ringDbg_;
    dbg["arrowDbg"] = arrowDbg_;
    dbg["renderDbg"] = renderDbg_;
    dbg["weldDbg"] = weldDbg_;
    dbg["animDbg"] = animDbg_;
    d["debug"] = dbg;
    return d;
}

// Each of these operations takes no arguments and returns its record as JSON.
void registerStateOperations(OperationRegistry& r) {
    r.add("getState", {}, [](Engine& e, const Args&) { return e.getState(); });
    r.add("getSelection", {}, [](Engine& e, const Args&) { return e.getSelection(); });
    r.add("getBugDiagnostics", {}, [](Engine& e, const Args&) { return e.getBugDiagnostics(); });
}

} // namespace bondscape
