#pragma once
// The one table of public operations: each room registers its operations (name, argument
// schema, handler) beside its code, and every caller that reaches the engine by name — the
// command-line `run`, scripts, menus, shortcuts, the palette and replays — goes through it.
// Arguments are converted once, by position, with the converter the host's commands share
// (engine/arguments.h): a wrong type, a non-finite number or a number out of range is refused
// with one sentence naming the operation and the argument, never cast.
#include "engine/model/arguments.h"
#include "engine/model/json.h"

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace bondscape {

class Engine;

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

} // namespace bondscape
