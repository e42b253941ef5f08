#pragma once
// The user's own themes: theme records kept in the settings store (key "molvane-custom-themes")
// as one JSON list in creation order. An unreadable value reads as no themes; every change
// writes the whole list back, and a failed write is ignored (the themes stay for the session).
#include "engine/themes/theme_record.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bondscape {

class SettingsStore;

inline constexpr const char* kCustomThemesKey = "molvane-custom-themes";

// The saved themes, each marked custom with its palette worked out afresh; records without a
// usable key are left out.
std::vector<ThemeRecord> loadCustomThemes(const SettingsStore& settings);
bool storeCustomThemes(SettingsStore& settings, const std::vector<ThemeRecord>& themes);

// Replaces the theme with the same key in place, else appends it.
void putCustomTheme(std::vector<ThemeRecord>& themes, ThemeRecord theme);
// False when no theme has the key.
bool dropCustomTheme(std::vector<ThemeRecord>& themes, const std::string& key);

// "custom-" and the time in milliseconds in base 36.
std::string newCustomThemeKey(std::int64_t msSinceEpoch);
// "bond 2.4 px", then " · dark" and " · hand-drawn" as they apply.
std::string customThemeLegend(double bondW, bool dark, double sketch);

// Removes the keys older builds left for the chosen theme and label font.
void forgetOldThemeKeys(SettingsStore& settings);

} // namespace bondscape
