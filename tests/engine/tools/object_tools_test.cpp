// The fill, bracket, eraser and text tools, pasted texts and pictures, and the handles of
// texts, pictures and brackets, driven by pointer events as the window drives them.
#include "drawing_fixture.h"

#include "engine/render/fill_draw.h"
#include "engine/render/text_draw.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace bondscape {
namespace {

using test::DrawingTest;

// Benzene around the origin, radius 1 (atom 0 on top), and its right neighbour sharing the
// bond 1-2: naphthalene.
constexpr const char* kBenzene = R"({"atoms":[
    {"id":0,"el":"C","x":0,"y":1},{"id":1,"el":"C","x":0.866,"y":0.5},{"id":2,"el":"C","x":0.866,"y":-0.5},
    {"id":3,"el":"C","x":0,"y":-1},{"id":4,"el":"C","x":-0.866,"y":-0.5},{"id":5,"el":"C","x":-0.866,"y":0.5}],
    "bonds":[{"a":0,"b":1,"order":2},{"a":1,"b":2},{"a":2,"b":3,"order":2},{"a":3,"b":4},
    {"a":4,"b":5,"order":2},{"a":5,"b":0}]})";
// Unlike the ethanol in the other tests, the C-C bond here is 0.866 long and the oxygen sits at x
// 2.
constexpr const char* kEthanol =
    R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":0.866,"y":0},
    {"id":2,"el":"O","x":2,"y":0}],"bonds":[{"a":0,"b":1},{"a":1,"b":2}]})";
// Atoms 6 to 9 form the second ring on the shared bond 1-2, centred at (1.732, 0).
constexpr const char* kNaphthalene = R"({"atoms":[
    {"id":0,"el":"C","x":0,"y":1},{"id":1,"el":"C","x":0.866,"y":0.5},{"id":2,"el":"C","x":0.866,"y":-0.5},
    {"id":3,"el":"C","x":0,"y":-1},{"id":4,"el":"C","x":-0.866,"y":-0.5},{"id":5,"el":"C","x":-0.866,"y":0.5},
    {"id":6,"el":"C","x":1.732,"y":1},{"id":7,"el":"C","x":2.598,"y":0.5},{"id":8,"el":"C","x":2.598,"y":-0.5},
    {"id":9,"el":"C","x":1.732,"y":-1}],
    "bonds":[{"a":0,"b":1},{"a":1,"b":2},{"a":2,"b":3},{"a":3,"b":4},{"a":4,"b":5},{"a":5,"b":0},
    {"a":1,"b":6},{"a":6,"b":7},{"a":7,"b":8},{"a":8,"b":9},{"a":9,"b":2}]})";
// Cyclohexane without its 5-0 bond: ends five bonds apart, one bond length apart in space.
constexpr const char* kOpenRing = R"({"atoms":[
    {"id":0,"el":"C","x":0,"y":1},{"id":1,"el":"C","x":0.866,"y":0.5},{"id":2,"el":"C","x":0.866,"y":-0.5},
    {"id":3,"el":"C","x":0,"y":-1},{"id":4,"el":"C","x":-0.866,"y":-0.5},{"id":5,"el":"C","x":-0.866,"y":0.5}],
    "bonds":[{"a":0,"b":1},{"a":1,"b":2},{"a":2,"b":3},{"a":3,"b":4},{"a":4,"b":5}]})";

// A solid red picture of w by h pixels, PNG-encoded as a base64 data URL, which pasteImage accepts
// as an embedded raster.
std::string pngSource(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + bytes.toBase64().toStdString();
}

