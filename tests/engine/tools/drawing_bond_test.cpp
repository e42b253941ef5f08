// The bond tool: taps and drags from empty space and from atoms, clicks on bonds, stereo
// orientation, chains, and the preview agreeing with what a click builds.
#include "drawing_fixture.h"

namespace bondscape {
namespace {

using test::DrawingTest;

class BondToolTest : public DrawingTest {
protected:
    void SetUp() override { engine.setTool("draw"); }
    // A carbon-carbon bond laid out along x at model y = 0, ids 0 and 1.
    void loadBond(const std::string& extra = "") {
        load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0}],
                 "bonds":[{"a":0,"b":1,"order":1)" +
             extra + "}]}");
    }
    const Bond& onlyBond() const { return engine.mol().bonds.at(0); }
};

TEST_F(BondToolTest, TapsOnEmptySpaceAndOnTheNewAtomGrowAZigZag) {
    const Point p = model(400, 300);
    click(400, 300);
    ASSERT_EQ(engine.mol().atoms.size(), 2u);
    EXPECT_TRUE(atomNear(p));
    const Atom* second = atomNear(Point{p.x + 0.866, p.y + 0.5}, 1e-3);
    ASSERT_TRUE(second);
    EXPECT_EQ(engine.selection().atom, second->id);
    EXPECT_EQ(undoCount(), 1);

    const Point s = screen(second->x, second->y);
    click(s.x, s.y);
    EXPECT_EQ(engine.mol().atoms.size(), 3u);
    EXPECT_TRUE(atomNear(Point{p.x + 0.866, p.y + 1.5}, 1e-3));
    EXPECT_EQ(undoCount(), 2);
}

TEST_F(BondToolTest, AnEightPixelPressDragStillCountsAsATap) {
    const Point p = model(400, 300);
    down(400, 300);
    move(404, 307);
    EXPECT_TRUE(engine.mol().atoms.empty()) << "no carbon before the drag passes 10 pixels";
    up(404, 307);
    EXPECT_EQ(engine.mol().atoms.size(), 2u);
    EXPECT_TRUE(atomNear(p));
    EXPECT_TRUE(atomNear(Point{p.x + 0.866, p.y + 0.5}, 1e-3));
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(BondToolTest, DraggingFromEmptySpaceMakesTheFirstCarbonOnceAndOneStep) {
    down(400, 300);
    move(420, 300);
    ASSERT_EQ(engine.mol().atoms.size(), 1u);
    move(440, 300);
    move(446, 300);
    EXPECT_EQ(engine.mol().atoms.size(), 1u);
    ASSERT_TRUE(bondPreview());
    const Point end = bondPreview()->to;
    up(446, 300);
    ASSERT_EQ(engine.mol().atoms.size(), 2u);
    EXPECT_TRUE(atomNear(end));
    EXPECT_NEAR(engine.mol().atoms[1].y, engine.mol().atoms[0].y, 1e-9) << "snapped to 0 deg";
    EXPECT_EQ(undoCount(), 1);
    EXPECT_FALSE(bondPreview());
}

TEST_F(BondToolTest, CancellingAFreshDragRemovesItsCarbonWithoutARedoEntry) {
    loadBond();
    down(200, 200);
    move(240, 200);
    ASSERT_EQ(engine.mol().atoms.size(), 3u);
    ASSERT_EQ(undoCount(), 0) << "the step is recorded when the gesture commits";
    engine.pointerCancel();
    EXPECT_EQ(engine.mol().atoms.size(), 2u);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(redoCount(), 0);
    EXPECT_FALSE(bondPreview());
}

TEST_F(BondToolTest, ClickingABondCyclesItsOrderAndTurnsAHashIntoAPlainSingle) {
    loadBond();
    const Point mid = screen(0.5, 0);
    for (int want : {2, 3, 1, 2}) {
        click(mid.x, mid.y);
        EXPECT_EQ(onlyBond().order, want);
    }
    EXPECT_EQ(undoCount(), 4);
    EXPECT_EQ(engine.selection().bond->a, 0);
    EXPECT_FALSE(engine.selection().atom);

    loadBond(R"(,"stereo":"hash")");
    click(mid.x, mid.y);
    EXPECT_EQ(onlyBond().order, 1);
    EXPECT_FALSE(onlyBond().stereo);
}

TEST_F(BondToolTest, ADoubleMadeByAClickOffTheLineTakesThatSide) {
    loadBond();
    const Point mid = screen(0.5, 0);
    click(mid.x, mid.y - 6); // above the line on screen
    EXPECT_EQ(onlyBond().order, 2);
    ASSERT_TRUE(onlyBond().piSide);
    // Screen normal (-dy, dx) of a bond running right is (0, 1): downwards, so above is -1.
    EXPECT_EQ(*onlyBond().piSide, -1);
}

TEST_F(BondToolTest, AWedgeClickedNearAnEndMakesItWideThereAndTogglesOrReverses) {
    loadBond();
    engine.setDrawStereo("wedge");
    const Point nearB = screen(0.65, 0), nearA = screen(0.35, 0);
    click(nearB.x, nearB.y);
    EXPECT_EQ(onlyBond().stereo, "wedge");
    EXPECT_EQ(onlyBond().a, 1) << "the end nearer the press is the wide end";
    click(nearB.x, nearB.y);
    EXPECT_FALSE(onlyBond().stereo) << "a second press at the wide end removes it";
    click(nearB.x, nearB.y);
    click(nearA.x, nearA.y);
    EXPECT_EQ(onlyBond().stereo, "wedge");
    EXPECT_EQ(onlyBond().a, 0) << "a press at the narrow end reverses it";
}

TEST_F(BondToolTest, NewWedgesRunNarrowFromTheAtomTheyStartAt) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0}],"bonds":[]})");
    engine.setDrawStereo("wedge");
    const Point x = screen(0, 0);
    down(x.x, x.y);
    move(x.x + 30, x.y);
    move(x.x + 46, x.y);
    up(x.x + 46, x.y);
    ASSERT_EQ(engine.mol().bonds.size(), 1u);
    EXPECT_EQ(engine.mol().bonds[0].b, 0);
    EXPECT_EQ(engine.mol().bonds[0].stereo, "wedge");
    EXPECT_EQ(engine.mol().bonds[0].order, 1);

    // A click in free space within reach of the active atom adds the next bond at once.
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0}],"bonds":[]})");
    engine.selectAtomById(0);
    engine.setDrawStereo("hash");
    const Point reach = screen(0.2, -1.4);
    click(reach.x, reach.y);
    ASSERT_EQ(engine.mol().bonds.size(), 1u);
    EXPECT_EQ(engine.mol().bonds[0].b, 0);
    EXPECT_EQ(engine.mol().bonds[0].stereo, "hash");
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(BondToolTest, DraggingOntoAnotherAtomBondsThemOnce) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":5,"el":"N","x":3,"y":0}],
             "bonds":[]})");
    const Point a = screen(0, 0), b = screen(3, 0);
    down(a.x, a.y);
    move((a.x + b.x) / 2, a.y);
    move(b.x + 3, b.y);
    ASSERT_TRUE(bondPreview());
    EXPECT_EQ(bondPreview()->toAtomId, 5);
    up(b.x + 3, b.y);
    ASSERT_EQ(engine.mol().bonds.size(), 1u);
    EXPECT_TRUE(engine.mol().bonds[0].joins(0, 5));
    EXPECT_EQ(engine.selection().atom, 5);
    EXPECT_EQ(engine.mol().atoms.size(), 2u);

    // Again onto the bonded atom with nothing armed: nothing changes, no step.
    const int steps = undoCount();
    down(a.x, a.y);
    move(b.x, b.y);
    up(b.x, b.y);
    EXPECT_EQ(engine.mol().bonds.size(), 1u);
    EXPECT_EQ(undoCount(), steps);

    // With a wedge armed the drag restyles the existing bond, wide at the destination.
    engine.setDrawStereo("wedge");
    down(a.x, a.y);
    move(b.x, b.y);
    up(b.x, b.y);
    ASSERT_EQ(engine.mol().bonds.size(), 1u);
    EXPECT_EQ(engine.mol().bonds[0].stereo, "wedge");
    EXPECT_EQ(engine.mol().bonds[0].a, 5);
    EXPECT_EQ(engine.selection().bond->a, 5);
    EXPECT_EQ(undoCount(), steps + 1);
}

