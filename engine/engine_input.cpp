// Pointer, wheel and key events on the drawing surface: the common frame of every tool.
#include "engine/engine.h"
#include "engine/engine_operations.h"
#include "engine/geometry/selection_geometry.h"
#include "engine/tools/drawing_tools.h"
#include "engine/tools/hit_test.h"
#include "engine/tools/pan_gesture.h"
#include "engine/tools/pointer_state.h"
#include "engine/tools/select_tool.h"
#include "engine/tools/spatial_index.h"

#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

Json pointJson(const Point& p) {
    Json o = Json::object();
    o["x"] = p.x;
    o["y"] = p.y;
    return o;
}

// Tools whose presses the drawing tools handle.
bool isDrawingTool(const std::string& t) {
    // Presses with any tool outside this list never reach pressDrawingTool; the select tool has
    // its own branch in pointerDown.
    return t == "draw" || t == "atom" || t == "ring" || t == "frag" || t == "abbr" ||
           t == "template" || t == "charge" || t == "lone";
}

// After a middle press ends, primary-selection paste stays blocked for this many milliseconds.
constexpr double kPasteBlockMs = 500;

} // namespace

PointerState& Engine::pointerState() const {
    // Built on first use, so every caller shares one PointerState, const methods included.
    if (!pointer_) pointer_ = std::make_unique<PointerState>();
    return *pointer_;
}

std::optional<int> Engine::atomAtScreen(double px, double py) const {
    // Atoms are picked within a radius of 14 around the screen point.
    return pickIndex(*this).nearestAtom(Point{px, py}, 14);
}

std::optional<int> Engine::bondAtScreen(double px, double py, double radius) const {
    return pickIndex(*this).nearestBond(Point{px, py}, radius);
}

std::vector<int> Engine::bondsNearScreen(double px, double py, double radius) const {
    return pickIndex(*this).bondsNear(Point{px, py}, radius);
}

bool Engine::primarySelectionPasteBlocked() const {
    const PointerState& ps = pointerState();
    // Paste is blocked while the middle button is down, and afterwards until pasteBlockedUntil has
    // passed.
    return ps.primarySelectionFlag || now() < ps.pasteBlockedUntil;
}

void Engine::startGesture(std::unique_ptr<Gesture> g, PointerButton button) {
    // Any earlier gesture is cancelled first, so at most one gesture runs at a time.
    cancelGesture();
    gesture_ = std::move(g);
    gestureButton_ = button;
    updateCursor();
}

void Engine::cancelGesture() {
    if (!gesture_) return;
    ToolCallScope scope(*this);
    // gesture_ is emptied before cancel runs, so any call back into the engine from cancel sees no
    // active gesture.
    auto g = std::move(gesture_);
    g->cancel(*this);
}

void Engine::resetPointerTransient() {
    PointerState& ps = pointerState();
    // Notes whether a lasso, a molecule hover or a handle hover was on screen, so that a redraw is
    // requested only in that case.
    const bool shown = ps.lasso || !ps.hoveredMolecule.empty() || ps.overRotateHandle;
    ps.hoveredAtom.reset();
    ps.hoveredMolecule.clear();
    ps.overRotateHandle = ps.overSelection = ps.overRingDouble = false;
    ps.lasso.reset();
    ps.rotation.reset();
    clearDrawingToolHover(*this);
    if (shown) render();
}

void Engine::pointerDown(const PointerEvent& ev) {
    // Secondary presses are ignored entirely.
    if (ev.button == PointerButton::Secondary) return;
    ToolCallScope scope(*this);
    PointerState& ps = pointerState();
    if (ev.button == PointerButton::Middle) {
        ps.primarySelectionFlag = true;
        if (gesture_) return; // never cancels a drag in progress
        startGesture(std::make_unique<PanGesture>(ev, cam_), PointerButton::Middle);
        return;
    }
    // The pan tool or a held space bar turns the press into a pan, whatever tool is active.
    if (edit_.tool == "pan" || spaceHeld_) {
        startGesture(std::make_unique<PanGesture>(ev, cam_));
        return;
    }
    cancelGesture();
    const Point s{ev.x, ev.y};
    raise("molvane-click", pointJson(view().toModel(ev.x, ev.y)));
    const std::uint64_t emitted = emitted_;

    if (placeholderAssignId_) {
        // The clicked atom is the source; a miss keeps the assignment waiting.
        const int target = *placeholderAssignId_;
        // Clicking the target atom itself counts as a miss; the current multi-selection is passed
        // along with the source atom.
        if (auto atom = atomAtScreen(s.x, s.y); atom && *atom != target) {
            std::vector<int> set(sel_.atoms.begin(), sel_.atoms.end());
            assignPlaceholderFromSource(target, *atom, set);
        }
    } else if (pickMode_) {
        // In pick mode, a click on a molecule selects all of its atoms and leaves pick mode; a
        // click on empty space stays in pick mode.
        const std::vector<int> ids = moleculeAt(*this, s);
        if (!ids.empty()) {
            sel_.clear();
            ps.rotateMemory.reset();
            sel_.atoms.insert(ids.begin(), ids.end());
            pickMode_ = false;
            ps.hoveredMolecule.clear();
        }
    } else if (edit_.tool == "select") {
        // The gesture was already cancelled above and the cursor is updated below, so the select
        // tool's gesture is stored directly.
        gesture_ = pressSelectTool(*this, ev);
        gestureButton_ = ev.button;
    } else if (isDrawingTool(edit_.tool)) {
        // A gesture is started only if the drawing tool returns one.
        if (auto g = pressDrawingTool(*this, ev)) startGesture(std::move(g));
    }
    dropStaleRotateMemory(*this);
    updateCursor();
    // One state record per event: a press that changed the sheet has emitted already.
    if (emitted_ == emitted) viewChanged();
}

