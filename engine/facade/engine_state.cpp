// The engine state record (built, compared and written as JSON), the pull record and the
// diagnostics record.
#include "engine/facade/engine_state.h"

#include "engine/chemistry/elements.h"
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"
#include "engine/geometry/arrange.h"

#include <tuple>

namespace bondscape {
namespace {

// Gives the held value, or JSON null when the optional is empty.
template <class T> Json opt(const std::optional<T>& v) {
    return v ? Json(*v) : Json(nullptr);
}

// The common value of a field over several records, or nothing when they differ.
template <class T, class Items, class Get> std::optional<T> common(const Items& items, Get get) {
    // An empty list gives nothing. Values compare as whole optionals: two unset values agree, but
    // the result is then unset, the same as when they differ. So {red, red} gives red, and {red,
    // unset} gives nothing.
    std::optional<T> first;
    bool started = false;
    for (const auto* item : items) {
        std::optional<T> v = get(*item);
        if (!started) {
            first = std::move(v);
            started = true;
        } else if (v != first) {
            return std::nullopt;
        }
    }
    return first;
}

// The first case that applies wins: a bond that still exists, then a single atom whose atom set
// holds at most one id, then the atom set. If none applies, o is returned as constructed.
SelectionStyle styleSummary(const Mol& mol, const Selection& sel) {
    SelectionStyle o;
    if (sel.bond) {
        if (const Bond* b = mol.bondBetween(sel.bond->a, sel.bond->b)) {
            o.kind = SelectionStyle::Kind::Bond;
            o.order = b->order;
            // Unset bond fields get the same fallbacks as the multi case: none, solid, round and
            // round.
            o.stereo = b->stereo.value_or("none");
            o.color = b->color;
            o.width = b->width;
            o.lineStyle = b->lineStyle.value_or("solid");
            o.cap = b->cap.value_or("round");
            o.join = b->join.value_or("round");
            return o;
        }
    }
    if (sel.atom && sel.atoms.size() <= 1) {
        if (const Atom* a = mol.atom(*sel.atom)) {
            o.kind = SelectionStyle::Kind::Atom;
            o.el = a->el;
            const ElementInfo* info = elementInfo(a->el);
            // Falls back to the symbol itself when elementInfo has no entry for it.
            o.name = info ? std::string(info->name) : a->el;
            o.color = a->color;
            o.fontScale = a->fontScale.value_or(1);
            o.weight = a->weight.value_or(600);
            o.charge = a->q;
            o.font = a->font;
            return o;
        }
    }
    // A bond counts only when both its ends are in the set, so a bond leading out of the selection
    // is left out of bondCount and of the bond style fields.
    if (!sel.atoms.empty()) {
        std::vector<const Atom*> atoms;
        for (const auto& a : mol.atoms)
            if (sel.atoms.count(a.id)) atoms.push_back(&a);
        std::vector<const Bond*> bonds;
        for (const auto& b : mol.bonds)
            if (sel.atoms.count(b.a) && sel.atoms.count(b.b)) bonds.push_back(&b);
        using Text = std::string;
        o.kind = SelectionStyle::Kind::Multi;
        o.atomCount = atoms.size();
        o.bondCount = bonds.size();
        // Each field is kept only if all atoms or bonds agree after the fallbacks. For fontScale,
        // atoms with unset and 1 give 1 and 1, which agree; unset and 1.5 give 1 and 1.5, so the
        // field is left empty.
        o.color = common<Text>(atoms, [](const Atom& a) { return a.color; });
        o.font = common<Text>(atoms, [](const Atom& a) { return a.font; });
        o.fontScale = common<double>(atoms, [](const Atom& a) { return a.fontScale.value_or(1); });
        o.weight = common<double>(atoms, [](const Atom& a) { return a.weight.value_or(600); });
        o.charge = common<int>(atoms, [](const Atom& a) { return a.q; });
        o.bondColor = common<Text>(bonds, [](const Bond& b) { return b.color; });
        o.width = common<double>(bonds, [](const Bond& b) { return b.width; });
        o.lineStyle =
            common<Text>(bonds, [](const Bond& b) { return b.lineStyle.value_or("solid"); });
        o.cap = common<Text>(bonds, [](const Bond& b) { return b.cap.value_or("round"); });
        o.join = common<Text>(bonds, [](const Bond& b) { return b.join.value_or("round"); });
    }
    return o;
}

// None becomes JSON null. Each other kind writes its own set of fields, and missing optional
// values become null.
Json toJson(const SelectionStyle& s) {
    Json o = Json::object();
    switch (s.kind) {
    case SelectionStyle::Kind::None:
        return nullptr;
    case SelectionStyle::Kind::Bond:
        o["kind"] = "bond";
        o["order"] = s.order;
        o["stereo"] = s.stereo;
        o["color"] = opt(s.color);
        o["width"] = opt(s.width);
        o["lineStyle"] = opt(s.lineStyle);
        o["cap"] = opt(s.cap);
        o["join"] = opt(s.join);
        return o;
    case SelectionStyle::Kind::Atom:
        o["kind"] = "atom";
        o["el"] = s.el;
        o["name"] = s.name;
        o["color"] = opt(s.color);
        o["fontScale"] = opt(s.fontScale);
        o["weight"] = opt(s.weight);
        o["charge"] = opt(s.charge);
        o["font"] = opt(s.font);
        return o;
    case SelectionStyle::Kind::Multi:
        o["kind"] = "multi";
        o["atomCount"] = s.atomCount;
        o["bondCount"] = s.bondCount;
        o["color"] = opt(s.color);
        o["font"] = opt(s.font);
        o["fontScale"] = opt(s.fontScale);
        o["weight"] = opt(s.weight);
        o["charge"] = opt(s.charge);
        o["bondColor"] = opt(s.bondColor);
        o["width"] = opt(s.width);
        o["lineStyle"] = opt(s.lineStyle);
        o["cap"] = opt(s.cap);
        o["join"] = opt(s.join);
        return o;
    }
    // Reached only for a kind value that the switch does not list.
    return nullptr;
}

Json toJson(const TextOptions& t) {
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

// An absent mark becomes null. Inside a present mark, spacing may still be null.
Json toJson(const std::optional<SelectedMark>& m) {
    if (!m) return nullptr;
    Json o = Json::object();
    o["atom"] = m->atom;
    o["scale"] = m->scale;
    o["spacing"] = opt(m->spacing);
    return o;
}

// A missing scale is reported as 1; spacing passes through as it is.
SelectedMark markOf(const Atom& a, const std::optional<double>& scale,
                    const std::optional<double>& spacing) {
    return SelectedMark{a.id, scale.value_or(1), spacing};
}

} // namespace

Json toJson(const AtomLabelEditState& e) {
    Json o = Json::object();
    o["id"] = e.id;
    o["label"] = e.label;
    o["sx"] = e.sx;
    o["sy"] = e.sy;
    return o;
}

Json toJson(const TextEditState& e) {
    Json o = Json::object();
    o["id"] = e.id;
    o["sx"] = e.sx;
    o["sy"] = e.sy;
    o["fs"] = e.fs;
    o["size"] = e.size;
    o["bold"] = e.bold;
    o["italic"] = e.italic;
    o["underline"] = e.underline;
    o["color"] = e.color;
    o["rot"] = e.rot;
    o["align"] = e.align;
    o["text"] = e.text;
    o["lineH"] = e.lineH;
    o["font"] = e.font;
    return o;
}

Json toJson(const BracketLabelEditState& e) {
    Json o = Json::object();
    o["id"] = e.id;
    o["label"] = e.label;
    o["sx"] = e.sx;
    o["sy"] = e.sy;
    o["rot"] = e.rot;
    return o;
}

// Each group compared with == sets its own bit, so one call can report several. Chemistry is
// flagged when isEmpty flips, or when the two chem pointers differ and so do the records they
// point at. The same pointer counts as unchanged without comparing the records.
unsigned stateChanges(const EngineState& before, const EngineState& after) {
    unsigned out = 0;
    if (!(before.tool == after.tool)) out |= change::Tool;
    if (!(before.settings == after.settings)) out |= change::Settings;
    if (!(before.view == after.view)) out |= change::View;
    if (!(before.styles == after.styles)) out |= change::Styles;
    if (!(before.selection == after.selection)) out |= change::Selection;
    if (!(before.editing == after.editing)) out |= change::Editing;
    if (!(before.history == after.history)) out |= change::History;
    if (before.isEmpty != after.isEmpty ||
        (before.chem != after.chem && !(*before.chem == *after.chem)))
        out |= change::Chemistry;
    return out;
}

// Builds the flat JSON record, in which reference3DMode is always the text paper. barTool and the
// history group are not written.
Json toJson(const EngineState& state) {
    const ToolState& t = state.tool;
    const DrawingSettingsState& d = state.settings;
    const SelectionState& sel = state.selection;
    Json s = Json::object();
    s["tool"] = t.tool;
    s["element"] = t.element;
    s["menuTool"] = t.menuTool;
    s["planes3DOn"] = state.view.planes3DOn;
    s["reference3DMode"] = "paper";
    s["eraseMode"] = t.eraseMode;
    s["eraseWhole"] = t.eraseWhole;
    s["eraseBrushR"] = t.eraseBrushR;
    s["fragMode"] = opt(t.fragMode);
    s["fragPalette"] = t.fragPalette;
    s["templateArmed"] = t.templateArmed;
    s["userFragCount"] = t.userFragCount;
    s["pickMode"] = t.pickMode;
    s["placeholderAssignId"] = opt(t.placeholderAssignId);
    s["lassoMode"] = t.lassoMode;
    s["bondOrder"] = t.bondOrder;
    s["drawStereo"] = opt(t.drawStereo);
    s["draw3DStep"] = t.draw3DStep;
    s["ringSize"] = t.ringSize;
    s["ringArom"] = t.ringArom;
    s["ring3d"] = t.ring3d;
    s["aromCircle"] = t.aromCircle;
    s["selectedAromaticRingCount"] = sel.aromaticRingCount;
    s["selectedAromaticCircleCount"] = sel.aromaticCircleCount;
    s["chargeMode"] = t.chargeMode;
    s["arrowType"] = t.arrowType;
    s["bondLen"] = d.bondLen;
    s["ringBondLen"] = d.ringBondLen;
    s["snapOn"] = d.snapOn;
    s["snapAngle"] = d.snapAngle;
    s["snapGeometry"] = d.snapGeometry;
    s["weldOn"] = d.weldOn;
    s["gridOn"] = state.view.gridOn;
    s["zoom"] = state.view.zoom;
    s["isEmpty"] = state.isEmpty;
    // The chemistry summary is written through its own toJson, reading the record that chem points
    // at.
    s["chem"] = toJson(*state.chem);
    s["sel"] = toJson(sel.style);
    s["defBondStyle"] = state.styles.defBondStyle;
    s["defAtomStyle"] = state.styles.defAtomStyle;
    s["defArrowStyle"] = state.styles.defArrowStyle;
    s["arrowColor"] = opt(state.styles.arrowColor);
    s["selectedId"] = opt(sel.atom);
    s["selSet"] = sel.atoms;
    // selBond holds the ends, order and stereo captured in the state, or null when no bond is
    // selected.
    if (sel.bond) {
        Json sb = Json::object();
        sb["a"] = sel.bond->a;
        sb["b"] = sel.bond->b;
        sb["order"] = sel.bond->order;
        sb["stereo"] = sel.bond->stereo;
        s["selBond"] = sb;
    } else {
        s["selBond"] = nullptr;
    }
    s["selCharge"] = toJson(sel.charge);
    s["selRadical"] = toJson(sel.radical);
    s["selArrow"] = opt(sel.arrow);
    s["selArrowCount"] = sel.arrowCount;
    s["selBondLen"] = opt(sel.bondLen);
    s["selItemCount"] = sel.itemCount;
    s["chainMode"] = t.chainMode;
    s["chainLen"] = t.chainLen;
    s["selBracket"] = opt(sel.bracket);
    s["selBracketLabel"] = opt(sel.bracketLabel);
    s["selText"] = opt(sel.text);
    s["selTextCount"] = sel.textCount;
    // An absent editing record is written as a default-constructed Json.
    s["editingAtomLabel"] = state.editing.atomLabel ? toJson(*state.editing.atomLabel) : Json();
    s["editingText"] = state.editing.text ? toJson(*state.editing.text) : Json();
    s["editingBracket"] = state.editing.bracket ? toJson(*state.editing.bracket) : Json();
    if (sel.textStyle) {
        const TextStyleState& ts = *sel.textStyle;
        Json o = Json::object();
        o["size"] = ts.size;
        o["bold"] = ts.bold;
        o["italic"] = ts.italic;
        o["underline"] = ts.underline;
        o["color"] = opt(ts.color);
        o["font"] = opt(ts.font);
        o["align"] = ts.align;
        s["selTextStyle"] = std::move(o);
    } else {
        s["selTextStyle"] = nullptr;
    }
    s["textOpts"] = toJson(state.styles.textOpts);
    s["bracketLabel"] = t.bracketLabel;
    s["fillColor"] = t.fillColor;
    return s;
}

// Reads the engine without changing it, except that it refreshes selSummary_ when that cache is
// stale.
EngineState Engine::buildState() const {
    const EditSettings& e = edit_;
    EngineState s;
    ToolState& t = s.tool;
    t.tool = e.tool;
    t.element = e.element;
    t.menuTool = menuToolFor(e.tool, sel_, mol_);
    t.barTool = barToolFor(e.tool, sel_, mol_);
    t.eraseMode = e.eraseMode;
    t.eraseWhole = e.eraseWhole;
    t.eraseBrushR = e.eraseBrushR;
    t.fragMode = e.fragMode;
    t.fragPalette = e.fragPalette;
    t.templateArmed = armedTemplate_.has_value();
    t.userFragCount = frags_.userCount();
    t.pickMode = pickMode_;
    t.placeholderAssignId = placeholderAssignId_;
    t.lassoMode = e.lassoMode;
    t.bondOrder = e.bondOrder;
    t.drawStereo = e.drawStereo;
    t.draw3DStep = e.draw3DStep;
    t.ringSize = e.ringSize;
    t.ringArom = e.ringArom;
    t.ring3d = e.ring3d;
    t.aromCircle = e.aromCircle;
    t.chargeMode = e.chargeMode;
    t.arrowType = e.arrowType;
    t.chainMode = e.chainMode;
    t.chainLen = e.chainLen;
    t.bracketLabel = e.bracketLabel;
    t.fillColor = e.fillColor;

    s.settings = DrawingSettingsState{e.bondLen,   e.ringBondLen,  e.snapOn,
                                      e.snapAngle, e.snapGeometry, e.weldOn};
    s.view = ViewState{display_.planes3DOn, display_.gridOn, cam_.zoom};
    s.styles = StyleDefaultsState{e.defBondStyle, e.defAtomStyle, e.defArrowStyle, e.arrowColor,
                                  e.textOpts};
    s.history = HistoryState{history_.canUndo(), history_.canRedo()};
    s.isEmpty = mol_.empty();
    // A drag in progress changes the sheet on every event; its commit brings the summary up to
    // date.
    s.chem = editDepth_ > 0 && chemCache_ ? chemCache_ : chemistryShared();

    SelectionState& sel = s.selection;
    // Both aromatic counts come from one call and are unpacked into the two fields.
    std::tie(sel.aromaticRingCount, sel.aromaticCircleCount) = selectedAromaticCounts();
    // The style summary and item count are recomputed only when the topology-and-labels revision
    // or the selection differs from the cached pair; when neither has changed, the cached values
    // are reused.
    const std::uint64_t summaryKey = revision(change::Topology | change::Labels);
    if (selSummary_.key != summaryKey || !(selSummary_.sel == sel_)) {
        selSummary_.key = summaryKey;
        selSummary_.sel = sel_;
        selSummary_.style = styleSummary(mol_, sel_);
        selSummary_.itemCount = selItemCount(mol_, sel_);
    }
    sel.style = selSummary_.style;
    sel.itemCount = selSummary_.itemCount;
    sel.atom = sel_.atom;
    sel.atoms.assign(sel_.atoms.begin(), sel_.atoms.end());
    // A bond slot whose bond no longer exists leaves sel.bond empty; a missing stereo becomes
    // empty text.
    if (const Bond* b = sel_.bond ? mol_.bondBetween(sel_.bond->a, sel_.bond->b) : nullptr)
        sel.bond = SelectedBondState{b->a, b->b, b->order, b->stereo.value_or("")};
    // Charge and radical marks are reported only while their atom exists, each with its own scale
    // and orbit spacing.
    if (const Atom* a = sel_.charge ? mol_.atom(*sel_.charge) : nullptr)
        sel.charge = markOf(*a, a->qScale, chargeOrbitSpacing(a->id));
    if (const Atom* a = sel_.radical ? mol_.atom(*sel_.radical) : nullptr)
        sel.radical = markOf(*a, a->radScale, radicalOrbitSpacing(a->id));
    sel.arrow = sel_.arrow;
    sel.arrowCount = sel_.arrows.size();
    sel.bondLen = selMedianBondLen(mol_, sel_);
    sel.bracket = sel_.bracket;
    // A bracket without a label is reported as n; a bracket id that matches none leaves the label
    // empty.
    if (sel_.bracket)
        for (const auto& br : mol_.brackets)
            if (br.id == *sel_.bracket) sel.bracketLabel = br.label.value_or("n");
    sel.text = sel_.text;
    sel.textCount = sel_.texts.size();
    // The style shown comes from the single text slot, or else from the first id the text set
    // yields.
    std::optional<int> styleText = sel_.text;
    if (!styleText && !sel_.texts.empty()) styleText = *sel_.texts.begin();
    if (styleText)
        for (const auto& txt : mol_.texts)
            if (txt.id == *styleText) {
                TextStyleState ts;
                // Unset fields are reported with the fallbacks used here: size 18, not bold, not
                // italic, not underlined, and centred.
                ts.size = txt.size.value_or(18);
                ts.bold = txt.bold.value_or(false);
                ts.italic = txt.italic.value_or(false);
                ts.underline = txt.underline.value_or(false);
                // Colour and font are nested optionals: they are copied only when both levels hold
                // a value.
                if (txt.color && *txt.color) ts.color = **txt.color;
                if (txt.font && *txt.font) ts.font = **txt.font;
                ts.align = txt.align.value_or("center");
                sel.textStyle = ts;
            }
    s.editing = EditingState{editingAtomLabel(), editingText(), editingBracket()};
    return s;
}

// Any tool other than select is returned unchanged. With select, a charge or radical mark alone
// gives charge. One arrow gives arrow for an empty or mechanism type, and rxn otherwise. A bond
// with no atom set, arrows, texts, image or bracket gives draw.
std::string menuToolFor(const std::string& tool, const Selection& sel, const Mol& mol) {
    if (tool != "select") return tool;
    const bool onlyMark = (sel.charge || sel.radical) && !sel.any() && !sel.atom;
    const bool oneArrow = sel.arrow && sel.arrows.size() <= 1 && sel.atoms.empty() && !sel.bond &&
                          !sel.text && sel.texts.empty() && !sel.image && !sel.bracket && !sel.atom;
    const bool oneBond = sel.bond && sel.atoms.empty() && !sel.arrow && sel.arrows.empty() &&
                         !sel.text && sel.texts.empty() && !sel.image && !sel.bracket;
    if (onlyMark) return "charge";
    // An arrow index past the end falls through to the bond check instead of reading outside the
    // list.
    if (oneArrow && *sel.arrow < static_cast<int>(mol.arrows.size())) {
        const std::string& type = mol.arrows[static_cast<std::size_t>(*sel.arrow)].type;
        return type.empty() || isMechanismArrowType(type) ? "arrow" : "rxn";
    }
    if (oneBond) return "draw";
    return tool;
}

// Any tool other than select is returned unchanged. Marks give charge only when nothing else is
// selected. Otherwise any atom, bond, image or bracket keeps the tool, as do arrows and texts that
// are both present or both absent. Texts alone give text.
std::string barToolFor(const std::string& tool, const Selection& sel, const Mol& mol) {
    if (tool != "select") return tool;
    const bool marks = sel.charge || sel.radical;
    const bool arrows = sel.arrow || !sel.arrows.empty();
    const bool texts = sel.text || !sel.texts.empty();
    const bool others = sel.atom || sel.bond || !sel.atoms.empty() || sel.image || sel.bracket;
    if (marks) return arrows || texts || others ? tool : "charge";
    if (others || arrows == texts) return tool;
    if (texts) return "text";
    // One arrow: the slot and the group name the same one.
    std::optional<int> one = sel.arrow;
    // If the slot and the set name different arrows, or the set holds two, the tool is kept: slot
    // 2 with set {2} passes, but set {1, 2} does not.
    for (int a : sel.arrows) {
        if (one && *one != a) return tool;
        one = a;
    }
    // one is set here because arrows is true; an index outside the arrow list keeps the tool.
    if (*one < 0 || *one >= static_cast<int>(mol.arrows.size())) return tool;
    const std::string& type = mol.arrows[static_cast<std::size_t>(*one)].type;
    // Empty and mechanism types give arrow; of the rest, point-symbol types give rxn and any other
    // type keeps the tool.
    if (type.empty() || isMechanismArrowType(type)) return "arrow";
    // A reaction arrow keeps the select tool's bar, which flips and bends it.
    return isPointSymbolType(type) ? "rxn" : tool;
}

// A smaller record read straight from the settings, camera and sheet. Unlike buildState, it uses
// no cache and no selection data.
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

// Reads state_.selection.style rather than sel_, so it gives whatever style state_ last held.
Json Engine::getSelection() const {
    return toJson(state_.selection.style);
}

// The selection part reads sel_ directly, with the bond as the two-element array [a, b] and each
// set as an array. The counts give the raw list sizes of the sheet.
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

// All three are read-only and registered through add.
void registerStateOperations(OperationRegistry& r) {
    r.add("getState", {}, [](Engine& e, const Args&) { return e.getState(); });
    r.add("getSelection", {}, [](Engine& e, const Args&) { return e.getSelection(); });
    r.add("getBugDiagnostics", {}, [](Engine& e, const Args&) { return e.getBugDiagnostics(); });
}

} // namespace bondscape
