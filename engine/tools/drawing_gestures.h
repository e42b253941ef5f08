#pragma once
// The gestures and hover previews of the bond, ring and charge tools, and the hit tests the
// drawing tools share. Used by drawing_tools.cpp.
#include "engine/document.h"
#include "engine/tools/gesture.h"

#include <memory>
#include <optional>

namespace bondscape {

class Engine;

// The atom within 14 pixels of the screen point (nearest), by id.
std::optional<int> atomUnder(const Engine& e, double px, double py);
// The bond tool's weighted bond test (tolerance 14, narrower towards the ends): a position
// in mol.bonds.
std::optional<int> weightedBondAt(const Engine& e, double px, double py);
// The nearest atom strictly within `radius` model units of the model point.
std::optional<int> nearestAtomWithin(const Mol& mol, Point m, double radius);

void cycleLonePairs(Atom& a);

std::unique_ptr<Gesture> pressBondTool(Engine& e, const PointerEvent& ev);
void hoverBondTool(Engine& e, const PointerEvent& ev);
std::unique_ptr<Gesture> pressRingTool(Engine& e, const PointerEvent& ev);
void hoverRingTool(Engine& e, const PointerEvent& ev);
std::unique_ptr<Gesture> pressChargeTool(Engine& e, const PointerEvent& ev);

} // namespace bondscape
