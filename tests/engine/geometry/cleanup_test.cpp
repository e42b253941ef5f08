// Ring regularization, fused-ring relaxation, chain tidying and the Tidy Structure command.
#include "engine/geometry/cleanup.h"
#include "geo_sheet.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bondscape::test {
namespace {

double dist(const Atom& a, const Atom& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Interior angle at b in degrees.
double angleAt(const Atom& a, const Atom& b, const Atom& c) {
    const double u = std::atan2(a.y - b.y, a.x - b.x), v = std::atan2(c.y - b.y, c.x - b.x);
    double d = std::abs(u - v) * 180 / kPi;
    return d > 180 ? 360 - d : d;
}

// Every edge of the ring has the length and every interior angle the regular polygon's.
::testing::AssertionResult isRegular(const Mol& mol, const Ring& r, double edge, double tol = 1e-6,
                                     double angleTolDeg = 1e-3) {
    const std::size_t n = r.size();
    const double want = 180.0 * static_cast<double>(n - 2) / static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Atom& a = *mol.atom(r[i]);
        const Atom& b = *mol.atom(r[(i + 1) % n]);
        const Atom& c = *mol.atom(r[(i + 2) % n]);
        if (std::abs(dist(a, b) - edge) > tol)
            return ::testing::AssertionFailure()
                   << "edge " << r[i] << "-" << r[(i + 1) % n] << " is " << dist(a, b);
        if (std::abs(angleAt(a, b, c) - want) > angleTolDeg)
            return ::testing::AssertionFailure()
                   << "angle at " << b.id << " is " << angleAt(a, b, c);
    }
    return ::testing::AssertionSuccess();
}

std::vector<int> ringOf(GeoSheet& g, const std::vector<Point>& pts) {
    std::vector<int> ids;
    for (const auto& p : pts)
        ids.push_back(g.addAtom(p.x, p.y));
    for (std::size_t i = 0; i < ids.size(); ++i)
        g.addBond(ids[i], ids[(i + 1) % ids.size()]);
    return ids;
}

TEST(RingTargets, FitRegularPolygonKeepingOrientationAndSizeLimits) {
    GeoSheet g;
    // A hexagon drawn a little crooked, counter-clockwise.
    auto ids = ringOf(g, {{0, 0}, {0.9, 0.45}, {0.8, 1.6}, {0.05, 2.1}, {-0.9, 1.5}, {-0.8, 0.5}});
    auto t = ringTargets(g.mol, ids, 1.0);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->size(), 6u);
    double area = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        const Point& p = (*t)[i];
        const Point& q = (*t)[(i + 1) % 6];
        EXPECT_NEAR(std::hypot(q.x - p.x, q.y - p.y), 1.0, 1e-9);
        area += p.x * q.y - p.y * q.x;
        // Each target stays near the vertex it replaces (order and turn are kept).
        const Atom& a = g.atom(ids[i]);
        EXPECT_LT(std::hypot(p.x - a.x, p.y - a.y), 0.25) << i;
    }
    EXPECT_GT(area, 0); // still counter-clockwise

    GeoSheet big;
    std::vector<Point> pts;
    for (int i = 0; i < 13; ++i)
        pts.push_back({4 * std::cos(i * 2 * kPi / 13), 4 * std::sin(i * 2 * kPi / 13)});
    EXPECT_FALSE(ringTargets(big.mol, ringOf(big, pts), 1.0));
    EXPECT_FALSE(ringTargets(big.mol, {0, 1}, 1.0));
}

TEST(RingTargets, OneStrayVertexDoesNotTiltTheRing) {
    GeoSheet g;
    std::vector<Point> pts;
    for (int i = 0; i < 6; ++i)
        pts.push_back({std::cos(kPi / 2 + i * kPi / 3), 1 + std::sin(kPi / 2 + i * kPi / 3)});
    pts[3] = {pts[3].x + 0.3, pts[3].y + 0.1};
    auto ids = ringOf(g, pts);
    auto t = ringTargets(g.mol, ids, 1.0);
    ASSERT_TRUE(t);
    // The first vertex was on top of the ring: its target still points straight up from the
    // centre, within a few degrees.
    double cx = 0, cy = 0;
    for (const auto& p : *t) {
        cx += p.x / 6;
        cy += p.y / 6;
    }
    const double ang = std::atan2((*t)[0].y - cy, (*t)[0].x - cx) * 180 / kPi;
    EXPECT_NEAR(ang, 90, 4);
}

