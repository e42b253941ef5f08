#pragma once
// The handles of a selected text, picture or bracket, shared by the select and text tools:
// moving the body, turning with the rotate grip and sizing with a corner grip. Each drag is
// one edit opened at its first change, so a tap records nothing; a tap on an already selected
// text or bracket label twice within 350 ms opens its editor.
#include "engine/model/document.h"
#include "engine/tools/gesture.h"

#include <memory>
#include <optional>

namespace bondscape {

class ToolHost;

// When the last tap on a text or on a bracket label ended (engine clock, ms); kept by the
// tool that arms the gestures.
struct ObjectTaps {
    double text = -1e18;
    double label = -1e18;
};
inline constexpr double kDoubleTapMs = 350;

// Screen angle (radians, y down) of a rotate grip dragged to `pointer` about `centre`: the
// direction plus a quarter turn, in 15° steps when snapping.
double gripRotation(Point centre, Point pointer, bool snap);

// A grip of the selected text, picture or bracket, or the selected bracket's frame or label:
// the gesture it arms. None when the press is on none of them.
std::unique_ptr<Gesture> pressSelectedObject(ToolHost& host, const PointerEvent& ev,
                                             ObjectTaps& taps);
// A press on a text, picture or bracket body (not necessarily selected): selects it and arms
// its move. None when the press is on none of them. `texts` and `images` say which kinds to
// try (the text tool grabs only texts).
std::unique_ptr<Gesture> pressTextBody(ToolHost& host, const PointerEvent& ev, ObjectTaps& taps);
std::unique_ptr<Gesture> pressImageBody(ToolHost& host, const PointerEvent& ev);
std::unique_ptr<Gesture> pressBracketBody(ToolHost& host, const PointerEvent& ev, ObjectTaps& taps);

} // namespace bondscape
