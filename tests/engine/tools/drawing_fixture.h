#pragma once
// An engine with a drawing tool under test, driven through the drawing tools' entry points
// the way the pointer frame drives them: press, moves, release, and hover between gestures.
#include "engine/tools/drawing_tools.h"
#include "engine/tools/gesture.h"
#include "support/engine_fixture.h"

#include <cmath>
#include <memory>

namespace bondscape::test {

class DrawingTest : public EngineTest {
protected:
    std::unique_ptr<Gesture> held;

    static PointerEvent at(double x, double y, bool ctrl = false) {
        PointerEvent ev;
        ev.x = x;
        ev.y = y;
        ev.ctrl = ctrl;
        return ev;
    }
    void down(double x, double y, bool ctrl = false) {
        held = pressDrawingTool(engine, at(x, y, ctrl));
    }
    // A move with a gesture held, else a hover.
    void move(double x, double y, bool ctrl = false) {
        if (held)
            held->move(engine, at(x, y, ctrl));
        else
            hoverDrawingTool(engine, at(x, y, ctrl));
    }
    void up(double x, double y, bool ctrl = false) {
        if (!held) return;
        auto g = std::move(held);
        g->release(engine, at(x, y, ctrl));
    }
    void click(double x, double y, bool ctrl = false) {
        down(x, y, ctrl);
        up(x, y, ctrl);
    }
    Point screen(Point m) const { return engine.view().toScreen(m); }
    Point screen(double x, double y) const { return engine.view().toScreen(x, y); }
    Point model(double px, double py) const { return engine.view().toModel(px, py); }
    const Atom* atomNear(Point m, double tol = 1e-6) const {
        for (const Atom& a : engine.mol().atoms)
            if (std::hypot(a.x - m.x, a.y - m.y) < tol) return &a;
        return nullptr;
    }
    int redoCount() const { return engine.getHistoryState()["redoCount"].get<int>(); }
};

} // namespace bondscape::test
