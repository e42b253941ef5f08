#pragma once
// Plain input events, in surface pixels from the top-left corner. The window, the tests and the
// command-line tool all feed the engine through these.
#include <string>

namespace bondscape {

enum class PointerButton { Primary = 0, Middle = 1, Secondary = 2 };

struct PointerEvent {
    double x = 0;
    double y = 0;
    PointerButton button = PointerButton::Primary;
    bool shift = false;
    bool ctrl = false;
};

enum class WheelUnit { Pixel, Line, Page };

struct WheelEvent {
    double x = 0;
    double y = 0;
    double delta = 0; // vertical; negative away from the user; one mouse notch is 100 pixels
    WheelUnit unit = WheelUnit::Pixel;
    bool shift = false;
    bool ctrl = false;
};

struct KeyEvent {
    std::string key; // "Escape", " ", "Delete", "a", ... (printable keys as typed)
    bool down = true;
    bool shift = false;
    bool ctrl = false;
    bool inTextField = false; // typed into a text field or button that keeps the key
};

} // namespace bondscape
