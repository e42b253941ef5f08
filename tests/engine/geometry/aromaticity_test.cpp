#include "bench/fused_sheets.h"
#include "engine/geometry/aromaticity.h"
#include "engine/geometry/geo_sheet.h"
#include "engine/geometry/kekule.h"
#include "engine/geometry/matching.h"
#include "engine/geometry/rings.h"
#include "engine/facade/operations.h"
#include "support/engine_fixture.h"

namespace bondscape {
namespace {

using test::everyCarbonHasOneDouble;
using test::GeoSheet;
using test::kPi;

TEST(RingPerception, CyclesThroughBonds) {
    GeoSheet g;
    auto a = g.freeRing(0, 0);
    auto b = g.fuseRing(a[1], a[2]);
    g.addBond(a[0], g.addAtom(0, -1)); // a tail
    MolGraph graph(g.mol);
    const int shared = g.mol.bondIndex(a[1], a[2]);
    auto ring = shortestCycle(graph, a[1], a[2]);
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->size(), 6u);
    EXPECT_EQ(ring->front(), a[2]);
    EXPECT_EQ(ring->back(), a[1]);
    EXPECT_FALSE(shortestCycle(graph, a[0], 10));
    // Through the shared bond run both six-rings; the ten-ring around both is too long.
    EXPECT_EQ(bondCycles(graph, shared, 8).size(), 2u);
    EXPECT_EQ(bondCycles(graph, shared, 10).size(), 2u);
    const int outer = g.mol.bondIndex(a[0], a[1]);
    EXPECT_EQ(bondCycles(graph, outer, 10).size(), 2u); // its ring and the ten-ring
    auto rings = uniqueRings(graph, 8);
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(ringKey(rings[0]), ringKey(a));
    EXPECT_EQ(ringKey(rings[1]), ringKey(b));
    EXPECT_TRUE(uniqueRings(graph, 5).empty());
    auto flags = cycleBondFlags(graph);
    EXPECT_TRUE(flags[static_cast<std::size_t>(shared)]);
    EXPECT_FALSE(flags.back());

