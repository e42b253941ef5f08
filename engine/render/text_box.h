#pragma once
// The on-screen box of a free text: its measured lines at the current zoom.
#include "engine/document.h"

namespace bondscape {

struct TextBoxSize {
    double width = 0; // screen pixels, without padding
    double height = 0;
};

TextBoxSize measureTextBox(const Text& text, double displayScale);

} // namespace bondscape
