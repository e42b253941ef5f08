// Engine operations of selection geometry: bond length of the selection, rotating, mirroring,
// aligning and distributing.
#include "engine/facade/edit_transaction.h"
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"
#include "engine/geometry/arrange.h"
#include "engine/render/text_box.h"

namespace bondscape {

// Returns a function that sizes a text box in sheet units: the box is measured at the current
// zoom, then divided by kUnit times that zoom. If kUnit × zoom is 20, a box 200 wide gives a width
// of 10.
TextExtent Engine::textExtent() const {
    const double zoom = cam_.zoom;
    // The zoom is captured by value, so the returned function keeps the zoom of the moment it was
    // made, even if the camera later changes.
    return [zoom](const Text& t) {
        const TextBoxSize box = measureTextBox(t, zoom);
        const double unit = limits::kUnit * zoom;
        return Point{box.width / unit, box.height / unit};
    };
}

// Runs a change on a copy of the sheet and keeps it, as one step, only when it did something.
bool Engine::changeSheet(const std::function<bool(Mol&)>& change) {
    // The change runs on a copy, so a change that returns false leaves mol_ untouched and opens no
    // transaction. The transaction begins only once there is a result to store.
    Mol next = mol_;
    if (!change(next)) return false;
    EditTransaction tx(*this);
    mol_ = std::move(next);
    tx.commit();
    return true;
}

bool Engine::setSelectionBondLength(double target) {
    return changeSheet([&](Mol& m) { return scaleSelToBondLen(m, sel_, target); });
}

// Gives JSON null when selMedianBondLen has no value for the selection.
Json Engine::getSelectionBondLength() const {
    auto len = selMedianBondLen(mol_, sel_);
    return len ? Json(*len) : Json(nullptr);
}

bool Engine::alignSelection(const std::string& edge, const std::string& ref) {
    // Text sizes are taken once, at the current zoom, before the change runs.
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

// Like the other changes in this file, it goes through changeSheet, so a rotation that reports no
// change adds no step.
bool Engine::rotateAll(double degrees) {
    return changeSheet([&](Mol& m) { return rotateSelectionAtoms(m, sel_, degrees); });
}

bool Engine::flip(const std::string& axis) {
    return changeSheet([&](Mol& m) { return flipSelectionAtoms(m, sel_, axis); });
}

// The five operations that change the sheet are registered through edit, and the two readers
// through add.
void registerSelectionGeometryOperations(OperationRegistry& r) {
    r.edit("setSelectionBondLength", {numberArg("length")},
           [](Engine& e, const Args& a) { return e.setSelectionBondLength(a.number(0)); });
    r.add("getSelectionBondLength", {},
          [](Engine& e, const Args&) { return e.getSelectionBondLength(); });
    // The ref argument defaults to an empty text when it is not given.
    r.edit("alignSelection", {textArg("edge"), textArg("ref", "")},
           [](Engine& e, const Args& a) { return e.alignSelection(a.text(0), a.text(1)); });
    r.edit("distributeSelection", {textArg("axis")},
           [](Engine& e, const Args& a) { return e.distributeSelection(a.text(0)); });
    r.add("getSelItemCount", {}, [](Engine& e, const Args&) { return e.getSelItemCount(); });
    r.edit("rotateAll", {numberArg("degrees")},
           [](Engine& e, const Args& a) { return e.rotateAll(a.number(0)); });
    r.edit("flip", {textArg("axis")}, [](Engine& e, const Args& a) { return e.flip(a.text(0)); });
}

} // namespace bondscape
