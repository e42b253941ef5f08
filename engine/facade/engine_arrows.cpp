// Arrow operations of the engine: the selected arrow's curve for the tuning panel, and flipping
// its bow.
#include "engine/facade/edit_transaction.h"
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"
#include "engine/render/arrow_draw.h"

#include <algorithm>
#include <cmath>

namespace bondscape {

Json Engine::getArrowCurveDbg() const {
    // Both bounds are checked before indexing, so a missing, negative or past-end selection
    // returns null.
    if (!sel_.arrow || *sel_.arrow < 0 || *sel_.arrow >= static_cast<int>(mol_.arrows.size()))
        return nullptr;
    const Arrow& ar = mol_.arrows[static_cast<std::size_t>(*sel_.arrow)];
    // The tuning is read from arrowDbg_, the store that setAdvancedArrowDefaults writes, so
    // changing those options changes the curve reported here.
    const ArrowTuning t = arrowTuningFrom(arrowDbg_);
    Json out = nullptr;
    // out stays null unless the callback reaches one of the assignments below.
    withRenderContext([&](const RenderContext& ctx) {
        const ArrowScene scene = arrowSceneOf(ctx);
        if (isMechanismArrowType(ar.type)) {
            const auto c = arrowCurve(scene, t, ar);
            // A mechanism arrow whose curve cannot be computed returns null. The return leaves the
            // callback, so it never falls through to the reaction-arrow branch.
            if (!c) return;
            out = Json::object();
            out["type"] = ar.type;
            out["p0"] = pointJson(c->p0);
            out["p1"] = pointJson(c->p1);
            out["c1"] = pointJson(c->c1);
            out["c2"] = pointJson(c->c2);
            out["apex"] = pointJson(c->apex);
            out["n"] = pointJson(c->n);
            out["bow"] = c->bow;
            out["L"] = c->L;
            out["p0raw"] = pointJson(c->p0raw);
            out["p1raw"] = pointJson(c->p1raw);
            // What the style panel reports for an arrow without its own bow.
            out["effectiveBow"] = effectiveBow(*c);
            return;
        }
        // Point-symbol types produce no entry and report null.
        if (isPointSymbolType(ar.type)) return;
        const auto ends = rxnEnds(scene, t, ar);
        if (!ends) return;
        out = Json::object();
        out["type"] = ar.type;
        out["p0"] = pointJson(ends->first);
        out["p1"] = pointJson(ends->second);
        // Bend fields are added only when rxnBends holds and rxnArrowCurve succeeds. Otherwise the
        // object carries just type, p0 and p1.
        if (rxnBends(ar))
            if (const auto b = rxnArrowCurve(scene, t, ar)) {
                out["peak"] = pointJson(b->peak);
                out["ctrl"] = pointJson(b->ctrl);
                out["n"] = pointJson(b->n);
                out["bow"] = b->bow;
            }
    });
    return out;
}

// Returns false before any transaction is opened when the selection is invalid or names a point
// symbol.
bool Engine::flipSelectedArrow() {
    if (!sel_.arrow || *sel_.arrow < 0 || *sel_.arrow >= static_cast<int>(mol_.arrows.size()))
        return false;
    if (isPointSymbolType(mol_.arrows[static_cast<std::size_t>(*sel_.arrow)].type)) return false;
    EditTransaction tx(*this);
    Arrow& ar = mol_.arrows[static_cast<std::size_t>(*sel_.arrow)];
    // The flip is kept as either absent or true. A true value is reset to absent, while an absent
    // or explicit false value becomes true.
    if (ar.flipped.value_or(false))
        ar.flipped.reset();
    else
        ar.flipped = true;
    // The commit is tagged change::Document, the same flag that chemistryShared passes to
    // revision().
    tx.commit(change::Document);
    return true;
}

namespace {

// Accepts a JSON number, or a string whose leading number leadingNumber can read. NaN, infinities,
// other JSON types and strings yielding no number all give nullopt.
std::optional<double> finiteNumber(const Json& v) {
    if (v.is_number()) {
        const double d = v.get<double>();
        if (std::isfinite(d)) return d;
    }
    if (v.is_string()) {
        const auto d = leadingNumber(v.get<std::string>());
        if (d && std::isfinite(*d)) return d;
    }
    return std::nullopt;
}

// A radius or factor preference: clamped, with its start value for 0 or a non-number.
double clampedOr(const Json& v, double lo, double hi, double fallback, bool zeroIsUnset) {
    const auto d = finiteNumber(v);
    // The fallback is returned unclamped. With lo 8, hi 40, fallback 20 and zeroIsUnset true: 50
    // gives 40, 0 gives 20, and "abc" gives 20. With zeroIsUnset false, 0 is clamped like any
    // other value.
    if (!d || (zeroIsUnset && *d == 0)) return fallback;
    return std::clamp(*d, lo, hi);
}

std::string curveKindOf(const Json& v) {
    // Any value other than the strings "radians" or "tangent", including non-strings, becomes
    // "bow".
    const std::string k = v.is_string() ? v.get<std::string>() : "";
    return k == "radians" || k == "tangent" ? k : "bow";
}

} // namespace

// Each option name pairs with the same store key that setAdvancedArrowDefaults writes, so a value
// read here can be passed back under the same name.
Json Engine::getAdvancedArrowDefaults() const {
    const Json& d = arrowDbg_;
    return Json::object({{"atomSnapRadius", d["atomSnapR"]},
                         {"bondSnapRadius", d["bondSnapR"]},
                         {"snapPriority", d["snapPriority"]},
                         {"freeArrowAngle", edit_.arrowSnapDeg},
                         {"mechanismCurve", edit_.defCurlyCurveKind},
                         {"reactionCurve", edit_.defCurveKind},
                         {"bowRoundness", d["bowMaxChord"]},
                         {"shortArrowChord", d["bowShortChord"]},
                         {"shortArrowGain", d["bowShortGain"]},
                         {"followGesture", d["penMode"]},
                         {"gestureSensitivity", d["penGain"]},
                         {"avoidBondOverlap", d["bondAvoidBow"]},
                         {"ringInterior", d["ringResonanceBow"]},
                         {"avoidVertexInterior", d["atomVeeSide"]}});
}

void Engine::setAdvancedArrowDefaults(const Json& options) {
    // Only keys present in options are touched. A present but unreadable number does not keep the
    // old value; it writes the fallback instead. For example, atomSnapRadius "abc" stores 20.
    if (!options.is_object()) return;
    const auto has = [&](const char* key) { return options.contains(key); };
    Json& d = arrowDbg_;
    if (has("atomSnapRadius"))
        d["atomSnapR"] = clampedOr(options["atomSnapRadius"], 8, 40, 20, true);
    if (has("bondSnapRadius"))
        d["bondSnapR"] = clampedOr(options["bondSnapRadius"], 8, 40, 16, true);
    // A snapPriority that is not one of the three listed strings, or is not a string, leaves the
    // stored value unchanged.
    if (has("snapPriority") && options["snapPriority"].is_string()) {
        const std::string p = options["snapPriority"].get<std::string>();
        if (p == "atom-first" || p == "bond-first" || p == "nearest") d["snapPriority"] = p;
    }
    if (has("freeArrowAngle")) {
        const auto a = finiteNumber(options["freeArrowAngle"]);
        // Only 0, 5, 10, 15, 30 and 45 are allowed. Any other value, such as 20 or a non-number,
        // sets 15.
        const bool allowed =
            a && (*a == 0 || *a == 5 || *a == 10 || *a == 15 || *a == 30 || *a == 45);
        edit_.arrowSnapDeg = allowed ? *a : 15;
    }
    if (has("mechanismCurve")) edit_.defCurlyCurveKind = curveKindOf(options["mechanismCurve"]);
    if (has("reactionCurve")) edit_.defCurveKind = curveKindOf(options["reactionCurve"]);
    if (has("bowRoundness"))
        d["bowMaxChord"] = clampedOr(options["bowRoundness"], 0.1, 0.45, 0.28, true);
    // Here 0 is a real setting because zeroIsUnset is false. The range is 0 to 2, and non-numbers
    // fall back to 0.
    if (has("shortArrowChord"))
        d["bowShortChord"] = clampedOr(options["shortArrowChord"], 0, 2, 0, false);
    if (has("shortArrowGain"))
        d["bowShortGain"] = clampedOr(options["shortArrowGain"], 0, 2, 0, false);
    const std::pair<const char*, const char*> switches[] = {{"followGesture", "penMode"},
                                                            {"avoidBondOverlap", "bondAvoidBow"},
                                                            {"ringInterior", "ringResonanceBow"},
                                                            {"avoidVertexInterior", "atomVeeSide"}};
    // A switch is copied only when its value is a JSON boolean. Any other type leaves the stored
    // flag as it was.
    for (const auto& [key, field] : switches)
        if (has(key) && options[key].is_boolean()) d[field] = options[key];
    if (has("gestureSensitivity"))
        d["penGain"] = clampedOr(options["gestureSensitivity"], 0.25, 1, 0.52, true);
    // The change ends in viewChanged rather than an EditTransaction, so these preferences are not
    // committed as a document edit.
    viewChanged();
}

bool Engine::clearArrows() {
    // With no arrows, it returns false before opening a transaction.
    if (mol_.arrows.empty()) return false;
    EditTransaction tx(*this);
    mol_.arrows.clear();
    // Both the single and the multiple arrow selection are cleared, so neither keeps an index into
    // the emptied list.
    sel_.arrow.reset();
    sel_.arrows.clear();
    tx.commit();
    return true;
}

// clearArrows and flipSelectedArrow are registered through edit. Queries and preference setters go
// through add.
void registerArrowOperations(OperationRegistry& r) {
    r.add("getAdvancedArrowDefaults", {},
          [](Engine& e, const Args&) { return e.getAdvancedArrowDefaults(); });
    r.add("setAdvancedArrowDefaults", {valueArg("options")},
          [](Engine& e, const Args& a) { e.setAdvancedArrowDefaults(a.value(0)); });
    r.edit("clearArrows", {}, [](Engine& e, const Args&) { return e.clearArrows(); });
    r.add("getArrowCurveDbg", {}, [](Engine& e, const Args&) { return e.getArrowCurveDbg(); });
    r.edit("flipSelectedArrow", {}, [](Engine& e, const Args&) { return e.flipSelectedArrow(); });
}

} // namespace bondscape
