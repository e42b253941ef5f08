// Engine operations of selection geometry: bond length of the selection, rotating, mirroring,
// aligning and distributing.
#include "engine/engine.h"
#include "engine/geometry/arrange.h"
#include "engine/render/text_box.h"

namespace bondscape {

TextExtent Engine::textExtent() const {
    const double zoom = cam_.zoom;
    return [zoom](const Text& t) {
        const TextBoxSize box = measureTextBox(t, zoom);
        const double unit = limits::kUnit * zoom;
        return Point{box.width / unit, box.height / unit};
    };
}

// Runs a change on a copy of the sheet and keeps it, as one step, only when it did something.
bool Engine::changeSheet(const std::function<bool(Mol&)>& change) {
    Mol next = mol_;
    if (!change(next)) return false;
    recordStep();
    mol_ = std::move(next);
    changed();
    return true;
}

bool Engine::setSelectionBondLength(double target) {
    return changeSheet([&](Mol& m) { return scaleSelToBondLen(m, sel_, target); });
}

Json Engine::getSelectionBondLength() const {
    auto len = selMedianBondLen(mol_, sel_);
    return len ? Json(*len) : Json(nullptr);
}

bool Engine::alignSelection(const std::string& edge, const std::string& ref) {
    const TextExtent size = textExtent();
    return changeSheet([&](Mol& m) { return bondscape::alignSelection(m, sel_, size, edge, ref); });
}

bool Engine::distributeSelection(const std::string& axis) {
    const TextExtent size = textExtent();
    return changeSheet([&](Mol& m) { return bondscape::distributeSelection(m, sel_, size, axis); });
}

int Engine::getSelItemCount() const {
    return selItemCount(mol_, sel_);
}

bool Engine::rotateAll(double degrees) {
    return changeSheet([&](Mol& m) { return rotateSelectionAtoms(m, sel_, degrees); });
}

bool Engine::flip(const std::string& axis) {
    return changeSheet([&](Mol& m) { return flipSelectionAtoms(m, sel_, axis); });
}

} // namespace bondscape
