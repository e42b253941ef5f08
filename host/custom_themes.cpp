/*
 * Keeps the user's theme list as one JSON text value under kCustomThemesKey in the settings store,
 * and edits the in-memory list by key. Loading passes each record through putCustomTheme, so a key
 * stored twice keeps the first record's position but the last record's content. newCustomThemeKey
 * and customThemeLegend make the key and the one-line description of a new theme.
 */
#include "host/custom_themes.h"

#include "engine/model/json_text.h"
#include "engine/themes/theme_palette.h"
#include "host/settings_store.h"

#include <algorithm>
#include <cstdio>

namespace bondscape {

std::vector<ThemeRecord> loadCustomThemes(const SettingsStore& settings) {
    std::vector<ThemeRecord> out;
    const auto text = settings.value(QString::fromLatin1(kCustomThemesKey));
    if (!text) return out;
    // Unparseable text or a value that is not a list reads as no themes.
    const auto list = parseJsonText(text->toStdString());
    if (!list || !list->is_array()) return out;
    for (const Json& record : *list) {
        auto theme = themeFromJson(record);
        if (!theme || theme->key.empty()) continue;
        theme->custom = true;
        // The palette is recomputed by customThemePalette on every load.
        theme->palette = customThemePalette(*theme);
        putCustomTheme(out, std::move(*theme));
    }
    return out;
}

bool storeCustomThemes(SettingsStore& settings, const std::vector<ThemeRecord>& themes) {
    Json list = Json::array();
    for (const ThemeRecord& t : themes)
        list.push_back(themeToJson(t));
    // The list is stored in vector order; the result is setValue's.
    return settings.setValue(QString::fromLatin1(kCustomThemesKey),
                             QString::fromStdString(list.dump()));
}

void putCustomTheme(std::vector<ThemeRecord>& themes, ThemeRecord theme) {
    auto it = std::find_if(themes.begin(), themes.end(),
                           [&theme](const ThemeRecord& t) { return t.key == theme.key; });
    if (it != themes.end())
        *it = std::move(theme);
    else
        themes.push_back(std::move(theme));
}

bool dropCustomTheme(std::vector<ThemeRecord>& themes, const std::string& key) {
    auto it = std::find_if(themes.begin(), themes.end(),
                           [&key](const ThemeRecord& t) { return t.key == key; });
    if (it == themes.end()) return false;
    themes.erase(it);
    return true;
}

std::string newCustomThemeKey(std::int64_t ms) {
    std::string digits;
    // Negative times clamp to 0. For 1000 ms: 1000 = 27 × 36 + 28, digits 's' then 'r', reversed
    // to "custom-rs".
    auto v = static_cast<std::uint64_t>(std::max<std::int64_t>(ms, 0));
    // A do-while, so a time of 0 still yields the digit "0".
    do {
        const int d = static_cast<int>(v % 36);
        digits += static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        v /= 36;
    } while (v > 0);
    std::reverse(digits.begin(), digits.end());
    return "custom-" + digits;
}

std::string customThemeLegend(double bondW, bool dark, double sketch) {
    char buf[32];
    // %g gives the short form: 2.4 prints "2.4", 2.0 prints "2".
    std::snprintf(buf, sizeof buf, "%g", bondW);
    std::string legend = std::string("bond ") + buf + " px";
    if (dark) legend += " · dark";
    // A sketch of zero or below adds nothing.
    if (sketch > 0) legend += " · hand-drawn";
    return legend;
}

void forgetOldThemeKeys(SettingsStore& settings) {
    for (const char* key : {"molvane-journal-style", "molvane-atom-font"})
        if (settings.value(QString::fromLatin1(key))) settings.remove(QString::fromLatin1(key));
}

} // namespace bondscape
