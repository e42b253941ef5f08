/*
 * Parses CSS colour text into Rgba and formats Rgba back into CSS text. parseColor trims and
 * bounds the input, then takes one of three routes: hexadecimal forms, a name looked up in the
 * sorted CSS table (plus transparent), or a function form whose lowercased name picks rgb, hsl or
 * oklch after parseArgs has split and checked the arguments. The function routes all end in
 * channel, which clamps and rounds each channel to 0–255, and alpha is clamped to 0–1. Malformed
 * input yields nullopt rather than a partial colour. colorHex and colorCss format in the other
 * direction, and luminance weights the channels into one brightness value.
 */
#include "engine/render/color.h"

#include "engine/model/numeric.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace bondscape {
namespace {

// rgb packs the colour as 0xRRGGBB; parseColor unpacks it with shifts and masks.
struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// The named colours of CSS, sorted by name for binary search.
constexpr std::array<NamedColor, 148> kNamed = {{
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
}};

// Trims only at the ends; parseColor uses it on the whole input and again on a function's name and
// argument text.
std::string_view trimView(std::string_view s) {
    const auto ws = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    };
    while (!s.empty() && ws(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && ws(s.back()))
        s.remove_suffix(1);
    return s;
}

// ASCII only, so any other byte passes unchanged and then fails the name and function lookups.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Returns -1 for anything outside 0–9, a–f and A–F, which makes parseColor reject the hex form.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Clamps before rounding, so 300 gives 255, -4 gives 0 and 127.5 gives 128.
int channel(double v) {
    return static_cast<int>(roundHalfUp(std::clamp(v, 0.0, 255.0)));
}

// One argument of a colour function: a plain decimal number with an optional unit.
struct Arg {
    double value = 0;
    std::string unit; // "", "%", "deg", "rad", "grad", "turn"
};

// A CSS number: sign, digits with at most one point, optional exponent. No "inf", "nan" or
// hexadecimal forms, which strtod would take.
bool scanNumber(std::string_view s, std::size_t& i, double& out) {
    // Without any digit the index is restored and false returned; ".5" and "5." both count. An
    // exponent is consumed only if it has digits, so for "1e" the index stops at 'e', and
    // parseArgs then reads "e" as a unit and rejects it.
    const std::size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0) {
        i = start;
        return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        std::size_t expDigits = 0;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9')
            ++j, ++expDigits;
        if (expDigits > 0) i = j;
    }
    // Copied into a std::string because strtod needs a NUL-terminated buffer; a value that
    // overflows, such as 1e999, comes back infinite and is rejected.
    std::string text(s.substr(start, i - start));
    out = std::strtod(text.c_str(), nullptr);
    return std::isfinite(out);
}

// Splits "a b c / d" or "a, b, c, d" into arguments; the slash form marks the alpha.
std::optional<std::vector<Arg>> parseArgs(std::string_view inner, bool& slashAlpha) {
    // Commas and spaces may not be mixed: the comma form needs 3 or 4 numbers, the space form 3
    // numbers with an optional slash before a fourth. Two or five space-separated numbers pass
    // here and are refused by the functions' size checks, and an empty argument text returns an
    // empty list.
    std::vector<Arg> args;
    slashAlpha = false;
    bool commas = false, spaces = false;
    std::size_t i = 0;
    // Only spaces and tabs are skipped between arguments; trimView has already handled other
    // whitespace at the ends.
    const auto skipWs = [&] {
        while (i < inner.size() && (inner[i] == ' ' || inner[i] == '\t'))
            ++i;
    };
    skipWs();
    while (i < inner.size()) {
        Arg a;
        if (!scanNumber(inner, i, a.value)) return std::nullopt;
        std::size_t u = i;
        // A unit is a run of lowercase letters and percent signs, relying on parseColor having
        // lowercased the text, so "1%%" gives the unit "%%" and is rejected.
        while (i < inner.size() && ((inner[i] >= 'a' && inner[i] <= 'z') || inner[i] == '%'))
            ++i;
        a.unit = std::string(inner.substr(u, i - u));
        if (!a.unit.empty() && a.unit != "%" && a.unit != "deg" && a.unit != "rad" &&
            a.unit != "grad" && a.unit != "turn")
            return std::nullopt;
        args.push_back(a);
        // Marks the end of the number and unit, so the else branch can tell whether any whitespace
        // followed.
        const std::size_t before = i;
        skipWs();
        if (i >= inner.size()) break;
        if (inner[i] == ',') {
            if (spaces || slashAlpha) return std::nullopt;
            commas = true;
            ++i;
            skipWs();
            // A trailing comma or slash with nothing after it is rejected.
            if (i >= inner.size()) return std::nullopt;
        } else if (inner[i] == '/') {
            // The slash is only allowed in the space form, once, and right after the third number.
            if (commas || slashAlpha || args.size() != 3) return std::nullopt;
            slashAlpha = true;
            ++i;
            skipWs();
            if (i >= inner.size()) return std::nullopt;
        } else {
            // Catches two numbers run together, such as "12%3", where no whitespace was skipped.
            if (i == before || commas) return std::nullopt; // numbers must be separated
            spaces = true;
        }
    }
    if (commas && args.size() != 3 && args.size() != 4) return std::nullopt;
    if (!commas && args.size() == 4 && !slashAlpha) return std::nullopt;
    return args;
}

