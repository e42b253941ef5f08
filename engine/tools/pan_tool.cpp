// The pan tool: every press drags the sheet.
#include "engine/tools/pan_gesture.h"
#include "engine/tools/tool.h"
#include "engine/tools/tool_host.h"

namespace bondscape {
namespace {

class PanTool : public Tool {
public:
    std::string_view id() const override { return "pan"; }
    std::unique_ptr<Gesture> press(ToolHost& e, const PointerEvent& ev) override {
        return std::make_unique<PanGesture>(ev, e.view().cam);
    }
};

} // namespace

std::unique_ptr<Tool> makePanTool() {
    return std::make_unique<PanTool>();
}

} // namespace bondscape
