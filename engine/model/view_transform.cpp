/*
 * Caps the display's pixel ratio at 2, and gives 1 for a non-finite or non-positive ratio.
 */
#include "engine/model/view_transform.h"

#include <algorithm>
#include <cmath>

namespace bondscape {

double effectiveDevicePixelRatio(double displayRatio) {
    if (!std::isfinite(displayRatio) || displayRatio <= 0) return 1;
    return std::min(2.0, displayRatio);
}

} // namespace bondscape