class ObjectToolsTest : public DrawingTest {
protected:
    // Presses at from, moves in equal parts and releases at to. For example, going from x 0 to 80
    // in 8 steps passes through 10, 20, ... 80. Fewer steps mean longer jumps between events.
    void drag(Point from, Point to, int steps = 8) {
        down(from.x, from.y);
        for (int i = 1; i <= steps; ++i)
            move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
        up(to.x, to.y);
    }
    // Works on a copy, so fill and bracket id lists compare regardless of their stored order.
    std::vector<int> sorted(std::vector<int> v) const {
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(ObjectToolsTest, FillClicksColourTheSmallestRingAndTakeTheFillAwayAgain) {
    load(kNaphthalene);
    engine.setTool("fill");
    // (1.732, 0) is the centre of the right ring only: the mean x of atoms 1, 2, 6, 7, 8 and 9 is
    // (2·0.866 + 2·1.732 + 2·2.598)/6 = 1.732.
    const Point right = screen(1.732, 0);
    click(right.x, right.y);
    ASSERT_EQ(engine.mol().fills.size(), 1u);
    const Fill& f = engine.mol().fills[0];
    ASSERT_TRUE(f.ids);
    EXPECT_EQ(sorted(*f.ids), (std::vector<int>{1, 2, 6, 7, 8, 9})) << "only the right ring";
    // This is the default colour, and the tool stays fill for further clicks.
    EXPECT_EQ(f.color, "#ffd66b");
    EXPECT_EQ(engine.getTool(), "fill");

    engine.setFillColor("#88ccff");
    // Clicking the same ring in another colour recolours the fill in place. The third click uses
    // that same colour and removes it, for three steps.
    click(right.x, right.y);
    ASSERT_EQ(engine.mol().fills.size(), 1u);
    EXPECT_EQ(engine.mol().fills[0].color, "#88ccff") << "another colour recolours";
    click(right.x, right.y);
    EXPECT_TRUE(engine.mol().fills.empty()) << "the same colour removes";
    EXPECT_EQ(undoCount(), 3);

    engine.setFillColor("none");
    // With none chosen, a click on the bare ring adds no fill and records no step.
    click(right.x, right.y);
    EXPECT_TRUE(engine.mol().fills.empty()) << "\"none\" never adds";
    EXPECT_EQ(undoCount(), 3);
    click(900, 100);
    EXPECT_EQ(undoCount(), 3) << "a press in open space does nothing";
}

TEST_F(ObjectToolsTest, BenzeneFillIsSixIdsInTheDefaultColourAndASecondClickRemovesIt) {
    load(kBenzene);
    engine.setTool("fill");
    const Point c = screen(0, 0);
    // Clicking the centre fills the one ring with all six ids, and a second click in the same
    // colour removes it.
    click(c.x, c.y);
    ASSERT_EQ(engine.mol().fills.size(), 1u);
    EXPECT_EQ(sorted(*engine.mol().fills[0].ids), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(engine.mol().fills[0].color, "#ffd66b");
    click(c.x, c.y);
    EXPECT_TRUE(engine.mol().fills.empty());
    EXPECT_EQ(undoCount(), 2);
}

TEST_F(ObjectToolsTest, ARingWithABondMissingGetsARegionFillAroundThePocket) {
    load(kOpenRing);
    engine.setTool("fill");
    const Point c = screen(0, 0);
    // The missing 5-0 bond leaves no ring, so the fill is a region: a polygon with no ids.
    click(c.x, c.y);
    ASSERT_EQ(engine.mol().fills.size(), 1u);
    const Fill& f = engine.mol().fills[0];
    EXPECT_FALSE(f.ids);
    ASSERT_TRUE(f.poly);
    // fillPolygon gives the polygon in model space. The bounds check that it stays inside the
    // hexagon (x within ±0.866, y within ±1) yet reaches past ±0.6 in x.
    const std::vector<Point> poly = fillPolygon(engine.mol(), f);
    ASSERT_GE(poly.size(), 8u);
    // The pocket lies inside the ring's hexagon and fills most of it.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const Point& p : poly) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    EXPECT_GT(minX, -0.87);
    EXPECT_LT(maxX, 0.87);
    EXPECT_LT(minX, -0.6);
    EXPECT_GT(maxX, 0.6);
    EXPECT_GT(minY, -1.0);
    EXPECT_LT(maxY, 1.0);

    // Pressing inside the region fill again removes it rather than adding a second one.
    click(c.x, c.y);
    EXPECT_TRUE(engine.mol().fills.empty());
}

TEST_F(ObjectToolsTest, OpenSpaceAndABondGiveNoRegion) {
    load(kOpenRing);
    // A probe over the open ring in the current view. fillRegionAt returns a region only for an
    // enclosed pocket.
    const RegionProbe probe{engine.mol(), engine.placementContext().graph, engine.view(), 7, 1};
    const Point outside = screen(3, 3);
    EXPECT_FALSE(fillRegionAt(probe, outside)) << "the region reaches the border";
    // (0.433, 0.75) is the midpoint of bond 0-1, halfway between (0, 1) and (0.866, 0.5), so the
    // point lies on a bond.
    const Point onBond = screen(0.433, 0.75);
    EXPECT_FALSE(fillRegionAt(probe, onBond));
    // The ring's centre is enclosed and gives a region.
    EXPECT_TRUE(fillRegionAt(probe, screen(0, 0)));
}

TEST_F(ObjectToolsTest, ABracketDragHugsTheAtomsInsideAndOpensItsLabel) {
    load(kBenzene);
    engine.setTool("bracket");
    // The drag box spans x from -0.5 to 1.5 and y from 1.5 to -1.5. Atoms 0 to 3 (x 0 and 0.866)
    // fall inside it, while atoms 4 and 5 at x -0.866 do not.
    drag(screen(-0.5, 1.5), screen(1.5, -1.5));
    ASSERT_EQ(engine.mol().brackets.size(), 1u);
    const Bracket& br = engine.mol().brackets[0];
    ASSERT_TRUE(br.atomIds);
    EXPECT_EQ(sorted(*br.atomIds), (std::vector<int>{0, 1, 2, 3}));
    // A new bracket gets the label n, returns the tool to select, selects itself and opens the
    // label editor.
    EXPECT_EQ(br.label, "n");
    EXPECT_EQ(engine.getTool(), "select");
    EXPECT_EQ(engine.selection().bracket, br.id);
    const Json editing = engine.lastState()["editingBracket"];
    ASSERT_TRUE(editing.is_object());
    EXPECT_EQ(editing["id"], br.id);
    EXPECT_EQ(editing["label"], "n");
    EXPECT_EQ(undoCount(), 1);

    // Committing the label is its own step and closes the editor.
    ASSERT_TRUE(engine.commitBracketLabel("3"));
    EXPECT_EQ(engine.mol().brackets[0].label, "3");
    EXPECT_TRUE(engine.lastState()["editingBracket"].is_null());
    EXPECT_EQ(undoCount(), 2);

    // A click adds none; a press on the frame removes it.
    engine.setTool("bracket");
    // A click without a drag adds no bracket.
    click(100, 600);
    EXPECT_EQ(engine.mol().brackets.size(), 1u);
    const Point side = screen(-0.42, 0);
    // A press at x -0.42, on the frame's left side, removes the bracket as the third step.
    click(side.x, side.y);
    EXPECT_TRUE(engine.mol().brackets.empty());
    EXPECT_EQ(undoCount(), 3);
}

TEST_F(ObjectToolsTest, InsideABracketTheAtomIsPickedNotTheBracket) {
    load(
        R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0}],"bonds":[{"a":0,"b":1}],
             "brackets":[{"id":1,"x0":-1,"y0":-1,"x1":2,"y1":1,"atomIds":[0,1]}]})");
    const Point a = screen(0, 0);
    // Inside the frame the atom wins the pick.
    click(a.x, a.y);
    EXPECT_EQ(engine.selection().atom, 0);
    EXPECT_FALSE(engine.selection().bracket);
    // At x 1.42 the pointer is on the frame's right side, beyond atom 1, so it picks the bracket.
    const Point side = screen(1.42, 0);
    click(side.x, side.y);
    EXPECT_EQ(engine.selection().bracket, 1);
}

