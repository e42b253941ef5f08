/*
 * Checks JSON arguments against ArgSpec schemas and builds Args from them. convert() is the single
 * place a value is judged. It returns either the converted Json or a Refusal holding what was
 * needed and a short quote of what came. The public entry points turn a Refusal into an
 * OperationError worded by mustBe(). convertPositional() and convertArgument() frame errors by
 * argument number and convertNamed() by key. Both fill Args in schema order, so Args can be read
 * back by the same positions or names.
 */
#include "engine/model/arguments.h"

#include "engine/model/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <variant>

namespace bondscape {
namespace {

// Int limits are exactly representable as doubles, so they can bound ranges that are compared in
// double.
constexpr double kIntMin = std::numeric_limits<int>::min();
constexpr double kIntMax = std::numeric_limits<int>::max();

ArgSpec makeArg(std::string name, ArgKind kind) {
    ArgSpec s;
    s.name = std::move(name);
    s.kind = kind;
    return s;
}

// How a refused value is quoted in the message: short, and never the whole of a big record.
std::string shown(const Json& v) {
    std::string text;
    if (v.is_string()) {
        text = "the text " + toJsonText(v);
    } else if (v.is_boolean()) {
        text = v.get<bool>() ? "true" : "false";
    } else if (v.is_array()) {
        text = "a list";
    } else if (v.is_object()) {
        text = "a record";
    } else {
        text = toJsonText(v);
    }
    // Long texts are cut to 57 characters plus "...", 60 in all.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

// An infinite bound is left out of the wording. Min 0 with no max gives " of at least 0", and two
// infinite bounds give nothing.
std::string rangeText(double min, double max) {
    const bool low = std::isfinite(min), high = std::isfinite(max);
    if (low && high) return " from " + formatNumber(min) + " to " + formatNumber(max);
    if (low) return " of at least " + formatNumber(min);
    if (high) return " of at most " + formatNumber(max);
    return "";
}

// What a value was refused for: what the argument must be and what was given (none when the
// argument was missing or null).
struct Refusal {
    std::string need;
    std::optional<std::string> got;
};
using Converted = std::variant<Json, Refusal>;

Refusal refusal(std::string need, const Json& got) {
    // A null given value records no quote, which mustBe() words as missing or as null.
    return Refusal{std::move(need), got.is_null() ? std::nullopt : std::optional(shown(got))};
}

// The one wording of a refusal, after the call's own framing. A null given by name is a value
// of the wrong type rather than a missing one.
std::string mustBe(const Refusal& r, bool nullIsGiven) {
    if (r.got) return "must be " + r.need + ", not " + *r.got + ".";
    return "must be " + r.need + (nullIsGiven ? ", not null." : " and is missing.");
}

// Non-finite values fail first, so NaN and infinities are never whole.
bool whole(double v, double low, double high) {
    return std::isfinite(v) && v == std::floor(v) && v >= low && v <= high;
}

// A whole number within the schema's range that an int holds.
Converted wholeArgument(const ArgSpec& s, double v, const Json& got) {
    // The schema range is narrowed to what an int holds before checking, so arguments with
    // infinite bounds still refuse 3e9. Example: intArg with 0..10 given 3.5 is refused as "a
    // whole number from 0 to 10, not 3.5".
    const double low = std::max(s.min, kIntMin), high = std::min(s.max, kIntMax);
    if (!whole(v, low, high)) return refusal("a whole number" + rangeText(low, high), got);
    return Json(static_cast<int>(v));
}

Converted convert(const ArgSpec& s, const Json& value) {
    // Null is settled before the type checks. A non-null fallback wins, then optional and Value
    // kinds pass null through. Any other null falls into the switch and is refused with no quote.
    if (value.is_null()) {
        if (!s.fallback.is_null()) return s.fallback;
        if (s.optional || s.kind == ArgKind::Value) return Json();
    }
    switch (s.kind) {
    case ArgKind::Boolean:
        if (!value.is_boolean()) return refusal("true or false", value);
        return value;
    case ArgKind::Number: {
        if (!value.is_number()) return refusal("a number" + rangeText(s.min, s.max), value);
        const double v = value.get<double>();
        // Bounds are inclusive. NaN is caught by isfinite, since it fails every comparison. An
        // integer given here is returned as a double.
        if (!std::isfinite(v) || v < s.min || v > s.max)
            return refusal("a finite number" + rangeText(s.min, s.max), value);
        return Json(v);
    }
    case ArgKind::Integer:
        if (!value.is_number()) return refusal("a whole number" + rangeText(s.min, s.max), value);
        return wholeArgument(s, value.get<double>(), value);
    case ArgKind::Key: {
        // Keys given as numbers take the same whole-number check, with the schema's range narrowed
        // to int.
        if (value.is_number()) return wholeArgument(s, value.get<double>(), value);
        if (!value.is_string()) return refusal("a whole number or its text", value);
        const std::string text = value.get<std::string>();
        int v = 0;
        const char* end = text.data() + text.size();
        // from_chars accepts only an optional minus sign and decimal digits. "12" gives 12, while
        // " 12", "+12", "12a" or a value beyond int fail, either through ec or by not consuming
        // the whole text.
        auto [ptr, ec] = std::from_chars(text.data(), end, v);
        if (text.empty() || ec != std::errc() || ptr != end)
            return refusal("a whole number" + rangeText(kIntMin, kIntMax), value);
        return Json(v);
    }
    case ArgKind::Text:
        if (!value.is_string()) return refusal("a text", value);
        return value;
    case ArgKind::Bytes: {
        const std::string need = "a list of bytes (whole numbers from 0 to 255)";
        if (!value.is_array()) return refusal(need, value);
        // The refusal names the first bad entry, counting from 1.
        for (std::size_t i = 0; i < value.size(); ++i) {
            const Json& b = value[i];
            if (!b.is_number() || !whole(b.get<double>(), 0, 255))
                return Refusal{need,
                               "a list whose entry " + std::to_string(i + 1) + " is " + shown(b)};
        }
        return value;
    }
    case ArgKind::Value:
        return value;
    }
    return value;
}

} // namespace

ArgSpec boolArg(std::string name) {
    return makeArg(std::move(name), ArgKind::Boolean);
}
ArgSpec boolArg(std::string name, bool fallback) {
    ArgSpec s = makeArg(std::move(name), ArgKind::Boolean);
    s.fallback = fallback;
    return s;
}
ArgSpec numberArg(std::string name) {
    return makeArg(std::move(name), ArgKind::Number);
}
ArgSpec numberArg(std::string name, double fallback) {
    ArgSpec s = makeArg(std::move(name), ArgKind::Number);
    s.fallback = fallback;
    return s;
}
ArgSpec optNumberArg(std::string name) {
    ArgSpec s = makeArg(std::move(name), ArgKind::Number);
    s.optional = true;
    return s;
}
ArgSpec intArg(std::string name, double min, double max) {
    ArgSpec s = makeArg(std::move(name), ArgKind::Integer);
    s.min = min;
    s.max = max;
    return s;
}
ArgSpec intArg(std::string name, double min, double max, int fallback) {
    ArgSpec s = intArg(std::move(name), min, max);
    s.fallback = fallback;
    return s;
}
ArgSpec optIntArg(std::string name, double min, double max) {
    ArgSpec s = intArg(std::move(name), min, max);
    s.optional = true;
    return s;
}
ArgSpec wholeArg(std::string name) {
    return intArg(std::move(name), kIntMin, kIntMax);
}
ArgSpec idArg(std::string name) {
    return intArg(std::move(name), kIntMin, kIntMax);
}
ArgSpec optIdArg(std::string name) {
    return optIntArg(std::move(name), kIntMin, kIntMax);
}
ArgSpec keyArg(std::string name) {
    return makeArg(std::move(name), ArgKind::Key);
}
ArgSpec textArg(std::string name) {
    return makeArg(std::move(name), ArgKind::Text);
}
ArgSpec textArg(std::string name, std::string fallback) {
    ArgSpec s = makeArg(std::move(name), ArgKind::Text);
    s.fallback = std::move(fallback);
    return s;
}
ArgSpec optTextArg(std::string name) {
    ArgSpec s = makeArg(std::move(name), ArgKind::Text);
    s.optional = true;
    return s;
}
ArgSpec bytesArg(std::string name) {
    return makeArg(std::move(name), ArgKind::Bytes);
}
ArgSpec valueArg(std::string name) {
    ArgSpec s = makeArg(std::move(name), ArgKind::Value);
    s.optional = true;
    return s;
}

const Json& Args::value(std::string_view name) const {
    // A function-local static gives a lasting null to return by reference when the name is not
    // found.
    static const Json absent;
    // Args built by position carry no names, so name lookups on them always return null.
    for (std::size_t i = 0; i < names_.size() && i < values_.size(); ++i)
        if (names_[i] == name) return values_[i];
    return absent;
}

std::optional<std::string> Args::optText(std::string_view name) const {
    const Json& v = value(name);
    return v.is_string() ? std::optional<std::string>(v.get<std::string>()) : std::nullopt;
}

// Positions are reported counting from 1, and a null here is always worded as missing.
Json convertArgument(std::string_view op, std::size_t i, const ArgSpec& s, const Json& value) {
    Converted c = convert(s, value);
    if (auto* r = std::get_if<Refusal>(&c))
        throw OperationError(std::string(op) + ": argument " + std::to_string(i + 1) + " (" +
                             s.name + ") " + mustBe(*r, false));
    return std::get<Json>(std::move(c));
}

Args convertPositional(std::string_view op, const std::vector<ArgSpec>& schema, const Json& args) {
    // A bare non-null value becomes a one-element list and null an empty one, so a single argument
    // may be passed without brackets.
    const Json list = args.is_array() ? args : args.is_null() ? Json::array() : Json::array({args});
    if (list.size() > schema.size())
        throw OperationError(std::string(op) + " takes " + std::to_string(schema.size()) +
                             (schema.size() == 1 ? " argument" : " arguments") + ", not " +
                             std::to_string(list.size()) + ".");
    std::vector<Json> values;
    values.reserve(schema.size());
    // Every schema slot is converted, missing ones as null. Required trailing arguments are
    // therefore refused as missing, and the Args hold exactly schema.size() values.
    for (std::size_t i = 0; i < schema.size(); ++i)
        values.push_back(convertArgument(op, i, schema[i], i < list.size() ? list[i] : Json()));
    return Args(std::move(values));
}

Args convertNamed(std::string_view command, const std::vector<ArgSpec>& schema, const Json& args) {
    // Anything but an object reads as no keys, so every required key is then reported missing.
    static const Json none = Json::object();
    const Json& given = args.is_object() ? args : none;
    std::vector<Json> values;
    std::vector<std::string> names;
    values.reserve(schema.size());
    names.reserve(schema.size());
    for (const ArgSpec& s : schema) {
        auto it = given.find(s.name);
        // Required means no fallback, not optional and not Value kind. A present null for such a
        // key reaches convert() and is refused ending ", not null.".
        const bool required = !s.optional && s.kind != ArgKind::Value && s.fallback.is_null();
        if (it == given.end() && required)
            throw OperationError("command " + std::string(command) + " missing required key " +
                                 s.name);
        // Only schema names are looked up, so keys outside the schema are ignored. The first
        // failing key throws, and later keys are not checked.
        Converted c = convert(s, it == given.end() ? Json() : *it);
        if (auto* r = std::get_if<Refusal>(&c))
            throw OperationError("invalid args `" + s.name + "` for command `" +
                                 std::string(command) + "`: " + mustBe(*r, true));
        values.push_back(std::get<Json>(std::move(c)));
        names.push_back(s.name);
    }
    return Args(std::move(values), std::move(names));
}

} // namespace bondscape
