#pragma once
// A tool of the rail: what the pointer and the keys do while it is active. One object per
// tool, registered by id (tool_list.h); a press that becomes a drag hands over to a Gesture.
// A tool keeps its own hover cues (previews, ghosts, highlights) and paints them through the
// drawing surface; nothing outside it knows them.
#include "engine/model/document.h"
#include "engine/model/json.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bondscape {

class Gesture;
class Surface;
class ToolHost;
struct KeyEvent;
struct PointerEvent;
struct RenderContext;

// The tool the engine starts with and falls back to on Escape.
inline constexpr std::string_view kDefaultTool = "select";

class Tool {
public:
    virtual ~Tool() = default;
    virtual std::string_view id() const = 0;
    // The names setTool finds it by: its id, and any other name the rail gives it.
    virtual bool answersTo(std::string_view name) const { return name == id(); }

    // The cursor over the sheet while nothing is held ("default" unless the tool says).
    virtual std::string cursor(const ToolHost& host) const;

    // Switched to and away from. `other` is the tool before (after) it.
    virtual void activate(ToolHost& /*host*/, const Tool* /*previous*/) {}
    virtual void deactivate(ToolHost& host, const Tool* /*next*/) { dropCues(host); }
    // Forgets every hover cue: the pointer left the sheet, Escape, or the sheet was replaced.
    virtual void dropCues(ToolHost& /*host*/) {}

    // Pointer movement with nothing held.
    virtual void hover(ToolHost& /*host*/, const PointerEvent& /*ev*/) {}
    // A primary press: the gesture that runs until release, or null when the press ends here.
    virtual std::unique_ptr<Gesture> press(ToolHost& host, const PointerEvent& ev);
    // A double press; true when the tool used it.
    virtual bool doublePress(ToolHost& /*host*/, const PointerEvent& /*ev*/) { return false; }

    // Screen-only cues, beneath the bonds and over everything.
    virtual void paintUnder(Surface& /*s*/, const RenderContext& /*ctx*/,
                            const ToolHost& /*host*/) const {}
    virtual void paint(Surface& /*s*/, const RenderContext& /*ctx*/,
                       const ToolHost& /*host*/) const {}

    // Its cues as data ({} when none shows): for the bug reporter's diagnostics and for tests
    // that hold a preview against what the click then builds.
    virtual Json cues() const { return Json::object(); }

    // What of the selection survives switching to this tool.
    virtual bool keepsAtomSet() const { return false; }
    virtual bool keepsTexts() const { return false; }
    virtual bool keepsMarks() const { return false; } // charge badge, radical, lone pair, bracket
    // Uses the armed fragment or abbreviation label (which other tools disarm).
    virtual bool usesFragmentLabel() const { return false; }
};

// The tools of one engine, by id, in registration order.
class ToolRegistry {
public:
    void add(std::unique_ptr<Tool> tool); // a second tool of one id is a programming error
    Tool* find(std::string_view id) const;
    std::vector<std::string> ids() const;

private:
    std::vector<std::unique_ptr<Tool>> tools_;
};

// Model points as [{x, y}, ...], for cues().
Json pointsJson(const std::vector<Point>& points);

// A new registry holding every tool of the program (tool_list.h).
ToolRegistry makeToolRegistry();

} // namespace bondscape
