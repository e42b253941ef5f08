#pragma once
// The built-in templates: the 3D ring conformations, cages and coordination geometries, then
// the catalogue's drawings (heterocycles, helicene, adenosine, sugars, chelate complexes) at
// the sheet's bond length and the polymer repeat units with their bracket.
#include "engine/model/json.h"

#include <string>
#include <vector>

namespace bondscape {

struct BuiltinTemplate {
    std::string name;
    std::string group;
    Json data; // {atoms, bonds, brackets?, components3d?} relative to the centre
};

std::vector<BuiltinTemplate> builtinTemplates(double bondLen);

} // namespace bondscape
