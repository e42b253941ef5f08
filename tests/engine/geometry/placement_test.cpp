#include "engine/geometry/geo_sheet.h"
#include "engine/geometry/placement.h"
#include "engine/facade/operations.h"
#include "support/engine_fixture.h"

namespace bondscape {
namespace {

using test::GeoSheet;
using test::kPi;
constexpr double kDeg = kPi / 180;

#define EXPECT_ANGLE(actual, degrees) EXPECT_NEAR(angDiff((actual), (degrees)*kDeg), 0, 1e-9)

// A screen point `dist` model units from the model point, in direction `deg`.
Point toward(const GeoSheet& g, double x, double y, double deg, double dist = 2) {
    return g.screen(x + dist * std::cos(deg * kDeg), y + dist * std::sin(deg * kDeg));
}

TEST(Placement, SuggestedDirectionsFollowTheNeighbours) {
    GeoSheet g;
    int a = g.addAtom(0, 0);
    Point p = suggestPos(g.place(), a);
    EXPECT_NEAR(p.x, 0.866025, 1e-6);
    EXPECT_NEAR(p.y, 0.5, 1e-6);

    // From the end of that bond the open directions are 120 degrees either side of it; with
    // nothing else near, the upper one wins.
    int b = growBond(g.mol, g.s, a, p);
    EXPECT_ANGLE(suggestAngle(g.place(), b), 90);

    GeoSheet h;
    int c = h.addAtom(0, 0);
    h.addBond(c, h.addAtom(1, 0));
    EXPECT_ANGLE(suggestAngle(h.place(), c), 120);
    // An atom in the upper candidate's way sends the bond down.
    h.addAtom(-0.5, 1.2);
    EXPECT_ANGLE(suggestAngle(h.place(), c), -120);
    // Two or more bonds: the middle of the widest gap.
    h.addBond(c, h.addAtom(0, 1));
    EXPECT_ANGLE(suggestAngle(h.place(), c), 225);

    GeoSheet right;
    right.s.snapGeometry = "90";
    int d = right.addAtom(0, 0);
    EXPECT_ANGLE(suggestAngle(right.place(), d), 90);
    right.addBond(d, right.addAtom(1, 0));
    EXPECT_ANGLE(suggestAngle(right.place(), d), 90);
}

TEST(Placement, DirectedAngleSnapsToTheMoleculesOwnGrid) {
    GeoSheet g;
    int a = g.addAtom(0, 0);
    g.addBond(a, g.addAtom(std::cos(17 * kDeg), std::sin(17 * kDeg)));
    DirectedAngleMemory mem;
    Point p = toward(g, 0, 0, 147);
    EXPECT_ANGLE(directedAngle(g.place(), mem, a, p.x, p.y, false), 137);
    EXPECT_EQ(mem.atom, a);
    // The zig-zag positions pull harder: 168 degrees is nearer 197 but goes to 137.
    p = toward(g, 0, 0, 168);
    EXPECT_ANGLE(directedAngle(g.place(), mem, a, p.x, p.y, false), 137);
    // A pointer on the atom falls back to the suggested angle and forgets the memory.
    Point on = g.screen(0.05, 0);
    directedAngle(g.place(), mem, a, on.x, on.y, false);
    EXPECT_FALSE(mem.atom);
    // Ctrl gives right angles from the x axis.
    p = toward(g, 0, 0, 50);
    EXPECT_ANGLE(directedAngle(g.place(), mem, a, p.x, p.y, true), 90);
    p = toward(g, 0, 0, 40);
    EXPECT_ANGLE(directedAngle(g.place(), mem, a, p.x, p.y, true), 0);
}

TEST(Placement, DirectedAngleAvoidsExistingBonds) {
    GeoSheet g;
    int a = g.addAtom(0, 0);
    g.addBond(a, g.addAtom(1, 0));
    g.addBond(a, g.addAtom(std::cos(120 * kDeg), std::sin(120 * kDeg)));
    DirectedAngleMemory mem;
    Point p = toward(g, 0, 0, 115);
    EXPECT_ANGLE(directedAngle(g.place(), mem, a, p.x, p.y, false), 60);
}

TEST(Placement, DirectedAngleKeepsItsChoiceUntilThePointerMovesOn) {
    GeoSheet g;
    int a = g.addAtom(0, 0);
    DirectedAngleMemory mem;
    auto at = [&](double deg) {
        Point p = toward(g, 0, 0, deg);
        return directedAngle(g.place(), mem, a, p.x, p.y, false);
    };
    EXPECT_ANGLE(at(10), 0);
    EXPECT_ANGLE(at(16), 0); // past the midpoint, within 0.68 of a step
    EXPECT_ANGLE(at(20), 0);
    EXPECT_ANGLE(at(21), 30); // more than 0.68 x 30 degrees away
    mem.clear();
    EXPECT_ANGLE(at(16), 30);

    g.s.snapGeometry = "90";
    mem.clear();
    EXPECT_ANGLE(at(50), 90);
    // Without snapping the target follows the pointer exactly.
    g.s.snapGeometry = "120";
    g.s.snapOn = false;
    Point p = toward(g, 0, 0, 47);
    Point t = dirTarget(g.place(), mem, a, p.x, p.y, 1, false);
    EXPECT_NEAR(std::atan2(t.y, t.x), 47 * kDeg, 1e-9);
}

TEST(Placement, PlansJoinOnlyWhenTheIdealEndLandsOnAnAtom) {
    GeoSheet g;
    int a = g.addAtom(0, 0);
    int b = g.addAtom(1, 0.3);
    DirectedAngleMemory mem;
    Point p = toward(g, 0, 0, 0, 3);
    BondPlan plan = drawPlan(g.place(), mem, a, p.x, p.y, false, false);
    EXPECT_EQ(plan.toAtomId, b);
    EXPECT_DOUBLE_EQ(plan.to.y, 0.3);

    g.mol.atoms[1].y = 0.4;
    plan = drawPlan(g.place(), mem, a, p.x, p.y, false, false);
    EXPECT_FALSE(plan.toAtomId);
    EXPECT_NEAR(plan.to.x, 1, 1e-9);
    // The drag preview's wider radius catches it.
    EXPECT_EQ(withJoin(g.place(), plan, 0.5).toAtomId, b);

    PlaceResult r = placeOrJoin(g.mol, g.s, a, {1, 0.35});
    EXPECT_EQ(r.id, b);
    EXPECT_TRUE(r.joined);
    EXPECT_EQ(g.mol.bonds.size(), 1u);
    r = placeOrJoin(g.mol, g.s, a, {1, 0.35});
    EXPECT_EQ(r.id, b);
    EXPECT_FALSE(r.joined);
    EXPECT_EQ(g.mol.bonds.size(), 1u);
    r = placeOrJoin(g.mol, g.s, a, {-1, 0});
    EXPECT_EQ(r.id, 2);
    EXPECT_FALSE(r.joined);
    EXPECT_EQ(g.mol.atoms.size(), 3u);
}

TEST(Placement, NewBondsCarryTheToolsOrderStereoAndStyle) {
    struct Case {
        std::optional<std::string> stereo;
        int bondOrder;
        int order;
        std::optional<std::string> boldPart;
    };
    const Case cases[] = {{std::nullopt, 2, 2, std::nullopt},
                          {"wedge", 2, 1, std::nullopt},
                          {"wavy", 3, 1, std::nullopt},
                          {"bold", 2, 2, "outer"},
                          {"dash", 3, 3, std::nullopt}};
    for (const auto& c : cases) {
        EditSettings s;
        s.drawStereo = c.stereo;
        s.bondOrder = c.bondOrder;
        Bond b = newToolBond(s, 0, 1);
        EXPECT_EQ(b.order, c.order) << c.stereo.value_or("none");
        EXPECT_EQ(b.stereo, c.stereo);
        EXPECT_EQ(b.boldPart, c.boldPart);
    }
    EditSettings s;
    s.defBondStyle =
        Json{{"color", "#c00"}, {"lineStyle", "solid"}, {"cap", "butt"}, {"join", "round"}};
    Bond b = newToolBond(s, 0, 1);
    EXPECT_EQ(b.color, "#c00");
    EXPECT_FALSE(b.lineStyle);
    EXPECT_EQ(b.cap, "butt");
    EXPECT_FALSE(b.join);
    // Forcing a bond to exactly the default removes what the default leaves unset.
    b.width = 3;
    b.lineStyle = "dashed";
    applyDefaultBondStyle(b, s.defBondStyle, true);
    EXPECT_FALSE(b.width);
    EXPECT_FALSE(b.lineStyle);
    EXPECT_EQ(b.color, "#c00");

    s.defAtomStyle = Json{{"color", "#00f"}, {"fontScale", 1}, {"weight", 700}};
    Atom a = newChainAtom(s, 4, 1, 2);
    EXPECT_EQ(a.color, "#00f");
    EXPECT_FALSE(a.fontScale);
    EXPECT_EQ(a.weight, 700);
}

TEST(Placement, GraphQueries) {
    GeoSheet g;
    // A five-ring 0..4 with a tail 4-5-6, and a lone atom 7.
    for (int i = 0; i < 7; ++i)
        g.addAtom(i, 0);
    for (int i = 0; i < 5; ++i)
        g.addBond(i, (i + 1) % 5);
    g.addBond(4, 5);
    g.addBond(5, 6);
    g.addAtom(9, 9);
    MolGraph graph(g.mol);
    EXPECT_EQ(fragmentOf(graph, 5), (std::vector<int>{5, 4, 6, 3, 0, 2, 1}));
    EXPECT_EQ(fragmentOf(graph, 7), (std::vector<int>{7}));
    EXPECT_TRUE(inRing(graph, 4));
    EXPECT_FALSE(inRing(graph, 5));
    EXPECT_FALSE(inRing(graph, 7));
    EXPECT_TRUE(connectedAvoiding(graph, 0, 6, 2));
    EXPECT_FALSE(connectedAvoiding(graph, 0, 6, 4));
    EXPECT_FALSE(connectedAvoiding(graph, 0, 7, -1));
}

TEST(Placement, ChainsZigZag) {
    GeoSheet g;
    Point o = g.screen(0, 0);
    auto pts = chainGhostPts(g.place(), o.x, o.y, 6, 0, std::nullopt);
    ASSERT_EQ(pts.size(), 6u);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(pts[i].x, 0.866025 * static_cast<double>(i), 1e-5);
        EXPECT_NEAR(pts[i].y, i % 2 ? 0.5 : 0, 1e-9);
    }
    EXPECT_EQ(chainGhostPts(g.place(), o.x, o.y, 100, 0, std::nullopt).size(), 60u);
    EXPECT_EQ(chainGhostPts(g.place(), o.x, o.y, 1, 0, std::nullopt).size(), 2u);
    EXPECT_EQ(chainGhostPts(g.place(), o.x, o.y, std::nullopt, 0, std::nullopt).size(), 6u);