// A percentage is divided by 100 and everything is clamped, so 50% gives 0.5 and 1.7 gives 1; any
// other unit rejects the colour.
std::optional<double> alphaOf(const Arg& a) {
    if (a.unit == "%") return std::clamp(a.value / 100, 0.0, 1.0);
    if (!a.unit.empty()) return std::nullopt;
    return std::clamp(a.value, 0.0, 1.0);
}

// Result is in degrees: 400grad gives 360, 0.5turn gives 180, and a percentage is refused.
std::optional<double> hueOf(const Arg& a) {
    if (a.unit.empty() || a.unit == "deg") return a.value;
    if (a.unit == "rad") return toDegrees(a.value);
    if (a.unit == "grad") return a.value * 0.9;
    if (a.unit == "turn") return a.value * 360;
    return std::nullopt;
}

// rgb and rgba share this path and both accept 3 or 4 arguments; each channel may be a percentage
// or a plain number on its own, with 50% giving 127.5, which rounds to 128.
std::optional<Rgba> rgbFunction(const std::vector<Arg>& args) {
    if (args.size() != 3 && args.size() != 4) return std::nullopt;
    double v[3];
    for (int i = 0; i < 3; ++i) {
        const Arg& a = args[static_cast<std::size_t>(i)];
        if (a.unit == "%")
            v[i] = a.value * 2.55;
        else if (a.unit.empty())
            v[i] = a.value;
        else
            return std::nullopt;
    }
    double alpha = 1;
    if (args.size() == 4) {
        auto al = alphaOf(args[3]);
        if (!al) return std::nullopt;
        alpha = *al;
    }
    return Rgba{channel(v[0]), channel(v[1]), channel(v[2]), alpha};
}

std::optional<Rgba> hslFunction(const std::vector<Arg>& args) {
    if (args.size() != 3 && args.size() != 4) return std::nullopt;
    auto hue = hueOf(args[0]);
    if (!hue) return std::nullopt;
    if (args[1].unit != "%" && !args[1].unit.empty()) return std::nullopt;
    if (args[2].unit != "%" && !args[2].unit.empty()) return std::nullopt;
    // Folds any hue into [0, 360), negatives included: -30 gives 330.
    const double h = std::fmod(std::fmod(*hue, 360.0) + 360.0, 360.0);
    // Saturation and lightness are divided by 100 whether or not they carry the % sign.
    const double s = std::clamp(args[1].value / 100, 0.0, 1.0);
    const double l = std::clamp(args[2].value / 100, 0.0, 1.0);
    // For hsl(120, 100%, 50%), a is 0.5; n = 0 gives k = 4 and red 0, n = 8 gives k = 0, clamped
    // to -1, and green 255, and n = 4 gives k = 8 and blue 0.
    const auto f = [&](double n) {
        const double k = std::fmod(n + h / 30, 12.0);
        const double a = s * std::min(l, 1 - l);
        return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    double alpha = 1;
    if (args.size() == 4) {
        auto al = alphaOf(args[3]);
        if (!al) return std::nullopt;
        alpha = *al;
    }
    return Rgba{channel(f(0) * 255), channel(f(8) * 255), channel(f(4) * 255), alpha};
}

// The clamp here is where out-of-gamut OKLCH channels are clipped, one channel at a time; values
// up to 0.0031308 use the linear segment of the sRGB curve.
double srgbGamma(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055;
}

// OKLCH to sRGB through OKLab and linear sRGB; out-of-gamut values are clipped.
std::optional<Rgba> oklchFunction(const std::vector<Arg>& args) {
    if (args.size() != 3 && args.size() != 4) return std::nullopt;
    // L as a percentage maps to 0–1; a chroma of 100% means 0.4, and a negative chroma is raised
    // to 0 below, giving a grey.
    double L = args[0].value;
    if (args[0].unit == "%")
        L /= 100;
    else if (!args[0].unit.empty())
        return std::nullopt;
    double C = args[1].value;
    if (args[1].unit == "%")
        C = C / 100 * 0.4;
    else if (!args[1].unit.empty())
        return std::nullopt;
    auto hue = hueOf(args[2]);
    if (!hue) return std::nullopt;
    L = std::clamp(L, 0.0, 1.0);
    C = std::max(0.0, C);
    const double hr = toRadians(*hue);
    const double a = C * std::cos(hr), b = C * std::sin(hr);
    // OKLab to cube-root LMS; the cubes below give linear LMS, which the next matrix turns into
    // linear sRGB before gamma.
    const double l_ = L + 0.3963377774 * a + 0.2158037573 * b;
    const double m_ = L - 0.1055613458 * a - 0.0638541728 * b;
    const double s_ = L - 0.0894841775 * a - 1.2914855480 * b;
    const double l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
    const double r = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    const double g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    const double bl = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
    double alpha = 1;
    if (args.size() == 4) {
        auto al = alphaOf(args[3]);
        if (!al) return std::nullopt;
        alpha = *al;
    }
    return Rgba{channel(srgbGamma(r) * 255), channel(srgbGamma(g) * 255),
                channel(srgbGamma(bl) * 255), alpha};
}

} // namespace

