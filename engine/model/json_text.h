#pragma once
// Reading and writing JSON text exactly as the document format and the clipboard expect:
// two-space indent, integer-like keys first, shortest round-trip numbers, minimal escaping.
#include "engine/model/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bondscape {

// Shortest text that reads back to `value`: "1" not "1.0", "0.1", "1e-7", "1e+21"; -0 is "0".
// Non-finite values have no JSON form and are written as "null".
std::string formatNumber(double value);

// `indent` < 0 gives the compact form used for history snapshots.
std::string toJsonText(const Json& value, int indent = -1);

// Lists and objects nested deeper than this are refused before parsing: every walk over a
// value (copy, compare, write) goes down it level by level.
inline constexpr int kMaxJsonDepth = 256;

// Parses strict JSON text; std::nullopt when it is not JSON or nests deeper than
// kMaxJsonDepth.
std::optional<Json> parseJsonText(std::string_view text);

// Parses strict JSON text; on failure `why` gets the parser's account of where it stopped
// ("parse error at line 3, column 5: ...").
std::optional<Json> parseJsonText(std::string_view text, std::string* why);

// The way from a JSON value down to one inside it: object keys and list positions.
using JsonPath = std::vector<std::variant<std::string, std::size_t>>;

// The 1-based line of `text` (JSON, as parseJsonText accepts it) where the value `path` leads
// to begins; where the way breaks off, the line of the deepest value it reached.
int jsonPathLine(std::string_view text, const JsonPath& path);

// The text with every byte that is not part of well-formed UTF-8 replaced by U+FFFD, so that
// text read from outside (molfile labels) can always be written as JSON.
std::string validUtf8(std::string_view text);

// 32-bit FNV-1a over the UTF-16 code units of UTF-8 `text`.
std::uint32_t fnv1aUtf16(std::string_view text);

// Eight lower-case hexadecimal digits.
std::string hex8(std::uint32_t value);

} // namespace bondscape
