// Pointer, wheel and key events on the drawing surface: the common frame of every tool.
#include "engine/engine.h"
#include "engine/tools/hit_test.h"
#include "engine/tools/pan_gesture.h"

namespace bondscape {
namespace {

Json pointJson(const Point& p) {
    Json o = Json::object();
    o["x"] = p.x;
    o["y"] = p.y;
    return o;
}

} // namespace

void Engine::startGesture(std::unique_ptr<Gesture> g) {
    if (gesture_) gesture_->cancel(*this);
    gesture_ = std::move(g);
    updateCursor();
}

void Engine::pointerDown(const PointerEvent& ev) {
    if (ev.button == PointerButton::Secondary) return;
    if (ev.button == PointerButton::Middle || edit_.tool == "pan" || spaceHeld_) {
        startGesture(std::make_unique<PanGesture>(ev, cam_));
        return;
    }
    raise("molvane-click", pointJson(view().toModel(ev.x, ev.y)));
    updateCursor();
    render();
    emitState();
}

void Engine::pointerMove(const PointerEvent& ev) {
    if (gesture_) {
        gesture_->move(*this, ev);
        return;
    }
    if (spaceHeld_ && lastHover_) {
        const double scale = limits::kUnit * cam_.zoom;
        cam_.cx -= (ev.x - lastHover_->x) / scale;
        cam_.cy += (ev.y - lastHover_->y) / scale;
        render();
    }
    lastHover_ = Point{ev.x, ev.y};
    const ViewTransform v = view();
    Json detail = pointJson(v.toModel(ev.x, ev.y));
    detail["overAtom"] = hitAtom(mol_, v, Point{ev.x, ev.y}).has_value();
    raise("molvane-cursor", detail);
}

void Engine::pointerUp(const PointerEvent& ev) {
    if (!gesture_) return;
    auto g = std::move(gesture_);
    g->release(*this, ev);
    updateCursor();
}

void Engine::pointerCancel() {
    if (!gesture_) return;
    auto g = std::move(gesture_);
    g->cancel(*this);
    updateCursor();
}

void Engine::pointerLeave() {
    lastHover_.reset();
    raise("molvane-cursor", nullptr);
}

void Engine::doublePress(const PointerEvent& /*ev*/) {
    // Double presses act only on objects the select tool edits in place.
}

void Engine::wheel(const WheelEvent& ev) {
    auto cam = wheelZoom(view(), ev, nav_);
    if (!cam) return;
    cam_ = *cam;
    viewChanged();
}

void Engine::key(const KeyEvent& ev) {
    if (ev.inTextField) return;
    if (ev.key == " ") {
        spaceHeld_ = ev.down;
        updateCursor();
        return;
    }
    if (!ev.down) return;
    if (ev.key == "Escape" && edit_.tool != "select") setTool("select");
}

void Engine::updateCursor() {
    std::string c = "default";
    const std::string& t = edit_.tool;
    if (gesture_) c = gesture_->cursor();
    else if (pickMode_) c = "crosshair";
    else if (spaceHeld_) c = "grab";
    else if (t == "eraser")
        c = edit_.eraseMode == "brush" ? "none" : edit_.eraseMode == "lasso" ? "crosshair" : "cell";
    else if (t == "fill") c = "paint";
    else if (t == "draw" || t == "atom" || t == "frag" || t == "abbr" || t == "ring" ||
             t == "mol3d" || t == "arrow" || t == "rxn")
        c = "crosshair";
    host_.setCursor(c);
}

} // namespace bondscape
