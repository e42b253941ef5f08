#pragma once
// Built-in templates stored as drawings: the sugars with their stereo wedges and hashes,
// adenosine, and [6]helicene.
#include "engine/geometry/template_table.h"

#include <vector>

namespace bondscape {

// At the bond length `bondLen`, in catalogue order.
std::vector<BuiltinTemplate> drawnStructureTemplates(double bondLen);

} // namespace bondscape