    EXPECT_EQ(ringKey({12, 3, 7}), "3,7,12");
    EXPECT_EQ(parseRingKey("3,7,12"), (std::vector<int>{3, 7, 12}));
    EXPECT_TRUE(parseRingKey("3,,7").empty());
    EXPECT_TRUE(parseRingKey("x").empty());
}

TEST(RingPerception, PiSideOfFusedFiveAndSixRings) {
    // Indene-like: a five-ring fused to a six-ring; the shared bond's pi ring is the six.
    GeoSheet g;
    auto six = g.freeRing(0, 0);
    g.s.ringSize = 5;
    g.fuseRing(six[1], six[2]);
    MolGraph graph(g.mol);
    const int shared = g.mol.bondIndex(six[1], six[2]);
    auto pi = preferredPiCycle(graph, shared);
    ASSERT_TRUE(pi);
    EXPECT_EQ(pi->size(), 6u);
    // A five-ring bond that is not shared keeps its five-ring.
    const int fiveOnly = static_cast<int>(g.mol.bonds.size()) - 1;
    EXPECT_EQ(preferredPiCycle(graph, fiveOnly)->size(), 5u);
    // Bond 1->2 runs up x = 0.866 with the six-ring on its left; on screen (y down) that is
    // against the normal (-dy, dx): -1. A stored side wins.
    EXPECT_EQ(ringInnerSign(graph, shared), -1);
    g.mol.bonds[static_cast<std::size_t>(shared)].piSide = 1;
    EXPECT_EQ(ringInnerSign(graph, shared), 1);
    // An isolated double bond has nothing to decide by.
    GeoSheet e;
    e.addBond(e.addAtom(0, 0), e.addAtom(1, 0), 2);
    MolGraph eg(e.mol);
    EXPECT_EQ(ringInnerSign(eg, 0), 0);
}

TEST(Aromaticity, FusedRingsNeverPileTwoDoublesOnAnAtom) {
    // Anthracene and phenanthrene grown ring by ring.
    GeoSheet g;
    auto a = g.freeRing(0, 0);
    auto b = g.fuseRing(a[1], a[2]);
    auto c = g.fuseRing(b[3], b[4]);
    (void)c;
    EXPECT_TRUE(everyCarbonHasOneDouble(g));
    GeoSheet p;
    auto r1 = p.freeRing(0, 0);
    auto r2 = p.fuseRing(r1[1], r1[2]);
    p.fuseRing(r2[2], r2[3]);
    EXPECT_EQ(p.mol.atoms.size(), 14u);
    EXPECT_TRUE(everyCarbonHasOneDouble(p));
}

TEST(Aromaticity, CircleMarkedNeighbourFlipsForTheNewSextet) {
    GeoSheet g;
    g.s.aromCircle = true;
    auto a = g.freeRing(0, 0);
    // Doubles on edges 0-1, 2-3, 4-5: fusing onto edge 1-2 finds both its atoms taken.
    auto b = g.fuseRing(a[1], a[2]);
    EXPECT_EQ(g.order(a[1], a[2]), 2);
    MolGraph graph(g.mol);
    EXPECT_TRUE(isCleanSextet(graph, b));
    EXPECT_TRUE(isCleanSextet(graph, a)); // the flipped neighbour stays valid
    EXPECT_EQ(g.mol.aromCircleRings.size(), 2u);

    // Without circle marks the neighbour is left alone.
    GeoSheet k;
    auto ka = k.freeRing(0, 0);
    k.fuseRing(ka[1], ka[2]);
    EXPECT_EQ(k.order(ka[1], ka[2]), 1);

    // A neighbour fused to another circle-marked ring keeps its pattern: the middle ring of
    // a circled naphthalene is not flipped for a third ring fused on its far edge.
    GeoSheet t;
    t.s.aromCircle = true;
    auto t1 = t.freeRing(0, 0);
    auto t2 = t.fuseRing(t1[1], t1[2]);
    const int x = t2[3], y = t2[4];
    ASSERT_EQ(t.order(x, y), 1);
    ASSERT_EQ(t.doublesAt(x), 1);
    ASSERT_EQ(t.doublesAt(y), 1);
    std::vector<int> before;
    for (const auto& bd : t.mol.bonds)
        before.push_back(bd.order);
    t.fuseRing(x, y);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(t.mol.bonds[i].order, before[i]);
    EXPECT_TRUE(everyCarbonHasOneDouble(t));
}

TEST(Aromaticity, RingWhoseAtomsAllCarryOuterDoublesStillAlternates) {
    GeoSheet g;
    std::vector<int> ring;
    for (int i = 0; i < 6; ++i) {
        const double ang = kPi / 2 + i * kPi / 3;
        int id = g.addAtom(std::cos(ang), std::sin(ang));
        g.addBond(id, g.addAtom(2 * std::cos(ang), 2 * std::sin(ang)), 2);
        ring.push_back(id);
    }
    for (int i = 0; i < 6; ++i)
        g.addBond(ring[i], ring[(i + 1) % 6]);
    assignAromatic(g.mol, g.s, ring);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g.order(ring[i], ring[(i + 1) % 6]), i % 2 ? 1 : 2);
    g.s.ringArom = false;
    deAromatizeRing(g.mol, ring);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g.order(ring[i], ring[(i + 1) % 6]), 1);

    // Committed as a ring, the alternation would leave over-valent carbons: the commit
    // re-pairs them at once.
    g.s.ringArom = true;
    RingPlan plan;
    for (int id : ring)
        plan.verts.push_back({g.atom(id).x, g.atom(id).y, id});
    materializeRing(g.mol, g.s, g.t, plan);
    for (int id : ring)
        EXPECT_EQ(g.orderSum(id), 4) << id;
}

TEST(Kekule, RepairMendsOverValentAtomsAndLeavesValidOnesAlone) {
    // Two benzenes welded edge-on: the shared carbons end up with two ring doubles.
    GeoSheet g;
    auto a = g.freeRing(0, 0);
    auto b = g.fuseRing(a[1], a[2]);
    g.mol.bonds[static_cast<std::size_t>(g.mol.bondIndex(b[2], b[3]))].order = 1;
    g.mol.bonds[static_cast<std::size_t>(g.mol.bondIndex(b[1], b[2]))].order = 2;
    ASSERT_EQ(g.doublesAt(a[2]), 2);
    EXPECT_TRUE(repairKekule(g.mol));
    EXPECT_TRUE(everyCarbonHasOneDouble(g));
    // Valid now: nothing moves.
    std::vector<int> orders;
    for (const auto& bd : g.mol.bonds)
        orders.push_back(bd.order);
    EXPECT_FALSE(repairKekule(g.mol));
    for (std::size_t i = 0; i < orders.size(); ++i)
        EXPECT_EQ(g.mol.bonds[i].order, orders[i]);

    // No perfect pattern (a five-ring of carbons): the orders stay as they were.
    GeoSheet f;
    f.s.ringSize = 5;
    auto p = f.freeRing(0, 0);
    f.addBond(p[3], f.addAtom(0, 5));
    f.mol.bonds[static_cast<std::size_t>(f.mol.bondIndex(p[3], p[4]))].order = 2;
    ASSERT_EQ(f.orderSum(p[3]), 5);
    std::vector<int> fiveOrders;
    for (const auto& bd : f.mol.bonds)
        fiveOrders.push_back(bd.order);
    EXPECT_FALSE(repairKekule(f.mol));
    for (std::size_t i = 0; i < fiveOrders.size(); ++i)
        EXPECT_EQ(f.mol.bonds[i].order, fiveOrders[i]);
}

