#pragma once
// The JSON value type of the engine: objects keep the order their keys were written in.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace bondscape {
using Json = nlohmann::ordered_json;

// Tolerant reads of one field of a record: a field that is missing, of another kind or (for
// numbers) not finite reads as the fallback.
inline double numberOr(const Json& rec, const char* key, double fallback) {
    auto it = rec.find(key);
    if (it == rec.end() || !it->is_number()) return fallback;
    const double v = it->get<double>();
    return std::isfinite(v) ? v : fallback;
}
inline bool boolOr(const Json& rec, const char* key, bool fallback) {
    auto it = rec.find(key);
    return it != rec.end() && it->is_boolean() ? it->get<bool>() : fallback;
}
inline std::string textOr(const Json& rec, const char* key, const std::string& fallback) {
    auto it = rec.find(key);
    return it != rec.end() && it->is_string() ? it->get<std::string>() : fallback;
}

} // namespace bondscape
