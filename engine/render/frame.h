#pragma once
// One complete frame of the sheet: the background, then the scene layers in order.
#include "engine/render/surface.h"
#include "engine/render/theme_vars.h"
#include "engine/view_transform.h"

namespace bondscape {

struct Mol;

struct FrameInput {
    const Mol& mol;
    const ThemeVars& theme;
    ViewTransform view;
    bool gridOn = true;
};

void drawFrame(Surface& surface, const FrameInput& in);

} // namespace bondscape
