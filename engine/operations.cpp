/*
 * Maps operation names to handlers that read a JSON argument list loosely and call the matching
 * Engine method. Small readers turn a missing or wrong-typed argument into a default instead of an
 * error. noArgs and oneArg adapt lambdas taking no argument or the first one, and turn a void
 * result into null. table builds the name-to-handler map once; callOperation looks a name up and
 * runs it, and operationNames lists the names in map order.
 */
#include "engine/operations.h"

#include "engine/engine.h"

#include <cmath>
#include <functional>
#include <map>

namespace bondscape {
namespace {

using Op = std::function<Json(Engine&, const Json&)>;

// The return is a reference, so a missing position points at the function-local static null; a
// value that is not an array yields null at every position, including 0.
const Json& arg(const Json& args, std::size_t i) {
    static const Json null = nullptr;
    return args.is_array() && i < args.size() ? args[i] : null;
}
// Anything but a string, null included, reads as empty text.
std::string str(const Json& v) {
    return v.is_string() ? v.get<std::string>() : std::string();
}
// The default fallback is NaN, so a setter called as setBondLength(num(v)) receives NaN for a
// missing value; call sites needing a usable default pass one, such as 1 for setZoom.
double num(const Json& v, double fallback = NAN) {
    return v.is_number() ? v.get<double>() : fallback;
}
// A nonzero number or any non-empty text is true, so 0 is false but "0" and "false" are true;
// null, arrays and records are false.
bool flag(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) return !v.get<std::string>().empty();
    return false;
}
// Only a JSON number gives a value; text such as "5" gives none.
std::optional<double> optNum(const Json& v) {
    if (v.is_number()) return v.get<double>();
    return std::nullopt;
}

// An atom id given as a whole number.
std::optional<int> optId(const Json& v) {
    // Refuses non-numbers, non-finite and fractional values and magnitudes above 2e9, which stays
    // under the int limit so the cast is defined: 12 gives 12, 12.5 and 3e9 give none.
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > 2e9) return std::nullopt;
    return static_cast<int>(d);
}

// Wrappers for the common shapes of operation.
template <class F> Op noArgs(F f) {
    // The argument list is ignored; if constexpr picks by the lambda's return type, so a void
    // lambda answers null and any other result is wrapped in Json.
    return [f](Engine& e, const Json&) -> Json {
        if constexpr (std::is_void_v<decltype(f(e))>) {
            f(e);
            return nullptr;
        } else {
            return Json(f(e));
        }
    };
}
template <class F> Op oneArg(F f) {
    return [f](Engine& e, const Json& a) -> Json {
        // Only the first element reaches the lambda; later elements are ignored, and a missing or
        // non-array list gives it null.
        if constexpr (std::is_void_v<decltype(f(e, arg(a, 0)))>) {
            f(e, arg(a, 0));
            return nullptr;
        } else {
            return Json(f(e, arg(a, 0)));
        }
    };
}

