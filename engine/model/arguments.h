#pragma once
// Arguments of calls by name, checked once against their schema: the engine's operations take
// them by position (a JSON list), the host's commands by name (a JSON object). One converter
// serves both: a wrong type, a non-finite number or a number out of range is refused with one
// sentence naming the call and the argument, never cast.
#include "engine/model/json.h"

#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bondscape {

// A call refused: an unknown name or an argument that does not fit its schema.
class OperationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ArgKind {
    Boolean,
    Number,  // finite
    Integer, // whole and within its range
    Text,
    Key,   // a whole number given as a number or as decimal text (molecule keys, ids from maps)
    Bytes, // a list of whole numbers from 0 to 255
    Value  // any JSON value, passed through for the callee to read
};

struct ArgSpec {
    std::string name;
    ArgKind kind = ArgKind::Value;
    // Missing and null arguments: `fallback` when it is not null, else null passes through
    // when `optional`, else the call is refused.
    bool optional = false;
    Json fallback = nullptr;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
};

// Schema shorthands.
ArgSpec boolArg(std::string name);
ArgSpec boolArg(std::string name, bool fallback);
ArgSpec numberArg(std::string name);
ArgSpec numberArg(std::string name, double fallback);
ArgSpec optNumberArg(std::string name);
ArgSpec intArg(std::string name, double min, double max);
ArgSpec intArg(std::string name, double min, double max, int fallback);
ArgSpec optIntArg(std::string name, double min, double max);
ArgSpec wholeArg(std::string name); // any whole number an int holds
ArgSpec idArg(std::string name);    // an atom, bond or record id
ArgSpec optIdArg(std::string name); // the same, or null
ArgSpec keyArg(std::string name);
ArgSpec textArg(std::string name);
ArgSpec textArg(std::string name, std::string fallback);
ArgSpec optTextArg(std::string name); // a text, or null
ArgSpec bytesArg(std::string name);
ArgSpec valueArg(std::string name); // any value, null when missing

// Arguments already checked against their schema, by position or by name.
class Args {
public:
    explicit Args(std::vector<Json> values, std::vector<std::string> names = {})
        : values_(std::move(values)), names_(std::move(names)) {}
    bool has(std::size_t i) const { return i < values_.size() && !values_[i].is_null(); }
    bool boolean(std::size_t i) const { return values_.at(i).get<bool>(); }
    double number(std::size_t i) const { return values_.at(i).get<double>(); }
    int integer(std::size_t i) const { return values_.at(i).get<int>(); }
    std::string text(std::size_t i) const { return values_.at(i).get<std::string>(); }
    const Json& value(std::size_t i) const { return values_.at(i); }
    std::optional<double> optNumber(std::size_t i) const {
        return has(i) ? std::optional<double>(number(i)) : std::nullopt;
    }
    std::optional<int> optInteger(std::size_t i) const {
        return has(i) ? std::optional<int>(integer(i)) : std::nullopt;
    }
    // The argument of that name in the schema; null when absent or not in the schema.
    const Json& value(std::string_view name) const;
    std::string text(std::string_view name) const { return value(name).get<std::string>(); }
    std::optional<std::string> optText(std::string_view name) const;

private:
    std::vector<Json> values_;
    std::vector<std::string> names_;
};

// Converts one argument given by position; throws OperationError with the sentence
// "<operation>: argument <n> (<name>) must be …, not …." (or "… and is missing.").
Json convertArgument(std::string_view operation, std::size_t position, const ArgSpec& schema,
                     const Json& value);

// Arguments by position: a JSON list (a lone value counts as one argument, null as none);
// more than the schema holds is refused ("<operation> takes 2 arguments, not 3."), missing
// ones read as null.
Args convertPositional(std::string_view operation, const std::vector<ArgSpec>& schema,
                       const Json& args);

// Arguments by name: a JSON object (anything else counts as {}), read in schema order; the
// first that fails ends the call. A required key left out is refused as "command <command>
// missing required key <key>", a value that does not fit (null for a required one included)
// as "invalid args `<key>` for command `<command>`: must be …, not …."; unknown keys are
// ignored.
Args convertNamed(std::string_view command, const std::vector<ArgSpec>& schema, const Json& args);

} // namespace bondscape
