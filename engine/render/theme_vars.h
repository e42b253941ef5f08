#pragma once
// Theme variables: named drawing parameters looked up at draw time. A document-wide value wins,
// then the application theme's, then the built-in default.
#include "engine/render/surface.h"

#include <map>
#include <optional>
#include <string>

namespace bondscape {

class ThemeVars {
public:
    // Values set for this document by themes and the Style panel; empty clears.
    void setDocumentValue(const std::string& name, const std::string& value);
    // Values of the application theme (light or dark).
    void setAppValue(const std::string& name, const std::string& value);
    void clearDocumentValues() { document_.clear(); }

    // The effective text of a variable; empty when nothing sets it.
    std::string value(const std::string& name) const;
    // Colour of a variable, falling back to `fallback` when unset or unreadable.
    Rgba color(const std::string& name, const Rgba& fallback) const;

private:
    std::map<std::string, std::string> document_;
    std::map<std::string, std::string> app_;
};

// Reads hex (#rgb, #rgba, #rrggbb, #rrggbbaa), rgb() and rgba() colours.
std::optional<Rgba> parseColor(const std::string& text);

} // namespace bondscape