TEST_F(ObjectToolsTest, ABracketLosesDeletedAtomsSoAReusedIdNeverStretchesIt) {
    load(
        R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0},{"id":2,"el":"C","x":2,"y":0}],
             "bonds":[{"a":0,"b":1},{"a":1,"b":2}],
             "brackets":[{"id":1,"x0":-1,"y0":-1,"x1":3,"y1":1,"atomIds":[0,1,2]}]})");
    ASSERT_TRUE(engine.selectAtomById(2));
    // Deleting atom 2 also drops it from the bracket's list.
    ASSERT_TRUE(engine.deleteSelected());
    EXPECT_EQ(*engine.mol().brackets[0].atomIds, (std::vector<int>{0, 1}));
    // A new atom far away takes the freed id 2; the bracket stays where it was.
    engine.setElement("N");
    const Point far = screen(8, 5);
    // The new far atom reuses id 2. The list has already lost that id, so the bracket does not
    // grow to reach it.
    click(far.x, far.y);
    ASSERT_TRUE(engine.mol().atom(2));
    EXPECT_EQ(*engine.mol().brackets[0].atomIds, (std::vector<int>{0, 1}));

    // A document read with a stale id loses it in the step that would reuse it.
    load(
        R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0}],"bonds":[{"a":0,"b":1}],
             "brackets":[{"id":1,"x0":-1,"y0":-1,"x1":2,"y1":1,"atomIds":[0,1,2]}]})");
    // This list names an atom 2 that does not exist. The click that creates one drops the stale id
    // in the same step.
    click(far.x, far.y);
    ASSERT_TRUE(engine.mol().atom(2));
    EXPECT_EQ(*engine.mol().brackets[0].atomIds, (std::vector<int>{0, 1}));
}

