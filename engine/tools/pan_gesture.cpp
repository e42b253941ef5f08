/*
 * Dragging pans the camera. Each move recomputes the view from the press-time camera and redraws,
 * so moves never accumulate. Release also emits state.
 */
#include "engine/tools/pan_gesture.h"

#include "engine/model/settings.h"
#include "engine/tools/tool_host.h"

namespace bondscape {

Camera PanGesture::panned(const Camera& start, const PointerEvent& press, double px, double py) {
    Camera cam = start;
    const double scale = limits::kUnit * start.zoom;
    cam.cx = start.cx - (px - press.x) / scale;
    // With kUnit*zoom = 50, a drag 100 px right lowers cx by 2, and a drag 100 px down raises cy
    // by 2; the y term has the opposite sign from x.
    cam.cy = start.cy + (py - press.y) / scale;
    return cam;
}

void PanGesture::move(ToolHost& engine, const PointerEvent& ev) {
    engine.setCamera(panned(start_, press_, ev.x, ev.y));
    engine.render();
}

void PanGesture::release(ToolHost& engine, const PointerEvent& ev) {
    move(engine, ev);
    engine.emitState();
}

void PanGesture::cancel(ToolHost& engine) {
    engine.emitState();
}

} // namespace bondscape
