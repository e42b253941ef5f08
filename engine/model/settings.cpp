/*
 * Clamps setting values into their ranges and answers name checks for tools and arrow types. Each
 * clamp returns a fixed value for non-finite input, because std::clamp passes NaN straight through
 * and casting NaN to int is undefined.
 */
#include "engine/model/settings.h"

#include "engine/model/arrow_kind.h"
#include "engine/model/numeric.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace bondscape {
namespace limits {

double clampZoom(double z) {
    if (!std::isfinite(z)) return 1;
    return std::clamp(z, kMinZoom, kMaxZoom);
}

double clampSnapAngle(double deg) {
    if (!std::isfinite(deg)) return 30;
    return std::clamp(deg, 5.0, 90.0);
}

int clampChainLen(double n) {
    if (!std::isfinite(n)) return 6;
    // Rounding comes before clamping, ties going up: 2.5 gives 3, while 1.4 rounds to 1 and then
    // clamps to 2.
    return static_cast<int>(std::clamp(roundHalfUp(n), 2.0, 60.0));
}

double clampEraseBrushR(const Json& r) {
    // A JSON value that is not a number, or not finite, yields 24.
    if (!r.is_number() || !std::isfinite(r.get<double>())) return 24;
    return std::clamp(r.get<double>(), 8.0, 64.0);
}

int clampHistoryLimit(const Json& n) {
    if (!n.is_number() || !std::isfinite(n.get<double>())) return 100;
    return static_cast<int>(std::clamp(roundHalfUp(n.get<double>()), 20.0, 500.0));
}

double clampZoomSpeed(double s) {
    if (!std::isfinite(s)) return 1;
    return std::clamp(s, 0.25, 3.0);
}

} // namespace limits

bool isKnownTool(const std::string& name) {
    static constexpr std::array<std::string_view, 18> tools = {
        "select", "lasso", "draw",  "atom", "ring",   "frag", "abbr",    "template", "charge",
        "lone",   "mol3d", "arrow", "rxn",  "eraser", "text", "bracket", "fill",     "pan"};
    // A linear search over the 18 names, compared exactly.
    return std::find(tools.begin(), tools.end(), name) != tools.end();
}

bool isMechanismArrowType(const std::string& type) {
    return arrowShapeOf(type).mechanism();
}

bool isPointSymbolType(const std::string& type) {
    return arrowShapeOf(type).symbol();
}

} // namespace bondscape