TEST_F(ObjectToolsTest, BracketHandlesMoveTurnAndResizeEachAsOneStep) {
    load(
        R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0}],"bonds":[{"a":0,"b":1}],
             "brackets":[{"id":1,"x0":-5,"y0":-5,"x1":-3,"y1":-3}]})");
    // A free bracket: its frame moves.
    const Point side = screen(-5, -4);
    // In this view 46 pixels are one model unit, as the expected values show. So a 46-pixel drag
    // on the frame's left side moves x0 from -5 to -4, a plain move of a bracket with no atoms.
    drag(side, Point{side.x + 46, side.y});
    EXPECT_NEAR(engine.mol().brackets[0].x0, -4, 1e-9);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(engine.selection().bracket, 1);
    // The rotate handle sits 22 pixels above the top edge's centre.
    const Point top = screen(-3, -3);
    const Point handle{top.x, top.y - 22};
    // The frame's centre (-3, -4) lies 46 pixels below the top edge, so the handle is 68 pixels
    // above the centre. Moving the handle 68 right and 68 down puts it 68 pixels to the right of
    // the centre, which is a quarter turn.
    drag(handle, Point{handle.x + 68, handle.y + 68});
    EXPECT_NEAR(*engine.mol().brackets[0].rot, std::numbers::pi / 2, 1e-9);
    EXPECT_EQ(undoCount(), 2);
    engine.undo();
    const Point moved = screen(-4, -4);
    // With the turn undone, (-4, -4) is on the left side again and reselects the bracket.
    click(moved.x, moved.y);
    ASSERT_EQ(engine.selection().bracket, 1);
    // The lower right corner drags out to take in both atoms.
    const Point corner = screen(-2, -5);
    // With y up, (-2, -5) is the lower right corner. Dragging it past both atoms marks the
    // rectangle as manual and takes in atoms 0 and 1. Move, turn, undo and resize leave two steps.
    drag(corner, screen(1.5, 0.5));
    const Bracket& br = engine.mol().brackets[0];
    EXPECT_TRUE(br.manualRect.value_or(false));
    ASSERT_TRUE(br.atomIds);
    EXPECT_EQ(sorted(*br.atomIds), (std::vector<int>{0, 1}));
    EXPECT_EQ(undoCount(), 2);
}

