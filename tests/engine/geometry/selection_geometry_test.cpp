// Lasso and box selection, outlines and the rotate handle, group moves with snapping, rotation,
// mirroring, the selection's bond length, alignment and distribution.
#include "engine/geometry/arrange.h"
#include "engine/geometry/content_bounds.h"
#include "engine/geometry/selection_geometry.h"
#include "engine/render/text_box.h"
#include "geo_sheet.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace bondscape::test {
namespace {

// Builds a bare text record at the given model position; the body is fixed because these tests
// only look at its id and position.
Text textAt(int id, double x, double y) {
    Text t;
    t.id = id;
    t.x = x;
    t.y = y;
    t.text = "note";
    return t;
}

// Model rectangle (x0, y0)-(x1, y1) as a screen polygon.
std::vector<Point> boxAround(const GeoSheet& g, double x0, double y0, double x1, double y1) {
    // Passing true asks lassoPoly for a box built from the first and last points, so the two
    // screen-space corners of the model rectangle become a four-point screen polygon that the
    // lasso functions can test against.
    return lassoPoly({g.screen(x0, y0), g.screen(x1, y1)}, true);
}

// The square's four corners, the two edge midpoints (1,0) and (0,1) and the interior point (1,1):
// only the four corners may survive.
TEST(ConvexHull, DropsInnerAndCollinearPoints) {
    auto hull = convexHull({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}, {0, 1}});
    ASSERT_EQ(hull.size(), 4u);
    double area = 0;
    // Shoelace sum: each consecutive pair adds its cross product, giving twice the signed area, so
    // a 2 by 2 square yields 8 and area/2 is 4; the positive sign also shows the hull runs
    // counter-clockwise.
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const Point& p = hull[i];
        const Point& q = hull[(i + 1) % hull.size()];
        area += p.x * q.y - p.y * q.x;
    }
    EXPECT_DOUBLE_EQ(area / 2, 4);
    // Two points are returned as they are, with no degenerate-hull error.
    EXPECT_EQ(convexHull({{3, 4}, {1, 2}}).size(), 2u);
}

TEST(LassoPoly, BoxFromFirstAndLastPointsAndFreePathAsRecorded) {
    // In box mode only (10,20) and (40,5) count, so the middle point (15,25) does not widen the
    // box; (30,10) lies within x 10..40 and y 5..20, and (5,10) lies left of it.
    auto box = lassoPoly({{10, 20}, {15, 25}, {40, 5}}, true);
    ASSERT_EQ(box.size(), 4u);
    EXPECT_TRUE(pointInPoly(30, 10, box));
    EXPECT_FALSE(pointInPoly(5, 10, box));
    // Free mode keeps every recorded point as a vertex.
    EXPECT_EQ(lassoPoly({{0, 0}, {5, 5}, {0, 5}}, false).size(), 3u);
    // One point cannot span a box, so the result is empty.
    EXPECT_TRUE(lassoPoly({{1, 1}}, true).empty());
}

TEST(LassoSelect, LoneAtomBecomesTheSelectedAtomAndShiftAddsToTheSelection) {
    GeoSheet g;
    int a = g.addAtom(0, 0), b = g.addAtom(3, 0);
    g.mol.texts.push_back(textAt(1, 0.3, 0.2));
    Selection sel;
    // A catch of exactly one atom is stored in sel.atom, and the multi-selection set stays empty.
    lassoSelect(g.mol, g.view, boxAround(g, -0.5, -0.5, 0.2, 0.1), false, 1, sel);
    EXPECT_EQ(sel.atom, a);
    EXPECT_TRUE(sel.atoms.empty());
    // One atom and a text: a multi-selection.
    lassoSelect(g.mol, g.view, boxAround(g, -0.5, -0.5, 0.5, 0.5), false, 1, sel);
    EXPECT_FALSE(sel.atom);
    EXPECT_EQ(sel.atoms, (std::set<int>{a}));
    EXPECT_EQ(sel.texts, (std::set<int>{1}));
    // Shift keeps what was there.
    lassoSelect(g.mol, g.view, boxAround(g, 2.5, -0.5, 3.5, 0.5), true, 1, sel);
    EXPECT_EQ(sel.atoms, (std::set<int>{a, b}));
    EXPECT_EQ(sel.texts, (std::set<int>{1}));
    // Without shift the catch replaces it.
    lassoSelect(g.mol, g.view, boxAround(g, 2.5, -0.5, 3.5, 0.5), false, 1, sel);
    // A lone atom caught without shift becomes sel.atom again, and the earlier text leaves the
    // selection.
    EXPECT_EQ(sel.atom, b);
    EXPECT_TRUE(sel.texts.empty());
}