TEST(Kekule, CapacityDecidesWhoTakesADouble) {
    struct Case {
        const char* el;
        int q;
        int capacity;
    };
    const Case cases[] = {{"C", 0, 4}, {"C", -1, 3}, {"Si", 1, 3}, {"N", 0, 3},
                          {"N", 1, 4}, {"O", -1, 1}, {"Se", 0, 4}, {"Ph", 0, 4}};
    for (const auto& c : cases) {
        Atom a;
        a.el = c.el;
        a.q = c.q;
        EXPECT_EQ(valenceCapacity(a), c.capacity) << c.el << c.q;
    }
    // A selenophene-like ring: selenium has no valence model, its double bond is no error.
    GeoSheet g;
    g.s.ringSize = 5;
    auto r = g.freeRing(0, 0);
    g.mol.atoms[0].el = "Se";
    g.mol.bonds[static_cast<std::size_t>(g.mol.bondIndex(r[4], r[0]))].order = 2;
    std::vector<int> orders;
    for (const auto& bd : g.mol.bonds)
        orders.push_back(bd.order);
    EXPECT_FALSE(repairKekule(g.mol));
    for (std::size_t i = 0; i < orders.size(); ++i)
        EXPECT_EQ(g.mol.bonds[i].order, orders[i]);

    // A three-coordinate ring nitrogen gets no double; its neighbours pair around it.
    GeoSheet n;
    auto ring = n.freeRing(0, 0);
    n.mol.atoms[0].el = "N";
    n.addBond(ring[0], n.addAtom(0, -1));
    n.mol.bonds[static_cast<std::size_t>(n.mol.bondIndex(ring[0], ring[5]))].order = 2;
    n.mol.bonds[static_cast<std::size_t>(n.mol.bondIndex(ring[5], ring[4]))].order = 1;
    // N now has order sum 4 > 3: repair. Five carbons cannot all pair: nothing changes.
    EXPECT_FALSE(repairKekule(n.mol));
    EXPECT_EQ(n.order(ring[0], ring[5]), 2);
}

TEST(Kekule, LargeFusedSystemsGetAFullPattern) {
    // A broken pattern (one carbon with two doubles) makes the repair redo the whole sheet.
    for (Mol mol : {sheets::hexagonSheet(20, 20), sheets::helicene(30)}) {
        GeoSheet g;
        g.mol = std::move(mol);
        std::size_t pick = g.mol.atoms.size() / 2;
        auto degree = [&](int id) {
            int d = 0;
            for (const auto& bd : g.mol.bonds)
                d += bd.touches(id);
            return d;
        };
        while (degree(g.mol.atoms[pick].id) != 3)
            ++pick;
        const int centre = g.mol.atoms[pick].id;
        int set = 0;
        for (auto& bd : g.mol.bonds)
            if (bd.touches(centre) && set < 2) {
                bd.order = 2;
                ++set;
            }
        ASSERT_EQ(set, 2);
        EXPECT_TRUE(repairKekule(g.mol));
        EXPECT_TRUE(everyCarbonHasOneDouble(g));
    }
    // The same sheet with one carbon too many, bridging two rim carbons, has no pattern:
    // the answer comes at once and the orders stay.
    GeoSheet odd;
    odd.mol = sheets::hexagonSheet(20, 20);
    auto degree = [&](int id) {
        int d = 0;
        for (const auto& bd : odd.mol.bonds)
            d += bd.touches(id);
        return d;
    };
    Bond rim;
    for (const auto& bd : odd.mol.bonds)
        if (degree(bd.a) == 2 && degree(bd.b) == 2) {
            rim = bd;
            break;
        }
    const int extra = odd.addAtom(-5, -5);
    odd.addBond(rim.a, extra);
    odd.addBond(extra, rim.b);
    int centre = 0;
    while (degree(centre) != 3 || odd.mol.atoms[static_cast<std::size_t>(centre)].x < 10)
        ++centre;
    int set = 0;
    for (auto& bd : odd.mol.bonds)
        if (bd.touches(centre) && set < 2) {
            bd.order = 2;
            ++set;
        }
    EXPECT_FALSE(repairKekule(odd.mol));
    EXPECT_EQ(odd.doublesAt(centre), 2);
}

