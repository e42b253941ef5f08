// Pointer, wheel and key events on the drawing surface: the common frame every tool shares.
// The frame handles panning, pick mode and a waiting placeholder, the hover notifications and
// the one-state-record-per-event rule; the active tool and its gestures do the rest.
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"
#include "engine/geometry/spatial_index.h"
#include "engine/tools/pan_gesture.h"
#include "engine/tools/selection_view.h"

#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

constexpr double kPasteBlockMs = 500;

} // namespace

std::optional<int> Engine::atomAtScreen(double px, double py) const {
    return pickIndex().nearestAtom(Point{px, py}, 14);
}

std::optional<int> Engine::bondAtScreen(double px, double py, double radius) const {
    return pickIndex().nearestBond(Point{px, py}, radius);
}

std::vector<int> Engine::bondsNearScreen(double px, double py, double radius) const {
    return pickIndex().bondsNear(Point{px, py}, radius);
}

bool Engine::primarySelectionPasteBlocked() const {
    return primarySelectionFlag_ || now() < pasteBlockedUntil_;
}

void Engine::startGesture(std::unique_ptr<Gesture> g, PointerButton button) {
    cancelGesture();
    gesture_ = std::move(g);
    ++gestureSerial_;
    gestureButton_ = button;
    updateCursor();
}

void Engine::cancelGesture() {
    if (!gesture_) return;
    ToolCallScope scope(*this);
    auto g = std::move(gesture_);
    g->cancel(toolHost());
}

void Engine::resetPointerTransient() {
    const bool shown = !hoveredMolecule_.empty();
    hoveredAtom_.reset();
    hoveredMolecule_.clear();
    if (tool_) tool_->dropCues(toolHost());
    if (shown) render();
}

void Engine::pointerDown(const PointerEvent& ev) {
    if (ev.button == PointerButton::Secondary) return;
    ToolCallScope scope(*this);
    if (ev.button == PointerButton::Middle) {
        primarySelectionFlag_ = true;
        if (gesture_) return; // never cancels a drag in progress
        startGesture(std::make_unique<PanGesture>(ev, cam_), PointerButton::Middle);
        return;
    }
    if (spaceHeld_) {
        startGesture(std::make_unique<PanGesture>(ev, cam_));
        return;
    }
    cancelGesture();
    // The overlay's live text is committed before the press does anything else.
    if (textEdit_ && textCommitHook_) textCommitHook_();
    const Point s{ev.x, ev.y};
    raise("molvane-click", pointJson(view().toModel(ev.x, ev.y)));
    const std::uint64_t emitted = emitted_;

    if (placeholderAssignId_) {
        // The clicked atom is the source; a miss keeps the assignment waiting.
        const int target = *placeholderAssignId_;
        if (auto atom = atomAtScreen(s.x, s.y); atom && *atom != target) {
            std::vector<int> set(sel_.atoms.begin(), sel_.atoms.end());
            assignPlaceholderFromSource(target, *atom, set);
        }
    } else if (pickMode_) {
        const std::vector<int> ids = moleculeAt(toolHost(), s);
        if (!ids.empty()) {
            sel_.clear();
            rotateMemory_.reset();
            sel_.atoms.insert(ids.begin(), ids.end());
            pickMode_ = false;
            hoveredMolecule_.clear();
        }
    } else if (auto g = tool_->press(toolHost(), ev)) {
        startGesture(std::move(g), ev.button);
    }
    updateCursor();
    // One state record per event: a press that changed the sheet has emitted already.
    if (emitted_ == emitted) viewChanged();
}

