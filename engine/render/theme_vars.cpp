#include "engine/render/theme_vars.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace bondscape {
namespace {

const std::map<std::string, std::string>& builtInDefaults() {
    static const std::map<std::string, std::string> defaults = {
        {"--sheet", ""}, // falls back to --paper, then white (see value())
    };
    return defaults;
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\n\r");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\n\r");
    return s.substr(b, e - b + 1);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

void ThemeVars::setDocumentValue(const std::string& name, const std::string& value) {
    if (trim(value).empty()) document_.erase(name);
    else document_[name] = value;
}

void ThemeVars::setAppValue(const std::string& name, const std::string& value) {
    if (trim(value).empty()) app_.erase(name);
    else app_[name] = value;
}

std::string ThemeVars::value(const std::string& name) const {
    if (auto it = document_.find(name); it != document_.end()) return it->second;
    if (auto it = app_.find(name); it != app_.end()) return it->second;
    if (name == "--sheet") {
        std::string paper = value("--paper");
        return paper.empty() ? "#ffffff" : paper;
    }
    if (auto it = builtInDefaults().find(name); it != builtInDefaults().end()) return it->second;
    return "";
}

Rgba ThemeVars::color(const std::string& name, const Rgba& fallback) const {
    auto c = parseColor(value(name));
    return c ? *c : fallback;
}

std::optional<Rgba> parseColor(const std::string& raw) {
    std::string s = trim(raw);
    if (s.empty()) return std::nullopt;
    if (s[0] == '#') {
        std::string h = s.substr(1);
        std::vector<int> d;
        for (char c : h) {
            int v = hexDigit(c);
            if (v < 0) return std::nullopt;
            d.push_back(v);
        }
        if (d.size() == 3 || d.size() == 4) {
            Rgba c{d[0] * 17, d[1] * 17, d[2] * 17, d.size() == 4 ? d[3] * 17 / 255.0 : 1.0};
            return c;
        }
        if (d.size() == 6 || d.size() == 8) {
            Rgba c{d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5],
                   d.size() == 8 ? (d[6] * 16 + d[7]) / 255.0 : 1.0};
            return c;
        }
        return std::nullopt;
    }
    std::string lower = s;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    bool rgba = lower.rfind("rgba(", 0) == 0;
    bool rgb = lower.rfind("rgb(", 0) == 0;
    if ((rgba || rgb) && lower.back() == ')') {
        std::string inner = lower.substr(rgba ? 5 : 4, lower.size() - (rgba ? 6 : 5));
        std::replace(inner.begin(), inner.end(), ',', ' ');
        std::replace(inner.begin(), inner.end(), '/', ' ');
        std::istringstream in(inner);
        std::vector<std::string> parts;
        for (std::string p; in >> p;) parts.push_back(p);
        if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
        double v[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            char* end = nullptr;
            double x = std::strtod(parts[i].c_str(), &end);
            if (end == parts[i].c_str() || !std::isfinite(x)) return std::nullopt;
            bool percent = end && *end == '%';
            if (end && *end && !percent) return std::nullopt;
            if (i < 3) v[i] = std::clamp(percent ? x * 2.55 : x, 0.0, 255.0);
            else v[i] = std::clamp(percent ? x / 100 : x, 0.0, 1.0);
        }
        return Rgba{static_cast<int>(std::floor(v[0] + 0.5)), static_cast<int>(std::floor(v[1] + 0.5)),
                    static_cast<int>(std::floor(v[2] + 0.5)), v[3]};
    }
    return std::nullopt;
}

} // namespace bondscape
