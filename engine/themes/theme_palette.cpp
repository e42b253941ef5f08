/*
 * Builds the twelve-colour lists: a fixed house palette, a palette generated from an accent by
 * rotating its hue in HSL space, and a user theme's palette that puts its own hex colours ahead of
 * the generated ones. toHsl and hslHex convert between 0–255 RGB channels and hue in degrees with
 * saturation and lightness in percent. generatedPalette keeps the accent's hue and saturation as a
 * starting point and fixes lightness per slot.
 */
#include "engine/themes/theme_palette.h"

#include "engine/render/color.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bondscape {
namespace {

struct Hsl {
    double h = 0; // degrees
    double s = 0; // percent
    double l = 0; // percent
};

// A grey (max equal to min) keeps hue and saturation at 0. For example, #3a63c0 gives hue ≈ 221.6,
// saturation ≈ 53.6 and lightness ≈ 49.0.
Hsl toHsl(const Rgba& c) {
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    Hsl out;
    out.l = (mx + mn) / 2;
    const double d = mx - mn;
    if (d > 0) {
        out.s = out.l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        if (mx == r)
            out.h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g)
            out.h = (b - r) / d + 2;
        else
            out.h = (r - g) / d + 4;
        out.h *= 60;
    }
    out.s *= 100;
    out.l *= 100;
    return out;
}

// n = 0, 8 and 4 give the red, green and blue channels. Each channel is rounded half up to 0..255.
std::string hslHex(double h, double s, double l) {
    s /= 100;
    l /= 100;
    const double a = s * std::min(l, 1 - l);
    auto channel = [&](double n) {
        const double k = std::fmod(n + h / 30, 12.0);
        const double v = l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
        return static_cast<int>(std::floor(v * 255 + 0.5));
    };
    return colorHex(Rgba{channel(0), channel(8), channel(4), 1});
}

// True only for '#' followed by exactly six hex digits, in either case.
bool isHex6(const std::string& s) {
    if (s.size() != 7 || s[0] != '#') return false;
    return std::all_of(s.begin() + 1, s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

} // namespace

const std::vector<std::string>& defaultPalette() {
    static const std::vector<std::string> p = {"#2c2a25", "#615d54", "#9c968a", "#b5462a",
                                               "#c47a3d", "#7a8b5a", "#3f7a6d", "#3a6ea5",
                                               "#5a5099", "#8a4a7a", "#a83f3f", "#cdbb95"};
    return p;
}

std::vector<std::string> generatedPalette(const std::string& accent) {
    const Rgba base = parseColor(accent).value_or(Rgba{0x3a, 0x63, 0xc0, 1});
    const Hsl hsl = toHsl(base);
    // Saturation is clamped to 48..70. For example, 53.6 stays as it is and a grey's 0 becomes 48.
    const double sat = std::clamp(hsl.s, 48.0, 70.0);
    static constexpr std::array<double, 9> kHue = {0, 150, 80, 210, 270, 40, 180, 320, 110};
    static constexpr std::array<double, 9> kLight = {38, 52, 45, 44, 50, 42, 47, 40, 53};
    static constexpr std::array<double, 9> kNudge = {8, -8, 0, -4, 2, -6, 0, 4, -10};
    // Three fixed slots come first. The nine hue offsets then fill it to exactly 12, so the size
    // check does not cut any off.
    std::vector<std::string> out = {"#241f1b", "#6b6459", colorHex(base)};
    for (std::size_t i = 0; i < kHue.size() && out.size() < 12; ++i) {
        const double h = std::fmod(hsl.h + kHue[i], 360.0);
        // For example, with saturation 53.6, slot 0 gets 61.6, and the slot with nudge −10 gets
        // 43.6, both inside 32..76.
        out.push_back(hslHex(h, std::clamp(sat + kNudge[i], 32.0, 76.0), kLight[i]));
    }
    return out;
}

// Colours are compared lowercased, so "#AABBCC" and "#aabbcc" count once. Only six-digit hex
// values are taken from the record. An empty accent generates from #3a63c0. The result is cut to
// twelve, which drops trailing generated colours when the theme's own colours come first.
std::vector<std::string> customThemePalette(const ThemeRecord& t) {
    std::vector<std::string> out;
    auto add = [&out](const std::string& c) {
        std::string lower = c;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        if (std::find(out.begin(), out.end(), lower) == out.end()) out.push_back(lower);
    };
    for (const auto* field :
         {&t.bondColor, &t.atomColor, &t.arrowColor, &t.textColor, &t.fillColor})
        if (*field && isHex6(**field)) add(**field);
    if (isHex6(t.accent)) add(t.accent);
    for (const std::string& c : generatedPalette(t.accent.empty() ? "#3a63c0" : t.accent))
        add(c);
    if (out.size() > 12) out.resize(12);
    return out;
}

std::vector<std::string> themePalette(const ThemeRecord& theme) {
    // Any count other than exactly 12, a partial list included, is replaced by the generated
    // palette.
    if (theme.palette.size() == 12) return theme.palette;
    return generatedPalette(theme.accent);
}

} // namespace bondscape
