/*
 * Stores operations in a name-ordered map and dispatches calls to them. add refuses an unnamed
 * operation, one without a handler, or a repeated name with std::logic_error. call finds the name,
 * converts the JSON arguments by position against that operation's schema, ends a held gesture for
 * an editing operation, then runs the handler.
 */
#include "engine/facade/operation_registry.h"

#include "engine/facade/engine.h"

namespace bondscape {

void OperationRegistry::add(Operation op) {
    if (op.name.empty() || !op.run)
        throw std::logic_error("an operation needs a name and a handler");
    // Copied first because op is moved by emplace and the error message still needs the name.
    const std::string name = op.name;
    if (!ops_.emplace(name, std::move(op)).second)
        throw std::logic_error("operation registered twice: " + name);
}

// Looks up a string_view without building a string, through the map's transparent std::less<>.
const Operation* OperationRegistry::find(std::string_view name) const {
    auto it = ops_.find(name);
    return it == ops_.end() ? nullptr : &it->second;
}

// The map keeps names in order, so the result is sorted.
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
    // Conversion runs before cancelGesture, so a refused argument throws without ending the
    // gesture.
    Args converted = convertPositional(name, op->args, args);
    // A change made while a drag is held would pull the sheet from under the gesture's ids.
    if (op->edits) engine.cancelGesture();
    return op->run(engine, converted);
}

} // namespace bondscape
