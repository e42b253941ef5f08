#pragma once
// The on-screen size of a free text, measured by the room that knows type (render): geometry
// and picking take the measuring function as an argument and need no fonts of their own.
#include "engine/model/document.h"

#include <functional>

namespace bondscape {

struct TextBoxSize {
    double width = 0; // screen pixels, without padding
    double height = 0;
};

// The text's measured lines at a zoom.
using TextMeasure = std::function<TextBoxSize(const Text& text, double zoom)>;

} // namespace bondscape
