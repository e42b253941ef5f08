#include "engine/tools/drawing_tools.h"

#include "engine/engine.h"
#include "engine/tools/gesture.h"

namespace bondscape {

std::unique_ptr<Gesture> pressDrawingTool(Engine& /*engine*/, const PointerEvent& /*ev*/) {
    return nullptr;
}

void hoverDrawingTool(Engine& /*engine*/, const PointerEvent& /*ev*/) {}

void clearDrawingToolHover(Engine& /*engine*/) {}

void drawDrawingToolUnderlay(Surface& /*surface*/, const Engine& /*engine*/,
                             const RenderContext& /*ctx*/) {}

void drawDrawingToolGhosts(Surface& /*surface*/, const Engine& /*engine*/,
                           const RenderContext& /*ctx*/) {}

} // namespace bondscape