TEST(Kekule, MatchingFixesEdgesOnlyWhenAPerfectMatchingRemains) {
    // The path 0-1-2-3 pairs only as 0-1, 2-3.
    GraphMatching m(4);
    m.addEdge(0, 1, 0);
    m.addEdge(1, 2, 1);
    m.addEdge(2, 3, 2);
    m.maximize({{1, 2}});
    ASSERT_TRUE(m.perfect());
    EXPECT_FALSE(m.fixEdge(1, 2));
    EXPECT_TRUE(m.perfect());
    EXPECT_TRUE(m.fixEdge(0, 1));
    EXPECT_TRUE(m.removed(0) && m.removed(1) && !m.removed(2));
    EXPECT_TRUE(m.fixEdge(2, 3));
    // A triangle with a tail: the augmenting path runs through an odd cycle.
    GraphMatching t(4);
    t.addEdge(0, 1, 0);
    t.addEdge(1, 2, 1);
    t.addEdge(2, 0, 2);
    t.addEdge(2, 3, 3);
    t.maximize({{0, 2}});
    EXPECT_TRUE(t.perfect());
    EXPECT_EQ(t.mate(3), 2);
    EXPECT_EQ(t.mate(0), 1);
}

using test::EngineTest;

TEST_F(EngineTest, CircleNotationFollowsTheSelection) {
    auto ids = engine.placeRing(ringFreePlan(engine.ringContext(), 0, 0, kPi / 2));
    auto more = engine.placeRing(ringFreePlan(engine.ringContext(), 5, 0, kPi / 2));
    const int steps = undoCount();
    engine.selectAtomById(ids[2]);
    EXPECT_EQ(engine.lastState()["selectedAromaticRingCount"], 1);
    EXPECT_EQ(engine.lastState()["selectedAromaticCircleCount"], 0);
    ASSERT_EQ(callOperation(engine, "setAromCircle", Json::array({true})), nullptr);
    EXPECT_TRUE(engine.getAromCircle());
    EXPECT_EQ(engine.mol().aromCircleRings, std::vector<std::string>{ringKey(ids)});
    EXPECT_EQ(engine.lastState()["selectedAromaticCircleCount"], 1);
    EXPECT_EQ(undoCount(), steps + 1);
    // Nothing to change: no step.
    engine.setAromCircle(true);
    EXPECT_EQ(undoCount(), steps + 1);
    engine.setAromCircle(false);
    EXPECT_TRUE(engine.mol().aromCircleRings.empty());
    EXPECT_EQ(undoCount(), steps + 2);
    (void)more;
}

TEST_F(EngineTest, DeletingACircledRingDropsItsKeyInTheSameStep) {
    engine.setAromCircle(true);
    auto ids = engine.placeRing(ringFreePlan(engine.ringContext(), 0, 0, kPi / 2));
    ASSERT_EQ(engine.mol().aromCircleRings.size(), 1u);
    engine.selectAtomById(ids[5]);
    ASSERT_TRUE(engine.deleteSelected());
    EXPECT_TRUE(engine.mol().aromCircleRings.empty());
    ASSERT_TRUE(engine.undo());
    EXPECT_EQ(engine.mol().aromCircleRings.size(), 1u);
    ASSERT_TRUE(engine.redo());
    // A new plain ring that reuses the freed id (and so the old key) gets no circle.
    engine.setAromCircle(false);
    auto again = engine.placeRing(ringFreePlan(engine.ringContext(), 0, 0, kPi / 2));
    EXPECT_EQ(ringKey(again), ringKey(ids));
    EXPECT_TRUE(engine.mol().aromCircleRings.empty());
}

