// The fragment and abbreviation tools: a press puts the armed label down (on the atom under the
// pointer, or as a new group); the ghost shows the label where it would go.
#include "engine/tools/atom_ghost_cue.h"
#include "engine/tools/gesture.h"
#include "engine/tools/tool.h"

namespace bondscape {
namespace {

class LabelTool : public Tool {
public:
    explicit LabelTool(std::string_view id) : id_(id) {}
    std::string_view id() const override { return id_; }
    std::string cursor(const ToolHost& /*host*/) const override { return "crosshair"; }
    bool keepsAtomSet() const override { return true; }
    bool usesFragmentLabel() const override { return true; }

    void dropCues(ToolHost& e) override { ghost_.drop(e); }

    void hover(ToolHost& e, const PointerEvent& ev) override {
        if (auto label = e.armedFragmentLabel())
            ghost_.follow(e, ev, std::move(label));
        else
            ghost_.drop(e);
    }

    std::unique_ptr<Gesture> press(ToolHost& e, const PointerEvent& ev) override {
        if (e.placeFragmentAt(ev.x, ev.y)) ghost_.drop(e);
        return nullptr;
    }

    void paint(Surface& s, const RenderContext& ctx, const ToolHost& e) const override {
        ghost_.paint(s, ctx, e.editSettings().element);
    }
    Json cues() const override { return ghost_.cues(); }

private:
    std::string_view id_;
    AtomGhostCue ghost_;
};

} // namespace

std::unique_ptr<Tool> makeFragmentTool() {
    return std::make_unique<LabelTool>("frag");
}

std::unique_ptr<Tool> makeAbbreviationTool() {
    return std::make_unique<LabelTool>("abbr");
}

} // namespace bondscape
