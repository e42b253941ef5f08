// Tool switching and the editing and display settings.
#include "engine/model/bond_stereo.h"
#include "engine/model/clipboard_record.h"
#include "engine/facade/edit_transaction.h"
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"

#include <cmath>

namespace bondscape {

// Unknown names are ignored, with no event and no change. Otherwise the order matters: the gesture
// is cancelled and the old tool is deactivated (and told the next tool) before the selection is
// trimmed. The new tool is activated only after tool_ and edit_.tool name it. There is no check
// for the same tool, so reselecting the active tool runs the full switch.
void Engine::setTool(const std::string& requested) {
    Tool* next = tools_.find(requested);
    if (!next) return;
    Tool* prev = tool_;
    Json data = Json::object();
    data["tool"] = std::string(next->id());
    data["prev"] = std::string(prev->id());
    bugEvent("tool", data);

    cancelGesture();
    pickMode_ = false;
    // Fragment label state survives only when the next tool uses it.
    if (!next->usesFragmentLabel()) {
        edit_.fragMode.reset();
        edit_.fragPalette = false;
    }
    prev->deactivate(toolHost(), next);
    if (!next->keepsTexts()) {
        sel_.text.reset();
        sel_.texts.clear();
    }
    // Tools that do not keep marks lose the bracket, charge, radical and lone-pair slots.
    if (!next->keepsMarks()) {
        sel_.bracket.reset();
        sel_.charge.reset();
        sel_.radical.reset();
        sel_.lonePair.reset();
    }
    ringAuto_.lockedAtom.reset();
    chainPress_.reset();
    resetPointerTransient();
    tool_ = next;
    edit_.tool = std::string(next->id());
    // Arrow selections are always dropped on a switch. The atom set is dropped only when the next
    // tool does not keep it.
    sel_.arrow.reset();
    sel_.arrows.clear();
    if (!next->keepsAtomSet()) sel_.atoms.clear();
    next->activate(toolHost(), prev);
    updateCursor();
    // A tool switch drops selections and cues but leaves the sheet alone: what the sheet's
    // caches (rings, chemistry) read stays valid. An edit the old tool finished on leaving
    // went through the edit gate, which marked what it touched.
    changed(change::Selection);
}

// An empty symbol is ignored. Otherwise the element is stored and the atom tool is chosen through
// setTool's full switch, even when the atom tool is already active.
void Engine::setElement(const std::string& symbol) {
    if (symbol.empty()) return;
    edit_.element = symbol;
    setTool("atom");
}

void Engine::setLassoMode(const std::string& mode) {
    // Any mode other than box or select falls back to free. Only the select and mol3d tools stay
    // active; from any other tool this switches to select.
    edit_.lassoMode = mode == "box" || mode == "select" ? mode : std::string("free");
    if (edit_.tool != "select" && edit_.tool != "mol3d")
        setTool("select");
    else
        viewChanged();
}

void Engine::setPickMode(bool on) {
    pickMode_ = on;
    // Turning pick mode off also forgets the hovered molecule.
    if (!on) hoveredMolecule_.clear();
    updateCursor();
    viewChanged();
}

// The order is clamped to 1..3, so 0 becomes 1 and 5 becomes 3, and any armed stereo style is
// disarmed. If a selected bond still exists, it gets the order in one transaction marked as a
// topology change. Bold stereo is kept and any other stereo is cleared. Returns true in every
// case.
bool Engine::setBondOrder(int n) {
    n = std::clamp(n, 1, 3);
    edit_.bondOrder = n;
    edit_.drawStereo.reset();
    if (sel_.bond) {
        // A negative index means the selected ends no longer share a bond, so only the setting
        // changes.
        int i = mol_.bondIndex(sel_.bond->a, sel_.bond->b);
        if (i >= 0) {
            EditTransaction tx(*this);
            Bond& b = mol_.bonds[static_cast<std::size_t>(i)];
            b.order = n;
            if (b.stereo != "bold") b.stereo.reset();
            tx.commit(change::Topology);
            return true;
        }
    }
    viewChanged();
    return true;
}

void Engine::setDrawStereo(const std::string& kind) {
    // Choosing the armed kind again, or a kind that isStereoKind rejects, disarms stereo. A kind
    // for which stereoForcesSingle holds also sets the bond order to 1. In every case the draw
    // tool is then chosen.
    if (!isStereoKind(kind) || edit_.drawStereo == kind) {
        edit_.drawStereo.reset();
    } else {
        edit_.drawStereo = kind;
        if (stereoForcesSingle(kind)) edit_.bondOrder = 1;
    }
    setTool("draw");
}

Json Engine::getDrawStereo() const {
    return edit_.drawStereo ? Json(*edit_.drawStereo) : Json(nullptr);
}

void Engine::setDraw3DStep(const Json& n) {
    // Non-numbers and non-finite numbers give 0. Other values are rounded half up and clamped to
    // -1..1: 0.4 gives 0, 0.5 gives 1, -0.7 gives -1 and 7 gives 1.
    int step = 0;
    if (n.is_number() && std::isfinite(n.get<double>()))
        step = static_cast<int>(std::clamp(std::floor(n.get<double>() + 0.5), -1.0, 1.0));
    edit_.draw3DStep = step;
    setTool("draw");
}

void Engine::setBondLength(double n) {
    // Non-finite, zero and negative lengths are ignored.
    if (!std::isfinite(n) || n <= 0) return;
    edit_.bondLen = n;
    changed(change::Labels); // brackets that hug their atoms, and so the polymer summary, follow it
}

void Engine::setRingBondLength(double n) {
    if (!std::isfinite(n) || n <= 0) return;
    edit_.ringBondLen = n;
    viewChanged();
}

void Engine::setSnap(bool on) {
    edit_.snapOn = on;
    viewChanged();
}

void Engine::setSnapGeometry(const std::string& mode) {
    // Only the exact text 90 gives 90; anything else, including an empty string, gives 120.
    // Choosing a geometry also turns snapping on and clears dirMemory_.
    edit_.snapGeometry = mode == "90" ? "90" : "120";
    edit_.snapOn = true;
    dirMemory_.clear();
    viewChanged();
}

void Engine::setSnapAngle(double deg) {
    edit_.snapAngle = limits::clampSnapAngle(deg);
    viewChanged();
}

void Engine::setWeld(bool on) {
    edit_.weldOn = on;
    viewChanged();
}

void Engine::setChainMode(bool on) {
    // Turning chain mode off cancels a gesture, forgets the pending chain press and has the tool
    // drop its cues. Turning it on touches none of these.
    edit_.chainMode = on;
    if (!on) {
        cancelGesture();
        chainPress_.reset();
        tool_->dropCues(toolHost());
    }
    viewChanged();
}

void Engine::setChainLen(double n) {
    edit_.chainLen = limits::clampChainLen(n);
    viewChanged();
}

void Engine::setRingSize(int n) {
    // The ring size has a floor of 3 and no ceiling: 1 becomes 3, and 12 stays 12.
    edit_.ringSize = std::max(3, n);
    setTool("ring");
}

void Engine::setAromatic(bool on) {
    edit_.ringArom = on;
    viewChanged();
}

void Engine::setChargeMode(const std::string& mode) {
    static const std::set<std::string> modes = {"plus", "minus",   "cplus", "cminus",
                                                "lone", "radical", "dplus", "dminus"};
    // A mode outside the eight listed is ignored, but the charge tool is still chosen.
    if (modes.count(mode)) edit_.chargeMode = mode;
    setTool("charge");
}

void Engine::setEraseMode(const std::string& mode) {
    // Unknown modes fall back to point. When the eraser is already active, only the pointer
    // transient state is reset; otherwise setTool does that as part of the switch.
    edit_.eraseMode = mode == "brush" || mode == "lasso" ? mode : std::string("point");
    if (edit_.tool == "eraser") {
        resetPointerTransient(); // the brush circle and loop of the old mode
        viewChanged();
    } else
        setTool("eraser");
}

void Engine::setEraseWhole(bool on) {
    edit_.eraseWhole = on;
    viewChanged();
}

void Engine::setEraseBrushR(const Json& r) {
    edit_.eraseBrushR = limits::clampEraseBrushR(r);
    viewChanged();
}

void Engine::setArrowType(const std::string& type) {
    // An empty type changes nothing. Mechanism arrow types choose the arrow tool, and every other
    // type chooses rxn.
    if (type.empty()) return;
    edit_.arrowType = type;
    setTool(isMechanismArrowType(type) ? "arrow" : "rxn");
}

void Engine::setArrowColor(const std::string& color) {
    // An empty colour unsets the override instead of storing an empty text.
    if (color.empty())
        edit_.arrowColor.reset();
    else
        edit_.arrowColor = color;
    viewChanged();
}

Json Engine::getArrowColor() const {
    return edit_.arrowColor ? Json(*edit_.arrowColor) : Json(nullptr);
}

void Engine::setDefaultCurveKind(const std::string& kind) {
    // Anything other than tangent or radians falls back to bow.
    edit_.defCurveKind = kind == "tangent" || kind == "radians" ? kind : std::string("bow");
    viewChanged();
}

void Engine::setBracketLabel(const std::string& label) {
    // An empty label is stored as n.
    edit_.bracketLabel = label.empty() ? "n" : label;
    viewChanged();
}

void Engine::setFillColor(const std::string& color) {
    // An empty colour falls back to the fixed default fill.
    edit_.fillColor = color.empty() ? "#ffd66b" : color;
    viewChanged();
}

void Engine::setCPKMode(const std::string& mode) {
    // Display settings call changed() with no argument, where most editing settings above only
    // call viewChanged(). Modes other than full or subtle become none.
    display_.cpkMode = mode == "full" || mode == "subtle" ? mode : std::string("none");
    changed();
}

void Engine::setImplicitHydrogens(bool on) {
    display_.showImplicitHydrogens = on;
    changed();
}

void Engine::setElementClearance(const std::string& mode) {
    // Only the exact text circle enables clearance; anything else gives none.
    display_.elementClearance = mode == "circle" ? "circle" : "none";
    changed();
}

void Engine::setValenceWarnings(bool on) {
    display_.showValenceWarnings = on;
    changed();
}

void Engine::setNavigationPrefs(const Json& prefs) {
    // Non-object input is ignored. Each key is applied only when present with the right JSON type,
    // so a zoomSpeed given as text keeps the old speed. Afterwards all three values are copied
    // into display_ in every case, so the two records stay equal.
    if (!prefs.is_object()) return;
    if (auto it = prefs.find("zoomSpeed"); it != prefs.end() && it->is_number())
        nav_.zoomSpeed = limits::clampZoomSpeed(it->get<double>());
    if (auto it = prefs.find("zoomAroundPointer"); it != prefs.end() && it->is_boolean())
        nav_.zoomAroundPointer = it->get<bool>();
    if (auto it = prefs.find("invertZoom"); it != prefs.end() && it->is_boolean())
        nav_.invertZoom = it->get<bool>();
    display_.zoomSpeed = nav_.zoomSpeed;
    display_.zoomAroundPointer = nav_.zoomAroundPointer;
    display_.invertZoom = nav_.invertZoom;
}

// Only setBondOrder is registered through edit, because it may change a selected bond; every other
// setting here goes through add.
void registerSettingsOperations(OperationRegistry& r) {
    r.add("setTool", {textArg("name")}, [](Engine& e, const Args& a) { e.setTool(a.text(0)); });
    r.add("getTool", {}, [](Engine& e, const Args&) { return e.getTool(); });
    r.add("setElement", {textArg("symbol")},
          [](Engine& e, const Args& a) { e.setElement(a.text(0)); });
    r.add("getElement", {}, [](Engine& e, const Args&) { return e.getElement(); });
    r.add("setLassoMode", {textArg("mode")},
          [](Engine& e, const Args& a) { e.setLassoMode(a.text(0)); });
    r.add("getLassoMode", {}, [](Engine& e, const Args&) { return e.getLassoMode(); });
    r.add("setPickMode", {boolArg("on")},
          [](Engine& e, const Args& a) { e.setPickMode(a.boolean(0)); });
    r.add("getPickMode", {}, [](Engine& e, const Args&) { return e.getPickMode(); });
    r.edit("setBondOrder", {wholeArg("order")},
           [](Engine& e, const Args& a) { return e.setBondOrder(a.integer(0)); });
    // No kind (or null) disarms the stereo style.
    r.add("setDrawStereo", {textArg("kind", "")},
          [](Engine& e, const Args& a) { e.setDrawStereo(a.text(0)); });
    r.add("getDrawStereo", {}, [](Engine& e, const Args&) { return e.getDrawStereo(); });
    // The raw value is passed, not a number, so setDraw3DStep can turn non-numbers into 0 itself.
    r.add("setDraw3DStep", {numberArg("step")},
          [](Engine& e, const Args& a) { e.setDraw3DStep(a.value(0)); });
    r.add("getDraw3DStep", {}, [](Engine& e, const Args&) { return e.getDraw3DStep(); });
    r.add("setBondLength", {numberArg("length")},
          [](Engine& e, const Args& a) { e.setBondLength(a.number(0)); });
    r.add("getBondLength", {}, [](Engine& e, const Args&) { return e.getBondLength(); });
    r.add("setRingBondLength", {numberArg("length")},
          [](Engine& e, const Args& a) { e.setRingBondLength(a.number(0)); });
    r.add("getRingBondLength", {}, [](Engine& e, const Args&) { return e.getRingBondLength(); });
    r.add("setSnap", {boolArg("on")}, [](Engine& e, const Args& a) { e.setSnap(a.boolean(0)); });
    r.add("getSnap", {}, [](Engine& e, const Args&) { return e.getSnap(); });
    // "120" or "90"; the numbers are taken for their text.
    r.add("setSnapGeometry", {valueArg("mode")}, [](Engine& e, const Args& a) {
        // A number equal to 90 gives 90, and any other number gives 120. A value that is neither a
        // number nor a string passes empty text, which also gives 120.
        const Json& v = a.value(0);
        if (v.is_number()) {
            const double d = v.get<double>();
            e.setSnapGeometry(d == 90 ? "90" : "120");
        } else {
            e.setSnapGeometry(v.is_string() ? v.get<std::string>() : std::string());
        }
    });
    r.add("getSnapGeometry", {}, [](Engine& e, const Args&) { return e.getSnapGeometry(); });
    r.add("setSnapAngle", {numberArg("degrees")},
          [](Engine& e, const Args& a) { e.setSnapAngle(a.number(0)); });
    r.add("setWeld", {boolArg("on")}, [](Engine& e, const Args& a) { e.setWeld(a.boolean(0)); });
    r.add("getWeld", {}, [](Engine& e, const Args&) { return e.getWeld(); });
    r.add("setChainMode", {boolArg("on")},
          [](Engine& e, const Args& a) { e.setChainMode(a.boolean(0)); });
    r.add("getChainMode", {}, [](Engine& e, const Args&) { return e.getChainMode(); });
    r.add("setChainLen", {numberArg("n")},
          [](Engine& e, const Args& a) { e.setChainLen(a.number(0)); });
    r.add("getChainLen", {}, [](Engine& e, const Args&) { return e.getChainLen(); });
    r.add("setRingSize", {wholeArg("n")},
          [](Engine& e, const Args& a) { e.setRingSize(a.integer(0)); });
    r.add("setAromatic", {boolArg("on")},
          [](Engine& e, const Args& a) { e.setAromatic(a.boolean(0)); });
    r.add("setChargeMode", {textArg("mode")},
          [](Engine& e, const Args& a) { e.setChargeMode(a.text(0)); });
    r.add("getChargeMode", {}, [](Engine& e, const Args&) { return e.getChargeMode(); });
    r.add("setEraseMode", {textArg("mode")},
          [](Engine& e, const Args& a) { e.setEraseMode(a.text(0)); });
    r.add("getEraseMode", {}, [](Engine& e, const Args&) { return e.getEraseMode(); });
    r.add("setEraseWhole", {boolArg("on")},
          [](Engine& e, const Args& a) { e.setEraseWhole(a.boolean(0)); });
    r.add("getEraseWhole", {}, [](Engine& e, const Args&) { return e.getEraseWhole(); });
    // The raw JSON value is passed on, so clampEraseBrushR receives it unconverted.
    r.add("setEraseBrushR", {numberArg("radius")},
          [](Engine& e, const Args& a) { e.setEraseBrushR(a.value(0)); });
    r.add("getEraseBrushR", {}, [](Engine& e, const Args&) { return e.getEraseBrushR(); });
    r.add("setArrowType", {textArg("type")},
          [](Engine& e, const Args& a) { e.setArrowType(a.text(0)); });
    r.add("getArrowType", {}, [](Engine& e, const Args&) { return e.getArrowType(); });
    // No colour (or null) goes back to the arrow style's own.
    r.add("setArrowColor", {textArg("color", "")},
          [](Engine& e, const Args& a) { e.setArrowColor(a.text(0)); });
    r.add("getArrowColor", {}, [](Engine& e, const Args&) { return e.getArrowColor(); });
    r.add("setDefaultCurveKind", {textArg("kind")},
          [](Engine& e, const Args& a) { e.setDefaultCurveKind(a.text(0)); });
    r.add("getDefaultCurveKind", {},
          [](Engine& e, const Args&) { return e.getDefaultCurveKind(); });
    r.add("setBracketLabel", {textArg("label", "")},
          [](Engine& e, const Args& a) { e.setBracketLabel(a.text(0)); });
    r.add("setFillColor", {textArg("color", "")},
          [](Engine& e, const Args& a) { e.setFillColor(a.text(0)); });
    r.add("getFillColor", {}, [](Engine& e, const Args&) { return e.getFillColor(); });
    r.add("setCPKMode", {textArg("mode", "")},
          [](Engine& e, const Args& a) { e.setCPKMode(a.text(0)); });
    r.add("cpkMode", {}, [](Engine& e, const Args&) { return e.cpkMode(); });
    r.add("setImplicitHydrogens", {boolArg("on")},
          [](Engine& e, const Args& a) { e.setImplicitHydrogens(a.boolean(0)); });
    r.add("setElementClearance", {textArg("mode", "")},
          [](Engine& e, const Args& a) { e.setElementClearance(a.text(0)); });
    r.add("getElementClearance", {},
          [](Engine& e, const Args&) { return e.getElementClearance(); });
    r.add("setValenceWarnings", {boolArg("on")},
          [](Engine& e, const Args& a) { e.setValenceWarnings(a.boolean(0)); });
    r.add("getValenceWarnings", {}, [](Engine& e, const Args&) { return e.getValenceWarnings(); });
    r.add("setNavigationPrefs", {valueArg("prefs")},
          [](Engine& e, const Args& a) { e.setNavigationPrefs(a.value(0)); });
}

} // namespace bondscape