TEST_F(EngineTest, ResonanceFormOfBenzene) {
    auto ids = engine.placeRing(ringFreePlan(engine.ringContext(), 0, 0, kPi / 2));
    engine.selectAtomById(ids[0]);
    const int steps = undoCount();
    ASSERT_EQ(callOperation(engine, "displayResonanceForm", Json::array()), true);
    const Mol& mol = engine.mol();
    ASSERT_EQ(mol.atoms.size(), 12u);
    ASSERT_EQ(mol.bonds.size(), 12u);
    // The copy sits right of the original and carries the other Kekule structure.
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(mol.atoms[6 + i].x, mol.atoms[i].x + 4.932050807568877);
        EXPECT_EQ(mol.bonds[6 + i].order, mol.bonds[i].order == 2 ? 1 : 2);
    }
    ASSERT_EQ(mol.arrows.size(), 1u);
    EXPECT_EQ(mol.arrows[0].type, "reson");
    EXPECT_NEAR(mol.arrows[0].from.x, 0.866 + 0.45, 1e-3);
    EXPECT_NEAR(mol.arrows[0].to.x, 4.932 - 0.866 - 0.45, 1e-3);
    EXPECT_EQ(engine.selection().atoms.size(), 6u);
    EXPECT_EQ(*engine.selection().atoms.begin(), 6);
    EXPECT_EQ(engine.getTool(), "select");
    EXPECT_EQ(undoCount(), steps + 1);

    // A ring with a single double bond has no second form.
    engine.newDoc();
    engine.setAromatic(false);
    auto plain = engine.placeRing(ringFreePlan(engine.ringContext(), 0, 0, kPi / 2));
    Json doc = engine.getMol();
    doc["bonds"][0]["order"] = 2;
    engine.loadMolData(doc);
    engine.selectAtomById(plain[0]);
    EXPECT_FALSE(engine.displayResonanceForm());
    engine.clearSelection();
    EXPECT_FALSE(engine.displayResonanceForm());
}

TEST_F(EngineTest, ResonanceFormMovesARadicalAcrossARingDoubleBond) {
    auto ring = engine.placeRing(ringFreePlan(engine.ringContext(), 0, 0, kPi / 2));
    // A CH2 radical on ring atom 0, which carries the double bond 0=1.
    Json doc = engine.getMol();
    doc["atoms"].push_back(Json{
        {"id", 6}, {"el", "C"}, {"x", 0}, {"y", -1}, {"q", 0}, {"rad", true}, {"radAngle", 1.0}});
    doc["bonds"].push_back(Json{{"a", 6}, {"b", ring[0]}, {"order", 1}});
    engine.loadMolData(doc);
    engine.selectAtomById(6);
    ASSERT_TRUE(engine.displayResonanceForm());
    const Mol& mol = engine.mol();
    // Copy ids 7..13 in document order: ring 7..12, radical carbon 13.
    EXPECT_FALSE(mol.atom(13)->rad);
    EXPECT_FALSE(mol.atom(13)->radAngle);
    EXPECT_EQ(mol.atom(8)->rad, true); // the old partner of the ring double bond
    EXPECT_EQ(mol.bondBetween(13, 7)->order, 2);
    EXPECT_EQ(mol.bondBetween(7, 8)->order, 1);
    EXPECT_EQ(mol.atom(6)->rad, true); // the original is untouched
}

TEST_F(EngineTest, FlippingThePiSideOfTheSelectedDoubleBond) {
    auto ids = engine.placeRing(ringFreePlan(engine.ringContext(), 0, 0, kPi / 2));
    EXPECT_FALSE(engine.flipSelectedPiSide());
    engine.mutableSelection().bond = BondRef{ids[0], ids[1]}; // a double bond
    ASSERT_EQ(callOperation(engine, "flipSelectedPiSide", Json::array()), true);
    const Bond* b = engine.mol().bondBetween(ids[0], ids[1]);
    // From 0 (0, 0) to 1 (0.866, 0.5) the ring lies to the left (model), on screen the -1
    // side: the flip puts the inner line on +1, and back.
    EXPECT_EQ(b->piSide, 1);
    engine.flipSelectedPiSide();
    EXPECT_EQ(engine.mol().bondBetween(ids[0], ids[1])->piSide, -1);
    engine.mutableSelection().bond = BondRef{ids[1], ids[2]}; // a single bond
    EXPECT_FALSE(engine.flipSelectedPiSide());
}

} // namespace
} // namespace bondscape
