// The arrow and reaction tools, and the select tool's arrow handles, driven by pointer events.
#include "drawing_fixture.h"
#include "engine/geometry/arrow_curve.h"

#include <numbers>

namespace bondscape {
namespace {

class ArrowToolsTest : public test::DrawingTest {
protected:
    // Moves are evenly spaced, and the last one has f = 1, so it lands exactly on `to` before the
    // release. With 8 steps each move covers one eighth of the way.
    void drag(Point from, Point to, int steps = 8) {
        down(from.x, from.y);
        for (int i = 1; i <= steps; ++i) {
            const double f = static_cast<double>(i) / steps;
            move(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f);
        }
        up(to.x, to.y);
    }
    // at() throws on a bad index instead of reading past the end, so a missing arrow fails the
    // test cleanly.
    const Arrow& arrow(std::size_t i = 0) const { return engine.mol().arrows.at(i); }
};

TEST_F(ArrowToolsTest, ReactionClickDropsADiagonalArrowAndDragsSnapTheirAngle) {
    engine.setArrowType("forward");
    // Choosing a forward arrow type switches the active tool to "rxn".
    ASSERT_EQ(engine.getTool(), "rxn");
    const Point press = screen(-3, 1);
    click(press.x, press.y);
    ASSERT_EQ(engine.mol().arrows.size(), 1u);
    EXPECT_EQ(arrow().type, "forward");
    EXPECT_EQ(arrow().from.kind, "free");
    EXPECT_NEAR(arrow().from.x, -3, 1e-9);
    // A click with no drag drops a free arrow at the press, offset by (2, -1.2) in model units.
    EXPECT_NEAR(arrow().to.x - arrow().from.x, 2, 1e-9);
    EXPECT_NEAR(arrow().to.y - arrow().from.y, -1.2, 1e-9);
    EXPECT_EQ(undoCount(), 1);

    struct Case {
        double snapDeg;
        double expectDeg;
    };
    // With 15-degree snapping, a 37-degree drag lands on 30 (37/15 = 2.47, which rounds to 2).
    // With 0, snapping is off and 37 is kept. The length of 3 holds in both cases.
    for (const Case c : {Case{15, 30}, Case{0, 37}}) {
        // Clearing between cases keeps arrow() reading the arrow this case adds.
        engine.clear();
        engine.setAdvancedArrowDefaults(Json::object({{"freeArrowAngle", c.snapDeg}}));
        const double a = 37 * std::numbers::pi / 180;
        const Point from = screen(0, 0), to = screen(3 * std::cos(a), 3 * std::sin(a));
        drag(from, to);
        ASSERT_EQ(engine.mol().arrows.size(), 1u);
        const Arrow& ar = arrow();
        EXPECT_NEAR(std::atan2(ar.to.y - ar.from.y, ar.to.x - ar.from.x) * 180 / std::numbers::pi,
                    c.expectDeg, 1e-6);
        EXPECT_NEAR(std::hypot(ar.to.y - ar.from.y, ar.to.x - ar.from.x), 3, 1e-6);
    }
}

TEST_F(ArrowToolsTest, SymbolsArePlacedByOnePressWhereTheirGhostShows) {
    engine.setArrowType("delta");
    const Point p = screen(1, 2);
    // Hovering first makes the symbol ghost cue exist, so its position can be compared with what
    // the press adds.
    move(p.x, p.y);
    ASSERT_TRUE(cues().contains("symbolGhost"));
    const Point ghost = pointOf(cues()["symbolGhost"]);
    down(p.x, p.y);
    up(p.x, p.y);
    ASSERT_EQ(engine.mol().arrows.size(), 1u);
    EXPECT_EQ(arrow().type, "delta");
    EXPECT_NEAR(arrow().from.x, ghost.x, 1e-12);
    EXPECT_NEAR(arrow().to.y, ghost.y, 1e-12);
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(ArrowToolsTest, MechanismDragsAnchorOnAtomsAndShortDragsAddNothing) {
    load(R"({"atoms":[{"id":0,"el":"O","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0},
                      {"id":2,"el":"C","x":2,"y":0.6}],
             "bonds":[{"a":0,"b":1},{"a":1,"b":2}]})");
    engine.setArrowType("curved");
    ASSERT_EQ(engine.getTool(), "arrow");
    // A swing above the chord bows the arrow that way.
    down(screen(0, 0).x, screen(0, 0).y);
    // Here y = 0.6f + 1.2f(1 - f). The extra term peaks at f = 0.5 with 0.3, so the pointer passes
    // (1, 0.6), which is 0.3 above the chord midpoint (1, 0.3).
    for (int i = 1; i <= 10; ++i) {
        const double f = i / 10.0;
        const Point p = screen(2 * f, 0.6 * f + 1.2 * f * (1 - f));
        move(p.x, p.y);
    }
    ASSERT_TRUE(cues().contains("arrowPreview"));
    // The preview is copied before the release, because the release clears every cue.
    const Json preview = cues()["arrowPreview"];
    up(screen(2, 0.6).x, screen(2, 0.6).y);
    ASSERT_EQ(engine.mol().arrows.size(), 1u);
    const Arrow& ar = arrow();
    EXPECT_EQ(ar.from.kind, "atom");
    EXPECT_EQ(ar.from.id, 0);
    EXPECT_EQ(ar.to.kind, "atom");
    // The press and the release land on atoms 0 and 2, so both ends anchor there.
    EXPECT_EQ(ar.to.id, 2);
    ASSERT_TRUE(ar.bowSide);
    EXPECT_EQ(*ar.bowSide, 1);
    // What was previewed is what was added.
    EXPECT_EQ(preview["bow"], Json(*ar.bow));
    EXPECT_FALSE(anyCue());