void Engine::pointerMove(const PointerEvent& ev) {
    ToolCallScope scope(*this);
    // During a gesture every move goes to it, and hover and cursor updates are skipped.
    if (gesture_) {
        gesture_->move(*this, ev);
        return;
    }
    PointerState& ps = pointerState();
    const Point s{ev.x, ev.y};
    // Space-drag panning without a gesture moves the camera by the pointer delta divided by kUnit
    // times zoom. y is added because screen and model y point in opposite directions. At a scale
    // of 40, a 20 px move to the right shifts cx by -0.5.
    if (spaceHeld_ && lastHover_) {
        const double scale = limits::kUnit * cam_.zoom;
        cam_.cx -= (ev.x - lastHover_->x) / scale;
        cam_.cy += (ev.y - lastHover_->y) / scale;
        render();
    }
    lastHover_ = s;

    // While picking a molecule or assigning a placeholder, hover only tracks the molecule under
    // the pointer; the molecule that holds the placeholder is not highlighted.
    if (pickMode_ || placeholderAssignId_) {
        std::vector<int> ids = moleculeAt(*this, s);
        if (placeholderAssignId_ &&
            std::find(ids.begin(), ids.end(), *placeholderAssignId_) != ids.end())
            ids.clear();
        // Redraws only when the hovered molecule changes.
        if (ids != ps.hoveredMolecule) {
            ps.hoveredMolecule = std::move(ids);
            render();
        }
        updateCursor();
        return;
    }

    const ViewTransform v = view();
    const std::optional<int> atom = atomAtScreen(s.x, s.y);
    Json detail = pointJson(v.toModel(ev.x, ev.y));
    detail["overAtom"] = atom.has_value();
    raise("molvane-cursor", detail);
    // Leaving every atom forgets the bond tool's directed angle.
    if (ps.hoveredAtom && !atom) dirMemory_.clear();
    ps.hoveredAtom = atom;

    const std::string& tool = edit_.tool;
    const bool wasOverHandle = ps.overRotateHandle;
    ps.overRotateHandle = false;
    if ((tool == "select" || tool == "mol3d") && !sel_.atoms.empty()) {
        const SelectionView& sv = selectionView(*this);
        // The handle counts as hovered when the pointer lies within kHandleGrab of it in screen
        // space.
        ps.overRotateHandle =
            sv.handle && std::hypot(sv.handle->x - s.x, sv.handle->y - s.y) <= kHandleGrab;
    }
    ps.overSelection = tool == "select" && pointInSelection(*this, s);
    ps.overRingDouble = false;
    // A double bond in a ring gets the grab cursor unless a mechanism arrow lies under the
    // pointer; the index is checked against cycle's length before it is read.
    if (tool == "select" && !atom) {
        if (auto b = bondAtScreen(s.x, s.y)) {
            const Bond& bond = mol_.bonds[static_cast<std::size_t>(*b)];
            const auto& cycle = ringContext().cycleBonds;
            const std::optional<int> arrow = hitArrow(mol_, v, s);
            const bool mechanism =
                arrow && isMechanismArrowType(mol_.arrows[static_cast<std::size_t>(*arrow)].type);
            ps.overRingDouble = bond.order == 2 && static_cast<std::size_t>(*b) < cycle.size() &&
                                cycle[static_cast<std::size_t>(*b)] && !mechanism;
        }
    }
    // Redraws when the pointer enters or leaves the handle, so that its highlight follows.
    if (ps.overRotateHandle || wasOverHandle) render();

    if (isDrawingTool(tool))
        hoverDrawingTool(*this, ev);
    else
        clearDrawingToolHover(*this);
    updateCursor();
}

