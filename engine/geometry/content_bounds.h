#pragma once
// The extent of what is drawn on a sheet (or of the selection), and the camera that fits it.
#include "engine/model/document.h"
#include "engine/model/selection.h"
#include "engine/model/view_transform.h"

#include <functional>
#include <optional>

namespace bondscape {

struct Bounds {
    double minX, minY, maxX, maxY;
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};

// What the drawn extent of some objects depends on.
struct BoundsOptions {
    // Half width and half height of a text's drawn box in model units (its anchor alone
    // counts when not given).
    std::function<Point(const Text&)> textHalfExtent;
    double bondLen = 1.0; // brackets that hug their atoms keep this much clear of them
};

// Points of atoms, the corners of text boxes, images and bracket frames, arrow ends and
// (whole sheet only) fill outlines. std::nullopt when there is nothing.
std::optional<Bounds> contentBounds(const Mol& mol, const Selection* selectedOnly,
                                    const BoundsOptions& options = {});

// Centre on the bounds and zoom so they fit the view with a margin.
Camera fitCamera(const Bounds& b, double viewWidth, double viewHeight);

} // namespace bondscape
