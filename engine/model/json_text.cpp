/*
 * Writes JSON text in the layout script engines produce, and reads it back with a nesting guard
 * and readable errors. write puts index-like keys first in numeric order, then the remaining keys
 * in stored order, and prints floats through formatNumber; an indent below zero gives compact
 * text. Parsing runs tooDeep over the raw text before the library parser sees it. JsonScan walks
 * text that already parses, without building values, so jsonPathLine can turn a JsonPath into a
 * line number. validUtf8, fnv1aUtf16 and hex8 repair text, hash it by UTF-16 code units and print
 * the hash.
 */
#include "engine/model/json_text.h"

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
    // At most 10 digits, since 2^32 - 1 has 10, which also keeps v well inside 64 bits; a leading
    // zero, as in "07", makes an ordinary key.
    if (key.empty() || key.size() > 10) return std::nullopt;
    if (key.size() > 1 && key[0] == '0') return std::nullopt;
    std::uint64_t v = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // 2^32 - 1 itself is not an index, so "4294967295" stays a named key.
    if (v >= 4294967295ULL) return std::nullopt;
    return static_cast<std::uint32_t>(v);
}

void writeString(std::string& out, const std::string& s) {
    out += '"';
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

void newline(std::string& out, int indent, int depth) {
    out += '\n';
    out.append(static_cast<std::size_t>(indent * depth), ' ');
}

// With a negative indent no whitespace is written. Otherwise each member starts on a new line
// indented indent * depth spaces, and empty lists and objects stay on one line as [] and {}.
void write(std::string& out, const Json& v, int indent, int depth) {
    switch (v.type()) {
    case Json::value_t::null:
        out += "null";
        break;
    case Json::value_t::boolean:
        out += v.get<bool>() ? "true" : "false";
        break;
    case Json::value_t::number_integer:
        // Integers are written exactly from their stored kind; only floats go through
        // formatNumber.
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
        // Example: members b, 2, a, 10 are written in the order 2, 10, b, a.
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
    // Values that JSON text cannot hold are written as null.
    case Json::value_t::binary:
    case Json::value_t::discarded:
        out += "null";
        break;
    }
}

} // namespace