TEST_F(ObjectToolsTest, BrushErasesWhatItPassesOverAsOneStepAndTakesAnchoredArrows) {
    // A chain of eight carbons along y = 0, with an arrow from atom 1 to atom 6 and one
    // between atoms 6 and 7.
    std::string atoms, bonds;
    // Atom i sits at x i - 4, so ids 0 to 7 run from -4 to 3, bonded in a chain from i-1 to i.
    for (int i = 0; i < 8; ++i) {
        atoms += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) +
                 ",\"el\":\"C\",\"x\":" + std::to_string(i - 4) + ",\"y\":0}";
        if (i)
            bonds += (i > 1 ? "," : "") + std::string("{\"a\":") + std::to_string(i - 1) +
                     ",\"b\":" + std::to_string(i) + "}";
    }
    // Two curved arrows, one from atom 1 and one from atom 7, each going to a free point.
    load("{\"atoms\":[" + atoms + "],\"bonds\":[" + bonds +
         "],\"arrows\":[{\"type\":\"curved\",\"from\":{\"kind\":\"atom\",\"id\":1},"
         "\"to\":{\"kind\":\"free\",\"x\":-3,\"y\":5}},"
         "{\"type\":\"curved\",\"from\":{\"kind\":\"atom\",\"id\":7},"
         "\"to\":{\"kind\":\"free\",\"x\":3,\"y\":5}}]}");
    engine.setEraseMode("brush");
    // A 12-pixel radius, and setting the mode makes the tool the eraser.
    engine.setEraseBrushR(12);
    EXPECT_EQ(engine.getTool(), "eraser");
    // Over the left half only, in few moves (the brush sweeps between events).
    drag(screen(-4.5, -0.05), screen(-0.6, 0.05), 3);
    std::vector<int> left;
    for (const Atom& a : engine.mol().atoms)
        left.push_back(a.id);
    EXPECT_EQ(left, (std::vector<int>{4, 5, 6, 7}));
    ASSERT_EQ(engine.mol().bonds.size(), 3u);
    for (const Bond& b : engine.mol().bonds)
        EXPECT_TRUE(b.a >= 4 && b.b >= 4);
    // The arrow anchored on erased atom 1 is removed with it, and the one from atom 7 stays.
    ASSERT_EQ(engine.mol().arrows.size(), 1u) << "the arrow on atom 1 went with it";
    EXPECT_EQ(engine.mol().arrows[0].from.id, 7);
    EXPECT_EQ(undoCount(), 1);
    // Undo puts back the whole stroke at once: all eight atoms and both arrows.
    engine.undo();
    EXPECT_EQ(engine.mol().atoms.size(), 8u);
    EXPECT_EQ(engine.mol().arrows.size(), 2u);
    // A stroke over nothing leaves no step.
    drag(Point{20, 20}, Point{60, 20});
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(ObjectToolsTest, PointEraserRulesAndWholeMolecules) {
    // C-O single bond between otherwise unbonded atoms, and a charged nitrogen.
    const std::string sheet =
        R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"O","x":1,"y":0},
        {"id":2,"el":"N","x":4,"y":0,"q":1},{"id":3,"el":"C","x":5,"y":0},{"id":4,"el":"C","x":6,"y":0}],
        "bonds":[{"a":0,"b":1},{"a":2,"b":3},{"a":3,"b":4,"order":2}]})";
    load(sheet);
    engine.setEraseMode("point");
    const Point co = screen(0.5, 0);
    // A press on the midpoint of the C-O bond removes the bond and both of its ends, which are
    // left with no bonds.
    click(co.x, co.y);
    EXPECT_FALSE(engine.mol().atom(0));
    EXPECT_FALSE(engine.mol().atom(1)) << "both bare ends go, whatever their element";
    const Point dbl = screen(5.5, 0);
    // A press on a double bond lowers it to single rather than removing it.
    click(dbl.x, dbl.y);
    ASSERT_TRUE(engine.mol().bondBetween(3, 4));
    EXPECT_EQ(engine.mol().bondBetween(3, 4)->order, 1);
    EXPECT_EQ(undoCount(), 2);

    load(sheet);
    // In whole mode, a press on the N removes its molecule (atoms 2, 3 and 4), leaving the C and
    // the O.
    engine.setEraseWhole(true);
    const Point n = screen(4, 0);
    click(n.x, n.y);
    EXPECT_EQ(engine.mol().atoms.size(), 2u) << "the molecule of N went whole";
    EXPECT_EQ(undoCount(), 1);
    click(900, 650);
    EXPECT_EQ(undoCount(), 1) << "nothing hit, no step";
}

