#pragma once
// What the drawing tools pick under the pointer, and the one edit two of them share.
#include "engine/model/document.h"

#include <optional>

namespace bondscape {

class ToolHost;

// The atom within 14 pixels of the screen point (nearest), by id.
std::optional<int> atomUnder(const ToolHost& e, double px, double py);
// The bond tool's weighted bond test (tolerance 14, narrower towards the ends): a position
// in mol.bonds.
std::optional<int> weightedBondAt(const ToolHost& e, double px, double py);
// The nearest atom strictly within `radius` model units of the model point.
std::optional<int> nearestAtomWithin(const ToolHost& e, Point m, double radius);

// Lone pairs 0 -> 1 -> 2 -> 0 (the lone-pair tool, and the charge tool's "lone" mode).
void cycleLonePairs(Atom& a);

} // namespace bondscape
