#pragma once
// Reading fields of the engine's state record (and its nested records) in the window's
// panels: a missing field or one of another type reads as the fallback.
#include "engine/json.h"

#include <QString>

namespace bondscape {

inline QString stateText(const Json& o, const char* key) {
    return o.is_object() && o.contains(key) && o[key].is_string()
               ? QString::fromStdString(o[key].get<std::string>())
               : QString();
}

inline double stateNumber(const Json& o, const char* key, double fallback = 0) {
    return o.is_object() && o.contains(key) && o[key].is_number() ? o[key].get<double>() : fallback;
}

// A nested record of the state, or null.
inline const Json& stateMember(const Json& o, const char* key) {
    static const Json none;
    return o.is_object() && o.contains(key) ? o[key] : none;
}

inline bool stateFlag(const Json& o, const char* key) {
    return o.is_object() && o.contains(key) && o[key].is_boolean() && o[key].get<bool>();
}

} // namespace bondscape
