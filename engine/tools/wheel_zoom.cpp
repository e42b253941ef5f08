/*
 * Turns one wheel event into a new camera: the delta is brought to a pixel-like scale, capped at
 * four notches and applied as a power of 1.1, optionally keeping the model point under the pointer
 * fixed.
 */
#include "engine/tools/wheel_zoom.h"

#include <algorithm>
#include <cmath>

namespace bondscape {

std::optional<Camera> wheelZoom(const ViewTransform& view, const WheelEvent& ev,
                                const NavigationPrefs& prefs) {
    double delta = ev.delta;
    // A line counts as 16 and a page as the view height (at least 1).
    if (ev.unit == WheelUnit::Line)
        delta *= 16;
    else if (ev.unit == WheelUnit::Page)
        delta *= std::max(1.0, view.height);
    if (delta == 0 || !std::isfinite(delta)) return std::nullopt;
    bool zoomIn = delta < 0;
    if (prefs.invertZoom) zoomIn = !zoomIn;
    // Example at speed 1: delta -250 gives 2.5 notches and zooms in by 1.1^2.5 ≈ 1.27; delta 900
    // is capped at 4 notches and zooms out by 1/1.1^4 ≈ 0.68.
    double notches = std::min(4.0, std::abs(delta) / 100);
    double factor = std::pow(1.1, prefs.zoomSpeed * notches);
    if (!zoomIn) factor = 1 / factor;

    Camera cam = view.cam;
    cam.zoom = limits::clampZoom(cam.zoom * factor);
    if (prefs.zoomAroundPointer) {
        // Keep the model point under the pointer where it is on screen.
        Point before = view.toModel(ev.x, ev.y);
        ViewTransform after = view;
        after.cam = cam;
        // The clamped zoom is used, so the pointer stays anchored even at a zoom limit.
        Point now = after.toModel(ev.x, ev.y);
        cam.cx += before.x - now.x;
        cam.cy += before.y - now.y;
    }
    return cam;
}

} // namespace bondscape
