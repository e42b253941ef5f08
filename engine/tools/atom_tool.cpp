// The atom tool: a press retypes or relabels the atom under the pointer, else places a lone
// atom of the chosen element; the ghost shows where.
#include "engine/geometry/kekule.h"
#include "engine/tools/atom_ghost_cue.h"
#include "engine/tools/gesture.h"
#include "engine/tools/tool.h"

namespace bondscape {
namespace {

class AtomTool : public Tool {
public:
    std::string_view id() const override { return "atom"; }
    std::string cursor(const ToolHost& /*host*/) const override { return "crosshair"; }
    bool keepsAtomSet() const override { return true; }

    void dropCues(ToolHost& e) override { ghost_.drop(e); }
    void hover(ToolHost& e, const PointerEvent& ev) override { ghost_.follow(e, ev, std::nullopt); }

    std::unique_ptr<Gesture> press(ToolHost& e, const PointerEvent& ev) override {
        const ViewTransform v = e.view();
        const std::string element = e.editSettings().element;
        auto hit = atomUnder(e, ev.x, ev.y);
        auto tx = e.beginEdit();
        Mol& mol = e.mutableMol();
        int id = 0;
        if (hit) {
            Atom* a = mol.atom(*hit);
            id = a->id;
            if (a->el == element) {
                // The same element again toggles whether a carbon's label is written out.
                if (a->explicitLabel.value_or(false))
                    a->explicitLabel.reset();
                else
                    a->explicitLabel = true;
            } else {
                a->el = element;
                a->explicitLabel.reset();
                repairKekule(mol);
            }
        } else {
            const Point m = v.toModel(ev.x, ev.y);
            id = mol.nextAtomId();
            Atom a = newChainAtom(e.editSettings(), id, m.x, m.y);
            a.el = element;
            mol.atoms.push_back(std::move(a));
        }
        e.mutableSelection().atom = id;
        ghost_.drop(e);
        tx->commit();
        return nullptr;
    }

    void paint(Surface& s, const RenderContext& ctx, const ToolHost& e) const override {
        ghost_.paint(s, ctx, e.editSettings().element);
    }
    Json cues() const override { return ghost_.cues(); }

private:
    AtomGhostCue ghost_;
};

} // namespace

std::unique_ptr<Tool> makeAtomTool() {
    return std::make_unique<AtomTool>();
}

} // namespace bondscape
