// The charge tool: formal charges (plain or circled), lone pairs, radicals and partial
// charges on the atom under the pointer, and dragging a mark around its atom.
#include "engine/tools/drawing_picks.h"
#include "engine/tools/select_gestures.h"
#include "engine/tools/tool.h"
#include "engine/tools/tool_host.h"

#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

// The change the mode makes to the atom.
void applyChargeMode(Atom& a, const std::string& mode) {
    if (mode == "plus" || mode == "cplus") {
        a.q = std::min(7, a.q + 1);
    } else if (mode == "minus" || mode == "cminus") {
        a.q = std::max(-7, a.q - 1);
    } else if (mode == "lone") {
        cycleLonePairs(a);
    } else if (mode == "radical") {
        if (a.isRadical())
            a.rad.reset();
        else
            a.rad = true;
    } else if (mode == "dplus" || mode == "dminus") {
        const std::string want = mode == "dplus" ? "plus" : "minus";
        if (a.dc && *a.dc == want)
            a.dc.reset();
        else
            a.dc = std::optional<std::string>(want);
    }
    if (mode == "plus" || mode == "minus") a.qCircled.reset();
    if (mode == "cplus" || mode == "cminus") a.qCircled = true;
}

// The mark a drag after the change moves.
OrbitMark markAfter(const Atom& a, const std::string& mode) {
    if ((mode == "dplus" || mode == "dminus") && a.dc && a.dc->has_value()) return OrbitMark::Delta;
    if (mode == "radical" && a.isRadical()) return OrbitMark::Radical;
    if (mode == "lone" && a.lonePairs() > 0) return OrbitMark::LonePair;
    return OrbitMark::Charge;
}

class ChargeTool : public Tool {
public:
    std::string_view id() const override { return "charge"; }
    std::unique_ptr<Gesture> press(ToolHost& e, const PointerEvent& ev) override;
};

} // namespace

std::unique_ptr<Gesture> ChargeTool::press(ToolHost& e, const PointerEvent& ev) {
    const std::string mode = e.editSettings().chargeMode;
    const bool formal = mode == "plus" || mode == "minus" || mode == "cplus" || mode == "cminus";
    std::optional<int> atom = atomUnder(e, ev.x, ev.y);
    if (!(formal && atom)) {
        // Grabbing a mark moves it without changing the charge.
        std::optional<int> id;
        OrbitMark mark = OrbitMark::Charge;
        if ((id = e.chargeOrbitHit(ev.x, ev.y))) {
            mark = OrbitMark::Charge;
        } else if ((id = e.radicalOrbitHit(ev.x, ev.y))) {
            mark = OrbitMark::Radical;
        } else if (auto lp = e.lpOrbitHit(ev.x, ev.y)) {
            id = lp->atom;
            mark = OrbitMark::LonePair;
        } else if ((id = e.deltaOrbitHit(ev.x, ev.y))) {
            mark = OrbitMark::Delta;
        }
        if (id) return std::make_unique<OrbitGesture>(mark, *id, e.beginEdit());
    }
    if (!atom) return nullptr;
    auto tx = e.beginEdit();
    Atom* a = e.mutableMol().atom(*atom);
    applyChargeMode(*a, mode);
    const OrbitMark mark = markAfter(*a, mode);
    e.mutableSelection().atom = *atom;
    if (!e.editSettings().snapOn) {
        tx->commit(change::Labels | change::Selection);
        return nullptr;
    }
    // Shown at once; the release (after an optional drag of the new mark) records the step.
    e.changed(change::Labels | change::Selection);
    return std::make_unique<OrbitGesture>(mark, *atom, std::move(tx));
}

std::unique_ptr<Tool> makeChargeTool() {
    return std::make_unique<ChargeTool>();
}

} // namespace bondscape