TEST(Regularize, ClosingAFiveRingHoldsAtomsSharedWithASixRing) {
    GeoSheet g;
    auto hex = g.freeRing(0, 0); // (0,0) (0.866,0.5) (0.866,1.5) (0,2) (-0.866,1.5) (-0.866,0.5)
    const Point s1{g.atom(hex[1]).x, g.atom(hex[1]).y};
    const Point s2{g.atom(hex[2]).x, g.atom(hex[2]).y};
    // A crooked five-ring on the right edge, closed last by the bond hex[2]-c.
    int a = g.addAtom(1.7, 0.2), b = g.addAtom(2.3, 1.1), c = g.addAtom(1.6, 1.9);
    g.addBond(hex[1], a);
    g.addBond(a, b);
    g.addBond(b, c);
    g.addBond(c, hex[2]);
    EXPECT_TRUE(regularizeAround(g.mol, g.s, c, hex[2]));
    EXPECT_DOUBLE_EQ(g.atom(hex[1]).x, s1.x);
    EXPECT_DOUBLE_EQ(g.atom(hex[1]).y, s1.y);
    EXPECT_DOUBLE_EQ(g.atom(hex[2]).x, s2.x);
    EXPECT_DOUBLE_EQ(g.atom(hex[2]).y, s2.y);
    // A regular pentagon standing on the shared edge, outside the hexagon.
    EXPECT_TRUE(isRegular(g.mol, {hex[2], hex[1], a, b, c}, 1.0));
    EXPECT_TRUE(isRegular(g.mol, hex, 1.0));
    for (int id : {a, b, c})
        EXPECT_GT(g.atom(id).x, s1.x + 0.5) << id;

    // Snapping off: nothing is tidied.
    GeoSheet off;
    off.s.snapOn = false;
    auto loop = ringOf(off, {{0, 0}, {1.1, 0.1}, {1.2, 1.0}, {0.1, 1.3}, {-0.4, 0.6}});
    EXPECT_FALSE(regularizeAround(off.mol, off.s, loop[4], loop[0]));
}

TEST_F(EngineTest, AFiveRingClosedOntoABenzeneWithTheBondToolComesOutRegular) {
    auto pointer = [&](void (Engine::*event)(const PointerEvent&), Point m) {
        const Point p = engine.view().toScreen(m);
        PointerEvent ev;
        ev.x = p.x;
        ev.y = p.y;
        (engine.*event)(ev);
    };
    auto drag = [&](Point from, Point to) {
        pointer(&Engine::pointerMove, from);
        pointer(&Engine::pointerDown, from);
        for (int k = 1; k <= 4; ++k)
            pointer(&Engine::pointerMove,
                    {from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4});
        pointer(&Engine::pointerUp, to);
    };
    // Benzene hanging from (0, 0); its right edge runs from atom 1 (0.866, 0.5) to atom 2
    // (0.866, 1.5).
    engine.setTool("ring");
    drag({0, 0}, {0, 0});
    ASSERT_EQ(engine.mol().atoms.size(), 6u);
    const Mol benzene = engine.mol();
    // Three bonds out from atom 1 along the bond grid, the fourth dropped onto atom 2: before
    // the ring is tidied, the closing bond is 1.73 long.
    engine.setTool("draw");
    drag({0.866, 0.5}, {1.8, 0.1});
    drag({1.732, 0}, {2.6, 0.55});
    drag({2.598, 0.5}, {2.6, 1.45});
    drag({2.598, 1.5}, {0.866, 1.5});
    ASSERT_EQ(engine.mol().atoms.size(), 9u);
    ASSERT_EQ(engine.mol().bonds.size(), 10u);
    const int n1 = engine.mol().atoms[6].id, n2 = engine.mol().atoms[7].id,
              n3 = engine.mol().atoms[8].id;
    ASSERT_TRUE(engine.mol().bondBetween(n3, 2));
    EXPECT_TRUE(isRegular(engine.mol(), {1, n1, n2, n3, 2}, 1.0, 1e-9));
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(engine.mol().atoms[i].x, benzene.atoms[i].x) << i;
        EXPECT_EQ(engine.mol().atoms[i].y, benzene.atoms[i].y) << i;
    }
}

TEST(Regularize, NothingMovesWhenAllButOneAtomIsShared) {
    GeoSheet g;
    // A five-ring whose atoms 0..3 also belong to other rings: 0-1-2 to one, 2-3 (+0) to two
    // squares built on its edges.
    auto five = ringOf(g, {{0, 0}, {1, 0}, {1.4, 0.9}, {0.5, 1.6}, {-0.4, 0.9}});
    int p = g.addAtom(0, -1), q = g.addAtom(1, -1);
    g.addBond(five[0], p);
    g.addBond(p, q);
    g.addBond(q, five[1]);
    int r = g.addAtom(2.2, 1.5), t = g.addAtom(1.3, 2.3);
    g.addBond(five[2], r);
    g.addBond(r, t);
    g.addBond(t, five[3]);
    const Mol before = g.mol;
    EXPECT_FALSE(regularize(g.mol, five, true, 1.0));
    for (std::size_t i = 0; i < before.atoms.size(); ++i) {
        EXPECT_EQ(g.mol.atoms[i].x, before.atoms[i].x);
        EXPECT_EQ(g.mol.atoms[i].y, before.atoms[i].y);
    }
    // Without holding shared atoms the ring is made regular.
    EXPECT_TRUE(regularizeRingsAt(g.mol, 1.0, five[4]));
    EXPECT_TRUE(isRegular(g.mol, five, 1.0));
}

