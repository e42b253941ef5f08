#pragma once
// The built-in templates drawn in the plane: ring heterocycles at the sheet's bond length and
// the polymer repeat units with their bracket.
#include "engine/json.h"

#include <string>
#include <vector>

namespace bondscape {

struct BuiltinTemplate {
    std::string name;
    std::string group;
    Json data; // {atoms, bonds, brackets?} relative to the centre
};

std::vector<BuiltinTemplate> builtinTemplates(double bondLen);

} // namespace bondscape
