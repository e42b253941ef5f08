#pragma once
// Dragging the sheet: the camera follows the pointer from where it was pressed.
#include "engine/model/document.h"
#include "engine/tools/gesture.h"

namespace bondscape {

class PanGesture : public Gesture {
public:
    PanGesture(const PointerEvent& press, const Camera& cam) : press_(press), start_(cam) {}
    void move(ToolHost& engine, const PointerEvent& ev) override;
    void release(ToolHost& engine, const PointerEvent& ev) override;
    void cancel(ToolHost& engine) override;

    // The camera for a pointer at (px, py).
    static Camera panned(const Camera& start, const PointerEvent& press, double px, double py);

private:
    PointerEvent press_;
    Camera start_;
};

} // namespace bondscape
