/*
 * Resolves named theme variables for drawing. A lookup tries the document's values, then the
 * application's, then a built-in table. A table entry may name one fallback variable that is tried
 * before the entry's own literal. Setters trim values, treat an empty value as removal and
 * increase version_ on every change, clears included. appThemeValues supplies the application's
 * dark or light set. leadingNumber reads the numeric prefix that number() and font parsing rely
 * on.
 */
#include "engine/render/theme_vars.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace bondscape {
namespace {

struct BuiltIn {
    // An empty name means the entry has no fallback variable.
    std::string_view fallbackVar; // consulted first when set
    std::string_view literal;     // then this
};

// Built-in defaults. Variables missing here (--paper, --mol-bg, --mol-bond-margin,
// --mol-wedge-width, --mol-el-*) have no default: their readers decide.
const std::map<std::string, BuiltIn, std::less<>>& builtIns() {
    // Built once. std::less<> lets the table be searched with a string_view, as the fallback
    // lookup does.
    static const std::map<std::string, BuiltIn, std::less<>> table = {
        {"--sheet", {"--paper", "#ffffff"}},
        {"--panel", {"--mol-bg", "#fdfcf9"}},
        {"--line-2", {"", "rgba(44,40,32,.16)"}},
        {"--ink-2", {"", "#615d54"}},
        {"--mol-bond", {"--mol-ink", "#2b3038"}},
        {"--mol-ink", {"", "#2b3038"}},
        {"--mol-bg-solid", {"--mol-bg", "#ffffff"}},
        {"--mol-accent", {"", "#3a63c0"}},
        {"--mol-accent-soft", {"", "rgba(58,99,192,.12)"}},
        {"--mol-danger", {"", "#d9534f"}},
        {"--mol-relative-axis", {"", "#d56f2d"}},
        {"--mol-grid", {"", "rgba(0,0,0,0.05)"}},
        {"--mol-grid-style", {"", "dot"}},
        {"--mol-grid-size", {"", "0"}},
        {"--mol-bond-w", {"", "2.4"}},
        {"--mol-bond-gap", {"", "3.4"}},
        {"--mol-double-length", {"", "55"}},
        {"--mol-wedge-length", {"", "100"}},
        {"--mol-wedge-taper", {"", "100"}},
        {"--mol-bond-cap", {"", "round"}},
        {"--mol-bond-join", {"", "round"}},
        {"--mol-line-style", {"", "solid"}},
        {"--mol-sketch", {"", "0"}},
        {"--mol-atom-size", {"", "17"}},
        {"--mol-atom-weight", {"", "600"}},
        {"--mol-atom-font", {"", "sans-serif"}},
        {"--mol-charge-size", {"", "72"}},
        {"--mol-charge-weight", {"", "700"}},
        {"--mol-charge-spacing", {"", "16"}},
        {"--mol-partial-charge-size", {"", "72"}},
        {"--mol-partial-charge-spacing", {"--mol-charge-spacing", "16"}},
        {"--mol-lone-pair-spacing", {"", "15"}},
        {"--mol-lone-pair-separation", {"", "2.5"}},
        {"--mol-electron-dot-size", {"", "1.5"}},
        {"--mol-arrow-color", {"--mol-ink", "#2b3038"}},
        {"--mol-arrow-w", {"", "0.8"}},
        {"--mol-arrow-head", {"", "point"}},
        {"--mol-arrow-headscale", {"", "1"}},
        {"--mol-arrow-line-style", {"--mol-line-style", "solid"}},
        {"--mol-symbol-font", {"", "sans-serif"}},
        {"--mol-text-color", {"--mol-ink", "#2b3038"}},
        {"--mol-text-font", {"--mol-atom-font", "sans-serif"}},
        {"--mol-text-size", {"", "18"}},
    };
    return table;
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\n\r\f");
    // A value of only whitespace trims to the empty string.
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\n\r\f");
    return s.substr(b, e - b + 1);
}

void store(std::map<std::string, std::string>& into, const std::string& name,
           const std::string& value) {
    std::string v = trim(value);
    // A value that trims to empty removes the name, so the lookup falls back to the next layer.
    if (v.empty())
        into.erase(name);
    else
        into[name] = std::move(v);
}

} // namespace

void ThemeVars::setDocumentValue(const std::string& name, const std::string& value) {
    store(document_, name, value);
    ++version_;
}

void ThemeVars::clearDocumentValues() {
    document_.clear();
    ++version_;
}

void ThemeVars::setAppValue(const std::string& name, const std::string& value) {
    store(app_, name, value);
    ++version_;
}

void ThemeVars::clearAppValues() {
    app_.clear();
    ++version_;
}

void ThemeVars::applyAppTheme(AppAppearance appearance, CanvasTone tone) {
    // The whole application layer is replaced. Document values are untouched and still win.
    app_.clear();
    for (const auto& [name, value] : appThemeValues(appearance, tone))
        store(app_, name, value);
    ++version_;
}

