#pragma once
// The twelve colours a theme loads into the Style panel's colour lists.
#include "engine/themes/theme_record.h"

#include <string>
#include <vector>

namespace bondscape {

// The palette of the house theme, which the colour lists start with.
const std::vector<std::string>& defaultPalette();

// A palette for a theme without a fixed one: two neutrals, the accent, then nine hues spread
// around the accent's at set lightness and saturation steps. An unreadable accent is read as
// #3a63c0.
std::vector<std::string> generatedPalette(const std::string& accent);

// The palette of a user theme: its own hex inks, fill and accent first, then the generated
// palette of its accent, without repeats, twelve in all.
std::vector<std::string> customThemePalette(const ThemeRecord& theme);

// The theme's own palette when it has twelve colours, else a generated one.
std::vector<std::string> themePalette(const ThemeRecord& theme);

} // namespace bondscape
