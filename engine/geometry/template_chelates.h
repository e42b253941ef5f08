#pragma once
// The chelate complexes among the built-in templates: a metal "M" with two or three bidentate
// ligands drawn from the bpy and phen fragment drawings.
#include "engine/geometry/template_table.h"

#include <vector>

namespace bondscape {

// M(κ²-bpy)₂, M(κ²-bpy)₃ and M(κ²-phen)₃ at the bond length `bondLen`.
std::vector<BuiltinTemplate> chelateTemplates(double bondLen);

} // namespace bondscape
