#pragma once
// The on-screen box of a free text: its measured lines at the current zoom.
#include "engine/model/document.h"
#include "engine/geometry/text_measure.h"

namespace bondscape {

TextBoxSize measureTextBox(const Text& text, double displayScale);

} // namespace bondscape