TEST_F(ObjectToolsTest, BrushLeavesAnOxygenThatLostItsCarbon) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"O","x":1,"y":0}],
             "bonds":[{"a":0,"b":1}]})");
    engine.setEraseMode("brush");
    const Point c = screen(0, 0);
    // Unlike the point eraser on a bond, the brush over the carbon leaves the oxygen.
    click(c.x, c.y);
    ASSERT_EQ(engine.mol().atoms.size(), 1u);
    EXPECT_EQ(engine.mol().atoms[0].el, "O");
}

TEST_F(ObjectToolsTest, LassoEraserTakesWhatIsInsideItsLoop) {
    load(kEthanol);
    engine.setEraseMode("lasso");
    // The loop runs from (-0.5, 0.5) round to (-0.5, -0.5) and closes on release. It holds the
    // carbons at x 0 and 0.866, but not the oxygen at x 2.
    const Point a = screen(-0.5, 0.5), b = screen(1.3, 0.5), c = screen(1.3, -0.5),
                d = screen(-0.5, -0.5);
    down(a.x, a.y);
    move(b.x, b.y);
    move(c.x, c.y);
    move(d.x, d.y);
    up(a.x, a.y);
    EXPECT_EQ(engine.mol().atoms.size(), 1u);
    EXPECT_EQ(engine.mol().atoms[0].el, "O");
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(ObjectToolsTest, PastedPicturesKeepTheirAspectWithTheLongerSideFourUnits) {
    // Each row gives the pasted size in pixels and the expected model size. The longer side
    // becomes 4 and the other keeps the ratio, so 1000 by 500 gives 4 by 2, and 0 by 0 gives a 4
    // by 4 square.
    struct Case {
        double w, h, modelW, modelH;
    } cases[] = {{1000, 500, 4, 2}, {400, 100, 4, 1}, {100, 400, 1, 4}, {0, 0, 4, 4}};
    const std::string src = pngSource(4, 2);
    for (const Case& c : cases) {
        const auto id = engine.pasteImage(300, 200, src, c.w, c.h);
        ASSERT_TRUE(id);
        const Image& im = engine.mol().images.back();
        EXPECT_EQ(im.id, *id);
        EXPECT_DOUBLE_EQ(im.w, c.modelW) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(im.h, c.modelH) << c.w << "x" << c.h;
        EXPECT_EQ(engine.selection().image, *id);
        // The picture's centre sits under the paste point.
        const Point at = screen(im.x, im.y);
        EXPECT_NEAR(at.x, 300, 1e-9);
        EXPECT_NEAR(at.y, 200, 1e-9);
    }
    // Four pastes, one step each.
    EXPECT_EQ(undoCount(), 4);
    // Only embedded rasters: no address is ever fetched, and other data is refused.
    for (const std::string bad : {"https://example.com/a.png", "file:///etc/passwd",
                                  "data:image/svg+xml;base64,PHN2Zy8+", "data:text/plain,hi"})
        EXPECT_FALSE(engine.pasteImage(300, 200, bad, 10, 10)) << bad;
    // Each refused source returned empty and recorded no step, so the count is unchanged.
    EXPECT_EQ(undoCount(), 4);
}

TEST_F(ObjectToolsTest, PictureGripsMoveTurnAndResizeAboutTheOppositeCorner) {
    // 800 by 400 pixels gives a 4 by 2 picture centred under (500, 350).
    const auto id = engine.pasteImage(500, 350, pngSource(8, 4), 800, 400);
    ASSERT_TRUE(id);
    engine.clearSelection();
    // The body selects and moves.
    drag(Point{500, 350}, Point{546, 350});
    EXPECT_NEAR(engine.mol().images[0].x, 1, 1e-9);
    EXPECT_EQ(engine.selection().image, *id);
    // The lower right corner, dragged out along the diagonal to twice the size; the upper
    // left corner stays put.
    const Image before = engine.mol().images[0];
    // With y up, the upper left corner is (x - w/2, y + h/2). The drag takes the lower right
    // corner to twice its offset from there, so 4 by 2 becomes 8 by 4 with the upper left corner
    // fixed.
    const Point fixed = screen(before.x - before.w / 2, before.y + before.h / 2);
    const Point corner = screen(before.x + before.w / 2, before.y - before.h / 2);
    drag(corner, Point{corner.x + (corner.x - fixed.x), corner.y + (corner.y - fixed.y)});
    const Image& after = engine.mol().images[0];
    EXPECT_NEAR(after.w, 8, 1e-6);
    EXPECT_NEAR(after.h, 4, 1e-6);
    EXPECT_NEAR(after.x - after.w / 2, before.x - before.w / 2, 1e-6);
    EXPECT_NEAR(after.y + after.h / 2, before.y + before.h / 2, 1e-6);
    // Paste, move and resize make three steps.
    EXPECT_EQ(undoCount(), 3);
}

TEST_F(ObjectToolsTest, TextCommitsAreOneStepAndBlankOnesAddNothing) {
    engine.setTool("text");
    // A click opens an edit for a new text, with id -1, at the press's screen x.
    click(400, 300);
    Json editing = engine.lastState()["editingText"];
    ASSERT_TRUE(editing.is_object());
    EXPECT_EQ(editing["id"], -1);
    EXPECT_NEAR(editing["sx"].get<double>(), 400, 1e-9);
    // A blank commit returns true, closes the edit and adds nothing.
    ASSERT_TRUE(engine.commitText("   \n  "));
    EXPECT_TRUE(engine.mol().texts.empty());
    EXPECT_EQ(undoCount(), 0);
    EXPECT_FALSE(engine.commitText("late")) << "a second commit finds no edit";

    click(400, 300);
    // Leading and trailing spaces and line breaks are trimmed, and the new text is selected.
    ASSERT_TRUE(engine.commitText("\n\nCH3OH \n"));
    ASSERT_EQ(engine.mol().texts.size(), 1u);
    EXPECT_EQ(engine.mol().texts[0].text, "CH3OH");
    EXPECT_EQ(engine.selection().text, engine.mol().texts[0].id);
    EXPECT_EQ(undoCount(), 1);

    ASSERT_TRUE(engine.beginTextEdit(engine.mol().texts[0].id));
    EXPECT_EQ(engine.lastState()["editingText"]["text"], "CH3OH");
    // Committing empty text on an existing text deletes it as a step.
    ASSERT_TRUE(engine.commitText(""));
    EXPECT_TRUE(engine.mol().texts.empty()) << "emptying a text deletes it";
    EXPECT_EQ(undoCount(), 2);

    // Undo brings the text back. Cancelling its edit keeps it unchanged and closes the editor.
    engine.undo();
    ASSERT_TRUE(engine.beginTextEdit(engine.mol().texts[0].id));
    ASSERT_TRUE(engine.cancelText());
    EXPECT_EQ(engine.mol().texts[0].text, "CH3OH");
    EXPECT_TRUE(engine.lastState()["editingText"].is_null());
}

TEST_F(ObjectToolsTest, APressCommitsTheOverlaysLiveTextFirst) {
    std::string live = "typed";
    // The hook stands for the overlay: it commits whatever is typed when a press arrives.
    engine.setTextCommitHook([&] { engine.commitText(live); });
    engine.setTool("text");
    click(400, 300);
    // The second click first commits the typed text at the first point (screen x 400), then opens
    // a new edit at 600.
    click(600, 300); // commits "typed", then opens a new edit here
    ASSERT_EQ(engine.mol().texts.size(), 1u);
    EXPECT_EQ(engine.mol().texts[0].text, "typed");
    EXPECT_NEAR(screen(engine.mol().texts[0].x, engine.mol().texts[0].y).x, 400, 1e-9);
    EXPECT_NEAR(engine.lastState()["editingText"]["sx"].get<double>(), 600, 1e-9);
}

TEST_F(ObjectToolsTest, TextOptionsGoToTheSelectedTextOrElseToEveryText) {
    load(R"({"atoms":[],"bonds":[],"texts":[{"id":0,"x":0,"y":0,"text":"a"},
             {"id":1,"x":3,"y":0,"text":"b"}]})");
    // With no text selected, options go to every text in one step.
    ASSERT_TRUE(engine.setTextOpts(Json{{"bold", true}}));
    EXPECT_TRUE(engine.mol().texts[0].bold.value_or(false));
    EXPECT_TRUE(engine.mol().texts[1].bold.value_or(false));
    EXPECT_EQ(undoCount(), 1);
    // With text 1 selected, only it gets the size and align, and text 0 keeps no size. getTextOpts
    // then reports the selected text's options.
    ASSERT_TRUE(engine.selectTextAt(screen(3, 0).x, screen(3, 0).y));
    ASSERT_TRUE(engine.setTextOpts(Json{{"size", 30}, {"align", "right"}}));
    EXPECT_FALSE(engine.mol().texts[0].size);
    EXPECT_EQ(engine.mol().texts[1].size, 30);
    EXPECT_EQ(engine.mol().texts[1].align, "right");
    EXPECT_EQ(engine.getTextOpts()["size"], 30);
    EXPECT_EQ(undoCount(), 2);
}

