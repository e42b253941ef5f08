/*
 * Turns Json values into text and back, and hashes text. write() walks a value recursively and
 * appends to one output string. It hands floats to formatNumber(), escapes keys and strings with
 * writeString(), and asks indexKey() which object keys are printed first. parseJsonText() wraps
 * the library's non-throwing parser. fnv1aUtf16() decodes UTF-8 into code points and hashes them
 * as UTF-16 units, so it gives the value a hash over the same text held as UTF-16 would.
 */
#include "engine/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace bondscape {
namespace {

// A key that a script engine treats as an array index: "0" or digits without a leading zero,
// below 2^32 - 1. Such keys come first, in ascending numeric order.
std::optional<std::uint32_t> indexKey(const std::string& key) {
    // Ten digits is the most any value below 2^32 - 1 needs, so longer keys are never indices and
    // the 64-bit accumulator below cannot overflow.
    if (key.empty() || key.size() > 10) return std::nullopt;
    // A leading zero makes the key a name: "01" sorts with the named keys while "1" sorts as index
    // 1.
    if (key.size() > 1 && key[0] == '0') return std::nullopt;
    std::uint64_t v = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // 4294967295 itself is excluded, so the largest index is 4294967294.
    if (v >= 4294967295ULL) return std::nullopt;
    return static_cast<std::uint32_t>(v);
}

void writeString(std::string& out, const std::string& s) {
    out += '"';
    // Bytes are read unsigned so that UTF-8 sequence bytes (0x80 and above) compare as large and
    // are copied through unchanged rather than escaped.
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// Starts a new line indented by indent * depth spaces; only called when indent is non-negative.
void newline(std::string& out, int indent, int depth) {
    out += '\n';
    out.append(static_cast<std::size_t>(indent * depth), ' ');
}

// Compact output (indent < 0) puts no whitespace between tokens. Otherwise each element sits on
// its own line one level deeper, and the closing bracket returns to the parent's depth. Empty
// arrays and objects stay on one line as [] and {}.
void write(std::string& out, const Json& v, int indent, int depth) {
    switch (v.type()) {
    case Json::value_t::null:
        out += "null";
        break;
    case Json::value_t::boolean:
        out += v.get<bool>() ? "true" : "false";
        break;
    case Json::value_t::number_integer:
        // Integers go through std::to_string; only floats take the formatNumber layout.
        out += std::to_string(v.get<std::int64_t>());
        break;
    case Json::value_t::number_unsigned:
        out += std::to_string(v.get<std::uint64_t>());
        break;
    case Json::value_t::number_float:
        out += formatNumber(v.get<double>());
        break;
    case Json::value_t::string:
        writeString(out, v.get_ref<const std::string&>());
        break;
    case Json::value_t::array: {
        if (v.empty()) {
            out += "[]";
            break;
        }
        out += '[';
        bool first = true;
        for (const auto& item : v) {
            if (!first) out += ',';
            first = false;
            if (indent >= 0) newline(out, indent, depth + 1);
            write(out, item, indent, depth + 1);
        }
        if (indent >= 0) newline(out, indent, depth);
        out += ']';
        break;
    }
    case Json::value_t::object: {
        if (v.empty()) {
            out += "{}";
            break;
        }
        // Keys are split into array-index keys and named keys. Indices are printed first in
        // ascending numeric order, then named keys in their stored insertion order: keys "b",
        // "10", "2" are written as "2", "10", "b".
        std::vector<std::pair<std::uint32_t, Json::const_iterator>> indexed;
        std::vector<Json::const_iterator> named;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (auto k = indexKey(it.key()))
                indexed.emplace_back(*k, it);
            else
                named.push_back(it);
        }
        std::stable_sort(indexed.begin(), indexed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Json::const_iterator> order;
        order.reserve(v.size());
        for (auto& p : indexed)
            order.push_back(p.second);
        order.insert(order.end(), named.begin(), named.end());
        out += '{';
        bool first = true;
        for (auto it : order) {
            if (!first) out += ',';
            first = false;
            if (indent >= 0) newline(out, indent, depth + 1);
            writeString(out, it.key());
            out += indent >= 0 ? ": " : ":";
            write(out, it.value(), indent, depth + 1);
        }
        if (indent >= 0) newline(out, indent, depth);
        out += '}';
        break;
    }
    // Binary and discarded values have no JSON text and are written as null.
    case Json::value_t::binary:
    case Json::value_t::discarded:
        out += "null";
        break;
    }
}

} // namespace

std::string formatNumber(double value) {
    if (!std::isfinite(value)) return "null";
    if (value == 0) return "0";
    // Shortest round-trip digits and decimal exponent, then laid out the way script engines
    // print numbers.
    char buf[64];
    // Scientific format without a precision yields the shortest digits that read back to the same
    // double, e.g. 123.45 gives "1.2345e+02".
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    auto ePos = sci.find('e');
    std::string mantissa = sci.substr(0, ePos);
    int exp10 = std::stoi(sci.substr(ePos + 1));
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int k = static_cast<int>(digits.size());
    // With digits "12345" and exponent 2, n is 3, since 123.45 = 0.12345 * 10^3.
    const int n = exp10 + 1; // value = 0.digits * 10^n
    std::string out = negative ? "-" : "";
    // Four layouts follow. A whole number is padded with zeros (1e20 gives 1 and twenty zeros).
    // Otherwise the point goes inside the digits (123.45). Small values get a "0." prefix and -n
    // zeros (1e-6 gives "0.000001"). Everything else takes exponent form (1e-7 gives "1e-7", 1e21
    // gives "1e+21").
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += n - 1 >= 0 ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

std::string toJsonText(const Json& value, int indent) {
    std::string out;
    write(out, value, indent, 0);
    return out;
}

std::optional<Json> parseJsonText(std::string_view text) {
    // The non-throwing parse returns a discarded value on bad input instead of throwing; the null
    // callback keeps every parsed value.
    Json v = Json::parse(text.begin(), text.end(), nullptr, false);
    if (v.is_discarded()) return std::nullopt;
    return v;
}

std::uint32_t fnv1aUtf16(std::string_view text) {
    std::uint32_t h = 2166136261u;
    auto mix = [&h](std::uint32_t unit) {
        h ^= unit;
        h *= 16777619u;
    };
    std::size_t i = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    while (i < text.size()) {
        std::uint32_t cp;
        unsigned char c = s[i];
        // The sequence length is read from the lead byte's high bits; continuation bytes and any
        // other byte that starts no sequence count as one unit of their own.
        int len = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xE  ? 3
                  : (c >> 3) == 0x1E ? 4
                                     : 1;
        // A sequence cut short by the end of the text falls back to a single byte.
        if (i + static_cast<std::size_t>(len) > text.size()) len = 1;
        if (len == 1)
            cp = c;
        else {
            // The mask keeps the lead byte's payload bits: 5 for a 2-byte, 4 for a 3-byte and 3
            // for a 4-byte sequence.
            cp = c & (0xFFu >> (len + 1));
            for (int j = 1; j < len; ++j)
                cp = (cp << 6) | (s[i + static_cast<std::size_t>(j)] & 0x3Fu);
        }
        i += static_cast<std::size_t>(len);
        // Code points above U+FFFF are hashed as their surrogate pair, high unit first: U+1F600
        // becomes 0xD83D then 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            mix(0xD800 + (cp >> 10));
            mix(0xDC00 + (cp & 0x3FF));
        } else {
            mix(cp);
        }
    }
    return h;
}

std::string hex8(std::uint32_t value) {
    char buf[9];
    // The buffer holds the eight digits and the terminator.
    std::snprintf(buf, sizeof buf, "%08x", value);
    return buf;
}

} // namespace bondscape
