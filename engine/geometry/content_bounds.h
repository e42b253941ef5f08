#pragma once
// The extent of what is drawn on a sheet (or of the selection), and the camera that fits it.
#include "engine/document.h"
#include "engine/selection.h"
#include "engine/view_transform.h"

#include <optional>

namespace bondscape {

struct Bounds {
    double minX, minY, maxX, maxY;
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};

// Points of atoms, text anchors, image and bracket corners, arrow ends and (whole sheet only)
// fill outlines. std::nullopt when there is nothing.
std::optional<Bounds> contentBounds(const Mol& mol, const Selection* selectedOnly);

// Centre on the bounds and zoom so they fit the view with a margin.
Camera fitCamera(const Bounds& b, double viewWidth, double viewHeight);

} // namespace bondscape
