#pragma once
// The one table of public operations: each room registers its operations (name, argument
// schema, handler) beside its code, and every caller that reaches the engine by name — the
// command-line `run`, scripts, menus, shortcuts, the palette and replays — goes through it.
// Arguments are converted here, once: a wrong type, a non-finite number or a number out of
// range is refused with one sentence naming the operation and the argument, never cast.
#include "engine/json.h"

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace bondscape {

class Engine;

// A call the registry refuses: an unknown name or an argument that does not fit its schema.
class OperationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ArgKind {
    Boolean,
    Number,  // finite
    Integer, // whole and within its range
    Text,
    Key,  // a whole number given as a number or as decimal text (molecule keys, ids from maps)
    Value // any JSON value, passed through for the operation to read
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
ArgSpec valueArg(std::string name); // any value, null when missing

// Arguments already checked against their schema.
class Args {
public:
    explicit Args(std::vector<Json> values) : values_(std::move(values)) {}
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

private:
    std::vector<Json> values_;
};

using OperationHandler = std::function<Json(Engine&, const Args&)>;

struct Operation {
    std::string name;
    std::vector<ArgSpec> args;
    OperationHandler run;
    // Changes the document (or may): a held gesture is ended before it runs.
    bool edits = false;
};

class OperationRegistry {
public:
    // A second operation of one name is a programming error and throws std::logic_error.
    void add(Operation op);

    // Registers a handler returning void (null result), a value convertible to Json, or an
    // optional of one (null when empty).
    template <class F>
    void add(std::string name, std::vector<ArgSpec> args, F f, bool edits = false) {
        add(Operation{std::move(name), std::move(args), wrap(std::move(f)), edits});
    }
    template <class F> void edit(std::string name, std::vector<ArgSpec> args, F f) {
        add(std::move(name), std::move(args), std::move(f), true);
    }

    const Operation* find(std::string_view name) const;
    std::vector<std::string> names() const; // sorted
    // Converts the arguments (a JSON array; a lone value counts as one argument) and runs the
    // operation. Throws OperationError for an unknown name or an argument that does not fit.
    Json call(Engine& engine, std::string_view name, const Json& args) const;

private:
    template <class F> static OperationHandler wrap(F f) {
        return [f = std::move(f)](Engine& e, const Args& a) -> Json {
            using R = std::invoke_result_t<const F&, Engine&, const Args&>;
            if constexpr (std::is_void_v<R>) {
                f(e, a);
                return nullptr;
            } else if constexpr (IsOptional<R>::value) {
                auto r = f(e, a);
                return r ? Json(*r) : Json(nullptr);
            } else {
                return Json(f(e, a));
            }
        };
    }
    template <class T> struct IsOptional : std::false_type {};
    template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

    std::map<std::string, Operation, std::less<>> ops_;
};

// Converts one argument against its schema; throws OperationError with the sentence.
Json convertArgument(std::string_view operation, std::size_t position, const ArgSpec& schema,
                     const Json& value);

} // namespace bondscape