TEST(LassoSelect, ArrowsNeedBothEndsAndBracketsAllFourCorners) {
    GeoSheet g;
    Arrow in, half;
    in.from = Anchor::atPoint(0, 0);
    in.to = Anchor::atPoint(1, 0);
    half.from = Anchor::atPoint(0, 1);
    half.to = Anchor::atPoint(5, 1);
    g.mol.arrows = {in, half};
    Bracket br;
    br.id = 4;
    br.x0 = -0.2;
    br.y0 = -0.2;
    br.x1 = 0.4;
    br.y1 = 0.4;
    br.manualRect = true;
    g.mol.brackets.push_back(br);
    Selection sel;
    // The arrow "half" ends at x 5, outside the box's x range of -1..2, so only arrow index 0 is
    // caught; arrows are referred to by their index in the vector, while the bracket, lying wholly
    // inside, is selected by its id 4.
    lassoSelect(g.mol, g.view, boxAround(g, -1, -1, 2, 2), false, 1, sel);
    EXPECT_EQ(sel.arrows, (std::set<int>{0}));
    EXPECT_EQ(sel.bracket, 4);
}

TEST(Outline, HandleSitsAboveTheOutlineAndInsideTestsFollowIt) {
    GeoSheet g;
    auto ring = g.freeRing(0, 0); // top atom at model y 2
    int loose = g.addAtom(4, 0);
    int other = g.addAtom(5, 0);
    g.addBond(loose, other); // `loose` is selected without its whole fragment
    Selection sel;
    sel.atoms = {ring.begin(), ring.end()};
    MolGraph graph(g.mol);
    // With only the ring's atoms selected there is one group.
    auto groups = selectionGroups(graph, sel);
    ASSERT_EQ(groups.size(), 1u);
    auto h = selHandle(g.mol, graph, g.view, sel);
    ASSERT_TRUE(h);
    // The handle's topY is the screen y of the ring's top atom raised by kSelPad, and the handle
    // point hy lies 24 units further up the screen.
    const double top = g.screen(0, 2).y - kSelPad;
    EXPECT_NEAR(h->topY, top, 1e-9);
    EXPECT_NEAR(h->hy, top - 24, 1e-9);

    sel.atoms.insert(loose);
    MolGraph graph2(g.mol);
    EXPECT_EQ(selectionGroups(graph2, sel).size(), 1u);
    const Point centre = g.screen(0, 1);
    EXPECT_TRUE(inSelection(g.mol, graph2, g.view, sel, 1, centre,
                            measureTextBox)); // inside the ring outline
    const Point nearLoose = g.screen(4, 0);
    // A point 20 units right of loose counts as inside and one 30 units right does not, so the
    // outline around that atom reaches between 20 and 30 screen units.
    EXPECT_TRUE(inSelection(g.mol, graph2, g.view, sel, 1, {nearLoose.x + 20, nearLoose.y},
                            measureTextBox));
    EXPECT_FALSE(inSelection(g.mol, graph2, g.view, sel, 1, {nearLoose.x + 30, nearLoose.y},
                             measureTextBox));
    // An empty selection has no handle.
    EXPECT_FALSE(selHandle(g.mol, graph2, g.view, Selection{}));
}

