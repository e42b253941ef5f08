#pragma once
// Every public engine operation by its name, with JSON arguments and a JSON result, so that
// scripts (bondscape-cli run), the shell's commands and tests reach the engine the way the
// shell does.
#include "engine/model/json.h"
#include "engine/facade/operation_registry.h"

#include <string>
#include <vector>

namespace bondscape {

class Engine;

// The engine's operations, registered once per process.
const OperationRegistry& engineOperations();

// Runs the named operation. Throws OperationError (one sentence) for an unknown name or an
// argument that does not fit the operation's schema; missing arguments read as null.
Json callOperation(Engine& engine, const std::string& name, const Json& args);

// The names callOperation knows, sorted.
std::vector<std::string> operationNames();

} // namespace bondscape
