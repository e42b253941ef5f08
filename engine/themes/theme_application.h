#pragma once
// What applying a theme does to the drawing: which theme variables it sets and removes (so no
// value of the previous theme survives), which record a request resolves to, and the text and
// fill defaults it hands to the engine.
#include "engine/model/json.h"
#include "engine/render/theme_vars.h"
#include "engine/themes/theme_record.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bondscape {

// Every variable a theme controls, in a fixed order, with the theme's value or an empty value
// for a variable the theme leaves unset.
std::vector<std::pair<std::string, std::string>> themeVariables(const ThemeRecord& theme);
// Sets and removes the document values of those variables.
void applyThemeVariables(ThemeVars& vars, const ThemeRecord& theme);

struct ResolvedTheme {
    std::string key;
    ThemeRecord record;
};
// The record a request names: the embedded record when there is one, else the built-in or
// user theme with the key; none when there is neither. The key is the requested one, else the
// record's, else "default".
std::optional<ResolvedTheme> resolveTheme(const std::string& key, const Json& embedded,
                                          const std::vector<ThemeRecord>& customThemes);

// The options of the engine's theme defaults: {size, bold, italic, underline, align, fill}.
Json themeDefaultOptions(const ThemeRecord& theme);

} // namespace bondscape
