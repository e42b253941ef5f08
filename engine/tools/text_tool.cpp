// The text tool: a press on the selected text's grips sizes or turns it, a press on a text
// grabs it (select and move), and a press anywhere else opens a new text at the pointer.
#include "engine/tools/object_handles.h"
#include "engine/tools/tool.h"
#include "engine/tools/tool_host.h"

namespace bondscape {
namespace {

class TextTool : public Tool {
public:
    std::string_view id() const override { return "text"; }
    bool keepsTexts() const override { return true; }

    std::unique_ptr<Gesture> press(ToolHost& e, const PointerEvent& ev) override {
        Selection& sel = e.mutableSelection();
        sel.atom.reset();
        sel.bond.reset();
        sel.charge.reset();
        sel.radical.reset();
        if (auto g = pressSelectedObject(e, ev, taps_)) return g;
        if (auto g = pressTextBody(e, ev, taps_)) return g;
        e.beginTextEdit(std::nullopt, ev.x, ev.y);
        return nullptr;
    }

private:
    ObjectTaps taps_;
};

} // namespace

std::unique_ptr<Tool> makeTextTool() {
    return std::make_unique<TextTool>();
}

} // namespace bondscape