    const Point a = screen(4, 4);
    // An 8-pixel drag in empty space adds no arrow and no step, so both counts stay at 1.
    drag(a, Point{a.x + 8, a.y});
    EXPECT_EQ(engine.mol().arrows.size(), 1u);
    EXPECT_EQ(undoCount(), 1);
}

// A forward arrow and a curly arrow, both between free points, the curly one selected.
class ArrowHandlesTest : public ArrowToolsTest {
protected:
    void SetUp() override {
        load(R"({"atoms":[{"id":0,"el":"O","x":0,"y":-3}],"bonds":[],"arrows":[
            {"type":"forward","from":{"kind":"free","x":-4,"y":2},"to":{"kind":"free","x":-1,"y":2}},
            {"type":"curved","from":{"kind":"free","x":0,"y":0},"to":{"kind":"free","x":2,"y":0}}]})");
        // The O atom at (0, -3) is the target for re-anchoring the head later.
        engine.setTool("select");
    }
    // Returns the selected arrow's curve, which is null while no arrow is selected.
    Json curve() const { return engine.getArrowCurveDbg(); }
    // The curly arrow's curve (arrow 1) at parameter t, on screen.
    Point onCurve(double t) {
        // The selection is switched to arrow 1 only to read its curve, then restored, so calling
        // onCurve leaves the selection the tests check untouched.
        const auto keep = engine.selection();
        engine.mutableSelection().arrow = 1;
        const Json c = curve();
        engine.mutableSelection() = keep;
        const auto at = [&](const char* k) {
            return Point{c[k]["x"].get<double>(), c[k]["y"].get<double>()};
        };
        const Point p0 = at("p0"), c1 = at("c1"), c2 = at("c2"), p1 = at("p1");
        const double u = 1 - t;
        // Evaluates the cubic Bézier with u = 1 - t. At t = 0.5 the weights are 1/8, 3/8, 3/8 and
        // 1/8.
        return screen(
            u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p1.x,
            u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p1.y);
    }
};