TEST(TidyStructure, CrookedNaphthaleneBecomesTwoRegularHexagonsSharingAnEdge) {
    GeoSheet g;
    auto a = g.freeRing(0, 0);
    auto b = g.fuseRing(a[1], a[2]);
    ASSERT_EQ(g.mol.atoms.size(), 10u);
    const double wobble[][2] = {{0.1, -0.05},  {-0.08, 0.12}, {0.05, 0.07}, {-0.11, -0.02},
                                {0.09, 0.1},   {0.0, -0.1},   {0.12, 0.03}, {-0.05, 0.09},
                                {0.07, -0.12}, {-0.1, 0.04}};
    for (std::size_t i = 0; i < g.mol.atoms.size(); ++i) {
        g.mol.atoms[i].x += wobble[i][0] / 2; // edges stay below the 1.12 bridge length
        g.mol.atoms[i].y += wobble[i][1] / 2;
    }
    ASSERT_TRUE(tidyStructure(g.mol, Selection{}, g.s));
    EXPECT_TRUE(isRegular(g.mol, a, 1.0, 1e-3, 2)); // eight relaxation rounds
    MolGraph graph(g.mol);
    auto ring2 = shortestCycle(graph, b[3], b[4]); // an edge only the second ring has
    ASSERT_TRUE(ring2);
    EXPECT_TRUE(isRegular(g.mol, *ring2, 1.0, 1e-3, 2));
    EXPECT_NEAR(dist(g.atom(a[1]), g.atom(a[2])), 1.0, 1e-3);
}

TEST(RelaxRings, LongBridgeEdgesStayLongWhileOthersTakeTheRingLength) {
    GeoSheet g;
    // A four-ring drawn as a 1 x 1.7 rectangle, as the bridge of a bicyclic drawing would be.
    auto ring = ringOf(g, {{0, 0}, {1, 0}, {1, 1.7}, {0, 1.7}});
    relaxRings(g.mol, {ring}, {}, 1.0);
    EXPECT_GT(dist(g.atom(ring[1]), g.atom(ring[2])), 1.3);
    EXPECT_GT(dist(g.atom(ring[3]), g.atom(ring[0])), 1.3);
    EXPECT_NEAR(dist(g.atom(ring[0]), g.atom(ring[1])), 1.0, 0.1);

    // Out-of-scope atoms never move.
    GeoSheet h;
    auto r2 = ringOf(h, {{0, 0}, {1.1, 0.1}, {1.3, 1.1}, {0.4, 1.6}, {-0.4, 0.9}});
    relaxRings(
        h.mol, {r2}, [&](int id) { return id != r2[0]; }, 1.0);
    EXPECT_EQ(h.atom(r2[0]).x, 0);
    EXPECT_EQ(h.atom(r2[0]).y, 0);
    EXPECT_TRUE(isRegular(h.mol, r2, 1.0, 0.05, 5));
}

TEST(TidyStructure, CrookedHexaneBecomesAZigZagAlongItsOverallDirection) {
    GeoSheet g;
    const Point pts[] = {{0, 0}, {0.7, 0.6}, {1.9, 0.1}, {2.5, 0.9}, {3.6, 0.2}, {4.3, 0.7}};
    std::vector<int> ids;
    for (const auto& p : pts)
        ids.push_back(g.addAtom(p.x, p.y));
    for (std::size_t i = 0; i + 1 < ids.size(); ++i)
        g.addBond(ids[i], ids[i + 1]);
    ASSERT_TRUE(tidyStructure(g.mol, Selection{}, g.s));
    for (std::size_t i = 0; i + 1 < ids.size(); ++i)
        EXPECT_NEAR(dist(g.atom(ids[i]), g.atom(ids[i + 1])), 1.0, 1e-6);
    for (std::size_t i = 0; i + 2 < ids.size(); ++i)
        EXPECT_NEAR(angleAt(g.atom(ids[i]), g.atom(ids[i + 1]), g.atom(ids[i + 2])), 120, 0.5);
    // Still a zig-zag (turns alternate) running to the right.
    EXPECT_GT(g.atom(ids[5]).x - g.atom(ids[0]).x, 4);
    EXPECT_LT(std::abs(g.atom(ids[5]).y - g.atom(ids[0]).y), 1.0);
    auto cross = [&](std::size_t i) {
        const Atom &a = g.atom(ids[i]), &b = g.atom(ids[i + 1]), &c = g.atom(ids[i + 2]);
        return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    };
    for (std::size_t i = 0; i + 3 < ids.size(); ++i)
        EXPECT_LT(cross(i) * cross(i + 1), 0) << i;
}