TEST(MolAt, AtomBondOrInsideTheOutline) {
    GeoSheet g;
    auto ring = g.freeRing(0, 0);
    int x = g.addAtom(6, 0), y = g.addAtom(7, 0);
    g.addBond(x, y);
    MolGraph graph(g.mol);
    // molAt returns the atoms of the whole fragment found: the ring's middle gives all six, and a
    // point 12 screen units off the bond's midpoint gives both bonded atoms.
    EXPECT_EQ(molAt(g.mol, graph, g.view, g.screen(0, 1)).size(), 6u); // the ring's middle
    const Point mid = g.screen(6.5, 0);
    EXPECT_EQ(molAt(g.mol, graph, g.view, {mid.x, mid.y + 12}).size(), 2u);
    EXPECT_TRUE(molAt(g.mol, graph, g.view, g.screen(3, 5)).empty());
    (void)ring;
}

TEST(GroupMove, SubstituentSnapsOntoItsGridPointAndOntoOtherAtoms) {
    GeoSheet g;
    int a = g.addAtom(0, 0), b = g.addAtom(0.8, 0.4);
    g.addBond(a, b);
    // moveOrigin records the press positions that every offset below is measured from.
    const MoveOrigin orig = moveOrigin(g.mol, {b});
    MolGraph graph(g.mol);
    // b dragged near 30 degrees at nearly one bond length: pulled exactly onto the grid point.
    Point d = groupBondSnapOffset(g.mol, graph, g.s, orig, 0.05, 0.1);
    EXPECT_NEAR(0.8 + d.x, std::cos(kPi / 6), 1e-12);
    EXPECT_NEAR(0.4 + d.y, std::sin(kPi / 6), 1e-12);
    // With snapping off the raw offset comes back unchanged.
    g.s.snapOn = false;
    d = groupBondSnapOffset(g.mol, graph, g.s, orig, 0.05, 0.1);
    EXPECT_DOUBLE_EQ(d.x, 0.05);

    // Weld snap: a moving atom within 0.24 of a stationary one lands on it.
    int c = g.addAtom(3, 0);
    (void)c;
    const MoveOrigin far = moveOrigin(g.mol, {a, b});
    // Moving a and b by (2.15, -0.35) takes b to (2.95, 0.05), about 0.07 from c at (3, 0), so the
    // offset is adjusted until b sits on c.
    d = groupSnapOffset(g.mol, g.s, WeldTuning{}, far, 2.15, -0.35); // b lands 0.07 from c
    EXPECT_NEAR(0.8 + d.x, 3, 1e-12);
    EXPECT_NEAR(0.4 + d.y, 0, 1e-12);
    g.s.weldOn = false;
    d = groupSnapOffset(g.mol, g.s, WeldTuning{}, far, 2.15, -0.35);
    EXPECT_DOUBLE_EQ(d.x, 2.15);
}

TEST(GroupMove, SingleAtomSnapsToTheMeanGridPointAndWeldsOnlyWhereTheAngleRuleAllows) {
    GeoSheet g;
    int a = g.addAtom(0, 0), b = g.addAtom(1, 0);
    g.addBond(a, b);
    MolGraph graph(g.mol);
    // (0.8, 0.55) is near the 30-degree point one bond length from a, so b is pulled onto it.
    Point p = snapMovedPos(g.mol, graph, g.s, b, {0.8, 0.55});
    EXPECT_NEAR(p.x, std::cos(kPi / 6), 1e-12);
    EXPECT_NEAR(p.y, std::sin(kPi / 6), 1e-12);
    p = snapMovedPos(g.mol, graph, g.s, b, {3, 3}); // far from any grid point
    EXPECT_DOUBLE_EQ(p.x, 3);

    // Another molecule whose atom z has a bond 20 degrees off the way back to a: refused.
    const double back = -115 * kPi / 180;
    int z = g.addAtom(2, 2), w = g.addAtom(2 + std::cos(back), 2 + std::sin(back));
    g.addBond(z, w);
    int v = g.addAtom(5, 5), u = g.addAtom(5, 6);
    g.addBond(v, u);
    MolGraph graph2(g.mol);
    // The weld onto z is refused, so the dropped position comes back untouched.
    const Point onZ = weldSnapMovedAtom(g.mol, graph2, g.s, WeldTuning{}, b, {2.05, 2.0});
    EXPECT_DOUBLE_EQ(onZ.x, 2.05);
    // v's bond points straight up, far from the -135-degree way back to a, so b welds onto v at
    // exactly (5, 5).
    const Point onV = weldSnapMovedAtom(g.mol, graph2, g.s, WeldTuning{}, b, {5.1, 5.05});
    EXPECT_DOUBLE_EQ(onV.x, 5);
    EXPECT_DOUBLE_EQ(onV.y, 5);
}