const std::map<std::string, Op>& table() {
    // Built on first use as a function-local static, which C++ initializes once even under
    // concurrent first calls; std::map keeps the names sorted for operationNames.
    static const std::map<std::string, Op> ops = {
        // Frame and state
        {"render", noArgs([](Engine& e) { e.render(); })},
        {"resize", noArgs([](Engine& e) { e.resize(); })},
        {"getState", noArgs([](Engine& e) { return e.getState(); })},
        {"getBugDiagnostics", noArgs([](Engine& e) { return e.getBugDiagnostics(); })},
        {"cpkMode", noArgs([](Engine& e) { return e.cpkMode(); })},
        // Documents
        {"exportMolvane", noArgs([](Engine& e) { return e.exportMolvane(); })},
        {"exportDoc", noArgs([](Engine& e) { return e.exportDoc(); })},
        {"importDoc", oneArg([](Engine& e, const Json& v) { return e.importDoc(v); })},
        {"newDoc", noArgs([](Engine& e) { e.newDoc(); })},
        {"clear", noArgs([](Engine& e) { e.clear(); })},
        {"getMol", noArgs([](Engine& e) { return e.getMol(); })},
        {"loadMolData",
         [](Engine& e, const Json& a) -> Json {
             // The second argument becomes an empty optional unless it is a JSON number.
             e.loadMolData(arg(a, 0), optNum(arg(a, 1)));
             return nullptr;
         }},
        {"loadCaffeine", noArgs([](Engine& e) { e.loadCaffeine(); })},
        // Pictures
        {"exportSVG",
         [](Engine& e, const Json& a) -> Json {
             // Both options go through flag, so missing ones are false.
             return e.exportSVG(flag(arg(a, 0)), flag(arg(a, 1)));
         }},
        {"exportPNG",
         [](Engine& e, const Json& a) -> Json {
             // Scale falls back to 2 when the first argument is not a number; an empty optional
             // from the engine answers null rather than failing.
             auto png = e.exportPNG(num(arg(a, 0), 2), flag(arg(a, 1)), flag(arg(a, 2)));
             return png ? Json(*png) : Json(nullptr);
         }},
        {"exportSelectionPNG",
         [](Engine& e, const Json& a) -> Json {
             // Same scale default as exportPNG, with no option flags.
             auto png = e.exportSelectionPNG(num(arg(a, 0), 2));
             return png ? Json(*png) : Json(nullptr);
         }},
        {"renderTemplateSVG",
         oneArg([](Engine& e, const Json& v) { return e.renderTemplateSVG(v); })},
        // History
        {"setHistoryLimit", oneArg([](Engine& e, const Json& v) { e.setHistoryLimit(v); })},
        {"undo", noArgs([](Engine& e) { return e.undo(); })},
        {"redo", noArgs([](Engine& e) { return e.redo(); })},
        {"getHistoryState", noArgs([](Engine& e) { return e.getHistoryState(); })},
        // View
        {"zoomIn", noArgs([](Engine& e) { e.zoomIn(); })},
        {"zoomOut", noArgs([](Engine& e) { e.zoomOut(); })},
        {"setZoom", oneArg([](Engine& e, const Json& v) { e.setZoom(num(v, 1)); })},
        {"getZoom", noArgs([](Engine& e) { return e.getZoom(); })},
        {"resetView", noArgs([](Engine& e) { e.resetView(); })},
        {"panBy",
         [](Engine& e, const Json& a) -> Json {
             // Missing or non-numeric offsets default to 0, so a call with one number pans along
             // one axis only.
             e.panBy(num(arg(a, 0), 0), num(arg(a, 1), 0));
             return nullptr;
         }},
        {"fitDrawing", noArgs([](Engine& e) { return e.fitDrawing(); })},
        {"fitSelection", noArgs([](Engine& e) { return e.fitSelection(); })},
        {"toggleGrid", noArgs([](Engine& e) { e.toggleGrid(); })},
        {"setGrid", oneArg([](Engine& e, const Json& v) { e.setGrid(flag(v)); })},
        {"getCamera", noArgs([](Engine& e) { return e.getCamera(); })},
        {"setNavigationPrefs",
         oneArg([](Engine& e, const Json& v) { e.setNavigationPrefs(v); })},
        // Tools and settings
        {"setTool", oneArg([](Engine& e, const Json& v) { e.setTool(str(v)); })},
        {"getTool", noArgs([](Engine& e) { return e.getTool(); })},
        {"setElement", oneArg([](Engine& e, const Json& v) { e.setElement(str(v)); })},
        {"getElement", noArgs([](Engine& e) { return e.getElement(); })},
        {"setLassoMode", oneArg([](Engine& e, const Json& v) { e.setLassoMode(str(v)); })},
        {"getLassoMode", noArgs([](Engine& e) { return e.getLassoMode(); })},
        {"setPickMode", oneArg([](Engine& e, const Json& v) { e.setPickMode(flag(v)); })},
        {"getPickMode", noArgs([](Engine& e) { return e.getPickMode(); })},
        {"setBondOrder",
         oneArg([](Engine& e, const Json& v) {
             // The cast truncates toward zero, so 2.9 asks for order 2; a missing value asks for
             // 1.
             return e.setBondOrder(static_cast<int>(num(v, 1)));
         })},
        {"setDrawStereo", oneArg([](Engine& e, const Json& v) { e.setDrawStereo(str(v)); })},
        {"getDrawStereo", noArgs([](Engine& e) { return e.getDrawStereo(); })},
        {"setDraw3DStep", oneArg([](Engine& e, const Json& v) { e.setDraw3DStep(v); })},
        {"getDraw3DStep", noArgs([](Engine& e) { return e.getDraw3DStep(); })},
        {"setBondLength", oneArg([](Engine& e, const Json& v) { e.setBondLength(num(v)); })},
        {"getBondLength", noArgs([](Engine& e) { return e.getBondLength(); })},
        {"setRingBondLength",
         oneArg([](Engine& e, const Json& v) { e.setRingBondLength(num(v)); })},
        {"getRingBondLength", noArgs([](Engine& e) { return e.getRingBondLength(); })},
        {"setSnap", oneArg([](Engine& e, const Json& v) { e.setSnap(flag(v)); })},
        {"getSnap", noArgs([](Engine& e) { return e.getSnap(); })},
        {"setSnapGeometry",
         oneArg([](Engine& e, const Json& v) {
             // A number is turned into its decimal text, so 6 and "6" reach the engine as the same
             // string; anything else becomes empty text.
             e.setSnapGeometry(v.is_number() ? std::to_string(v.get<int>()) : str(v));
         })},
        {"getSnapGeometry", noArgs([](Engine& e) { return e.getSnapGeometry(); })},
        {"setSnapAngle", oneArg([](Engine& e, const Json& v) { e.setSnapAngle(num(v)); })},
        {"setWeld", oneArg([](Engine& e, const Json& v) { e.setWeld(flag(v)); })},
        {"getWeld", noArgs([](Engine& e) { return e.getWeld(); })},
        {"setChainMode", oneArg([](Engine& e, const Json& v) { e.setChainMode(flag(v)); })},
        {"getChainMode", noArgs([](Engine& e) { return e.getChainMode(); })},
        {"setChainLen", oneArg([](Engine& e, const Json& v) { e.setChainLen(num(v)); })},
        {"getChainLen", noArgs([](Engine& e) { return e.getChainLen(); })},
        {"setRingSize",
         oneArg([](Engine& e, const Json& v) { e.setRingSize(static_cast<int>(num(v, 6))); })},
        {"setAromatic", oneArg([](Engine& e, const Json& v) { e.setAromatic(flag(v)); })},
        // Geometry: chains, rings and aromaticity
        {"setAromCircle", oneArg([](Engine& e, const Json& v) { e.setAromCircle(flag(v)); })},
        {"getAromCircle", noArgs([](Engine& e) { return e.getAromCircle(); })},
        {"displayResonanceForm", noArgs([](Engine& e) { return e.displayResonanceForm(); })},
        {"flipSelectedPiSide", noArgs([](Engine& e) { return e.flipSelectedPiSide(); })},
        {"getSnapAngle",
         [](Engine& e, const Json& a) -> Json {
             const Json& id = arg(a, 0);
             // Without a numeric id the engine is not asked and the answer is 0; the id is
             // truncated by the cast, so 4.7 reads as 4.
             if (!id.is_number()) return 0;
             return e.getSnapAngle(static_cast<int>(id.get<double>()), num(arg(a, 1), 0),
                                   num(arg(a, 2), 0));
         }},
        {"drawChainAt",
         [](Engine& e, const Json& a) -> Json {
             // The third argument stays optional; a missing id from the engine answers null.
             auto id = e.drawChainAt(num(arg(a, 0), 0), num(arg(a, 1), 0), optNum(arg(a, 2)));
             return id ? Json(*id) : Json(nullptr);
         }},
        {"cancelChainAnchor", noArgs([](Engine& e) { return e.cancelChainAnchor(); })},
        {"hasChainAnchor", noArgs([](Engine& e) { return e.hasChainAnchor(); })},
        // Drawing tools: templates, stereo, charges and marks
        {"getTemplateData", noArgs([](Engine& e) { return e.getTemplateData(); })},
        {"getMoleculeTemplate",
         oneArg([](Engine& e, const Json& v) -> Json {
             // A fractional, out-of-range or non-numeric id answers null without calling the
             // engine.
             return optId(v) ? e.getMoleculeTemplate(*optId(v)) : Json(nullptr);
         })},
        {"armTemplate", oneArg([](Engine& e, const Json& v) { return e.armTemplate(v); })},
        {"clearTemplate", noArgs([](Engine& e) { e.clearTemplate(); })},
        {"getArmedTemplate", noArgs([](Engine& e) { return e.getArmedTemplate(); })},
        {"stampTemplate",
         [](Engine& e, const Json& a) -> Json {
             // Placement coordinates are optional numbers; the first argument is passed through
             // raw.
             return e.stampTemplate(arg(a, 0), optNum(arg(a, 1)), optNum(arg(a, 2)));
         }},
        {"setStereo", oneArg([](Engine& e, const Json& v) { return e.setStereo(str(v)); })},
        {"flipStereoBond", noArgs([](Engine& e) { return e.flipStereoBond(); })},
        {"setSelectedCharge",
         oneArg([](Engine& e, const Json& v) { return e.setSelectedCharge(v); })},
        {"bumpSelectedCharge",
         oneArg([](Engine& e, const Json& v) { return e.bumpSelectedCharge(v); })},
        {"getSelectedChargeScale", noArgs([](Engine& e) { return e.getSelectedChargeScale(); })},
        {"setSelectedChargeScale",
         oneArg([](Engine& e, const Json& v) { return e.setSelectedChargeScale(v); })},
        {"getSelectedMarkScale", noArgs([](Engine& e) { return e.getSelectedMarkScale(); })},
        {"setSelectedMarkScale",
         oneArg([](Engine& e, const Json& v) { return e.setSelectedMarkScale(v); })},
        {"getSelectedMarkSpacing", noArgs([](Engine& e) { return e.getSelectedMarkSpacing(); })},
        {"setSelectedMarkSpacing",
         oneArg([](Engine& e, const Json& v) { return e.setSelectedMarkSpacing(v); })},
        {"setChargeMode", oneArg([](Engine& e, const Json& v) { e.setChargeMode(str(v)); })},
        {"getChargeMode", noArgs([](Engine& e) { return e.getChargeMode(); })},
        {"setEraseMode", oneArg([](Engine& e, const Json& v) { e.setEraseMode(str(v)); })},
        {"getEraseMode", noArgs([](Engine& e) { return e.getEraseMode(); })},
        {"setEraseWhole", oneArg([](Engine& e, const Json& v) { e.setEraseWhole(flag(v)); })},
        {"getEraseWhole", noArgs([](Engine& e) { return e.getEraseWhole(); })},
        {"setEraseBrushR", oneArg([](Engine& e, const Json& v) { e.setEraseBrushR(v); })},
        {"getEraseBrushR", noArgs([](Engine& e) { return e.getEraseBrushR(); })},
        {"setArrowType", oneArg([](Engine& e, const Json& v) { e.setArrowType(str(v)); })},
        {"getArrowType", noArgs([](Engine& e) { return e.getArrowType(); })},
        {"setArrowColor", oneArg([](Engine& e, const Json& v) { e.setArrowColor(str(v)); })},
        {"getArrowColor", noArgs([](Engine& e) { return e.getArrowColor(); })},
        {"setDefaultCurveKind",
         oneArg([](Engine& e, const Json& v) { e.setDefaultCurveKind(str(v)); })},
        {"getDefaultCurveKind", noArgs([](Engine& e) { return e.getDefaultCurveKind(); })},
        {"setBracketLabel", oneArg([](Engine& e, const Json& v) { e.setBracketLabel(str(v)); })},
        {"setFillColor", oneArg([](Engine& e, const Json& v) { e.setFillColor(str(v)); })},
        {"getFillColor", noArgs([](Engine& e) { return e.getFillColor(); })},
        {"setCPKMode", oneArg([](Engine& e, const Json& v) { e.setCPKMode(str(v)); })},
        {"setImplicitHydrogens",
         oneArg([](Engine& e, const Json& v) { e.setImplicitHydrogens(flag(v)); })},
        {"setElementClearance",
         oneArg([](Engine& e, const Json& v) { e.setElementClearance(str(v)); })},
        {"getElementClearance", noArgs([](Engine& e) { return e.getElementClearance(); })},
        {"setValenceWarnings",
         oneArg([](Engine& e, const Json& v) { e.setValenceWarnings(flag(v)); })},
        {"getValenceWarnings", noArgs([](Engine& e) { return e.getValenceWarnings(); })},
        // Clean-up and joining
        {"tidyStructure", noArgs([](Engine& e) { return e.tidyStructure(); })},
        {"getJoinPrompt", noArgs([](Engine& e) { return e.getJoinPrompt(); })},
        {"commitJoin", noArgs([](Engine& e) { return e.commitJoin(); })},
        {"dismissJoin", noArgs([](Engine& e) { e.dismissJoin(); })},
        // Selection geometry
        {"setSelectionBondLength",
         oneArg([](Engine& e, const Json& v) { return e.setSelectionBondLength(num(v)); })},
        {"getSelectionBondLength", noArgs([](Engine& e) { return e.getSelectionBondLength(); })},
        {"alignSelection",
         [](Engine& e, const Json& a) -> Json {
             // Both arguments are read as text; missing ones become empty strings.
             return e.alignSelection(str(arg(a, 0)), str(arg(a, 1)));
         }},
        {"distributeSelection",
         oneArg([](Engine& e, const Json& v) { return e.distributeSelection(str(v)); })},
        {"getSelItemCount", noArgs([](Engine& e) { return e.getSelItemCount(); })},
        {"rotateAll", oneArg([](Engine& e, const Json& v) { return e.rotateAll(num(v, 0)); })},
        {"flip", oneArg([](Engine& e, const Json& v) { return e.flip(str(v)); })},
        // Fragments, abbreviations and placeholders
        {"setFragMode", oneArg([](Engine& e, const Json& v) { e.setFragMode(str(v)); })},
        {"clearFragMode", noArgs([](Engine& e) { e.clearFragMode(); })},
        {"getFragMode", noArgs([](Engine& e) { return e.getFragMode(); })},
        {"setFragPalette", oneArg([](Engine& e, const Json& v) { e.setFragPalette(flag(v)); })},
        {"getFragPalette", noArgs([](Engine& e) { return e.getFragPalette(); })},
        {"setAbbrMode", oneArg([](Engine& e, const Json& v) { e.setAbbrMode(str(v)); })},
        {"setAbbrPalette", oneArg([](Engine& e, const Json& v) { e.setAbbrPalette(flag(v)); })},
        {"setFragGeometry", oneArg([](Engine& e, const Json& v) { e.setFragGeometry(v); })},
        {"isFragmentAtom",
         oneArg([](Engine& e, const Json& v) { return optId(v) && e.isFragmentAtom(*optId(v)); })},
        {"fragmentAtomAt",
         [](Engine& e, const Json& a) -> Json {
             // Coordinates default to 0 when missing or not numbers, the same reading the other
             // position lookups use.
             return e.fragmentAtomAt(num(arg(a, 0), 0), num(arg(a, 1), 0));
         }},
        {"expandFragmentAt",
         oneArg([](Engine& e, const Json& v) { return optId(v) && e.expandFragmentAt(*optId(v)); })},
        {"captureSelectionAsFragment",
         [](Engine& e, const Json& a) -> Json {
             // The second argument becomes an empty optional unless it is a whole number within
             // optId's bounds.
             return e.captureSelectionAsFragment(str(arg(a, 0)), optId(arg(a, 1)));
         }},
        {"abbreviateSelection",
         [](Engine& e, const Json& a) -> Json {
             // Reads its arguments as captureSelectionAsFragment does: text, then an optional
             // whole-number id.
             return e.abbreviateSelection(str(arg(a, 0)), optId(arg(a, 1)));
         }},
        {"autoConnAtom", noArgs([](Engine& e) { return e.autoConnAtom(); })},
        {"isPlaceholderAtom",
         oneArg(
             [](Engine& e, const Json& v) { return optId(v) && e.isPlaceholderAtom(*optId(v)); })},
        {"assignPlaceholderLabel",
         [](Engine& e, const Json& a) -> Json {
             auto id = optId(arg(a, 0));
             // The && short-circuits, so an invalid id answers false and the engine is never
             // called with it.
             return id && e.assignPlaceholderLabel(*id, str(arg(a, 1)));
         }},
        {"beginPlaceholderAssign",
         oneArg([](Engine& e, const Json& v) {
             // An invalid id answers false and nothing is begun.
             return optId(v) && e.beginPlaceholderAssign(*optId(v));
         })},
        {"cancelPlaceholderAssign", noArgs([](Engine& e) { return e.cancelPlaceholderAssign(); })},
        {"commitAtomLabel", oneArg([](Engine& e, const Json& v) { return e.commitAtomLabel(str(v)); })},
        {"cancelAtomLabel", noArgs([](Engine& e) { return e.cancelAtomLabel(); })},
        // Tuning records
        {"getRingDbg", noArgs([](Engine& e) { return e.getRingDbg(); })},
        {"setRingDbg",
         [](Engine& e, const Json& a) -> Json {
             // Each tuning setter below takes a text key and passes the second argument as raw
             // JSON, null when missing.
             e.setRingDbg(str(arg(a, 0)), arg(a, 1));
             return nullptr;
         }},
        {"getArrowDbg", noArgs([](Engine& e) { return e.getArrowDbg(); })},
        {"setArrowDbg",
         [](Engine& e, const Json& a) -> Json {
             e.setArrowDbg(str(arg(a, 0)), arg(a, 1));
             return nullptr;
         }},
        {"getRenderDbg", noArgs([](Engine& e) { return e.getRenderDbg(); })},
        {"setRenderDbg",
         [](Engine& e, const Json& a) -> Json {
             e.setRenderDbg(str(arg(a, 0)), arg(a, 1));
             return nullptr;
         }},
        {"getWeldDbg", noArgs([](Engine& e) { return e.getWeldDbg(); })},
        {"setWeldDbg",
         [](Engine& e, const Json& a) -> Json {
             e.setWeldDbg(str(arg(a, 0)), arg(a, 1));
             return nullptr;
         }},
        {"getAnimDbg", noArgs([](Engine& e) { return e.getAnimDbg(); })},
        {"setAnimDbg",
         [](Engine& e, const Json& a) -> Json {
             e.setAnimDbg(str(arg(a, 0)), arg(a, 1));
             return nullptr;
         }},
        // Chemistry
        {"getChemistry", noArgs([](Engine& e) { return e.getChemistry(); })},
        {"el", noArgs([](Engine& e) { return e.el(); })},
        {"valenceWarningAt",
         [](Engine& e, const Json& a) -> Json {
             return e.valenceWarningAt(num(arg(a, 0), 0), num(arg(a, 1), 0));
         }},
        {"toggleValenceWarningIgnored",
         oneArg([](Engine& e, const Json& v) -> Json {
             // Unlike the optId-based queries, a non-number answers null rather than false, and
             // the number is truncated by the cast.
             return v.is_number() ? e.toggleValenceWarningIgnored(static_cast<int>(v.get<double>()))
                                  : Json(nullptr);
         })},
        {"addUserFrag",
         [](Engine& e, const Json& a) -> Json {
             // The name is read as text and the second argument is passed raw.
             e.addUserFrag(str(arg(a, 0)), arg(a, 1));
             return nullptr;
         }},
        {"deleteUserFrag", oneArg([](Engine& e, const Json& v) { e.deleteUserFrag(str(v)); })},
        {"getUserFrags", noArgs([](Engine& e) { return e.getUserFrags(); })},
        {"getBuiltinFrags", noArgs([](Engine& e) { return e.getBuiltinFrags(); })},
        {"setMolName",
         [](Engine& e, const Json& a) -> Json {
             // The first argument goes through as raw JSON, the second as text, empty when
             // missing.
             e.setMolName(arg(a, 0), str(arg(a, 1)));
             return nullptr;
         }},
        {"reorderAnalysisCards",
         [](Engine& e, const Json& a) -> Json {
             // Both arguments are passed raw, null when missing.
             return e.reorderAnalysisCards(arg(a, 0), arg(a, 1));
         }},
        {"exportMOL",
         noArgs([](Engine& e) -> Json {
             std::string error;
             // The engine reports a failure through the out parameter; an empty error means text
             // holds the molfile.
             std::string text = e.exportMOL(&error);
             // Success answers a plain string, failure a record {"error": message} with the text
             // dropped, so a caller tells them apart by type.
             if (error.empty()) return text;
             Json o = Json::object();
             o["error"] = error;
             return o;
         })},
        // Selection
        {"selectAll", noArgs([](Engine& e) { return e.selectAll(); })},
        {"clearSelection", noArgs([](Engine& e) { e.clearSelection(); })},
        {"hasSelection", noArgs([](Engine& e) { return e.hasSelection(); })},
        {"selectAtomById",
         oneArg([](Engine& e, const Json& v) {
             // A non-number answers false without calling the engine; a number is truncated by the
             // cast, while selectBond below goes through optId.
             return v.is_number() && e.selectAtomById(static_cast<int>(v.get<double>()));
         })},
        {"selectMolecule",
         oneArg([](Engine& e, const Json& v) {
             return v.is_number() && e.selectMolecule(static_cast<int>(v.get<double>()));
         })},
        {"deleteSelected", noArgs([](Engine& e) { return e.deleteSelected(); })},
        {"invertSelection", noArgs([](Engine& e) { return e.invertSelection(); })},
        {"selectBond",
         oneArg([](Engine& e, const Json& v) {
             // optId refuses fractional, non-numeric and out-of-range ids, each answering false.
             auto i = optId(v);
             return i && e.selectBond(*i);
         })},
        {"selectMoleculeAt",
         [](Engine& e, const Json& a) -> Json {
             return e.selectMoleculeAt(num(arg(a, 0), 0), num(arg(a, 1), 0));
         }},
        {"selectTextAt",
         [](Engine& e, const Json& a) -> Json {
             return e.selectTextAt(num(arg(a, 0), 0), num(arg(a, 1), 0));
         }},
        {"selectForContext",
         [](Engine& e, const Json& a) -> Json {
             return e.selectForContext(num(arg(a, 0), 0), num(arg(a, 1), 0));
         }},
        {"selectionScreenPos", noArgs([](Engine& e) { return e.selectionScreenPos(); })},
        {"deselect", noArgs([](Engine& e) { return e.deselect(); })},
        {"atomAtScreen",
         [](Engine& e, const Json& a) -> Json {
             auto id = e.atomAtScreen(num(arg(a, 0), 0), num(arg(a, 1), 0));
             return id ? Json(*id) : Json(nullptr);
         }},
        {"bondAtScreen",
         [](Engine& e, const Json& a) -> Json {
             // The third argument defaults to 13 when not a number; an empty optional answers
             // null, as in atomAtScreen.
             auto i = e.bondAtScreen(num(arg(a, 0), 0), num(arg(a, 1), 0), num(arg(a, 2), 13));
             return i ? Json(*i) : Json(nullptr);
         }},
        {"getSelection", noArgs([](Engine& e) { return e.getSelection(); })},
        // Structure clipboard
        {"hasClipboard", noArgs([](Engine& e) { return e.hasClipboard(); })},
        {"copySelection", noArgs([](Engine& e) { return e.copySelection(); })},
        {"getClipboardData", noArgs([](Engine& e) { return e.getClipboardData(); })},
        {"setClipboardData", oneArg([](Engine& e, const Json& v) { return e.setClipboardData(v); })},
        {"pasteSelection",
         [](Engine& e, const Json& a) -> Json {
             // Each coordinate that is not a JSON number is passed as empty, and the third
             // argument is read with flag.
             return e.pasteSelection(optNum(arg(a, 0)), optNum(arg(a, 1)), flag(arg(a, 2)));
         }},
        {"pasteInPlace", noArgs([](Engine& e) { return e.pasteInPlace(); })},
        {"duplicateSelection", noArgs([](Engine& e) { return e.duplicateSelection(); })},
        {"copyObjectAt",
         [](Engine& e, const Json& a) -> Json {
             return e.copyObjectAt(num(arg(a, 0), 0), num(arg(a, 1), 0));
         }},
    };
    return ops;
}

} // namespace

// An empty optional means no operation has the name, which callers can tell apart from an
// operation whose answer is null; exceptions from a handler pass through.
std::optional<Json> callOperation(Engine& engine, const std::string& name, const Json& args) {
    const auto& ops = table();
    auto it = ops.find(name);
    if (it == ops.end()) return std::nullopt;
    return it->second(engine, args);
}

std::vector<std::string> operationNames() {
    // A fresh vector on each call, in the table's sorted key order.
    std::vector<std::string> names;
    for (const auto& [name, op] : table())
        names.push_back(name);
    return names;
}

} // namespace bondscape