void Engine::pointerMove(const PointerEvent& ev) {
    ToolCallScope scope(*this);
    if (gesture_) {
        gesture_->move(toolHost(), ev);
        return;
    }
    const Point s{ev.x, ev.y};
    if (spaceHeld_ && lastHover_) {
        const double scale = limits::kUnit * cam_.zoom;
        cam_.cx -= (ev.x - lastHover_->x) / scale;
        cam_.cy += (ev.y - lastHover_->y) / scale;
        render();
    }
    lastHover_ = s;

    if (pickMode_ || placeholderAssignId_) {
        std::vector<int> ids = moleculeAt(toolHost(), s);
        if (placeholderAssignId_ &&
            std::find(ids.begin(), ids.end(), *placeholderAssignId_) != ids.end())
            ids.clear();
        if (ids != hoveredMolecule_) {
            hoveredMolecule_ = std::move(ids);
            render();
        }
        updateCursor();
        return;
    }

    const std::optional<int> atom = atomAtScreen(s.x, s.y);
    Json detail = pointJson(view().toModel(ev.x, ev.y));
    detail["overAtom"] = atom.has_value();
    raise("molvane-cursor", detail);
    // Leaving every atom forgets the directed angle new bonds were drawn at.
    if (hoveredAtom_ && !atom) dirMemory_.clear();
    hoveredAtom_ = atom;
    tool_->hover(toolHost(), ev);
    updateCursor();
}

void Engine::pointerUp(const PointerEvent& ev) {
    if (ev.button == PointerButton::Middle && primarySelectionFlag_) {
        primarySelectionFlag_ = false;
        pasteBlockedUntil_ = now() + kPasteBlockMs;
    }
    // Only the button that holds the gesture ends it: a middle click during a left drag pans
    // nothing and ends nothing.
    if (!gesture_ || ev.button != gestureButton_) return;
    ToolCallScope scope(*this);
    const std::uint64_t emitted = emitted_;
    auto g = std::move(gesture_);
    g->release(toolHost(), ev);
    // One state record per event, so that a click's selection is described once it ends.
    if (emitted_ == emitted) viewChanged();
    updateCursor();
}

void Engine::pointerCancel() {
    if (primarySelectionFlag_) {
        primarySelectionFlag_ = false;
        pasteBlockedUntil_ = now() + kPasteBlockMs;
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
    if (ev.button != PointerButton::Primary) return;
    cancelGesture();
    ToolCallScope scope(*this);
    const std::uint64_t emitted = emitted_;
    if (tool_->doublePress(toolHost(), ev) && emitted_ == emitted) viewChanged();
}

void Engine::wheel(const WheelEvent& ev) {
    auto cam = wheelZoom(view(), ev, nav_);
    if (!cam) return;
    cam_ = *cam;
    changed(change::View);
}

void Engine::key(const KeyEvent& ev) {
    if (ev.inTextField) return;
    if (ev.key == " ") {
        spaceHeld_ = ev.down;
        updateCursor();
        return;
    }
    if (!ev.down) return;
    if (ev.key == "Escape") {
        if (gesture_) {
            cancelGesture();
            updateCursor();
            return;
        }
        tool_->dropCues(toolHost());
        if (tool_->id() != kDefaultTool)
            setTool(std::string(kDefaultTool));
        else
            deselect();
        return;
    }
    if ((ev.key == "Delete" || ev.key == "Backspace") && !gesture_ && hasSelection())
        deleteSelected();
}

void Engine::updateCursor() {
    std::string c;
    if (gesture_)
        c = gesture_->cursor();
    else if (pickMode_)
        c = hoveredMolecule_.empty() ? "crosshair" : "pointer";
    else if (spaceHeld_)
        c = "grab";
    else
        c = tool_->cursor(toolHost());
    host_.setCursor(c);
}

void registerInputOperations(OperationRegistry& r) {
    r.add("getToolCues", {}, [](Engine& e, const Args&) { return e.getToolCues(); });
    r.add("atomAtScreen", {numberArg("px"), numberArg("py")},
          [](Engine& e, const Args& a) { return e.atomAtScreen(a.number(0), a.number(1)); });
    r.add("bondAtScreen", {numberArg("px"), numberArg("py"), numberArg("radius", 13)},
          [](Engine& e, const Args& a) {
              return e.bondAtScreen(a.number(0), a.number(1), a.number(2));
          });
}

} // namespace bondscape
