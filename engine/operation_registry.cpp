/*
 * Builds argument schemas and checks raw JSON arguments against them before an operation runs.
 * call looks the operation up by name and normalizes the arguments into a list. It then converts
 * each position against its ArgSpec, and only after all have passed does it end a held gesture for
 * an editing operation and invoke the handler. Every refusal is an OperationError built by refuse
 * from the operation name, the one-based position, the spec name and a short quote of the value.
 */
#include "engine/operation_registry.h"

#include "engine/engine.h"
#include "engine/json_text.h"

#include <charconv>
#include <cmath>

namespace bondscape {
namespace {

// Kept as doubles so they compare directly with ArgSpec bounds; every int is exact in a double.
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
    // Caps the quote at 60 characters: 57 kept plus three dots.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

std::string numberText(double v) {
    return formatNumber(v);
}

// Leaves out an infinite side: min 0 and max 10 give " from 0 to 10", min 1 alone " of at least
// 1", neither "".
std::string rangeText(const ArgSpec& s) {
    const bool low = std::isfinite(s.min), high = std::isfinite(s.max);
    if (low && high) return " from " + numberText(s.min) + " to " + numberText(s.max);
    if (low) return " of at least " + numberText(s.min);
    if (high) return " of at most " + numberText(s.max);
    return "";
}

// Index 0 reads "argument 1"; a null value, which is how a missing argument arrives, ends with
// "and is missing." instead of a quote.
[[noreturn]] void refuse(std::string_view operation, std::size_t position, const ArgSpec& s,
                         const std::string& need, const Json& got) {
    std::string msg(operation);
    msg += ": argument " + std::to_string(position + 1) + " (" + s.name + ") must be " + need;
    msg += got.is_null() ? std::string(" and is missing.") : ", not " + shown(got) + ".";
    throw OperationError(msg);
}

// A whole number within [min, max] from a JSON number.
Json wholeNumber(std::string_view op, std::size_t i, const ArgSpec& s, double v, const Json& got) {
    // Narrows the range to what an int holds so the cast below is defined; 2.5 or 1e12 is refused,
    // never truncated, and an unbounded spec is quoted with the int limits.
    const double low = std::max(s.min, kIntMin), high = std::min(s.max, kIntMax);
    if (!std::isfinite(v) || v != std::floor(v) || v < low || v > high)
        refuse(op, i, s,
               "a whole number" + rangeText(ArgSpec{s.name, s.kind, false, nullptr, low, high}),
               got);
    return Json(static_cast<int>(v));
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
// wholeArg and idArg build identical specs.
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
ArgSpec valueArg(std::string name) {
    ArgSpec s = makeArg(std::move(name), ArgKind::Value);
    s.optional = true;
    return s;
}

// A non-null fallback is returned as is, skipping the kind checks; then optional and Value specs
// pass null. A required null falls into the switch, fails its type test and is refused as missing.
Json convertArgument(std::string_view op, std::size_t i, const ArgSpec& s, const Json& value) {
    if (value.is_null()) {
        if (!s.fallback.is_null()) return s.fallback;
        if (s.optional || s.kind == ArgKind::Value) return nullptr;
    }
    switch (s.kind) {
    case ArgKind::Boolean:
        if (!value.is_boolean()) refuse(op, i, s, "true or false", value);
        return value;
    case ArgKind::Number: {
        if (!value.is_number()) refuse(op, i, s, "a number" + rangeText(s), value);
        const double v = value.get<double>();
        // NaN and infinities are refused even when the range is unbounded.
        if (!std::isfinite(v) || v < s.min || v > s.max)
            refuse(op, i, s, "a finite number" + rangeText(s), value);
        return Json(v);
    }
    case ArgKind::Integer:
        if (!value.is_number()) refuse(op, i, s, "a whole number" + rangeText(s), value);
        return wholeNumber(op, i, s, value.get<double>(), value);
    case ArgKind::Key: {
        // The numeric path uses the spec's range clamped to int; the text path below is bounded
        // only by int, through from_chars' overflow result.
        if (value.is_number()) return wholeNumber(op, i, s, value.get<double>(), value);
        if (!value.is_string()) refuse(op, i, s, "a whole number or its text", value);
        const std::string text = value.get<std::string>();
        int v = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, v);
        // from_chars takes an optional minus sign and decimal digits only, so "42" gives 42 while
        // "", " 42", "+42" and "42a" are refused.
        if (text.empty() || ec != std::errc() || ptr != end)
            refuse(op, i, s,
                   "a whole number" +
                       rangeText(ArgSpec{s.name, s.kind, false, nullptr, kIntMin, kIntMax}),
                   value);
        return Json(v);
    }
    case ArgKind::Text:
        if (!value.is_string()) refuse(op, i, s, "a text", value);
        return value;
    case ArgKind::Value:
        return value;
    }
    return value;
}

void OperationRegistry::add(Operation op) {
    if (op.name.empty() || !op.run)
        throw std::logic_error("an operation needs a name and a handler");
    // Copied before op is moved into the map so the duplicate message can still name it; emplace
    // leaves an existing entry untouched.
    const std::string name = op.name;
    if (!ops_.emplace(name, std::move(op)).second)
        throw std::logic_error("operation registered twice: " + name);
}

const Operation* OperationRegistry::find(std::string_view name) const {
    // The transparent comparator allows lookup by string_view without building a std::string.
    auto it = ops_.find(name);
    return it == ops_.end() ? nullptr : &it->second;
}

std::vector<std::string> OperationRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(ops_.size());
    for (const auto& entry : ops_)
        out.push_back(entry.first);
    return out;
}

Json OperationRegistry::call(Engine& engine, std::string_view name, const Json& args) const {
    const Operation* op = find(name);
    if (!op) throw OperationError("There is no operation named " + std::string(name) + ".");
    // An array is the list, null means no arguments, any other value is one argument: 5 becomes
    // [5].
    const Json list = args.is_array() ? args : args.is_null() ? Json::array() : Json::array({args});
    if (list.size() > op->args.size())
        throw OperationError(std::string(name) + " takes " + std::to_string(op->args.size()) +
                             (op->args.size() == 1 ? " argument" : " arguments") + ", not " +
                             std::to_string(list.size()) + ".");
    std::vector<Json> values;
    values.reserve(op->args.size());
    // Missing trailing positions are converted from null, so they take their fallback, become null
    // or are refused.
    for (std::size_t i = 0; i < op->args.size(); ++i)
        values.push_back(convertArgument(name, i, op->args[i], i < list.size() ? list[i] : Json()));
    // A change made while a drag is held would pull the sheet from under the gesture's ids.
    if (op->edits) engine.cancelGesture();
    return op->run(engine, Args(std::move(values)));
}

} // namespace bondscape
