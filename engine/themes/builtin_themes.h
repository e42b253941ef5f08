#pragma once
// The eleven themes that ship with the program: the house style, six publishers' house styles
// and four venues, each with its palette and its element colours.
#include "engine/themes/theme_record.h"

#include <string>
#include <vector>

namespace bondscape {

// In display order; the first is the house theme, "default".
const std::vector<ThemeRecord>& builtinThemes();
const ThemeRecord* findBuiltinTheme(const std::string& key);
const ThemeRecord& defaultTheme();

// How the Themes dialog sets a theme's card name: family list, weight, italic, letter spacing
// in em, upper case.
struct CardTypography {
    std::string font;
    int weight = 600;
    bool italic = false;
    double spacing = 0;
    bool upper = false;
};
// The typography of a built-in card; none for the others, which use the dialog's font.
std::optional<CardTypography> cardTypography(const std::string& key);

} // namespace bondscape
