#pragma once
// Zooming with the wheel, optionally about the point under the pointer.
#include "engine/tools/input_events.h"
#include "engine/model/view_transform.h"

#include <optional>

namespace bondscape {

struct NavigationPrefs {
    double zoomSpeed = 1;
    bool zoomAroundPointer = true;
    bool invertZoom = false;
};

// The camera after one wheel event; std::nullopt when the event changes nothing (zero delta).
std::optional<Camera> wheelZoom(const ViewTransform& view, const WheelEvent& ev,
                                const NavigationPrefs& prefs);

} // namespace bondscape
