#pragma once
// Templates: structures kept relative to their own centre and stamped where the user clicks.
#include "engine/model/document.h"
#include "engine/model/json.h"

#include <optional>
#include <set>
#include <vector>

namespace bondscape {

// {atoms, bonds} of the atoms in `ids` and the bonds between them, positions relative to
// their centroid; none for no atoms.
Json captureTemplateForIds(const Mol& mol, const std::set<int>& ids);

// The template's atoms, bonds and brackets, or none when it has no atoms or does not read
// as a consistent structure.
std::optional<Mol> templateStructure(const Json& data);

// Adds the template centred on `at` (model): fresh atom ids after the largest in the sheet,
// bonds and brackets mapped onto them. The new atom ids in template order. The caller records
// history first.
std::vector<int> stampTemplateAt(Mol& mol, const Mol& tpl, Point at);

} // namespace bondscape
