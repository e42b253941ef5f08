#include "engine/geometry/geo_sheet.h"
#include "engine/geometry/ring_templates.h"
#include "engine/facade/operations.h"
#include "support/engine_fixture.h"

namespace bondscape {
namespace {

using test::everyCarbonHasOneDouble;
using test::GeoSheet;
using test::kPi;
constexpr double kDeg = kPi / 180;

void expectAt(const GeoSheet& g, int id, double x, double y) {
    EXPECT_NEAR(g.atom(id).x, x, 1e-3) << "atom " << id;
    EXPECT_NEAR(g.atom(id).y, y, 1e-3) << "atom " << id;
}

double edge(const RingVertex& a, const RingVertex& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(RingTemplates, HexagonOnEmptySpaceHangsAboveThePressedPoint) {
    GeoSheet g;
    auto ids = g.freeRing(2, 3);
    ASSERT_EQ(ids.size(), 6u);
    const double expected[6][2] = {{0, 0}, {0.866, 0.5},  {0.866, 1.5},
                                   {0, 2}, {-0.866, 1.5}, {-0.866, 0.5}};
    for (int i = 0; i < 6; ++i)
        expectAt(g, ids[i], 2 + expected[i][0], 3 + expected[i][1]);
    ASSERT_EQ(g.mol.bonds.size(), 6u);
    for (const auto& b : g.mol.bonds)
        EXPECT_NEAR(std::hypot(g.atom(b.a).x - g.atom(b.b).x, g.atom(b.a).y - g.atom(b.b).y), 1,
                    1e-9);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g.order(ids[i], ids[(i + 1) % 6]), i % 2 ? 1 : 2);

    GeoSheet five;
    five.s.ringSize = 5;
    auto p = five.freeRing(0, 0);
    ASSERT_EQ(p.size(), 5u);
    double cx = 0, cy = 0;
    for (int id : p) {
        cx += five.atom(id).x / 5;
        cy += five.atom(id).y / 5;
    }
    for (int id : p)
        EXPECT_NEAR(std::hypot(five.atom(id).x - cx, five.atom(id).y - cy), 0.8507, 1e-4);
    int doubles = 0;
    for (const auto& b : five.mol.bonds)
        doubles += b.order == 2;
    EXPECT_EQ(doubles, 2);
}

TEST(RingTemplates, EverySizeIsRegularAndFusesAwayFromItsNeighbour) {
    for (int n : {3, 4, 5, 7, 8}) {
        GeoSheet g;
        g.s.ringSize = n;
        auto plan = ringFreePlan(g.ring(), 0, 0, kPi / 2);
        ASSERT_EQ(plan.verts.size(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(edge(plan.verts[i], plan.verts[(i + 1) % n]), 1, 1e-9) << n;
        auto ids = materializeRing(g.mol, g.s, g.t, plan);
        EXPECT_EQ(g.mol.bonds.size(), static_cast<std::size_t>(n));
        int doubles = 0;
        for (const auto& b : g.mol.bonds)
            doubles += b.order == 2;
        EXPECT_EQ(doubles, n / 2) << n;

        // Fused onto an edge of a hexagon the ring covers nothing and bulges outward.
        GeoSheet h;
        auto hex = h.freeRing(0, 0);
        h.s.ringSize = n;
        auto fused = h.fuseRing(hex[1], hex[2]);
        ASSERT_EQ(fused.size(), static_cast<std::size_t>(n)) << n;
        EXPECT_EQ(h.mol.atoms.size(), static_cast<std::size_t>(6 + n - 2));
        for (std::size_t i = 2; i < fused.size(); ++i)
            EXPECT_GT(h.atom(fused[i]).x, 0.866) << n;
    }
}

TEST(RingTemplates, SecondHexagonOnTheRightEdgeMakesNaphthalene) {
    GeoSheet g;
    auto first = g.freeRing(0, 0);
    auto second = g.fuseRing(first[1], first[2]);
    ASSERT_EQ(second.size(), 6u);
    EXPECT_EQ(second[0], first[1]);
    EXPECT_EQ(second[1], first[2]);
    ASSERT_EQ(g.mol.atoms.size(), 10u);
    EXPECT_EQ(g.mol.bonds.size(), 11u);
    const double added[4][2] = {{1.732, 0}, {2.598, 0.5}, {2.598, 1.5}, {1.732, 2}};
    for (const auto& p : added) {
        bool found = false;
        for (int id = 6; id < 10; ++id)
            found = found ||
                    (std::abs(g.atom(id).x - p[0]) < 1e-3 && std::abs(g.atom(id).y - p[1]) < 1e-3);
        EXPECT_TRUE(found) << p[0] << "," << p[1];
    }
    int hydrogens = 0;
    for (const auto& a : g.mol.atoms)
        hydrogens += 4 - g.orderSum(a.id);
    EXPECT_EQ(hydrogens, 8);
    EXPECT_TRUE(everyCarbonHasOneDouble(g));
}

TEST(RingTemplates, BondSideRules) {
    // A lone bond: the ring goes to the left of a->b unless structure lies there.
    GeoSheet g;
    int x = g.addAtom(0, 0), y = g.addAtom(1, 0);
    g.addBond(x, y);
    auto up = ringPlanBond(g.ring(), 0, std::nullopt);
    ASSERT_TRUE(up);
    EXPECT_NEAR(up->verts[3].y, 1.732, 1e-3);
    EXPECT_EQ(up->hiBond->a, x);
    g.addBond(x, g.addAtom(-0.95, 0.3));
    EXPECT_LT(ringPlanBond(g.ring(), 0, std::nullopt)->verts[3].y, 0);

    // A side that would enclose an atom loses, though the structure lies on the other side.
    GeoSheet c;
    c.addBond(c.addAtom(0, 0), c.addAtom(1, 0));
    c.addAtom(0.5, 0.8);
    c.addAtom(0.5, -2.2);
    c.addAtom(-0.2, -2.1);
    c.addAtom(1.2, -2.1);
    EXPECT_LT(ringPlanBond(c.ring(), 0, std::nullopt)->verts[3].y, 0);

    // A side whose new vertex lands near an atom of other structure closes that gap.
    GeoSheet f;
    f.addBond(f.addAtom(0, 0), f.addAtom(1, 0));
    f.addAtom(1.7, -0.866);
    EXPECT_LT(ringPlanBond(f.ring(), 0, std::nullopt)->verts[3].y, 0);

    // The shared bond of naphthalene has rings on both sides: the pointer picks one.
    GeoSheet n;
    auto r1 = n.freeRing(0, 0);
    n.fuseRing(r1[1], r1[2]);
    int shared = n.mol.bondIndex(r1[1], r1[2]);
    auto right = ringPlanBond(n.ring(), shared, Point{2, 1});
    auto left = ringPlanBond(n.ring(), shared, Point{-0.5, 1});
    EXPECT_NEAR(right->verts[3].x, 2.598, 1e-3);
    EXPECT_NEAR(left->verts[3].x, -0.866, 1e-3);

    // A bond longer than the ring edge keeps its atoms; the new vertices form a regular
    // polygon of the ring edge centred on the bond. Without snapping the ring takes the
    // bond's length.
    GeoSheet l;
    l.addBond(l.addAtom(0, 0), l.addAtom(1.5, 0));
    auto plan = ringPlanBond(l.ring(), 0, std::nullopt);
    EXPECT_NEAR(plan->verts[0].x, 0.25, 1e-9);
    EXPECT_NEAR(edge(plan->verts[2], plan->verts[3]), 1, 1e-9);
    auto ids = materializeRing(l.mol, l.s, l.t, *plan);
    expectAt(l, ids[0], 0, 0);
    expectAt(l, ids[1], 1.5, 0);
    l.s.snapOn = false;
    EXPECT_NEAR(edge(ringPlanBond(l.ring(), 0, std::nullopt)->verts[2],
                     ringPlanBond(l.ring(), 0, std::nullopt)->verts[3]),
                1.5, 1e-9);
}

TEST(RingTemplates, RingFillingAGapReusesTheAtomsItLandsOn) {
    // Phenalene: three hexagons round one vertex; then the third ring's own atoms go.
    GeoSheet g;
    auto a = g.freeRing(0, 0);
    auto b = g.fuseRing(a[1], a[2]);
    g.fuseRing(b[1], b[2]);
    ASSERT_EQ(g.mol.atoms.size(), 13u);
    std::erase_if(g.mol.bonds, [](const Bond& bd) { return bd.a >= 10 || bd.b >= 10; });
    std::erase_if(g.mol.atoms, [](const Atom& at) { return at.id >= 10; });
    // Fusing onto the first ring's edge next to the gap fills the gap, closing onto the
    // second ring's atom instead of placing a new one on top of it.
    auto ring = g.fuseRing(a[2], a[3]);
    ASSERT_EQ(ring.size(), 6u);
    EXPECT_EQ(std::count_if(ring.begin(), ring.end(), [](int id) { return id < 10; }), 3);
    EXPECT_EQ(g.mol.atoms.size(), 13u);
    EXPECT_EQ(g.mol.bonds.size(), 15u);
}

TEST(RingTemplates, AnchorsFollowWhatIsUnderThePointer) {
    GeoSheet g;
    // Empty sheet: a free anchor; the pressed point is the lowest vertex.
    Point p = g.screen(3, 4);
    RingAnchor free = ringAnchor(g.ring(), p.x, p.y);
    EXPECT_EQ(free.type, RingAnchor::Type::Free);
    auto plan = ringPlanDrag(g.ring(), free, p.x, p.y);
    EXPECT_NEAR(plan->verts[0].x, 3, 1e-9);
    EXPECT_NEAR(plan->verts[3].y, 6, 1e-9);

    auto hex = g.freeRing(0, 0);
    // Below the lowest corner, in the open face: a spiro ring pointing away.
    p = g.screen(0, -0.2);
    RingAnchor spiro = ringAnchor(g.ring(), p.x, p.y);
    ASSERT_EQ(spiro.type, RingAnchor::Type::Atom);
    EXPECT_EQ(spiro.id, hex[0]);
    EXPECT_NEAR(angDiff(spiro.theta0, -kPi / 2), 0, 1e-9);
    plan = ringPlanDrag(g.ring(), spiro, p.x, p.y);
    EXPECT_EQ(plan->verts[0].id, hex[0]);
    EXPECT_NEAR(plan->verts[3].y, -2, 1e-9);
    // Toward one of the corner's ring edges: fused onto that edge, outside the ring.
    p = g.screen(0.25, 0.1);
    RingAnchor side = ringAnchor(g.ring(), p.x, p.y);
    ASSERT_EQ(side.type, RingAnchor::Type::Bond);
    EXPECT_TRUE(side.bond.a == hex[0] && side.bond.b == hex[1]);
    plan = ringPlanDrag(g.ring(), side, p.x, p.y);
    EXPECT_GT(plan->verts[3].x, 1);
    // Inside the ring, off its edges: the ring itself.
    p = g.screen(0, 1);
    RingAnchor inside = ringAnchor(g.ring(), p.x, p.y);
    ASSERT_EQ(inside.type, RingAnchor::Type::Overlay);
    EXPECT_EQ(ringKey(inside.ids), ringKey(hex));
    // Near an atom but off it: the snap zone hangs the ring off that atom.
    GeoSheet lone;
    int a = lone.addAtom(0, 0);
    p = lone.screen(1.2, 0);
    RingAnchor snapped = ringAnchor(lone.ring(), p.x, p.y);
    EXPECT_EQ(snapped.type, RingAnchor::Type::Atom);
    EXPECT_EQ(snapped.id, a);
    lone.t.anchorZoneMode = "radial";
    EXPECT_EQ(ringAnchor(lone.ring(), p.x, p.y).type, RingAnchor::Type::Free);
    // Free-form placement never sticks to structure.
    lone.s.snapOn = false;
    lone.s.weldOn = false;
    p = lone.screen(0, 0);
    EXPECT_EQ(ringAnchor(lone.ring(), p.x, p.y).type, RingAnchor::Type::Free);
}

TEST(RingTemplates, TuningModesChangeTheAnchorRules) {
    // Snap zones around a lone atom, pointer 1.5 above or below it.
    struct Case {
        const char* mode;
        double y;
        bool snaps;
    };
    const Case cases[] = {
        {"ring-apothem", 1.5, true},    {"ring-apothem", -1.5, true}, {"radial", 1.5, false},
        {"ring-proj", 1.5, true},       {"ring-proj", -1.5, false},   {"ring-proj-add", 1.5, true},
        {"ring-proj-add", -1.5, false}, {"ring-vertex", -1.5, true},  {"ring-vertex", 1.5, false}};
    for (const auto& c : cases) {
        GeoSheet g;
        g.addAtom(0, 0);
        g.t.anchorZoneMode = c.mode;
        Point p = g.screen(0, c.y);
        EXPECT_EQ(ringAnchor(g.ring(), p.x, p.y).type == RingAnchor::Type::Atom, c.snaps)
            << c.mode << " " << c.y;
    }

    // Edge choice by distance: the nearest edge midpoint, dropped in the open face.
    GeoSheet g;
    auto hex = g.freeRing(0, 0);
    g.t.sideAtMethod = "dist";
    EXPECT_EQ(ringSideAt(g.ring(), hex[0], 0.25, 0.1), g.mol.bondIndex(hex[0], hex[1]));
    EXPECT_FALSE(ringSideAt(g.ring(), hex[0], -0.05, -0.25));

    // Growth direction: the widest gap, or away from the nearby cloud.
    GeoSheet c;
    int a = c.addAtom(0, 0);
    c.addBond(a, c.addAtom(1, 0));
    c.addAtom(0, -1);
    EXPECT_NEAR(angDiff(ringIdealAngle(c.ring(), a), kPi), 0, 1e-9);
    c.t.idealAngleMethod = "centroid";
    EXPECT_NEAR(angDiff(ringIdealAngle(c.ring(), a), 0.75 * kPi), 0, 1e-9);
}

TEST(RingTemplates, RotationAlignsOntoNearbyAtomsOrSnapsToTheBondGrid) {
    GeoSheet g;
    int pivot = g.addAtom(0, 0);
    g.addBond(pivot, g.addAtom(-1, 0));
    RingAnchor anchor;
    anchor.type = RingAnchor::Type::Atom;
    anchor.id = pivot;
    // Without anything to land on, the ring snaps to 60-degree steps from the pivot's bond.
    EXPECT_NEAR(angDiff(ringSnapAngle(g.ring(), anchor, 75 * kDeg), 60 * kDeg), 0, 1e-9);
    // An atom 10 degrees past the first new vertex pulls the ring round onto it.
    int target = g.addAtom(std::cos(50 * kDeg), std::sin(50 * kDeg));
    EXPECT_NEAR(angDiff(ringSnapAngle(g.ring(), anchor, 100 * kDeg), 110 * kDeg), 0, 1e-9);
    Point p = g.screen(std::cos(100 * kDeg), std::sin(100 * kDeg));
    auto plan = ringPlanDrag(g.ring(), anchor, p.x, p.y);
    EXPECT_EQ(plan->verts[1].id, target);
    EXPECT_EQ(plan->hiAtom, pivot);
    // Around a free pivot the tolerance is 14 degrees.
    GeoSheet f;
    f.addAtom(std::cos(44 * kDeg), std::sin(44 * kDeg));
    RingAnchor freeAnchor;
    freeAnchor.x = 0;
    freeAnchor.y = 0;
    EXPECT_NEAR(angDiff(ringSnapAngle(f.ring(), freeAnchor, 100 * kDeg), 104 * kDeg), 0, 1e-9);
    f.mol.atoms[0].x = std::cos(24 * kDeg);
    f.mol.atoms[0].y = std::sin(24 * kDeg);
    EXPECT_NEAR(angDiff(ringSnapAngle(f.ring(), freeAnchor, 100 * kDeg), 90 * kDeg), 0, 1e-9);
}

TEST(RingTemplates, ThePressBuildsTheRingTheHoverShowed) {
    GeoSheet g;
    int a = g.addAtom(0, 0);
    int b = g.addAtom(0.8, 0);
    RingAutoState state;
    Point on = g.screen(0, 0);
    RingAuto hover = ringPlanAuto(g.ring(), state, on.x, on.y);
    EXPECT_EQ(state.lockedAtom, a);
    // Still within the lock's radius of a, though b is now the nearer atom.
    Point p = g.screen(0.45, 0.05);
    hover = ringPlanAuto(g.ring(), state, p.x, p.y);
    ASSERT_EQ(hover.anchor.type, RingAnchor::Type::Atom);
    EXPECT_EQ(hover.anchor.id, a);
    EXPECT_EQ(ringAnchor(g.ring(), p.x, p.y).id, b);
    // The press takes its anchor the same way, so the committed ring is the preview.
    RingAuto press = ringPlanAuto(g.ring(), state, p.x, p.y);
    auto release = ringPlanDrag(g.ring(), press.anchor, p.x, p.y);
    ASSERT_TRUE(release && hover.plan);
    ASSERT_EQ(release->verts.size(), hover.plan->verts.size());
    for (std::size_t i = 0; i < release->verts.size(); ++i) {
        EXPECT_DOUBLE_EQ(release->verts[i].x, hover.plan->verts[i].x);
        EXPECT_DOUBLE_EQ(release->verts[i].y, hover.plan->verts[i].y);
        EXPECT_EQ(release->verts[i].id, hover.plan->verts[i].id);
    }
    // Leaving the radius releases the lock.
    p = g.screen(3, 3);
    ringPlanAuto(g.ring(), state, p.x, p.y);
    EXPECT_FALSE(state.lockedAtom);
}

TEST(RingTemplates, CommitReusesRestylesAndRetypesInPlace) {
    GeoSheet g;
    g.s.defBondStyle = Json{{"color", "#123456"}};
    int near = g.addAtom(0.9, 0.45); // 0.05 from the second vertex
    auto ids = g.freeRing(0, 0);
    EXPECT_EQ(ids[1], near);
    EXPECT_EQ(g.mol.atoms.size(), 6u);
    for (const auto& b : g.mol.bonds)
        EXPECT_EQ(b.color, "#123456");

    // A shared edge takes the new ring's style exactly.
    g.mol.bonds[0].width = 4;
    g.s.defBondStyle = Json::object();
    g.fuseRing(ids[0], ids[1]);
    EXPECT_FALSE(g.mol.bonds[0].color);
    EXPECT_FALSE(g.mol.bonds[0].width);

    // Plain tool inside an aromatic ring: all single; aromatic tool: Kekule again.
    GeoSheet o;
    auto hex = o.freeRing(0, 0);
    o.s.ringArom = false;
    materializeRing(o.mol, o.s, o.t, ringOverlayPlan(o.ring(), hex));
    for (const auto& b : o.mol.bonds)
        EXPECT_EQ(b.order, 1);
    EXPECT_EQ(o.mol.atoms.size(), 6u);
    o.s.ringArom = true;
    materializeRing(o.mol, o.s, o.t, ringOverlayPlan(o.ring(), hex));
    EXPECT_TRUE(test::everyCarbonHasOneDouble(o));

    // Circle mode records aromatic six-rings only.
    GeoSheet c;
    c.s.aromCircle = true;
    auto ring = c.freeRing(0, 0);
    EXPECT_EQ(c.mol.aromCircleRings, std::vector<std::string>{ringKey(ring)});
    c.s.ringArom = false;
    c.freeRing(5, 0);
    EXPECT_EQ(c.mol.aromCircleRings.size(), 1u);
}

using test::EngineTest;

TEST_F(EngineTest, RingTuningRecord) {
    Json rec = engine.getRingDbg();
    ASSERT_EQ(rec.size(), 16u);
    EXPECT_EQ(rec["anchorSnap"], 1.1);
    EXPECT_EQ(rec["fusionTolAtom"], 20);
    EXPECT_EQ(rec["anchorZoneMode"], "ring-apothem");
    callOperation(engine, "setRingDbg", Json::array({"anchorSnap", 2}));
    callOperation(engine, "setRingDbg", Json::array({"hysteresis", "far"}));
    callOperation(engine, "setRingDbg", Json::array({"gridType", "hex"}));
    callOperation(engine, "setRingDbg", Json::array({"sideAtMethod", "dist"}));
    callOperation(engine, "setRingDbg", Json::array({"nonsense", 1}));
    rec = callOperation(engine, "getRingDbg", Json::array());
    EXPECT_EQ(rec["anchorSnap"], 2);
    EXPECT_EQ(rec["hysteresis"], 0.5);
    EXPECT_EQ(rec["gridType"], "mol-rel");
    EXPECT_EQ(rec["sideAtMethod"], "dist");
    EXPECT_FALSE(rec.contains("nonsense"));
    EXPECT_EQ(engine.ringContext().tuning.sideAtMethod, "dist");
}

TEST_F(EngineTest, PlacingARingIsOneStepAndSelectsItsFirstAtom) {
    engine.ringAutoState().lockedAtom = 3;
    RingContext ctx = engine.ringContext();
    RingPlan plan = ringFreePlan(ctx, 0, 0, kPi / 2);
    auto ids = engine.placeRing(plan);
    ASSERT_EQ(ids.size(), 6u);
    EXPECT_EQ(engine.selection().atom, ids[0]);
    EXPECT_FALSE(engine.ringAutoState().lockedAtom);
    EXPECT_EQ(undoCount(), 1);
    // The cached rings follow the new revision.
    EXPECT_EQ(engine.ringContext().smallRings.size(), 1u);
    EXPECT_TRUE(engine.placeRing(RingPlan{}).empty());
    EXPECT_EQ(undoCount(), 1);
}

} // namespace
} // namespace bondscape