std::optional<Rgba> parseColor(const std::string& raw) {
    const std::string_view s = trimView(raw);
    // Inputs over 128 characters after trimming are refused before any parsing.
    if (s.empty() || s.size() > 128) return std::nullopt;
    if (s[0] == '#') {
        const std::string_view h = s.substr(1);
        int d[8];
        if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return std::nullopt;
        for (std::size_t i = 0; i < h.size(); ++i) {
            d[i] = hexDigit(h[i]);
            if (d[i] < 0) return std::nullopt;
        }
        // Each short digit is multiplied by 17, so "#f80" gives 255, 136, 0; a fourth digit is the
        // alpha, 8 giving 136/255.
        if (h.size() <= 4)
            return Rgba{d[0] * 17, d[1] * 17, d[2] * 17, h.size() == 4 ? d[3] * 17 / 255.0 : 1.0};
        return Rgba{d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5],
                    h.size() == 8 ? (d[6] * 16 + d[7]) / 255.0 : 1.0};
    }
    const std::string l = lower(s);
    const std::size_t open = l.find('(');
    if (open == std::string::npos) {
        if (l == "transparent") return Rgba{0, 0, 0, 0};
        // The binary search needs kNamed sorted by name under string_view ordering; an entry out
        // of order would make some lookups miss.
        auto it =
            std::lower_bound(kNamed.begin(), kNamed.end(), l,
                             [](const NamedColor& c, const std::string& n) { return c.name < n; });
        if (it == kNamed.end() || it->name != l) return std::nullopt;
        return Rgba{static_cast<int>(it->rgb >> 16 & 0xff), static_cast<int>(it->rgb >> 8 & 0xff),
                    static_cast<int>(it->rgb & 0xff), 1.0};
    }
    // Any text after the closing parenthesis means the string does not end in ')' and is refused.
    if (l.back() != ')') return std::nullopt;
    // Whitespace between the name and '(' is allowed, so "rgb (1,2,3)" parses.
    const std::string name(trimView(std::string_view(l).substr(0, open)));
    // The length drops the opening and closing parentheses, leaving only the argument text.
    const std::string_view inner =
        trimView(std::string_view(l).substr(open + 1, l.size() - open - 2));
    // Nested or extra parentheses, as in "rgb(1,2,3))", are refused here.
    if (inner.find_first_of("()") != std::string_view::npos) return std::nullopt;
    bool slash = false;
    auto args = parseArgs(inner, slash);
    if (!args) return std::nullopt;
    if (name == "rgb" || name == "rgba") return rgbFunction(*args);
    if (name == "hsl" || name == "hsla") return hslFunction(*args);
    if (name == "oklch") return oklchFunction(*args);
    return std::nullopt;
}

// Eight bytes hold "#rrggbb" and its NUL; clamping keeps each channel to two hex digits, and alpha
// is not written.
std::string colorHex(const Rgba& c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", std::clamp(c.r, 0, 255),
                  std::clamp(c.g, 0, 255), std::clamp(c.b, 0, 255));
    return buf;
}

std::string colorCss(const Rgba& c) {
    if (c.a >= 1) return colorHex(c);
    char buf[48];
    // Alpha is rounded to three decimals and %g drops trailing zeros, so 0.5 prints as 0.5 and
    // 0.12345 as 0.123.
    const double a = roundHalfUp(std::clamp(c.a, 0.0, 1.0) * 1000) / 1000;
    std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%g)", std::clamp(c.r, 0, 255),
                  std::clamp(c.g, 0, 255), std::clamp(c.b, 0, 255), a);
    return buf;
}

double luminance(const Rgba& c) {
    // The weights sum to 1 and act on the 0–255 channel values directly, so white gives 255 and
    // black 0.
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

} // namespace bondscape
