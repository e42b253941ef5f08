#pragma once
// Editing the single selected arrow with the select tool: dragging an end onto a new anchor,
// the body (the arrow keeps its angle and length and comes free of its atoms), the bow handle
// and the tangent handles. Each drag is one undo step, opened at its first change, so a press
// that does not move changes nothing.
#include "engine/tools/gesture.h"
#include "engine/tools/tool_host.h"

#include <memory>

namespace bondscape {

// The handle of the single selected arrow under the pointer (ends within 15 pixels, bow and
// tangent handles within 14, the body within 11) and the gesture it starts; null otherwise.
std::unique_ptr<Gesture> pressSelectedArrowHandle(ToolHost& e, const PointerEvent& ev);

// Moving an arrow by its body; the caller has selected it.
std::unique_ptr<Gesture> arrowMoveGesture(ToolHost& e, const PointerEvent& ev, int index);

} // namespace bondscape
