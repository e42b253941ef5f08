// The template tool: the armed template follows the pointer as a ghost and a press stamps it
// there. Leaving the tool disarms the template.
#include "engine/render/tool_ghosts.h"
#include "engine/tools/gesture.h"
#include "engine/tools/tool.h"
#include "engine/tools/tool_host.h"

namespace bondscape {
namespace {

class TemplateTool : public Tool {
public:
    std::string_view id() const override { return "template"; }

    void deactivate(ToolHost& e, const Tool* next) override {
        e.disarmTemplate();
        Tool::deactivate(e, next);
    }
    void dropCues(ToolHost& e) override {
        if (!ghost_) return;
        ghost_.reset();
        e.render();
    }

    void hover(ToolHost& e, const PointerEvent& ev) override {
        if (!e.armedTemplate()) {
            dropCues(e);
            return;
        }
        ghost_ = e.view().toModel(ev.x, ev.y);
        e.render();
    }

    std::unique_ptr<Gesture> press(ToolHost& e, const PointerEvent& ev) override {
        if (const auto& armed = e.armedTemplate()) {
            const Json data = *armed; // stamping switches tools, which disarms it
            e.stampTemplate(data, ev.x, ev.y);
        }
        return nullptr;
    }

    void paint(Surface& s, const RenderContext& ctx, const ToolHost& e) const override {
        if (ghost_ && e.armedTemplate())
            drawTemplateGhost(s, ctx, *e.armedTemplate(), *ghost_, e.fragments());
    }
    Json cues() const override {
        Json o = Json::object();
        if (ghost_) o["templateGhost"] = Json::object({{"x", ghost_->x}, {"y", ghost_->y}});
        return o;
    }

private:
    std::optional<Point> ghost_;
};

} // namespace

std::unique_ptr<Tool> makeTemplateTool() {
    return std::make_unique<TemplateTool>();
}

} // namespace bondscape