void Engine::pointerUp(const PointerEvent& ev) {
    PointerState& ps = pointerState();
    // Releasing a middle press starts the paste-block window.
    if (ev.button == PointerButton::Middle && ps.primarySelectionFlag) {
        ps.primarySelectionFlag = false;
        ps.pasteBlockedUntil = now() + kPasteBlockMs;
    }
    // Only the button that holds the gesture ends it: a middle click during a left drag pans
    // nothing and ends nothing.
    if (!gesture_ || ev.button != gestureButton_) return;
    ToolCallScope scope(*this);
    const std::uint64_t emitted = emitted_;
    // The gesture is taken out before release, so any new gesture that release starts is kept
    // rather than cleared afterwards.
    auto g = std::move(gesture_);
    g->release(*this, ev);
    // One state record per event, so that a click's selection is described once it ends.
    if (emitted_ == emitted) viewChanged();
    dropStaleRotateMemory(*this);
    updateCursor();
}

void Engine::pointerCancel() {
    PointerState& ps = pointerState();
    // A cancelled middle press blocks paste just as a release does.
    if (ps.primarySelectionFlag) {
        ps.primarySelectionFlag = false;
        ps.pasteBlockedUntil = now() + kPasteBlockMs;
    }
    cancelGesture();
    updateCursor();
}

void Engine::pointerLeave() {
    lastHover_.reset();
    raise("molvane-cursor", nullptr);
    if (gesture_) return; // the pointer is captured: the drag goes on outside
    resetPointerTransient();
    updateCursor();
}

void Engine::doublePress(const PointerEvent& ev) {
    // Only a primary double press with the select tool does anything.
    if (edit_.tool != "select" || ev.button != PointerButton::Primary) return;
    cancelGesture();
    ToolCallScope scope(*this);
    if (auto atom = atomAtScreen(ev.x, ev.y)) {
        // A double press on an atom never falls through to the bonds, even when it starts no label
        // edit.
        if (isFragmentAtom(*atom) && !isPlaceholderAtom(*atom)) beginAtomLabelEdit(*atom);
        return;
    }
    auto b = bondAtScreen(ev.x, ev.y);
    if (!b) return;
    const Bond& bond = mol_.bonds[static_cast<std::size_t>(*b)];
    // Only double bonds react: the bond is selected on its own and its pi side flipped. If nothing
    // flips, the selection change is still published.
    if (bond.order != 2) return;
    sel_.clear();
    sel_.bond = BondRef{bond.a, bond.b};
    if (!flipSelectedPiSide()) viewChanged();
}

void Engine::wheel(const WheelEvent& ev) {
    auto cam = wheelZoom(view(), ev, nav_);
    // When wheelZoom gives no camera, nothing changes and nothing is emitted.
    if (!cam) return;
    cam_ = *cam;
    viewChanged();
}

void Engine::key(const KeyEvent& ev) {
    if (ev.inTextField) return;
    // The space bar is tracked on both press and release to drive panning; every other key acts on
    // press only.
    if (ev.key == " ") {
        spaceHeld_ = ev.down;
        updateCursor();
        return;
    }
    if (!ev.down) return;
    if (ev.key == "Escape") {
        // Escape first cancels a running gesture; otherwise it leaves any tool other than select,
        // and only with select already active does it clear the selection.
        if (gesture_) {
            cancelGesture();
            updateCursor();
            return;
        }
        clearDrawingToolHover(*this);
        if (edit_.tool != "select")
            setTool("select");
        else
            deselect();
        return;
    }
    // Deletion is held back while a gesture runs.
    if ((ev.key == "Delete" || ev.key == "Backspace") && !gesture_ && hasSelection())
        deleteSelected();
}

void Engine::updateCursor() {
    const PointerState& ps = pointerState();
    std::string c = "default";
    const std::string& t = edit_.tool;
    // Cursor priority runs from top to bottom: gesture, pick mode, space, rotate handle, then the
    // tool's own cursor.
    if (gesture_)
        c = gesture_->cursor();
    else if (pickMode_)
        c = ps.hoveredMolecule.empty() ? "crosshair" : "pointer";
    else if (spaceHeld_)
        c = "grab";
    else if (ps.overRotateHandle)
        c = "pointer";
    else if (t == "select" && (ps.overRingDouble || ps.overSelection || ps.hoveredAtom))
        c = "grab";
    else if (t == "eraser")
        c = edit_.eraseMode == "brush" ? "none" : edit_.eraseMode == "lasso" ? "crosshair" : "cell";
    else if (t == "fill")
        c = "paint";
    else if (t == "draw" || t == "atom" || t == "frag" || t == "abbr" || t == "ring" ||
             t == "mol3d" || t == "arrow" || t == "rxn")
        c = "crosshair";
    host_.setCursor(c);
}

void registerInputOperations(OperationRegistry& r) {
    r.add("atomAtScreen", {numberArg("px"), numberArg("py")},
          [](Engine& e, const Args& a) { return e.atomAtScreen(a.number(0), a.number(1)); });
    // Through the registry, bondAtScreen uses a default radius of 13.
    r.add("bondAtScreen", {numberArg("px"), numberArg("py"), numberArg("radius", 13)},
          [](Engine& e, const Args& a) {
              return e.bondAtScreen(a.number(0), a.number(1), a.number(2));
          });
}

} // namespace bondscape