TEST_F(ArrowHandlesTest, ClickingAnArrowSelectsItAndChangesNothing) {
    const std::string before = engine.exportMolvane();
    for (std::size_t i = 0; i < 2; ++i) {
        const Arrow& ar = arrow(i);
        const Point mid = screen((ar.from.x + ar.to.x) / 2, (ar.from.y + ar.to.y) / 2);
        // The curly arrow's body is its curve (away from its bow handle), not its chord.
        const Point at = i == 0 ? mid : onCurve(0.25);
        click(at.x, at.y);
        ASSERT_TRUE(engine.selection().arrow) << i;
        EXPECT_EQ(*engine.selection().arrow, static_cast<int>(i));
        // A second click on the selected body must neither move the arrow nor record a step.
        click(at.x, at.y); // again, now on the selected arrow's body
    }
    EXPECT_EQ(engine.exportMolvane(), before);
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(ArrowHandlesTest, EachHandleDragIsOneStep) {
    const Point apex = onCurve(0.5);
    click(apex.x, apex.y);
    ASSERT_EQ(engine.selection().arrow, 1);
    ASSERT_FALSE(curve().is_null());
    // The default bow is 0.28 times the chord, and the chord runs from (0, 0) to (2, 0).
    EXPECT_NEAR(curve()["bow"].get<double>(), 0.56, 1e-9); // 0.28 × a chord of 2

    // The bow handle: pulled below the chord, the arc follows to the pointer.
    drag(apex, screen(1, -0.6));
    // The handle was dragged to (1, -0.6), which is 0.6 below the chord midpoint (1, 0). That
    // gives a bow of 0.6 on side -1, recorded as one step.
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(arrow(1).bowSide, -1);
    EXPECT_NEAR(arrow(1).bow.value_or(0), 0.6, 1e-9);
    EXPECT_FALSE(arrow(1).flipped);

    // A tap on the bow handle turns the bow over, as its own step.
    const Point handle = screen(1, -0.6);
    // A tap with no movement on the handle flips the arc instead of dragging it.
    click(handle.x, handle.y);
    EXPECT_EQ(undoCount(), 2);
    EXPECT_TRUE(arrow(1).flipped.value_or(false));

    // The head handle re-anchors onto the atom.
    const Point head = screen(curve()["p1"]["x"].get<double>(), curve()["p1"]["y"].get<double>());
    drag(head, screen(0, -3));
    EXPECT_EQ(undoCount(), 3);
    EXPECT_EQ(arrow(1).to.kind, "atom");
    EXPECT_EQ(arrow(1).to.id, 0);

    // The body: both ends come free and move together, the side pinned.
    engine.undo();
    // The undo restored the free head, so the body drag starts from two free ends with two steps
    // recorded.
    const Arrow was = arrow(1);
    const Point body = onCurve(0.25);
    click(body.x, body.y); // off the handles: selects and changes nothing
    EXPECT_EQ(undoCount(), 2);
    // The expectations show that +46 pixels across and -46 pixels down move both ends by +1 in
    // model x and y.
    drag(body, Point{body.x + 46, body.y - 46});
    EXPECT_EQ(undoCount(), 3);
    EXPECT_NEAR(arrow(1).from.x, was.from.x + 1, 1e-9);
    EXPECT_NEAR(arrow(1).to.y, was.to.y + 1, 1e-9);
    EXPECT_EQ(arrow(1).bowSide, was.bowSide);
}

TEST_F(ArrowHandlesTest, DraggingABodyOffItsAtomsLeavesTwoFreeEndsAndPinsTheSide) {
    load(R"({"atoms":[{"id":0,"el":"O","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0},
                      {"id":2,"el":"C","x":1.5,"y":0.866}],
             "bonds":[{"a":0,"b":1},{"a":1,"b":2}],
             "arrows":[{"type":"curved","from":{"kind":"atom","id":0},"to":{"kind":"atom","id":2}}]})");
    // The arrow is selected only to read its curve apex, then deselected, so the drag starts on an
    // unselected arrow and selects it.
    engine.mutableSelection().arrow = 0;
    const Json c = curve();
    ASSERT_FALSE(c.is_null());
    engine.clearSelection();
    const Point apex = screen(c["apex"]["x"].get<double>(), c["apex"]["y"].get<double>());
    // 46 pixels to the right moves one model unit: atom 0 at (0, 0) becomes free (1, 0), and atom
    // 2 at (1.5, 0.866) becomes free (2.5, 0.866).
    drag(apex, Point{apex.x + 46, apex.y});
    ASSERT_EQ(engine.selection().arrow, 0);
    const Arrow& ar = arrow();
    EXPECT_EQ(ar.from.kind, "free");
    EXPECT_EQ(ar.to.kind, "free");
    EXPECT_NEAR(ar.from.x, 1, 1e-9);
    EXPECT_NEAR(ar.to.x, 2.5, 1e-9);
    EXPECT_NEAR(ar.to.y, 0.866, 1e-9);
    // The side is pinned, so the bow stays where it was after its anchors are gone.
    ASSERT_TRUE(ar.bowSide);
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(ArrowToolsTest, ArrowsGoWithTheMarksAndAtomsTheyStandOn) {
    load(R"({"atoms":[{"id":0,"el":"O","x":0,"y":0,"q":-1},{"id":1,"el":"C","x":1,"y":0},
                      {"id":2,"el":"C","x":2,"y":0},{"id":3,"el":"C","x":5,"y":5}],
             "bonds":[{"a":0,"b":1},{"a":1,"b":2}],
             "arrows":[
               {"type":"curved","from":{"kind":"charge","id":0},"to":{"kind":"bond","a":0,"b":1}},
               {"type":"curved","from":{"kind":"bond","a":1,"b":2},"to":{"kind":"atom","id":2}},
               {"type":"plus","from":{"kind":"free","x":4,"y":4},"to":{"kind":"free","x":4,"y":4}}]})");
    // The charge goes: the arrow stays until the next deletion sweeps it away.
    ASSERT_TRUE(engine.selectAtomById(0));
    // Clearing the charge leaves the charge-anchored arrow in place, so all three arrows remain.
    ASSERT_TRUE(engine.setSelectedCharge(0));
    EXPECT_EQ(engine.mol().arrows.size(), 3u);
    ASSERT_TRUE(engine.selectAtomById(3));
    ASSERT_TRUE(engine.deleteSelected());
    // Deleting atom 3, which no arrow stands on, sweeps away the arrow whose charge is gone, and
    // the bond-anchored arrow moves to index 0.
    ASSERT_EQ(engine.mol().arrows.size(), 2u);
    EXPECT_EQ(arrow(0).from.kind, "bond");
    // Erasing an atom an arrow stands on takes the arrow along; the symbol stays.
    ASSERT_TRUE(engine.selectAtomById(2));
    ASSERT_TRUE(engine.deleteSelected());
    // Deleting atom 2 removes the arrow ending on it, and the free plus symbol is all that is
    // left.
    ASSERT_EQ(engine.mol().arrows.size(), 1u);
    EXPECT_EQ(arrow(0).type, "plus");
}

} // namespace
} // namespace bondscape