// Sees only explicitly set values, document before application, and never the built-ins.
std::optional<std::string> ThemeVars::setValue(const std::string& name) const {
    if (auto it = document_.find(name); it != document_.end()) return it->second;
    if (auto it = app_.find(name); it != app_.end()) return it->second;
    return std::nullopt;
}

// Unknown names give "". For "--mol-text-font" with nothing set, "--mol-atom-font" is tried in
// both layers, then its literal "sans-serif" is used. For "--sheet", "--paper" has no table entry,
// so "#ffffff" is used. The chain is never followed past one step.
std::string ThemeVars::value(const std::string& name) const {
    if (auto v = setValue(name)) return *v;
    auto it = builtIns().find(name);
    if (it == builtIns().end()) return "";
    if (!it->second.fallbackVar.empty()) {
        // The chains are one step deep and end in a variable with a literal default, or in
        // one without any (--paper, --mol-bg).
        if (auto v = setValue(std::string(it->second.fallbackVar))) return *v;
        auto next = builtIns().find(it->second.fallbackVar);
        // The fallback's literal is used only when that fallback has no fallback of its own.
        // Otherwise the entry's own literal is used.
        if (next != builtIns().end() && next->second.fallbackVar.empty())
            return std::string(next->second.literal);
    }
    return std::string(it->second.literal);
}

// Skips the built-in table, so a default applies only when no layer has set the name.
std::string ThemeVars::valueOr(const std::string& name, const std::string& fallback) const {
    auto v = setValue(name);
    return v ? *v : fallback;
}

Rgba ThemeVars::color(const std::string& name, const Rgba& fallback) const {
    // An unset name with no built-in gives "", which falls to the caller's colour if parseColor
    // rejects it, as it does any unparseable value.
    auto c = parseColor(value(name));
    return c ? *c : fallback;
}

double ThemeVars::number(const std::string& name, double fallback) const {
    // Reads only the leading number, so "2.4px" gives 2.4.
    auto n = leadingNumber(value(name));
    return n ? *n : fallback;
}

std::vector<std::pair<std::string, std::string>> appThemeValues(AppAppearance appearance,
                                                                CanvasTone tone) {
    // The application accent; oklch(0.62 0.13 158) is about #2a9d67.
    const std::string accent = "oklch(0.62 0.13 158)";
    // The dark set ignores the canvas tone.
    if (appearance == AppAppearance::Dark) {
        return {
            {"--sheet", "#211e1a"},
            {"--paper", "#1b1916"},
            {"--panel", "#252119"},
            {"--line-2", "rgba(255,255,255,.15)"},
            {"--ink-2", "#b3ada1"},
            {"--mol-bond", "#d2ccc0"},
            {"--mol-ink", "#e0dcd2"},
            {"--mol-bg-solid", "#211e1a"},
            {"--mol-accent", accent},
            {"--mol-grid", "rgba(255,255,255,.06)"},
            {"--mol-atom-size", "17"},
            {"--mol-atom-weight", "600"},
            {"--mol-atom-font", "'Albert Sans',sans-serif"},
            {"--mol-arrow-color", "#e0dcd2"},
            {"--mol-symbol-font", "'Albert Sans',sans-serif"},
            {"--mol-text-color", "#e0dcd2"},
            {"--mol-text-size", "18"},
        };
    }
    // In the light set, the tone changes only the sheet and the solid molecule background.
    const bool white = tone == CanvasTone::White;
    return {
        {"--sheet", white ? "#fff" : "#fbf9f4"},
        {"--paper", "#f5f2ec"},
        {"--panel", "#fdfcf9"},
        {"--line-2", "rgba(44,40,32,.16)"},
        {"--ink-2", "#615d54"},
        {"--mol-bond", "#3b372f"},
        {"--mol-ink", "#33302a"},
        {"--mol-bg-solid", white ? "#fff" : "#fbf9f4"},
        {"--mol-accent", accent},
        {"--mol-grid", "rgba(44,40,32,.07)"},
        {"--mol-atom-size", "17"},
        {"--mol-atom-weight", "600"},
        {"--mol-atom-font", "'Albert Sans',sans-serif"},
        {"--mol-arrow-color", "#33302a"},
        {"--mol-symbol-font", "'Albert Sans',sans-serif"},
        {"--mol-text-color", "#33302a"},
        {"--mol-text-size", "18"},
    };
}

// Skips leading whitespace, then takes an optional sign, digits and an optional fraction, and
// needs at least one digit overall: ".5" parses, "." does not. An exponent counts only if it has
// digits, so "2e" gives 2 and "1e3px" gives 1000.
std::optional<double> leadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\r' || text[i] == '\f'))
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t exp = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j, ++exp;
        if (exp > 0) i = j;
    }
    // strtod sees only the checked slice, so "0x10" gives 0 rather than a hexadecimal 16.
    const double v = std::strtod(text.substr(start, i - start).c_str(), nullptr);
    // A result that overflows, such as "1e999", is rejected.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace bondscape
