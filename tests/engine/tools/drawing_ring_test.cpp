// The ring tool: a click on empty space, fusing onto a bond, dragging to turn the ring, and
// the ring built being exactly the ring the preview showed.
#include "drawing_fixture.h"

#include <algorithm>

namespace bondscape {
namespace {

using test::DrawingTest;

class RingToolTest : public DrawingTest {
protected:
    void SetUp() override { engine.setTool("ring"); }
    int orderOf(int a, int b) const {
        const Bond* bond = engine.mol().bondBetween(a, b);
        return bond ? bond->order : 0;
    }
};

TEST_F(RingToolTest, AClickOnEmptySpaceBuildsBenzeneHangingFromThePressAndFusesNaphthalene) {
    const Point p = model(400, 300);
    click(400, 300);
    const auto& atoms = engine.mol().atoms;
    ASSERT_EQ(atoms.size(), 6u);
    EXPECT_EQ(engine.mol().bonds.size(), 6u);
    EXPECT_EQ(undoCount(), 1);
    // The pressed point is the lowest vertex.
    const auto lowest = std::min_element(atoms.begin(), atoms.end(),
                                         [](const Atom& a, const Atom& b) { return a.y < b.y; });
    EXPECT_NEAR(lowest->x, p.x, 1e-9);
    EXPECT_NEAR(lowest->y, p.y, 1e-9);
    for (const Atom& a : atoms)
        EXPECT_EQ(a.el, "C");
    // Kekule pattern in ring order: double on 0-1, 2-3, 4-5.
    std::vector<int> ids;
    for (const Atom& a : atoms)
        ids.push_back(a.id);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(orderOf(ids[i], ids[(i + 1) % 6]), i % 2 == 0 ? 2 : 1) << "edge " << i;

    // The right-hand edge: the two atoms with the largest x.
    std::vector<Atom> byX(atoms.begin(), atoms.end());
    std::sort(byX.begin(), byX.end(), [](const Atom& a, const Atom& b) { return a.x > b.x; });
    const Point edge = screen((byX[0].x + byX[1].x) / 2, (byX[0].y + byX[1].y) / 2);
    move(edge.x, edge.y);
    ASSERT_TRUE(ringPreview());
    EXPECT_TRUE(ringPreview()->hiBond);
    click(edge.x, edge.y);
    EXPECT_EQ(engine.mol().atoms.size(), 10u);
    EXPECT_EQ(engine.mol().bonds.size(), 11u);
    EXPECT_EQ(undoCount(), 2);
    EXPECT_EQ(engine.getChemistry()["formulaStr"], "C10H8");
    for (const Atom& a : engine.mol().atoms)
        EXPECT_GT(a.x, byX[5].x - 1e-9) << "the new ring lies to the right";
}

TEST_F(RingToolTest, DraggingTurnsTheRingAboutThePressAndBuildsTheLastPreview) {
    down(400, 300);
    move(470, 300);
    move(480, 290);
    ASSERT_TRUE(ringPreview());
    const RingPlan shown = *ringPreview();
    up(480, 290);
    ASSERT_EQ(engine.mol().atoms.size(), shown.verts.size());
    for (std::size_t i = 0; i < shown.verts.size(); ++i) {
        EXPECT_NEAR(engine.mol().atoms[i].x, shown.verts[i].x, 1e-9);
        EXPECT_NEAR(engine.mol().atoms[i].y, shown.verts[i].y, 1e-9);
    }
    EXPECT_FALSE(ringPreview());
    EXPECT_EQ(undoCount(), 1);
}

// Around an existing ring the hover keeps its anchor by hysteresis; a press must take that
// same anchor, or the ring built would differ from the one shown.
TEST_F(RingToolTest, AClickBuildsExactlyTheRingTheHoverShowed) {
    const std::vector<std::vector<Point>> paths = {
        {{1.3, 0.2}, {1.05, 0.1}},      // towards an atom, then just off it
        {{0.5, -0.1}, {0.62, -0.3}},    // along a bond
        {{2.4, 1.3}, {1.9, 1.0}},       // free space beside the ring
        {{0.0, 1.2}, {0.1, 1.45}},      // past the top
        {{-0.95, 0.4}, {-0.75, 0.45}}}; // on the far side
    for (const auto& path : paths) {
        engine.newDoc();
        engine.setTool("ring");
        click(screen(0, 0).x, screen(0, 0).y);
        ASSERT_EQ(engine.mol().atoms.size(), 6u);
        for (const Point& m : path) {
            const Point s = screen(m);
            move(s.x, s.y);
        }
        ASSERT_TRUE(ringPreview());
        const RingPlan shown = *ringPreview();
        const Point s = screen(path.back());
        click(s.x, s.y);
        for (const RingVertex& v : shown.verts) {
            const Atom* a = atomNear(Point{v.x, v.y}, 1e-6);
            EXPECT_TRUE(a) << "vertex " << v.x << "," << v.y << " after " << path.back().x << ","
                           << path.back().y;
            if (a && v.id) {
                EXPECT_EQ(a->id, *v.id);
            }
        }
    }
}

TEST_F(RingToolTest, AnAromaticOffRingIsPlainAndCancelLeavesNothing) {
    engine.setAromatic(false);
    click(400, 300);
    for (const Bond& b : engine.mol().bonds)
        EXPECT_EQ(b.order, 1);
    down(600, 300);
    move(640, 320);
    ASSERT_TRUE(ringPreview());
    engine.pointerCancel();
    EXPECT_FALSE(ringPreview());
    EXPECT_EQ(engine.mol().atoms.size(), 6u);
    EXPECT_EQ(undoCount(), 1);
}

} // namespace
} // namespace bondscape