TEST(GroupMove, CarriesTextsFreeArrowEndsAndALooseBracket) {
    GeoSheet g;
    int a = g.addAtom(0, 0);
    g.mol.texts.push_back(textAt(2, 1, 1));
    Arrow ar;
    ar.from.kind = "atom";
    ar.from.id = a;
    ar.to = Anchor::atPoint(2, 0);
    g.mol.arrows.push_back(ar);
    Bracket br;
    br.id = 1;
    br.x1 = 1;
    br.y1 = 1;
    br.manualRect = true;
    g.mol.brackets.push_back(br);
    Selection sel;
    sel.atoms = {a};
    sel.texts = {2};
    sel.arrows = {0};
    sel.bracket = 1;
    const GroupMove m = beginGroupMove(g.mol, sel);
    // Offset (1, 2): the text goes from y 1 to 3, the arrow's free end from x 2 to 3 while its
    // atom-bound start keeps its kind, and the bracket's corner goes from y 1 to 3.
    applyGroupMove(g.mol, m, 1, 2);
    EXPECT_DOUBLE_EQ(g.atom(a).x, 1);
    EXPECT_DOUBLE_EQ(g.mol.texts[0].y, 3);
    EXPECT_EQ(g.mol.arrows[0].from.kind, "atom");
    EXPECT_DOUBLE_EQ(g.mol.arrows[0].to.x, 3);
    EXPECT_DOUBLE_EQ(g.mol.brackets[0].y1, 3);
}

TEST(Rotation, HandleAngleSnapsToFifteenDegreesAndBracketsTurnWithTheirAtoms) {
    const Point pivot{100, 100};
    // The pointer goes from straight right to a little past straight up on screen: a
    // counter-clockwise turn of about 97 degrees, snapped to 90 (6 x 15 rounds to 90 or 105).
    const double raw = handleRotationAngle(pivot, {200, 100}, {88, 0}, false);
    EXPECT_NEAR(raw * 180 / kPi, 96.84, 0.01);
    EXPECT_NEAR(handleRotationAngle(pivot, {200, 100}, {88, 0}, true) * 180 / kPi, 90, 1e-9);

    GeoSheet g;
    int a = g.addAtom(0, 0), b = g.addAtom(2, 0);
    g.addBond(a, b);
    Bracket br;
    br.atomIds = std::vector<int>{a, b};
    br.rot = 0.1;
    g.mol.brackets.push_back(br);
    Selection sel;
    sel.atoms = {a, b};
    auto rot = beginGroupRotation(g.mol, sel);
    ASSERT_TRUE(rot);
    // A quarter turn about the atoms' midpoint (1, 0) takes a from (0, 0) to (1, -1), and the
    // bracket's stored rot decreases by the same angle, from 0.1 to 0.1 - pi/2.
    applyGroupRotation(g.mol, *rot, kPi / 2);
    EXPECT_NEAR(g.atom(a).x, 1, 1e-12);
    EXPECT_NEAR(g.atom(a).y, -1, 1e-12);
    EXPECT_NEAR(*g.mol.brackets[0].rot, 0.1 - kPi / 2, 1e-12);
    applyGroupRotation(g.mol, *rot, 0); // always from the press positions
    EXPECT_NEAR(g.atom(a).x, 0, 1e-12);
}

