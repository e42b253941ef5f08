#pragma once
// Picking objects under a screen point. Every test takes the nearest candidate strictly inside
// its radius (screen pixels).
#include "engine/model/document.h"
#include "engine/geometry/text_measure.h"
#include "engine/model/view_transform.h"

#include <optional>

namespace bondscape {

std::optional<int> hitAtom(const Mol& mol, const ViewTransform& view, Point screen,
                           double radius = 14);
// Index into mol.bonds of the nearest bond segment.
std::optional<int> hitBond(const Mol& mol, const ViewTransform& view, Point screen,
                           double radius = 13);
// Id of the topmost text whose box (padded by 6 pixels) holds the point.
std::optional<int> hitText(const Mol& mol, const ViewTransform& view, Point screen,
                           const TextMeasure& measure);
// Position of the last arrow whose drawn path passes within 18 pixels, with charges and lone
// pairs taken at their atoms and no label trims (the frame's own test is arrowEraseHit).
std::optional<int> hitArrow(const Mol& mol, const ViewTransform& view, Point screen);

// Distance from p to the segment a-b.
double segmentDistance(Point p, Point a, Point b);

} // namespace bondscape