    // Tapped on the end of a zig-zag, the chain keeps its rhythm.
    std::vector<int> ids = layChain(g.mol, g.s, chainGhostPts(g.place(), o.x, o.y, 3, 0, {}), {});
    ASSERT_EQ(ids.size(), 3u);
    const int end = ids.back();
    EXPECT_ANGLE(chainStartAngle(g.place(), end), 30);
    pts = chainGhostPts(g.place(), 0, 0, 4, chainStartAngle(g.place(), end), end);
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_NEAR(pts[1].x, 2.598076, 1e-5);
    EXPECT_NEAR(pts[1].y, 0.5, 1e-9);
    EXPECT_NEAR(pts[2].x, 3.464102, 1e-5);
    EXPECT_NEAR(pts[2].y, 0, 1e-9);
    std::vector<int> more = layChain(g.mol, g.s, pts, end);
    EXPECT_EQ(more.front(), end);
    EXPECT_EQ(g.mol.atoms.size(), 6u);
    EXPECT_EQ(g.mol.bonds.size(), 5u);

    // A chain off an atom with two bonds turns to the open side for its odd steps.
    GeoSheet h;
    int c = h.addAtom(0, 0);
    h.addBond(c, h.addAtom(-1, 0));
    h.addBond(c, h.addAtom(0, 1));
    pts = chainGhostPts(h.place(), 0, 0, 3, 0, c);
    EXPECT_NEAR(pts[1].x, 1, 1e-9);
    EXPECT_NEAR(pts[2].y, -std::sin(60 * kDeg), 1e-9);

