/*
 * Turns a ThemeRecord into a list of named drawing variables and writes them into a ThemeVars. It
 * also picks the record a theme request names and builds the text and fill default options.
 * themeVariables always emits the same names in the same order, with an empty value for anything
 * the theme leaves unset. applyThemeVariables hands every pair to setDocumentValue, so a variable
 * the new theme leaves unset is still sent, as empty.
 */
#include "engine/themes/theme_application.h"

#include "engine/themes/builtin_themes.h"

#include <cstdio>

namespace bondscape {
namespace {

// "%.10g" gives up to ten significant digits with no trailing zeros. For example, 2.4 becomes
// "2.4" and 17 becomes "17".
std::string numberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// An absent value becomes an empty string, the same as the unset case for every variable.
std::string opt(const std::optional<double>& v) {
    return v ? numberText(*v) : std::string();
}

std::string opt(const std::optional<std::string>& v) {
    return v ? *v : std::string();
}

} // namespace

std::vector<std::pair<std::string, std::string>> themeVariables(const ThemeRecord& t) {
    // bondW, atomSize and font always carry a value. A sketch of 0 is written as empty, like an
    // unset one.
    std::vector<std::pair<std::string, std::string>> v = {
        {"--mol-bond-w", numberText(t.bondW)},
        {"--mol-atom-size", numberText(t.atomSize)},
        {"--mol-atom-font", t.font},
        {"--mol-atom-weight", opt(t.atomWeight)},
        {"--mol-bond-margin", opt(t.margin)},
        {"--mol-bond-gap", opt(t.bondGap)},
        {"--mol-wedge-width", opt(t.wedgeWidth)},
        {"--mol-sketch", t.sketch && *t.sketch > 0 ? numberText(*t.sketch) : ""},
        {"--mol-bond-cap", opt(t.bondCap)},
        {"--mol-bond-join", opt(t.bondJoin)},
        {"--mol-line-style", opt(t.lineStyle)},
        {"--mol-arrow-line-style", opt(t.arrowLineStyle)},
        {"--mol-arrow-head", opt(t.arrowHead)},
        {"--mol-arrow-w", opt(t.arrowShaftW)},
        {"--mol-arrow-headscale", opt(t.headScale)},
        {"--mol-bg-solid", opt(t.bg)},
        {"--mol-grid", opt(t.grid)},
        {"--mol-grid-style", opt(t.gridStyle)},
        {"--mol-symbol-font", opt(t.symbolFont)},
        {"--mol-text-font", opt(t.textFont)},
        {"--mol-text-size", opt(t.textSize)},
    };
    // An older record's one ink stands for all four when none of them is set.
    const bool anyInk = t.bondColor || t.atomColor || t.arrowColor || t.textColor;
    // For example, a record with only ink set gives all four colour variables that ink. With
    // atomColor also set, the other three are left empty instead.
    const std::string legacy = anyInk ? "" : opt(t.ink);
    auto ink = [&legacy](const std::optional<std::string>& own) { return own ? *own : legacy; };
    v.emplace_back("--mol-bond", ink(t.bondColor));
    v.emplace_back("--mol-ink", ink(t.atomColor));
    v.emplace_back("--mol-arrow-color", ink(t.arrowColor));
    v.emplace_back("--mol-text-color", ink(t.textColor));
    // One variable per listed element, named by the lowercased symbol (for example --mol-el-cl),
    // empty when the theme has no colour for it.
    for (const std::string& symbol : themeElements()) {
        std::string lower;
        for (char c : symbol)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto it = t.elColors.find(lower);
        v.emplace_back("--mol-el-" + lower, it == t.elColors.end() ? "" : it->second);
    }
    return v;
}

void applyThemeVariables(ThemeVars& vars, const ThemeRecord& theme) {
    for (const auto& [name, value] : themeVariables(theme))
        vars.setDocumentValue(name, value);
}

std::optional<ResolvedTheme> resolveTheme(const std::string& key, const Json& embedded,
                                          const std::vector<ThemeRecord>& customThemes) {
    std::optional<ThemeRecord> record;
    // An embedded object always yields a record, since themeFromJson refuses only non-objects. It
    // wins even when the key names a built-in.
    if (embedded.is_object()) {
        record = themeFromJson(embedded);
    } else if (const ThemeRecord* builtin = findBuiltinTheme(key)) {
        record = *builtin;
    } else {
        // An empty key never matches a user theme. When several share the key, the last one wins.
        for (const ThemeRecord& t : customThemes)
            if (!key.empty() && t.key == key) record = t;
    }
    if (!record) return std::nullopt;
    ResolvedTheme out;
    // For example, an embedded record with key "ocean" requested under an empty key resolves as
    // "ocean". With no key on either side, it resolves as "default".
    out.key = !key.empty() ? key : !record->key.empty() ? record->key : "default";
    // An older built-in setting; user themes keep a chosen block head.
    if ((out.key == "presentation" || out.key == "poster") && record->arrowHead == "block")
        record->arrowHead = "point";
    out.record = std::move(*record);
    return out;
}

Json themeDefaultOptions(const ThemeRecord& t) {
    Json o = Json::object();
    // These defaults match those the proof sheet falls back to: size 18, no bold, italic or
    // underline, centre alignment, fill #ffd66b.
    o["size"] = t.textSize.value_or(18);
    o["bold"] = t.textBold.value_or(false);
    o["italic"] = t.textItalic.value_or(false);
    o["underline"] = t.textUnderline.value_or(false);
    o["align"] = t.textAlign.value_or("center");
    o["fill"] = t.fillColor.value_or("#ffd66b");
    return o;
}

} // namespace bondscape
