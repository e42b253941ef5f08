#pragma once
// One press-drag-release interaction. A gesture is created by a tool's press, changes the sheet
// inside its own edit or updates its own cue on every move, yields at most one undo step at
// release and leaves nothing behind when cancelled. It paints its own cue (a lasso, a turning
// handle, a preview) through the drawing surface.
#include "engine/tools/input_events.h"

#include <string>
#include <vector>

namespace bondscape {

class Surface;
class ToolHost;
struct RenderContext;

class Gesture {
public:
    virtual ~Gesture() = default;
    virtual void move(ToolHost& host, const PointerEvent& ev) = 0;
    virtual void release(ToolHost& host, const PointerEvent& ev) = 0;
    virtual void cancel(ToolHost& host) = 0;
    // Cursor shown while the gesture is held.
    virtual std::string cursor() const { return "grabbing"; }
    // The atoms (ids) it moves, all by one common offset, when moving them is all it does to
    // the sheet; empty otherwise. The screen keeps the rest of the sheet as a picture meanwhile.
    virtual std::vector<int> translatedAtoms() const { return {}; }
    // Its cue over everything while it is held.
    virtual void paint(Surface& /*s*/, const RenderContext& /*ctx*/,
                       const ToolHost& /*host*/) const {}
};

} // namespace bondscape
