// Screen frames made from kept pictures look exactly like the sheet drawn afresh: during a drag
// (the still molecules, the carried ones moved as a picture, the bent ones drawn each frame, the
// selection highlight carried along) and after it.
#include "engine/render/painter_surface.h"
#include "support/engine_fixture.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

QImage paint(Engine& e) {
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    PainterSurface surface(painter, 400, 300);
    e.paint(surface);
    return image;
}

// Pixels whose colour differs by more than rounding.
int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            n += d > 6 ? 1 : 0;
        }
    return n;
}

PointerEvent at(Point p) {
    PointerEvent ev;
    ev.x = p.x;
    ev.y = p.y;
    return ev;
}

class FrameLayersTest : public test::EngineTest {
protected:
    void SetUp() override {
        host.setSize(400, 300);
        engine.resize();
        engine.setSnap(false);
        engine.setWeld(false);
        // A phenol the drag carries whole, a chain it bends (two of its atoms selected) and a
        // chloride it leaves alone.
        load(R"({"atoms":[
            {"id":0,"el":"C","x":-2.5,"y":2.2},{"id":1,"el":"C","x":-1.634,"y":1.7},{"id":2,"el":"C","x":-1.634,"y":0.7},
            {"id":3,"el":"C","x":-2.5,"y":0.2},{"id":4,"el":"C","x":-3.366,"y":0.7},{"id":5,"el":"C","x":-3.366,"y":1.7},
            {"id":6,"el":"O","x":-2.5,"y":3.0},
            {"id":10,"el":"C","x":0.5,"y":-1.5},{"id":11,"el":"C","x":1.366,"y":-1.0},{"id":12,"el":"C","x":2.232,"y":-1.5},
            {"id":13,"el":"N","x":3.1,"y":-1.0},
            {"id":20,"el":"C","x":-2.5,"y":-1.8},{"id":21,"el":"C","x":-1.6,"y":-1.3},{"id":22,"el":"Cl","x":-0.7,"y":-1.8}],
            "bonds":[{"a":0,"b":1,"order":2},{"a":1,"b":2},{"a":2,"b":3,"order":2},{"a":3,"b":4},
            {"a":4,"b":5,"order":2},{"a":5,"b":0},{"a":0,"b":6},
            {"a":10,"b":11},{"a":11,"b":12,"order":2},{"a":12,"b":13},
            {"a":20,"b":21},{"a":21,"b":22}]})");
        engine.mutableSelection().atoms = {0, 1, 2, 3, 4, 5, 6, 12, 13};
    }

    // The same sheet, camera and selection in an engine that never dragged.
    QImage drawnAfresh() {
        HeadlessHost freshHost(400, 300);
        Engine fresh(freshHost);
        fresh.resize();
        EXPECT_TRUE(fresh.importDoc(engine.exportDoc()));
        fresh.setCamera(engine.camera());
        fresh.mutableSelection().atoms = engine.selection().atoms;
        return paint(fresh);
    }
};

TEST_F(FrameLayersTest, ADragLooksLikeTheMovedSheetDrawnAfresh) {
    const Atom* grabbed = engine.mol().atom(1);
    ASSERT_NE(grabbed, nullptr);
    const double startX = grabbed->x;
    const Point press = engine.view().toScreen(grabbed->x, grabbed->y);
    engine.pointerDown(at(press));
    paint(engine); // the pictures are made here, before anything moved
    const Point steps[] = {{12, 8}, {-31, 17}, {40, -9}};
    for (const Point& d : steps) {
        engine.pointerMove(at({press.x + d.x, press.y + d.y}));
        const Atom* moved = engine.mol().atom(1);
        ASSERT_NE(moved, nullptr);
        ASSERT_NE(moved->x, startX) << "the drag moves the selection";
        EXPECT_EQ(differingPixels(paint(engine), drawnAfresh()), 0) << d.x << ", " << d.y;
    }
    engine.pointerUp(at({press.x + 40, press.y - 9}));
    EXPECT_EQ(differingPixels(paint(engine), drawnAfresh()), 0) << "after the release";
}

TEST_F(FrameLayersTest, FramesFollowEveryChangeToTheSheetAndView) {
    paint(engine);
    // Each change below must show in the next frame, although nothing is dragged.
    ASSERT_TRUE(engine.invertSelection());
    EXPECT_EQ(differingPixels(paint(engine), drawnAfresh()), 0) << "selection";
    Camera cam = engine.camera();
    cam.cx += 0.37;
    cam.zoom = 1.3;
    engine.setCamera(cam);
    EXPECT_EQ(differingPixels(paint(engine), drawnAfresh()), 0) << "camera";
    ASSERT_TRUE(engine.deleteSelected());
    EXPECT_EQ(differingPixels(paint(engine), drawnAfresh()), 0) << "delete";
    ASSERT_TRUE(engine.undo());
    EXPECT_EQ(differingPixels(paint(engine), drawnAfresh()), 0) << "undo";
}

TEST_F(FrameLayersTest, APanByWholePixelsLooksLikeTheViewDrawnAfresh) {
    // The kept pictures shift with the view and only the uncovered strips are drawn; with the
    // dot grid on, the sheet, the grid and the molecules must all land where a fresh frame puts
    // them, whichever way the view goes.
    engine.clearSelection();
    engine.setGrid(true);
    paint(engine);
    const double px = 1 / engine.view().scale();
    const Point steps[] = {{7, 0}, {0, -5}, {-13, 11}, {390, 0}, {3, 290}, {0.5, 0}, {-4, -3}};
    for (const Point& d : steps) {
        Camera cam = engine.camera();
        cam.cx += d.x * px;
        cam.cy += d.y * px;
        engine.setCamera(cam);
        EXPECT_EQ(differingPixels(paint(engine), drawnAfresh()), 0) << d.x << ", " << d.y;
    }
}

} // namespace
} // namespace bondscape
