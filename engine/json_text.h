#pragma once
// Reading and writing JSON text exactly as the document format and the clipboard expect:
// two-space indent, integer-like keys first, shortest round-trip numbers, minimal escaping.
#include "engine/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bondscape {

// Shortest text that reads back to `value`: "1" not "1.0", "0.1", "1e-7", "1e+21"; -0 is "0".
// Non-finite values have no JSON form and are written as "null".
std::string formatNumber(double value);

// `indent` < 0 gives the compact form used for history snapshots.
std::string toJsonText(const Json& value, int indent = -1);

// Parses strict JSON text; std::nullopt when it is not JSON.
std::optional<Json> parseJsonText(std::string_view text);

// 32-bit FNV-1a over the UTF-16 code units of UTF-8 `text`.
std::uint32_t fnv1aUtf16(std::string_view text);

// Eight lower-case hexadecimal digits.
std::string hex8(std::uint32_t value);

} // namespace bondscape
