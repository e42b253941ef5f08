#pragma once
// Theme variables: named drawing parameters looked up at draw time. A document-wide value wins
// (themes, the Style panel), then the application theme's (light or dark, with its canvas
// tone), then the built-in default. An empty value counts as unset.
#include "engine/render/color.h"
#include "engine/render/surface.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bondscape {

enum class AppAppearance { Light, Dark };
enum class CanvasTone { Warm, White };

class ThemeVars {
public:
    // Values set for this document by themes and the Style panel; empty clears.
    void setDocumentValue(const std::string& name, const std::string& value);
    void clearDocumentValues();
    const std::map<std::string, std::string>& documentValues() const { return document_; }
    // Values of the application theme; empty clears.
    void setAppValue(const std::string& name, const std::string& value);
    void clearAppValues();
    // Replaces every application value with the table of the light or dark theme.
    void applyAppTheme(AppAppearance appearance, CanvasTone tone = CanvasTone::Warm);

    // The value set for the variable (document, then application), trimmed; none when unset.
    std::optional<std::string> setValue(const std::string& name) const;
    // The effective value: the set value, else the built-in default (following its chain of
    // fallbacks, such as --mol-bond to --mol-ink); empty when the variable has neither.
    std::string value(const std::string& name) const;
    // The set value, else `fallback`: for call sites whose fallback differs from the table's.
    std::string valueOr(const std::string& name, const std::string& fallback) const;
    // Colour of the effective value; `fallback` when it is empty or no valid colour.
    Rgba color(const std::string& name, const Rgba& fallback) const;
    // Leading decimal number of the effective value; `fallback` when unreadable.
    double number(const std::string& name, double fallback) const;

    // Moves on with every change, for caches that depend on the theme.
    std::uint64_t version() const { return version_; }

private:
    std::map<std::string, std::string> document_;
    std::map<std::string, std::string> app_;
    std::uint64_t version_ = 0;
};

// The application theme's values, in table order.
std::vector<std::pair<std::string, std::string>> appThemeValues(AppAppearance appearance,
                                                                CanvasTone tone);

// The leading decimal number of a text ("12px" reads 12, " .5" reads 0.5); none when the text
// does not start with one.
std::optional<double> leadingNumber(const std::string& text);

} // namespace bondscape
