#pragma once
// One press-drag-release interaction. A gesture is created by the press, updates the document
// or its own preview on every move, yields at most one change at release and leaves nothing
// behind when cancelled.
#include "engine/tools/input_events.h"

#include <string>

namespace bondscape {

class Engine;

class Gesture {
public:
    virtual ~Gesture() = default;
    virtual void move(Engine& engine, const PointerEvent& ev) = 0;
    virtual void release(Engine& engine, const PointerEvent& ev) = 0;
    virtual void cancel(Engine& engine) = 0;
    // Cursor shown while the gesture is held.
    virtual std::string cursor() const { return "grabbing"; }
};

} // namespace bondscape