TEST_F(ObjectToolsTest, PastedTextBecomesTheOnlySelectionAndInvisibleTextIsRefused) {
    // Text made only of invisible characters and whitespace is refused.
    EXPECT_FALSE(engine.pasteTextAt(100, 100, "\xEF\xBF\xBC\xE2\x80\x8B  \n"));
    // Other text is trimmed, added as one step and made the only selection.
    const auto id = engine.pasteTextAt(100, 100, "\n\nyield 92%  \n");
    ASSERT_TRUE(id);
    EXPECT_EQ(engine.mol().texts.back().text, "yield 92%");
    EXPECT_EQ(engine.selection().text, *id);
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(ObjectToolsTest, TextHandlesMoveSizeAndTurnEachAsOneStep) {
    load(R"({"atoms":[],"bonds":[],"texts":[{"id":0,"x":0,"y":0,"text":"Label"}]})");
    const Point c = screen(0, 0);
    // A tap selects without a step; a drag moves by the pointer's model displacement.
    click(c.x, c.y);
    EXPECT_EQ(engine.selection().text, 0);
    EXPECT_EQ(undoCount(), 0);
    // 92 pixels at 46 per unit move the text from x 0 to 2.
    drag(c, Point{c.x + 92, c.y});
    EXPECT_NEAR(engine.mol().texts[0].x, 2, 1e-9);
    EXPECT_EQ(undoCount(), 1);

    // Its lower right corner grip, pulled out to twice the distance from the centre.
    const Text& t = engine.mol().texts[0];
    const Point centre = screen(t.x, t.y);
    // The layout's box at the text's centre, unturned. corners()[2] is the grip the next drag
    // pulls.
    const TurnedBox box = textBoxOf(textBlockLayout(t, engine.frameStyle()), centre, 0);
    const Point corner = box.corners()[2];
    // The grip goes to twice its offset from the centre, which doubles the size to 36.
    drag(corner, Point{2 * corner.x - centre.x, 2 * corner.y - centre.y});
    EXPECT_NEAR(engine.mol().texts[0].size.value_or(0), 36, 1e-6);
    EXPECT_EQ(undoCount(), 2);

    // The rotate grip, 22 pixels above the top edge, dragged to the right of the centre:
    // a quarter turn clockwise.
    const TurnedBox big =
        textBoxOf(textBlockLayout(engine.mol().texts[0], engine.frameStyle()), centre, 0);
    // The box is rebuilt for the new size, because the rotate grip sits a fixed distance above the
    // enlarged top edge.
    const Point grip = big.rotateHandle();
    // Moving the grip from above the centre to its right is stored as a rotation of pi/2.
    drag(grip, Point{centre.x + 80, centre.y + 3});
    EXPECT_NEAR(engine.mol().texts[0].rot.value_or(0), std::numbers::pi / 2, 1e-9);
    EXPECT_EQ(undoCount(), 3);

    // Two taps on the selected text within 350 ms open its editor.
    const Point now = screen(engine.mol().texts[0].x, engine.mol().texts[0].y);
    click(now.x, now.y);
    // 200 ms between taps is inside the 350 ms window, and opening the editor adds no step.
    engine.advanceClock(200);
    click(now.x, now.y);
    EXPECT_EQ(engine.lastState()["editingText"]["id"], 0);
    EXPECT_EQ(undoCount(), 3);
}

} // namespace
} // namespace bondscape
