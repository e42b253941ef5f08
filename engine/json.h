#pragma once
// The JSON value type of the engine: objects keep the order their keys were written in.
#include <nlohmann/json.hpp>

namespace bondscape {
using Json = nlohmann::ordered_json;
} // namespace bondscape