TEST(BondLength, RingBondTerminalBondAndTwoAttachmentsCases) {
    GeoSheet g;
    auto ring = g.freeRing(0, 0);
    int c1 = g.addAtom(1.732, 0), c2 = g.addAtom(2.598, 0.5);
    g.addBond(ring[1], c1);
    g.addBond(c1, c2);
    Selection sel;
    sel.bond = BondRef{ring[0], ring[1]}; // in the ring
    // A bond inside a ring cannot be stretched, so nothing changes and false comes back.
    EXPECT_FALSE(scaleSelToBondLen(g.mol, sel, 2));
    sel.bond = BondRef{ring[1], c1}; // the smaller side (c1, c2) moves away
    const Atom r1 = g.atom(ring[1]);
    // The c1-c2 bond, about one unit long, must keep its length when the chain moves.
    const double chainBond = std::hypot(0.866, 0.5);
    ASSERT_TRUE(selMedianBondLen(g.mol, sel));
    // For a single selected bond the median is just that bond's length, ring[1] to c1.
    EXPECT_NEAR(*selMedianBondLen(g.mol, sel), std::hypot(1.732 - r1.x, r1.y), 1e-12);
    // Scaling to 1.5 slides c1 and c2 together along the bond while ring[1] stays put.
    EXPECT_TRUE(scaleSelToBondLen(g.mol, sel, 1.5));
    EXPECT_NEAR(std::hypot(g.atom(c1).x - r1.x, g.atom(c1).y - r1.y), 1.5, 1e-9);
    EXPECT_DOUBLE_EQ(g.atom(ring[1]).x, r1.x);
    EXPECT_NEAR(std::hypot(g.atom(c2).x - g.atom(c1).x, g.atom(c2).y - g.atom(c1).y), chainBond,
                1e-9);
    EXPECT_FALSE(scaleSelToBondLen(g.mol, sel, 1.5)); // already there

    // A selection held by the rest at two atoms does not scale at all.
    Selection two;
    two.atoms = {ring[1], ring[2]};
    EXPECT_FALSE(scaleSelToBondLen(g.mol, two, 2));
    // A side chain scales about its one attachment atom.
    Selection chain;
    chain.atoms = {c1, c2};
    const Point c1At{g.atom(c1).x, g.atom(c1).y};
    // The chain scales about c1, its one atom bonded to the rest, so c1 stays and c2 moves until
    // the median bond is 2.
    EXPECT_TRUE(scaleSelToBondLen(g.mol, chain, 2));
    EXPECT_DOUBLE_EQ(g.atom(c1).x, c1At.x);
    EXPECT_NEAR(*selMedianBondLen(g.mol, chain), 2, 1e-9);
    // A target length of zero is rejected.
    EXPECT_FALSE(scaleSelToBondLen(g.mol, chain, 0));
}

// Three molecules: ids 0-1 from (2, 0) to (3, 0), ids 2-3 from (0, -2) to (1, -2), and the
// biggest, ids 4-5, from (5, 3) to (7, 4).
GeoSheet threeMolecules() {
    GeoSheet g;
    // Each row holds the first atom's x and y, then the second's, so atom ids are handed out in
    // pairs in row order.
    const double ends[][4] = {{2, 0, 3, 0}, {0, -2, 1, -2}, {5, 3, 7, 4}};
    for (const auto& m : ends) {
        int a = g.addAtom(m[0], m[1]), b = g.addAtom(m[2], m[3]);
        g.addBond(a, b);
    }
    return g;
}

