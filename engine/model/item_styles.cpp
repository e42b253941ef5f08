/*
 * Applies style patches to bonds, atoms, arrows and default-style objects, and clears item styles
 * on reset. Each patch helper reads one key and normalizes its value through textValue or
 * positiveValue. It drops the value when it equals the plain look, then reports through assign
 * whether the field really changed; the callers OR these flags together. It also converts between
 * an arc's included angle and its bow over a chord.
 */
#include "engine/model/item_styles.h"

#include "engine/model/arrow_kind.h"
#include "engine/model/numeric.h"
#include "engine/model/settings.h"

#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

// A non-empty string; anything else, null included, reads as none so the field is cleared.
std::optional<std::string> textValue(const Json& v) {
    if (!v.is_string() || v.get<std::string>().empty()) return std::nullopt;
    return v.get<std::string>();
}

// Only a finite number above zero; zero, negatives, NaN and infinities read as none.
std::optional<double> positiveValue(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    return std::isfinite(d) && d > 0 ? std::optional<double>(d) : std::nullopt;
}

// Rounds half up at `places` decimals: rounded(1.23456, 4) gives floor(12345.6 + 0.5) / 10000 =
// 1.2346.
double rounded(double v, double places) {
    const double f = std::pow(10.0, places);
    return std::floor(v * f + 0.5) / f;
}

// True only when the stored value differs, so a patch that repeats the current value reports no
// change.
template <class T> bool assign(std::optional<T>& field, std::optional<T> value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

// The patch's value for a text field: none when the key is absent, else the text (unset when
// empty, null or equal to `plain`).
template <class F>
bool patchText(const Json& patch, const char* key, F&& field, const char* plain = nullptr) {
    auto it = patch.find(key);
    // An absent key leaves the field alone; a key that is present but holds an invalid value
    // clears it.
    if (it == patch.end()) return false;
    auto v = textValue(*it);
    if (v && plain && *v == plain) v.reset();
    return assign(field, v);
}

bool patchNumber(const Json& patch, const char* key, std::optional<double>& field,
                 std::optional<double> plain, double places = -1) {
    auto it = patch.find(key);
    if (it == patch.end()) return false;
    auto v = positiveValue(*it);
    // Rounding comes before the plain check, so fontScale 1.00004 rounds to 1.0 at 4 places and is
    // unset rather than stored.
    if (v && places >= 0) v = rounded(*v, places);
    if (v && plain && *v == *plain) v.reset();
    return assign(field, v);
}

} // namespace

bool patchDefaultStyle(Json& style, const Json& patch, std::initializer_list<const char*> allowed) {
    // A style that is not an object is replaced by an empty one before the patch is looked at.
    if (!style.is_object()) style = Json::object();
    if (!patch.is_object()) return false;
    bool changed = false;
    for (const char* key : allowed) {
        auto it = patch.find(key);
        if (it == patch.end()) continue;
        const Json& v = *it;
        // Booleans are kept whether true or false; a number is kept only when positiveValue
        // accepts it, so 0 removes the key.
        const bool keep = (v.is_string() && !v.get<std::string>().empty()) || v.is_boolean() ||
                          positiveValue(v).has_value();
        if (keep) {
            // Compared with the stored value so that an identical patch reports no change.
            if (!style.contains(key) || style[key] != v) {
                style[key] = v;
                changed = true;
            }
        } else if (style.contains(key)) {
            style.erase(key);
            changed = true;
        }
    }
    return changed;
}

bool patchBondStyle(Bond& bond, const Json& patch) {
    if (!patch.is_object()) return false;
    bool changed = patchText(patch, "color", bond.color);
    // Width has no plain value, so any positive width is stored.
    changed |= patchNumber(patch, "width", bond.width, std::nullopt);
    changed |= patchText(patch, "lineStyle", bond.lineStyle, "solid");
    changed |= patchText(patch, "cap", bond.cap);
    changed |= patchText(patch, "join", bond.join);
    return changed;
}

bool patchAtomStyle(Atom& atom, const Json& patch) {
    if (!patch.is_object()) return false;
    bool changed = patchText(patch, "color", atom.color);
    changed |= patchNumber(patch, "fontScale", atom.fontScale, 1.0, 4);
    changed |= patchNumber(patch, "weight", atom.weight, 600.0);
    changed |= patchText(patch, "font", atom.font);
    return changed;
}