std::string formatNumber(double value) {
    // JSON has no NaN or infinity, so they become null; -0 compares equal to 0 and is written as
    // 0.
    if (!std::isfinite(value)) return "null";
    if (value == 0) return "0";
    // Shortest round-trip digits and decimal exponent, then laid out the way script engines
    // print numbers.
    char buf[64];
    // Example 123.45: to_chars gives 1.2345e+02, so digits is 12345, k is 5 and n is 3, and the
    // second branch prints 123.45.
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
    const int n = exp10 + 1; // value = 0.digits * 10^n
    std::string out = negative ? "-" : "";
    // 150 gives digits 15 with n 3 and is printed as 15 plus one zero. 0.001 gives digits 1 with n
    // -2 and is printed as 0.00 then 1. 1e21 has n 22 and takes the exponent form 1e+21.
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

namespace {

// The first position where lists and objects nest deeper than the limit, outside strings.
std::optional<std::size_t> tooDeep(std::string_view text) {
    // Counts brackets outside strings and skips the byte after a backslash, so an escaped quote
    // does not end the string. Returns the index of the first bracket past kMaxJsonDepth.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Json> parseJsonText(std::string_view text) {
    // The depth check comes first, so text nested too deeply never reaches the library parser.
    if (tooDeep(text)) return std::nullopt;
    // With exceptions off, the library returns a discarded value on malformed text.
    Json v = Json::parse(text.begin(), text.end(), nullptr, false);
    if (v.is_discarded()) return std::nullopt;
    return v;
}

std::optional<Json> parseJsonText(std::string_view text, std::string* why) {
    if (auto at = tooDeep(text)) {
        if (why) {
            // The line is one plus the number of newlines before the offending bracket.
            const auto upTo = text.substr(0, *at);
            *why = "line " + std::to_string(1 + std::count(upTo.begin(), upTo.end(), '\n')) +
                   ": lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) +
                   " levels";
        }
        return std::nullopt;
    }
    try {
        // This form throws, so the library's message can be passed on through `why`.
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        if (why) {
            // Without the library's "[json.exception.parse_error.101] " tag.
            std::string what = e.what();
            // Cut after the first "] "; a message without it is passed on whole.
            const std::size_t tag = what.find("] ");
            *why = tag == std::string::npos ? what : what.substr(tag + 2);
        }
        return std::nullopt;
    }
}

namespace {

// Walks JSON text that is known to parse, without building values.
class JsonScan {
public:
    explicit JsonScan(std::string_view text) : t_(text) {}

    std::size_t pos() const { return pos_; }

    void skipSpace() {
        while (pos_ < t_.size() &&
               (t_[pos_] == ' ' || t_[pos_] == '\n' || t_[pos_] == '\r' || t_[pos_] == '\t'))
            ++pos_;
    }
    bool at(char c) const { return pos_ < t_.size() && t_[pos_] == c; }
    bool take(char c) {
        skipSpace();
        if (!at(c)) return false;
        ++pos_;
        return true;
    }
    // A string literal, decoded; none when the text has no string here.
    std::optional<std::string> string() {
        // The literal's extent is found by skipString and that slice is parsed as JSON, so the
        // library decodes its escapes.
        skipSpace();
        const std::size_t start = pos_;
        if (!skipString()) return std::nullopt;
        auto v = parseJsonText(t_.substr(start, pos_ - start));
        if (!v || !v->is_string()) return std::nullopt;
        return v->get<std::string>();
    }
    // Any value, nested ones included, without recursion.
    void skipValue() {
        // A scalar at the top is consumed by the last branch up to the next delimiter. A list or
        // object is followed by counting brackets until depth returns to zero, with strings
        // skipped whole so brackets inside them do not count.
        skipSpace();
        int depth = 0;
        do {
            if (pos_ >= t_.size()) return;
            const char c = t_[pos_];
            if (c == '"') {
                skipString();
            } else if (c == '{' || c == '[') {
                ++depth;
                ++pos_;
            } else if (c == '}' || c == ']') {
                --depth;
                ++pos_;
            } else if (depth > 0 &&
                       (c == ',' || c == ':' || c == ' ' || c == '\n' || c == '\r' || c == '\t')) {
                ++pos_;
            } else {
                while (pos_ < t_.size() &&
                       std::string_view(",]} \n\r\t").find(t_[pos_]) == std::string_view::npos)
                    ++pos_;
            }
        } while (depth > 0);
    }

private:
    bool skipString() {
        if (!at('"')) return false;
        ++pos_;
        // A backslash skips two bytes so an escaped quote does not end the string; an unterminated
        // string leaves pos at the end and reports false.
        while (pos_ < t_.size() && t_[pos_] != '"')
            pos_ += t_[pos_] == '\\' ? 2 : 1;
        if (pos_ >= t_.size()) return false;
        ++pos_;
        return true;
    }

    std::string_view t_;
    std::size_t pos_ = 0;
};

// Moves the scan onto the member `key` of the object it is at.
bool enterKey(JsonScan& scan, const std::string& key) {
    // An empty object, or an object without the key, gives false; with duplicate keys the first
    // match wins.
    if (!scan.take('{')) return false;
    if (scan.take('}')) return false;
    do {
        auto name = scan.string();
        if (!name || !scan.take(':')) return false;
        scan.skipSpace();
        if (*name == key) return true;
        scan.skipValue();
    } while (scan.take(','));
    return false;
}

// Moves the scan onto entry `index` of the list it is at.
bool enterIndex(JsonScan& scan, std::size_t index) {
    // An index past the last entry fails at the missing comma.
    if (!scan.take('[')) return false;
    if (scan.take(']')) return false;
    for (std::size_t i = 0; i < index; ++i) {
        scan.skipValue();
        if (!scan.take(',')) return false;
    }
    scan.skipSpace();
    return true;
}

} // namespace

int jsonPathLine(std::string_view text, const JsonPath& path) {
    JsonScan scan(text);
    scan.skipSpace();
    std::size_t reached = scan.pos();
    // Follows the path as far as it can and returns the line of the deepest value reached. Path
    // bonds, 7 points at the line where bond 7 begins, and a path whose first key is absent points
    // at the line where the top value begins.
    for (const auto& step : path) {
        const bool found = std::holds_alternative<std::string>(step)
                               ? enterKey(scan, std::get<std::string>(step))
                               : enterIndex(scan, std::get<std::size_t>(step));
        if (!found) break;
        reached = scan.pos();
    }
    const auto upTo = text.substr(0, std::min(reached, text.size()));
    return 1 + static_cast<int>(std::count(upTo.begin(), upTo.end(), '\n'));
}

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = s[i];
        // Lead bytes C0, C1 and F5 upward can only start overlong or out-of-range sequences, so
        // they read as invalid, as do stray continuation bytes.
        std::size_t len = c < 0x80                 ? 1
                          : c >= 0xC2 && c <= 0xDF ? 2
                          : c >= 0xE0 && c <= 0xEF ? 3
                          : c >= 0xF0 && c <= 0xF4 ? 4
                                                   : 0;
        bool ok = len > 0 && i + len <= text.size();
        for (std::size_t k = 1; ok && k < len; ++k)
            ok = (s[i + k] & 0xC0) == 0x80;
        if (ok && len == 3) {
            // No overlong forms and no surrogates.
            ok = !(c == 0xE0 && s[i + 1] < 0xA0) && !(c == 0xED && s[i + 1] >= 0xA0);
        } else if (ok && len == 4) {
            // F0 followed by a byte below 90 is overlong; F4 followed by 90 or above lies past
            // U+10FFFF.
            ok = !(c == 0xF0 && s[i + 1] < 0x90) && !(c == 0xF4 && s[i + 1] >= 0x90);
        }
        if (ok) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            // Each bad byte becomes one U+FFFD and scanning resumes at the next byte, so the bytes
            // after a broken lead are tried again as starts.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

std::uint32_t fnv1aUtf16(std::string_view text) {
    // Standard 32-bit FNV-1a offset basis and prime, mixed over UTF-16 code units rather than
    // bytes, so the hash matches FNV-1a over the same text held as UTF-16.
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
        int len = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xE  ? 3
                  : (c >> 3) == 0x1E ? 4
                                     : 1;
        // A truncated sequence, or a byte that is no lead, is hashed alone as its own value;
        // continuation bytes are not checked.
        if (i + static_cast<std::size_t>(len) > text.size()) len = 1;
        if (len == 1)
            cp = c;
        else {
            // Keeps the payload bits of the lead byte: 5 for two-byte, 4 for three-byte and 3 for
            // four-byte forms.
            cp = c & (0xFFu >> (len + 1));
            for (int j = 1; j < len; ++j)
                cp = (cp << 6) | (s[i + static_cast<std::size_t>(j)] & 0x3Fu);
        }
        i += static_cast<std::size_t>(len);
        // Code points above the basic plane are mixed as a surrogate pair: U+1F600 becomes D83D,
        // then DE00.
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
    // Eight lowercase hex digits, zero-padded: 255 gives 000000ff.
    std::snprintf(buf, sizeof buf, "%08x", value);
    return buf;
}

} // namespace bondscape