TEST(Align, LeftEdgesByFirstItemAndCentresByMean) {
    GeoSheet g = threeMolecules();
    Selection sel;
    sel.atoms = {0, 1, 2, 3, 4, 5};
    // Atoms are grouped into one item per molecule, giving three items.
    ASSERT_EQ(selItems(g.mol, sel, {}).size(), 3u);
    // With "first" the reference is the molecule holding the smallest atom id, whose left edge is
    // x 2; the molecule spanning 0..1 moves to 2..3 and the one spanning 5..7 moves to 2..4.
    EXPECT_TRUE(alignSelection(g.mol, sel, {}, "left", "first"));
    EXPECT_DOUBLE_EQ(g.atom(0).x, 2); // the molecule with the smallest atom id stays
    EXPECT_DOUBLE_EQ(g.atom(2).x, 2);
    EXPECT_DOUBLE_EQ(g.atom(4).x, 2);
    EXPECT_DOUBLE_EQ(g.atom(5).x, 4);
    EXPECT_DOUBLE_EQ(g.atom(2).y, -2); // only along one axis

    GeoSheet h = threeMolecules();
    EXPECT_TRUE(alignSelection(h.mol, sel, {}, "vcenter", "edge"));
    for (int first : {0, 2, 4}) // every centre at the mean of the centres, (0 - 2 + 3.5) / 3
        EXPECT_NEAR((h.atom(first).y + h.atom(first + 1).y) / 2, 0.5, 1e-12);
    GeoSheet k = threeMolecules();
    // "biggest" takes the widest molecule, ids 4-5 spanning x 5..7, as reference, so atom 1 moves
    // from x 3 to its right edge at 7.
    EXPECT_TRUE(alignSelection(k.mol, sel, {}, "right", "biggest"));
    EXPECT_DOUBLE_EQ(k.atom(1).x, 7);
    Selection one;
    one.atoms = {0, 1};
    // A single item has nothing to align against, so false comes back.
    EXPECT_FALSE(alignSelection(k.mol, one, {}, "left", "first"));
}

TEST(Distribute, EqualGapsWithTheOuterItemsInPlace) {
    GeoSheet g = threeMolecules();
    Selection sel;
    sel.atoms = {0, 1, 2, 3, 4, 5};
    // The leftmost item, starting at x 0, and the rightmost, ending at x 7, keep their places.
    EXPECT_TRUE(distributeSelection(g.mol, sel, {}, "h"));
    EXPECT_DOUBLE_EQ(g.atom(2).x, 0);
    EXPECT_DOUBLE_EQ(g.atom(5).x, 7);
    // Span 7, sizes 1 + 1 + 2: gaps of 1.5, so the middle item starts at 2.5.
    EXPECT_DOUBLE_EQ(g.atom(0).x, 2.5);
    Selection two;
    two.atoms = {0, 1, 2, 3};
    // Two items leave no middle to spread, so distribution is refused.
    EXPECT_FALSE(distributeSelection(g.mol, two, {}, "h"));
}

TEST_F(EngineTest, ArrangingIsOneUndoStepAndTheStateCountsItems) {
    load(R"({"atoms": [{"id": 0, "el": "C", "x": 2, "y": 0, "q": 0},
                       {"id": 1, "el": "C", "x": 3, "y": 0, "q": 0},
                       {"id": 2, "el": "C", "x": 0, "y": -2, "q": 0},
                       {"id": 3, "el": "C", "x": 1, "y": -2, "q": 0}],
             "bonds": [{"a": 0, "b": 1, "order": 1, "stereo": "wedge"},
                       {"a": 2, "b": 3, "order": 1}],
             "texts": [{"id": 1, "x": 0, "y": 3, "text": "x"}]})");
    // Nothing is selected yet, so distribution has nothing to work on.
    EXPECT_FALSE(engine.distributeSelection("h"));
    ASSERT_TRUE(engine.selectAll());
    // Two molecules plus the text make three items, and the median bond length of the selection is
    // 1.
    EXPECT_EQ(engine.lastState()["selItemCount"], 3);
    EXPECT_EQ(engine.getSelItemCount(), 3);
    EXPECT_EQ(engine.lastState()["selBondLen"], 1.0);
    EXPECT_EQ(engine.getSelectionBondLength(), 1.0);

    // Each arrange call that changes something adds exactly one undo step, as the counts below
    // show.
    EXPECT_TRUE(engine.alignSelection("left", "first"));
    EXPECT_EQ(undoCount(), 1);
    EXPECT_DOUBLE_EQ(engine.mol().atom(2)->x, 2);
    const Point textAt{engine.mol().texts[0].x, engine.mol().texts[0].y};
    EXPECT_TRUE(engine.rotateAll(90));
    EXPECT_EQ(undoCount(), 2);
    EXPECT_DOUBLE_EQ(engine.mol().texts[0].x, textAt.x); // texts do not turn
    EXPECT_DOUBLE_EQ(engine.mol().texts[0].y, textAt.y);
    EXPECT_TRUE(engine.flip("h"));
    EXPECT_EQ(undoCount(), 3);
    // Mirroring keeps the wedge label and the bond's atom order.
    EXPECT_EQ(engine.mol().bonds[0].stereo, "wedge");
    EXPECT_EQ(engine.mol().bonds[0].a, 0);
    EXPECT_TRUE(engine.setSelectionBondLength(1.5));
    EXPECT_EQ(undoCount(), 4);
    EXPECT_NEAR(engine.getSelectionBondLength().get<double>(), 1.5, 1e-9);
    // Asking for the length the selection already has changes nothing, returns false and adds no
    // undo step.
    EXPECT_FALSE(engine.setSelectionBondLength(1.5));
    EXPECT_EQ(undoCount(), 4);
}