// Hovering shows the bond a click at that point builds: on an atom, near an atom, and within
// reach of the active atom.
TEST_F(BondToolTest, TheHoverPreviewEndsWhereTheClickPutsTheAtom) {
    const std::vector<Point> pointers = {
        {0, 0}, {1.2, 0.3}, {0.3, 0.9}, {-0.9, -0.4}, {1.35, -0.55}};
    for (const Point& m : pointers) {
        load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":0.866,"y":0.5}],
                 "bonds":[{"a":0,"b":1,"order":1}]})");
        engine.selectAtomById(1);
        const Point s = screen(m);
        move(s.x, s.y);
        ASSERT_TRUE(bondPreview()) << m.x << "," << m.y;
        const BondPlan plan = *bondPreview();
        click(s.x, s.y);
        ASSERT_EQ(engine.mol().atoms.size(), 3u) << m.x << "," << m.y;
        const Atom& made = engine.mol().atoms.back();
        EXPECT_NEAR(made.x, plan.to.x, 1e-9) << m.x << "," << m.y;
        EXPECT_NEAR(made.y, plan.to.y, 1e-9) << m.x << "," << m.y;
        EXPECT_TRUE(engine.mol().bondBetween(plan.fromId, made.id));
    }
}

TEST_F(BondToolTest, HoveringABondHighlightsItAndShowsNoPreview) {
    loadBond();
    const Point mid = screen(0.5, 0);
    move(mid.x, mid.y + 3);
    ASSERT_TRUE(hoveredBond());
    EXPECT_FALSE(bondPreview());
    // Near the ends the test narrows: 12 pixels off the line next to an atom is not the bond.
    const Point end = screen(0.08, 0);
    move(end.x, end.y + 12);
    EXPECT_FALSE(hoveredBond());
    engine.pointerLeave();
    EXPECT_FALSE(anyCue());
}

TEST_F(BondToolTest, ChainModeLaysAChainFromATapAndFromADrag) {
    engine.setChainMode(true);
    engine.setChainLen(4);
    move(300, 300);
    EXPECT_EQ(cues()["chainGhost"].size(), 4u);
    click(300, 300);
    EXPECT_EQ(engine.mol().atoms.size(), 4u);
    EXPECT_EQ(engine.mol().bonds.size(), 3u);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_FALSE(engine.hasChainAnchor());

    // A drag from the chain's last atom continues it along the dragged direction.
    const Atom& last = engine.mol().atoms.back();
    const Point s = screen(last.x, last.y);
    down(s.x, s.y);
    EXPECT_TRUE(engine.hasChainAnchor());
    move(s.x, s.y + 60);
    up(s.x, s.y + 60);
    EXPECT_EQ(engine.mol().atoms.size(), 7u) << "the chain starts on the atom, which counts";
    EXPECT_EQ(undoCount(), 2);
}

} // namespace
} // namespace bondscape
