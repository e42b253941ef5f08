// Tools of the rail whose pointer work is not built yet: they can be chosen, carry their
// settings and cursor, and keep or drop the selection as the finished tools will, but a press
// does nothing. Each moves to a file of its own, with its gestures, when it is built.
#include "engine/model/clipboard_record.h"
#include "engine/model/settings.h"
#include "engine/tools/tool.h"
#include "engine/tools/tool_host.h"

namespace bondscape {
namespace {

class PendingTool : public Tool {
public:
    PendingTool(std::string_view id, std::string cursor) : id_(id), cursor_(std::move(cursor)) {}
    std::string_view id() const override { return id_; }
    std::string cursor(const ToolHost& /*host*/) const override { return cursor_; }

private:
    std::string_view id_;
    std::string cursor_;
};

// The 3D tool works on whole molecules: coming from the ring tool with the new ring's atom
// active, it takes that ring's molecule; leaving for the select tool with one atom active, it
// drops the set again.
class ThreeDTool : public PendingTool {
public:
    ThreeDTool() : PendingTool("mol3d", "crosshair") {}
    bool keepsAtomSet() const override { return true; }
    void activate(ToolHost& host, const Tool* previous) override {
        Selection& sel = host.mutableSelection();
        if (previous && previous->id() == "ring" && sel.atom && sel.atoms.empty()) {
            auto molecule = moleculeOf(host.mol(), *sel.atom);
            if (molecule.size() > 1) sel.atoms.insert(molecule.begin(), molecule.end());
        }
    }
    void deactivate(ToolHost& host, const Tool* next) override {
        Selection& sel = host.mutableSelection();
        if (next && next->id() == "select" && sel.atom) sel.atoms.clear();
        PendingTool::deactivate(host, next);
    }
};

} // namespace

std::unique_ptr<Tool> make3DTool() {
    return std::make_unique<ThreeDTool>();
}

} // namespace bondscape
