#pragma once
// The built-in 3D templates: ring conformations, cages and coordination geometries. Each is
// drawn at its projection and carries its orthographic 3D component record (local
// coordinates, view, depth stops, connectors) for stamping as a 3D component.
#include "engine/geometry/template_table.h"

#include <array>
#include <vector>

namespace bondscape {

struct View3D {
    double yaw = 0;
    double pitch = 0;
    double roll = 0;
};

// The point turned by the view (pitch about x, then yaw about y, then roll about z); the
// third entry is its depth, larger nearer the viewer.
std::array<double, 3> rotate3DPoint(const std::array<double, 3>& p, const View3D& view);

// At the bond length `bondLen`, in table order.
std::vector<BuiltinTemplate> builtin3DTemplates(double bondLen);

} // namespace bondscape