TEST(TidyStructure, SelectedSideChainStraightensAndStaysAttached) {
    GeoSheet g;
    auto ring = g.freeRing(0, 0);
    // A crooked three-carbon side chain on ring atom 1.
    int c1 = g.addAtom(1.9, 0.2), c2 = g.addAtom(2.4, 1.3), c3 = g.addAtom(3.6, 0.9);
    g.addBond(ring[1], c1);
    g.addBond(c1, c2);
    g.addBond(c2, c3);
    const Mol before = g.mol;
    Selection sel;
    sel.atoms = {c1, c2, c3};
    ASSERT_TRUE(tidyStructure(g.mol, sel, g.s));
    for (int id : ring) { // the rest of the molecule did not move
        EXPECT_DOUBLE_EQ(g.atom(id).x, before.atom(id)->x);
        EXPECT_DOUBLE_EQ(g.atom(id).y, before.atom(id)->y);
    }
    // The attachment atom is back where it was; the chain is a 120-degree zig-zag.
    EXPECT_NEAR(g.atom(c1).x, 1.9, 1e-9);
    EXPECT_NEAR(g.atom(c1).y, 0.2, 1e-9);
    EXPECT_NEAR(dist(g.atom(c1), g.atom(c2)), 1.0, 1e-9);
    EXPECT_NEAR(dist(g.atom(c2), g.atom(c3)), 1.0, 1e-9);
    EXPECT_NEAR(angleAt(g.atom(c1), g.atom(c2), g.atom(c3)), 120, 1e-6);
}

TEST(TidyStructure, AimsAutomaticRadicalAndLonePairMarksButNotPlacedOnes) {
    GeoSheet g;
    int a = g.addAtom(0, 0), b = g.addAtom(1, 0, "O"), c = g.addAtom(-1, 0.3);
    g.addBond(a, b);
    g.addBond(a, c);
    g.mol.atom(b)->lp = 2;
    g.mol.atom(a)->rad = true;
    g.mol.atom(a)->radAngle = 1.0; // placed by hand
    ASSERT_TRUE(tidyStructure(g.mol, Selection{}, g.s));
    EXPECT_DOUBLE_EQ(*g.atom(a).radAngle, 1.0);
    ASSERT_TRUE(g.atom(b).lpAngle);
    // The oxygen's only bond points back to a; its open side is away from it (screen angle
    // is the model angle negated).
    const double bondDir = std::atan2(g.atom(a).y - g.atom(b).y, g.atom(a).x - g.atom(b).x);
    EXPECT_GT(std::abs(angDiff(-*g.atom(b).lpAngle, bondDir)), kPi / 2);
}

TEST(TidyStructure, NothingToDoOnEmptySheetOrSelectionOfMissingAtoms) {
    GeoSheet g;
    EXPECT_FALSE(tidyStructure(g.mol, Selection{}, g.s));
    g.addAtom(0, 0);
    Selection sel;
    sel.atoms = {42};
    EXPECT_FALSE(tidyStructure(g.mol, sel, g.s));
}

TEST_F(EngineTest, TidyStructureIsOneUndoStep) {
    EXPECT_FALSE(engine.tidyStructure());
    EXPECT_EQ(undoCount(), 0);
    load(R"({"atoms": [{"id": 0, "el": "C", "x": 0, "y": 0, "q": 0},
                       {"id": 1, "el": "C", "x": 0.7, "y": 0.6, "q": 0},
                       {"id": 2, "el": "C", "x": 1.9, "y": 0.1, "q": 0}],
             "bonds": [{"a": 0, "b": 1, "order": 1}, {"a": 1, "b": 2, "order": 1}]})");
    const std::string before = engine.exportMolvane();
    EXPECT_TRUE(engine.tidyStructure());
    EXPECT_EQ(undoCount(), 1);
    const Atom* a = engine.mol().atom(0);
    const Atom* b = engine.mol().atom(1);
    EXPECT_NEAR(std::hypot(b->x - a->x, b->y - a->y), 1.0, 1e-9);
    EXPECT_TRUE(engine.undo());
    EXPECT_EQ(engine.exportMolvane(), before);
}

} // namespace
} // namespace bondscape::test
