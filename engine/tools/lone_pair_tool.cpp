// The lone-pair tool: a press on an atom cycles its lone pairs 0 -> 1 -> 2 -> 0.
#include "engine/tools/drawing_picks.h"
#include "engine/tools/gesture.h"
#include "engine/tools/tool.h"
#include "engine/tools/tool_host.h"

namespace bondscape {
namespace {

class LonePairTool : public Tool {
public:
    std::string_view id() const override { return "lone"; }

    // A press off every atom does nothing. On an atom it cycles the pairs, makes that atom the
    // selection and commits one edit marked Labels and Selection; no gesture is returned, so a
    // drag does nothing more.
    std::unique_ptr<Gesture> press(ToolHost& e, const PointerEvent& ev) override {
        auto hit = atomUnder(e, ev.x, ev.y);
        if (!hit) return nullptr;
        auto tx = e.beginEdit();
        cycleLonePairs(*e.mutableMol().atom(*hit));
        e.mutableSelection().atom = *hit;
        tx->commit(change::Labels | change::Selection);
        return nullptr;
    }
};

} // namespace

std::unique_ptr<Tool> makeLonePairTool() {
    return std::make_unique<LonePairTool>();
}

} // namespace bondscape