bool patchArrowStyle(Arrow& ar, const Json& patch) {
    if (!patch.is_object()) return false;
    bool changed = patchText(patch, "color", ar.color);
    changed |= patchText(patch, "font", ar.font);
    changed |= patchText(patch, "text", ar.text);
    changed |= patchNumber(patch, "headScale", ar.headScale, 1.0);
    changed |= patchNumber(patch, "width", ar.width, 1.0, 2);
    changed |= patchText(patch, "headShape", ar.headShape, "point");
    changed |= patchText(patch, "lineStyle", ar.lineStyle, "solid");
    // Bow goes through positiveValue too, so only a positive bow is stored, rounded to 3 places;
    // zero or a negative value clears it.
    if (auto it = patch.find("bow"); it != patch.end())
        changed |= patchNumber(patch, "bow", ar.bow, std::nullopt, 3);
    // The type changes only when both the new and the current type are mechanism kinds; any other
    // type in the patch is ignored and reports no change.
    if (auto it = patch.find("type"); it != patch.end() && it->is_string()) {
        const std::string t = *it;
        const bool curly = arrowShapeOf(t).mechanism();
        if (curly && isMechanismArrowType(ar.type) && ar.type != t) {
            ar.type = t;
            changed = true;
        }
    }
    if (auto it = patch.find("curveKind"); it != patch.end() && it->is_string()) {
        const std::string k = *it;
        // Only these three kinds are accepted. Bow is stored as unset, and switching to it also
        // clears both bows and both tangent handles.
        if (k == "bow" || k == "radians" || k == "tangent") {
            changed |= assign(ar.curveKind, k == "bow" ? std::nullopt : std::optional(k));
            if (k == "bow") {
                changed |= assign(ar.bow1, std::optional<double>());
                changed |= assign(ar.bow2, std::optional<double>());
                changed |= assign(ar.tanH1, std::optional<Json>());
                changed |= assign(ar.tanH2, std::optional<Json>());
            }
        }
    }
    return changed;
}

ArcBow arcBowForAngle(double angleDeg, double chord) {
    // Example: 90 degrees over a chord of 2 gives side 1 and bow 1 * tan(22.5°) ≈ 0.4142.
    const double theta = std::clamp(angleDeg, -170.0, 170.0);
    ArcBow r;
    r.side = theta < 0 ? -1 : 1;
    r.bow = (chord / 2) * std::tan(toRadians(std::abs(theta)) / 4);
    return r;
}

double arcAngleForBow(double bow, int side, double chord) {
    // The inverse of arcBowForAngle: bow 0.4142 over chord 2 gives 4 * atan(0.4142) ≈ 90 degrees,
    // negated when side is negative. A chord of zero or less gives 0 instead of dividing by it.
    if (chord <= 0) return 0;
    const double deg = toDegrees(4 * std::atan(bow / (chord / 2)));
    return side < 0 ? -deg : deg;
}

bool clearBondStyle(Bond& b) {
    // Read before the resets so the result reports what the bond had.
    const bool had = b.color || b.width || b.lineStyle || b.cap || b.join;
    b.color.reset();
    b.width.reset();
    b.lineStyle.reset();
    b.cap.reset();
    b.join.reset();
    return had;
}

bool clearAtomStyle(Atom& a) {
    const bool had = a.color || a.fontScale || a.weight || a.font;
    a.color.reset();
    a.fontScale.reset();
    a.weight.reset();
    a.font.reset();
    return had;
}

bool clearArrowStyle(Arrow& ar) {
    // Type, curve kind, bows and tangent handles are not counted as style here and survive the
    // reset.
    const bool had =
        ar.color || ar.font || ar.text || ar.headScale || ar.width || ar.headShape || ar.lineStyle;
    ar.color.reset();
    ar.font.reset();
    ar.text.reset();
    ar.headScale.reset();
    ar.width.reset();
    ar.headShape.reset();
    ar.lineStyle.reset();
    return had;
}

} // namespace bondscape