    EditSettings s;
    EXPECT_NEAR(snapChainAngle(s, 0.3), 30 * kDeg, 1e-12);
    s.snapOn = false;
    EXPECT_DOUBLE_EQ(snapChainAngle(s, 0.3), 0.3);
}

using test::EngineTest;

TEST_F(EngineTest, ChainOperations) {
    Point o = engine.view().toScreen(0, 0);
    auto first = callOperation(engine, "drawChainAt", Json::array({o.x, o.y, 6}));
    ASSERT_TRUE(first.is_number());
    EXPECT_EQ(engine.mol().atoms.size(), 6u);
    EXPECT_EQ(engine.mol().bonds.size(), 5u);
    EXPECT_EQ(engine.selection().atom, 5);
    EXPECT_EQ(undoCount(), 1);

    // Started on an existing atom the chain counts it: five new atoms, five bonds.
    Point end = engine.view().toScreen(engine.mol().atoms[5].x, engine.mol().atoms[5].y);
    auto start = engine.drawChain(end.x, end.y, 6, 0, 5, 5);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(engine.mol().atoms.size(), 11u);
    EXPECT_EQ(engine.mol().bonds.size(), 10u);

    engine.newDoc();
    // A count that is not a number is refused, and nothing is drawn.
    EXPECT_THROW(callOperation(engine, "drawChainAt", Json::array({o.x, o.y, "long"})),
                 OperationError);
    EXPECT_TRUE(engine.mol().atoms.empty());
    callOperation(engine, "drawChainAt", Json::array({o.x, o.y}));
    EXPECT_EQ(engine.mol().atoms.size(), 6u);

    EXPECT_EQ(callOperation(engine, "cancelChainAnchor", Json::array()), false);
    // A press of the bond tool in chain mode anchors a chain until it is released.
    engine.setTool("draw");
    engine.setChainMode(true);
    engine.pointerDown(PointerEvent{o.x + 300, o.y});
    EXPECT_EQ(callOperation(engine, "hasChainAnchor", Json::array()), true);
    EXPECT_EQ(callOperation(engine, "cancelChainAnchor", Json::array()), true);
    EXPECT_FALSE(engine.hasChainAnchor());
    engine.pointerUp(PointerEvent{o.x + 300, o.y});
    EXPECT_EQ(engine.mol().atoms.size(), 6u) << "the cancelled press lays nothing";
    engine.pointerDown(PointerEvent{o.x + 300, o.y});
    engine.setChainMode(false);
    EXPECT_FALSE(engine.hasChainAnchor());
    engine.pointerUp(PointerEvent{o.x + 300, o.y});
    EXPECT_EQ(engine.mol().atoms.size(), 6u);
    engine.setTool("select");

    EXPECT_EQ(callOperation(engine, "getSnapAngle", Json::array({999, 10, 10})), 0);
    engine.newDoc();
    engine.drawChainAt(o.x, o.y, 2);
    Point p = engine.view().toScreen(2 * std::cos(50 * kDeg), 2 * std::sin(50 * kDeg));
    // The chain's first bond points at 30 degrees: the grid is 60-degree steps from it.
    EXPECT_NEAR(engine.getSnapAngle(0, p.x, p.y), 90 * kDeg, 1e-9);
}

} // namespace
} // namespace bondscape
