#pragma once
// Every public engine operation by its name, with JSON arguments and a JSON result, so that
// scripts (bondscape-cli run) and tests reach the engine the way the shell does.
#include "engine/json.h"

#include <optional>
#include <string>
#include <vector>

namespace bondscape {

class Engine;

// std::nullopt when no operation has that name. Missing arguments read as null.
std::optional<Json> callOperation(Engine& engine, const std::string& name, const Json& args);

// The names callOperation knows, sorted.
std::vector<std::string> operationNames();

} // namespace bondscape
