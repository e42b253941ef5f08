#include "engine/render/frame.h"

#include "engine/document.h"

namespace bondscape {

void drawFrame(Surface& surface, const FrameInput& in) {
    surface.save();
    surface.setFillColor(in.theme.color("--sheet", Rgba{255, 255, 255, 1}));
    surface.fillRect(0, 0, surface.width(), surface.height());
    surface.restore();
}

} // namespace bondscape
