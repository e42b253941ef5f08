// The select tool driven through pointer and key events: clicks, drags, Shift, lasso, rotation,
// marks, deletion and Escape.
#include "engine/geometry/selection_geometry.h"
#include "support/engine_fixture.h"

#include <cmath>

namespace bondscape {
namespace {

class SelectToolTest : public test::EngineTest {
protected:
    Point at(double x, double y) const { return engine.view().toScreen(x, y); }
    // An unknown id yields (-1,-1), a point off the canvas.
    Point atomAt(int id) const {
        const Atom* a = engine.mol().atom(id);
        return a ? at(a->x, a->y) : Point{-1, -1};
    }
    PointerEvent ev(Point p, bool shift = false) const {
        PointerEvent e;
        e.x = p.x;
        e.y = p.y;
        e.shift = shift;
        return e;
    }
    // A press and release at one point with no move between them.
    void click(Point p, bool shift = false) {
        engine.pointerDown(ev(p, shift));
        engine.pointerUp(ev(p, shift));
    }
    // Sends steps evenly spaced moves whose last one lands exactly on to, then releases there;
    // from (0,0) to (40,0) with four steps moves through 10, 20, 30 and 40.
    void drag(Point from, Point to, int steps = 4, bool shift = false) {
        engine.pointerDown(ev(from, shift));
        for (int i = 1; i <= steps; ++i)
            engine.pointerMove(ev(
                Point{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps},
                shift));
        engine.pointerUp(ev(to, shift));
    }
    void key(const std::string& name) {
        KeyEvent k;
        k.key = name;
        engine.key(k);
    }
    const Selection& sel() const { return engine.selection(); }
};

// C1-C2-O3 chain plus a lone C4 far away.
constexpr const char* kChain =
    R"({"atoms":[{"id":1,"el":"C","x":0,"y":0,"q":0},{"id":2,"el":"C","x":1,"y":0,"q":0},)"
    R"({"id":3,"el":"O","x":1.5,"y":0.87,"q":0},{"id":4,"el":"C","x":6,"y":0,"q":0}],)"
    R"("bonds":[{"a":1,"b":2,"order":1},{"a":2,"b":3,"order":1}]})";

TEST_F(SelectToolTest, ClickSelectsWithoutAStepAndADragIsOneStep) {
    load(kChain);
    click(atomAt(1));
    // A plain click makes the atom both the active atom and the whole set, and a selection change
    // adds no undo step.
    EXPECT_EQ(sel().atom, 1);
    EXPECT_EQ(sel().atoms, std::set<int>{1});
    EXPECT_EQ(undoCount(), 0);

    // Dragging the lone C4 to model (6,-2) in six moves leaves it exactly there as one step.
    drag(atomAt(4), at(6, -2), 6);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_NEAR(engine.mol().atom(4)->y, -2, 1e-9);

    // Out and back to where it started: nothing to undo.
    const Point p = atomAt(4);
    engine.pointerDown(ev(p));
    engine.pointerMove(ev(Point{p.x + 80, p.y}));
    engine.pointerMove(ev(p));
    engine.pointerUp(ev(p));
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(SelectToolTest, AClickOnTheSelectionNextToAnotherAtomMovesAndWeldsNothing) {
    // C1-C2, and a lone C5 closer to C2 than the weld snap reaches.
    load(R"({"atoms":[{"id":1,"el":"C","x":0,"y":0},{"id":2,"el":"C","x":1,"y":0},
             {"id":5,"el":"C","x":1.15,"y":0.05}],"bonds":[{"a":1,"b":2}]})");
    engine.mutableSelection().atoms = {1, 2};
    // The molecule's JSON is kept so the click can be shown to leave every field unchanged.
    const Json before = engine.exportDoc()["mol"];
    click(atomAt(1));
    EXPECT_EQ(engine.exportDoc()["mol"], before);
    EXPECT_EQ(undoCount(), 0);
    // Dragged there, the group does snap and weld.
    drag(atomAt(1), Point{atomAt(1).x + 3, atomAt(1).y});
    EXPECT_EQ(engine.mol().atoms.size(), 2u);
}

TEST_F(SelectToolTest, DeletingALoneCOBondDropsTheBareCarbonKeepsTheOxygen) {
    load(R"({"atoms":[{"id":1,"el":"C","x":0,"y":0,"q":0},{"id":2,"el":"O","x":1,"y":0,"q":0}],)"
         R"("bonds":[{"a":1,"b":2,"order":1}]})");
    // Model point (0.5, 0) is the bond's midpoint, so this click selects the bond, not an atom.
    click(at(0.5, 0));
    ASSERT_TRUE(sel().bond.has_value());
    // Delete removes the bond and the carbon left bare, keeps the oxygen, records one step and
    // empties the selection.
    key("Delete");
    ASSERT_EQ(engine.mol().atoms.size(), 1u);
    EXPECT_EQ(engine.mol().atoms[0].el, "O");
    EXPECT_TRUE(engine.mol().bonds.empty());
    EXPECT_EQ(undoCount(), 1);
    EXPECT_FALSE(engine.hasSelection());
}

TEST_F(SelectToolTest, ShiftClickOnABondTogglesBothAtoms) {
    load(kChain);
    // C4 is selected first so that the Shift-clicks show the bond's ends toggling next to an atom
    // that stays in the set.
    click(atomAt(4));
    click(at(0.5, 0), true);
    EXPECT_EQ(sel().atoms, (std::set<int>{1, 2, 4}));
    EXPECT_FALSE(sel().atom.has_value());
    click(at(0.5, 0), true);
    EXPECT_EQ(sel().atoms, std::set<int>{4});
    // Three Shift-clicks go {1,2,4}, then {4}, then {1,2,4}, and none of them leaves an undo step.
    EXPECT_EQ(sel().atom, 4) << "a set of one atom is the active atom again";
    click(at(0.5, 0), true);
    EXPECT_EQ(sel().atoms, (std::set<int>{1, 2, 4}));
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(SelectToolTest, BoxAroundOneAtomSelectsItSinglyShiftBoxAdds) {
    load(kChain);
    engine.setLassoMode("box");
    // A box around C4 alone picks it as the active atom and leaves the set empty.
    drag(at(5.5, 0.5), at(6.5, -0.5));
    EXPECT_EQ(sel().atom, 4);
    EXPECT_TRUE(sel().atoms.empty());
    // With Shift, a box over C1 and C2 (O3 at y 0.87 lies outside it) adds them to C4.
    drag(at(-0.5, 0.5), at(1.3, -0.5), 4, true);
    EXPECT_EQ(sel().atoms, (std::set<int>{1, 2, 4}));
    // A free lasso replaces the selection.
    engine.setLassoMode("free");
    // The free lasso is a small square round O3 at (1.5, 0.87); it replaces the selection with
    // that one atom.
    engine.pointerDown(ev(at(1.2, 1.2)));
    for (Point p : {at(1.8, 1.2), at(1.8, 0.5), at(1.2, 0.5)})
        engine.pointerMove(ev(p));
    engine.pointerUp(ev(at(1.2, 1.2)));
    EXPECT_EQ(sel().atom, 3);
    EXPECT_TRUE(sel().atoms.empty());
}

TEST_F(SelectToolTest, ClickOnEmptySpaceClearsEveryKind) {
    load(R"({"atoms":[{"id":1,"el":"C","x":0,"y":0,"q":0}],"bonds":[],)"
         R"("brackets":[{"id":1,"x0":3,"y0":-1,"x1":5,"y1":1}],)"
         R"("images":[{"id":1,"x":-4,"y":0,"w":1,"h":1,"src":""}]})");
    engine.mutableSelection().image = 1;
    engine.mutableSelection().bracket = 1;
    engine.mutableSelection().atom = 1;
    // Model point (0,5) is clear of the atom, the bracket and the image, so the click must clear
    // all three kinds of selection.
    click(at(0, 5));
    EXPECT_FALSE(engine.hasSelection());
}

TEST_F(SelectToolTest, MovingTheSelectionIsOneStepAndCancelPutsItBack) {
    load(kChain);
    ASSERT_TRUE(engine.selectMolecule(1));
    const double x3 = engine.mol().atom(3)->x;
    // Press on the molecule's outline but off any atom, then cancel mid-drag.
    engine.pointerDown(ev(at(0.5, 0.3)));
    engine.pointerMove(ev(at(0.5, -3)));
    EXPECT_NE(engine.mol().atom(3)->y, 0.87);
    // Cancelling puts every atom back exactly where it was and records no step.
    engine.pointerCancel();
    EXPECT_EQ(engine.mol().atom(3)->y, 0.87);
    EXPECT_EQ(undoCount(), 0);

    // Model y goes from 0.3 to -3.7, a move of four units down, so O3 ends at 0.87 - 4 while its x
    // and the unselected C4 stay put.
    drag(at(0.5, 0.3), at(0.5, -3.7), 5);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_NEAR(engine.mol().atom(3)->x, x3, 1e-9);
    EXPECT_NEAR(engine.mol().atom(3)->y, 0.87 - 4, 1e-9);
    EXPECT_NEAR(engine.mol().atom(4)->y, 0, 1e-9) << "unselected atoms stay";
}

TEST_F(SelectToolTest, RotationSnapsToFifteenDegreesAndTheHandleStaysWhereItEnded) {
    load(kChain);
    ASSERT_TRUE(engine.selectMolecule(1));
    const auto rest = engine.selectionView().handle;
    ASSERT_TRUE(rest.has_value());
    // The pivot is the centroid of C1, C2 and O3, about (0.833, 0.29).
    const Point pivot = at((0 + 1 + 1.5) / 3, 0.87 / 3);
    // Drag the handle about a quarter turn clockwise on screen, to an angle that is not a step.
    const double r = std::hypot(rest->x - pivot.x, rest->y - pivot.y);
    // On screen -π/2 points straight up; adding 1.4 rad, about 80 degrees and roughly 5.35 steps
    // of 15 degrees, turns it clockwise to an angle the snap must round.
    const double a = -std::numbers::pi / 2 + 1.4; // screen angle, y down
    const Point to{pivot.x + r * std::cos(a), pivot.y + r * std::sin(a)};
    const Point p1 = atomAt(1), p2 = atomAt(2);
    drag(*rest, to, 8);
    EXPECT_EQ(undoCount(), 1);
    const Point q1 = atomAt(1), q2 = atomAt(2);
    const double before = std::atan2(p2.y - p1.y, p2.x - p1.x);
    const double after = std::atan2(q2.y - q1.y, q2.x - q1.x);
    // The C1-C2 direction's change measured in 15-degree (π/12) steps must be a nonzero whole
    // number.
    const double steps = (after - before) / (std::numbers::pi / 12);
    EXPECT_NEAR(steps, std::round(steps), 1e-9);
    EXPECT_NE(std::round(steps), 0);
    const auto now = engine.selectionView().handle;
    ASSERT_TRUE(now.has_value());
    EXPECT_GT(now->x, rest->x + r / 2) << "the handle stays on the right where the turn ended";
    // A different atom set forgets it.
    click(atomAt(3), true);
    click(atomAt(3), true);
    EXPECT_EQ(sel().atoms, (std::set<int>{1, 2, 3}));
    ASSERT_TRUE(engine.selectionView().handle.has_value());
    EXPECT_NEAR(engine.selectionView().handle->x,
                at(selCentroid(engine.mol(), sel().atoms)->x, 0).x, 1e-6);
}

TEST_F(SelectToolTest, ChargeBadgeIsGrabbedOrbitedAndDeletedAlone) {
    load(R"({"atoms":[{"id":1,"el":"N","x":0,"y":0,"q":1}],"bonds":[]})");
    // The charge badge's position in model coordinates, used to press on it.
    auto pos = engine.chargePosModel(1);
    ASSERT_TRUE(pos.has_value());
    // A press without movement selects the badge and leaves no step.
    click(at(pos->x, pos->y));
    EXPECT_EQ(sel().charge, 1);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_TRUE(engine.hasSelection()) << "a lone badge is a selection for Delete";
    // Orbiting moves it to the pointer's screen angle as one step.
    const Point c = atomAt(1);
    // Dragging the badge to 30 px straight below the atom, which on screen with y down is angle
    // π/2, stores qAngle as π/2.
    drag(at(pos->x, pos->y), Point{c.x, c.y + 30}, 3);
    EXPECT_EQ(undoCount(), 1);
    ASSERT_TRUE(engine.mol().atom(1)->qAngle.has_value());
    EXPECT_NEAR(*engine.mol().atom(1)->qAngle, std::numbers::pi / 2, 1e-9);
    // Backspace removes only the charge: the atom stays with q 0 and no qAngle, and that is the
    // second step.
    key("Backspace");
    ASSERT_EQ(engine.mol().atoms.size(), 1u);
    EXPECT_EQ(engine.mol().atoms[0].q, 0);
    EXPECT_FALSE(engine.mol().atoms[0].qAngle.has_value());
    EXPECT_EQ(undoCount(), 2);
}

TEST_F(SelectToolTest, DeletingAMarkKeepsSelectedArrowPositionsOnTheirArrows) {
    // Arrow 0 starts at the lone pair that goes; arrow 1 (selected) must stay selected as 0.
    load(
        R"({"atoms":[{"id":1,"el":"O","x":0,"y":0,"q":0,"lp":1}],"bonds":[],"arrows":[)"
        R"({"type":"curved","from":{"kind":"lp","id":1,"idx":0},"to":{"kind":"free","x":2,"y":0}},)"
        R"({"type":"forward","from":{"kind":"free","x":0,"y":3},"to":{"kind":"free","x":2,"y":3}}]})");
    ASSERT_EQ(engine.mol().arrows.size(), 2u);
    Selection& s = engine.mutableSelection();
    // The lone pair is selected together with arrow 1; deleting it takes arrow 0, which starts at
    // that pair, with it.
    s.lonePair = LonePairRef{1, 0};
    s.arrow = 1;
    s.arrows = {1};
    ASSERT_TRUE(engine.deleteSelected());
    ASSERT_EQ(engine.mol().arrows.size(), 1u);
    EXPECT_EQ(engine.mol().arrows[0].type, "forward");
    // After arrow 0 is removed the forward arrow moves to index 0, and both selection fields are
    // renumbered to follow it.
    EXPECT_EQ(sel().arrow, 0);
    EXPECT_EQ(sel().arrows, std::set<int>{0});
}

TEST_F(SelectToolTest, ReusedIdsDoNotReviveTheOldRotateHandleSide) {
    load(kChain);
    ASSERT_TRUE(engine.selectMolecule(1));
    const auto rest = engine.selectionView().handle;
    ASSERT_TRUE(rest.has_value());
    const Point pivot = at((0 + 1 + 1.5) / 3, 0.87 / 3);
    // Dragging the handle to 60 px right of the pivot turns the molecule and leaves the handle on
    // that side.
    drag(*rest, Point{pivot.x + 60, pivot.y}, 6);
    const auto turned = engine.selectionView().handle;
    ASSERT_TRUE(turned.has_value());
    ASSERT_GT(std::hypot(turned->x - rest->x, turned->y - rest->y), 20) << "the handle stays put";
    ASSERT_TRUE(engine.deleteSelected());
    // The same ids back again start with the handle on top, above the outline's centre.
    ASSERT_TRUE(engine.undo());
    ASSERT_TRUE(engine.selectMolecule(1));
    const auto handle = engine.selectionView().handle;
    ASSERT_TRUE(handle.has_value());
    double cx = 0, top = 1e9;
    for (int id : sel().atoms) {
        const Atom* a = engine.mol().atom(id);
        // The sum is divided by 3 because the molecule has three atoms, giving the centroid x.
        cx += a->x / 3;
        top = std::min(top, at(a->x, a->y).y);
    }
    EXPECT_NEAR(handle->x, at(cx, 0).x, 1e-9);
    // The default handle sits above the topmost atom on screen by more than the selection padding.
    EXPECT_LT(handle->y, top - kSelPad);
}

TEST_F(SelectToolTest, RingDoubleBondNudgesItsSecondLineAndDoublePressFlipsIt) {
    engine.loadCaffeine();
    const Mol& m = engine.mol();
    int ringDouble = -1;
    const auto& cycle = engine.ringContext().cycleBonds;
    // The loop keeps the last ring double bond it finds; cycleBonds is indexed in the same order
    // as the bonds.
    for (std::size_t i = 0; i < m.bonds.size(); ++i)
        if (m.bonds[i].order == 2 && cycle[i]) ringDouble = static_cast<int>(i);
    ASSERT_GE(ringDouble, 0);
    const Bond b = m.bonds[static_cast<std::size_t>(ringDouble)];
    const Point pa = atomAt(b.a), pb = atomAt(b.b);
    const Point mid{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
    const double len = std::hypot(pb.x - pa.x, pb.y - pa.y);
    // A unit vector perpendicular to the bond on screen, made by rotating its direction a quarter
    // turn.
    const Point normal{-(pb.y - pa.y) / len, (pb.x - pa.x) / len};
    const int steps = undoCount();
    for (int side : {1, -1}) {
        // Pulling 10 px from the midpoint to one side or the other sets piSide to +1 or -1, and
        // each pull is its own step.
        drag(mid, Point{mid.x + normal.x * 10 * side, mid.y + normal.y * 10 * side}, 3);
        EXPECT_EQ(engine.mol().bondBetween(b.a, b.b)->piSide, side);
    }
    EXPECT_EQ(undoCount(), steps + 2);
    // A double press selects the bond and moves its second line as one step.
    engine.clearSelection();
    // The double press both selects the bond and moves its second line as a single step.
    engine.doublePress(ev(mid));
    ASSERT_TRUE(sel().bond.has_value());
    EXPECT_TRUE(sel().bond->a == b.a && sel().bond->b == b.b);
    EXPECT_EQ(undoCount(), steps + 3);
}

TEST_F(SelectToolTest, EscapeReturnsToSelectThenStepsBackOutOfTheSelection) {
    load(kChain);
    engine.setTool("draw");
    // Escape in another tool returns to select, a second Escape clears the selection, and deselect
    // then has nothing left to clear.
    key("Escape");
    EXPECT_EQ(engine.getTool(), "select");
    ASSERT_TRUE(engine.selectMolecule(1));
    key("Escape");
    EXPECT_FALSE(engine.hasSelection());
    EXPECT_FALSE(engine.deselect());
    // Escape during a drag cancels it and changes nothing.
    drag(atomAt(4), at(6, 1), 1);
    const int steps = undoCount();
    engine.pointerDown(ev(atomAt(4)));
    engine.pointerMove(ev(at(9, 9)));
    // Escape in mid-drag puts C4 back at y 1 and adds no step.
    key("Escape");
    EXPECT_NEAR(engine.mol().atom(4)->y, 1, 1e-9);
    EXPECT_EQ(undoCount(), steps);
}

TEST_F(SelectToolTest, PickModeTakesTheMoleculeUnderThePointer) {
    load(kChain);
    engine.setPickMode(true);
    // A click that hits nothing leaves pick mode armed.
    click(at(0, 5)); // a miss keeps it armed
    EXPECT_TRUE(engine.getPickMode());
    engine.pointerMove(ev(at(0.5, 0)));
    EXPECT_EQ(host.cursor(), "pointer") << "over the molecule offered";
    // A click on the C1-C2 bond takes the whole molecule {1,2,3} and disarms pick mode.
    click(at(0.5, 0));
    EXPECT_FALSE(engine.getPickMode());
    EXPECT_EQ(sel().atoms, (std::set<int>{1, 2, 3}));
}

TEST_F(SelectToolTest, SelectionOperationsByPointAndInversion) {
    load(kChain);
    // The argument is a screen point, and screen (0,0) is the canvas corner, which hits nothing
    // here.
    EXPECT_FALSE(engine.selectMoleculeAt(0, 0));
    ASSERT_TRUE(engine.selectMoleculeAt(atomAt(3).x, atomAt(3).y));
    EXPECT_EQ(sel().atoms, (std::set<int>{1, 2, 3}));
    ASSERT_TRUE(engine.invertSelection());
    EXPECT_EQ(sel().atoms, std::set<int>{4});
    ASSERT_TRUE(engine.selectBond(1));
    // With bond index 1 (C2-O3) selected, the reported screen position is that bond's midpoint,
    // model (1.25, 0.435).
    const Json pos = engine.selectionScreenPos();
    const Point mid = at(1.25, 0.435);
    EXPECT_NEAR(pos["x"].get<double>(), mid.x, 1e-9);
    EXPECT_NEAR(pos["y"].get<double>(), mid.y, 1e-9);
    // A context press on an atom outside the set selects its molecule; on empty space it
    // keeps the selection and reports whether there is one.
    EXPECT_TRUE(engine.selectForContext(atomAt(4).x, atomAt(4).y));
    EXPECT_EQ(sel().atoms, std::set<int>{4});
    // On empty space the selection is kept and the result tells whether one exists: true with {4}
    // selected, false once it is cleared.
    EXPECT_TRUE(engine.selectForContext(0, 0));
    engine.clearSelection();
    EXPECT_FALSE(engine.selectForContext(0, 0));
}

} // namespace
} // namespace bondscape