TEST_F(EngineTest, RotateAndFlipWorkOnEverythingWithoutASelection) {
    // An empty document gives rotation and flipping nothing to act on.
    EXPECT_FALSE(engine.rotateAll(15));
    EXPECT_FALSE(engine.flip("v"));
    load(R"({"atoms": [{"id": 0, "el": "C", "x": 0, "y": 0, "q": 0},
                       {"id": 1, "el": "O", "x": 2, "y": 0, "q": 0}],
             "bonds": [{"a": 0, "b": 1, "order": 1}],
             "texts": [{"id": 1, "x": 5, "y": 5, "text": "x"}]})");
    EXPECT_TRUE(engine.rotateAll(90));
    // (0, 0) ends at (1, -1), which matches a 90-degree counter-clockwise turn about the atoms'
    // midpoint (1, 0); the text at (5, 5) stays where it is.
    EXPECT_NEAR(engine.mol().atom(0)->x, 1, 1e-12);
    EXPECT_NEAR(engine.mol().atom(0)->y, -1, 1e-12);
    EXPECT_DOUBLE_EQ(engine.mol().texts[0].x, 5);
    EXPECT_TRUE(engine.flip("v"));
    // Flipping vertically mirrors y about the atoms' midline at y 0, taking atom 0 from y -1 to 1.
    EXPECT_NEAR(engine.mol().atom(0)->y, 1, 1e-12);
    EXPECT_NEAR(engine.mol().atom(0)->x, 1, 1e-12);
    EXPECT_EQ(undoCount(), 2);
}

} // namespace
} // namespace bondscape::test

namespace bondscape::test {
namespace {

TEST(ContentBounds, TextBoxesAndHuggingBracketsCountWithTheirDrawnExtent) {
    GeoSheet g;
    int a = g.addAtom(0, 0), b = g.addAtom(1, 0);
    Text t = textAt(1, 5, 0);
    t.rot = std::numbers::pi / 2; // a quarter turn: the box stands upright
    g.mol.texts.push_back(t);
    Bracket br;
    br.atomIds = std::vector<int>{a, b};
    br.x0 = 40; // stale stored corners: the frame hugs the atoms instead
    br.y0 = 40;
    br.x1 = 41;
    br.y1 = 41;
    g.mol.brackets.push_back(br);
    BoundsOptions opt;
    opt.bondLen = 1;
    // Half extents of (2, 0.5) turned a quarter turn stand upright, so the text at (5, 0) covers x
    // 4.5 to 5.5 and y -2 to 2, which sets maxX and both y limits.
    opt.textHalfExtent = [](const Text&) { return Point{2, 0.5}; };
    auto box = contentBounds(g.mol, nullptr, opt);
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->maxX, 5.5, 1e-12);
    EXPECT_NEAR(box->maxY, 2, 1e-12);
    // The low x limit comes from the frame hugging atoms a and b, not from the stale corners
    // stored at 40.
    EXPECT_NEAR(box->minX, -0.42, 1e-12);
    EXPECT_NEAR(box->minY, -2, 1e-12);
    // Without a measure the text's anchor alone counts.
    auto bare = contentBounds(g.mol, nullptr, BoundsOptions{});
    ASSERT_TRUE(bare);
    EXPECT_NEAR(bare->maxX, 5, 1e-12);
}

} // namespace
} // namespace bondscape::test
