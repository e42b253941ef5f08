/*
 * Supplies Tool's default cursor and press, the JSON form of point lists for cues, and the tool
 * registry, whose tools are declared and then added from the one list in tool_list.h by defining
 * BONDSCAPE_TOOL twice.
 */
#include "engine/tools/tool.h"

#include "engine/tools/gesture.h"
#include "engine/tools/tool_host.h"

#include <stdexcept>

namespace bondscape {

std::string Tool::cursor(const ToolHost& /*host*/) const {
    return "default";
}

std::unique_ptr<Gesture> Tool::press(ToolHost& /*host*/, const PointerEvent& /*ev*/) {
    return nullptr;
}

Json pointsJson(const std::vector<Point>& points) {
    Json out = Json::array();
    for (const Point& p : points)
        out.push_back(Json::object({{"x", p.x}, {"y", p.y}}));
    return out;
}

void ToolRegistry::add(std::unique_ptr<Tool> tool) {
    // The new id is checked against each registered tool's answersTo, so a clash with another
    // tool's alias also throws; a null tool throws too.
    if (!tool || find(tool->id())) throw std::logic_error("a tool id is registered twice");
    tools_.push_back(std::move(tool));
}

Tool* ToolRegistry::find(std::string_view id) const {
    // The first tool in registration order that answers to the name wins.
    for (const auto& t : tools_)
        if (t->answersTo(id)) return t.get();
    return nullptr;
}

std::vector<std::string> ToolRegistry::ids() const {
    std::vector<std::string> out;
    for (const auto& t : tools_)
        out.emplace_back(t->id());
    return out;
}

// Each tool's own file defines its factory; tool_list.h names them all, once.
#define BONDSCAPE_TOOL(factory) std::unique_ptr<Tool> factory();
#include "engine/tools/tool_list.h"
#undef BONDSCAPE_TOOL

ToolRegistry makeToolRegistry() {
    ToolRegistry r;
// Each list entry becomes an add call, so a duplicate id shows up as logic_error while the
// registry is built.
#define BONDSCAPE_TOOL(factory) r.add(factory());
#include "engine/tools/tool_list.h"
#undef BONDSCAPE_TOOL
    return r;
}

} // namespace bondscape
