// Welding coincident atoms of separate structures, the angle rule and the weld tuning record.
#include "engine/facade/edit_transaction.h"
#include "engine/geometry/weld.h"
#include "geo_sheet.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace bondscape::test {
namespace {

// A benzene with Kekule doubles on edges 0-1, 2-3, 4-5, pressed at (x, y) like the ring tool.
std::vector<int> benzeneAt(GeoSheet& g, double x, double y) {
    // Offsets of a hexagon with unit sides: 0.866 is about √3/2, so (0,0)→(0.866,0.5) has length
    // √(0.75+0.25) = 1.
    const double dx[] = {0, 0.866, 0.866, 0, -0.866, -0.866};
    const double dy[] = {0, 0.5, 1.5, 2, 1.5, 0.5};
    std::vector<int> ids;
    for (int i = 0; i < 6; ++i)
        ids.push_back(g.addAtom(x + dx[i], y + dy[i]));
    // The modulo closes the ring, joining atom 5 to atom 0; even i gives order 2.
    for (int i = 0; i < 6; ++i)
        g.addBond(ids[static_cast<std::size_t>(i)], ids[static_cast<std::size_t>((i + 1) % 6)],
                  i % 2 == 0 ? 2 : 1);
    return ids;
}

TEST(Weld, DroppedOxygenOnCarbonKeepsTheOxygenAndItsCharge) {
    GeoSheet g;
    int c0 = g.addAtom(0, 0), c1 = g.addAtom(1, 0); // ethane-like: c1 is the target
    g.addBond(c0, c1);
    // The oxygen lies about 0.054 from c1, well inside the default merge radius of 0.24.
    int o = g.addAtom(1.05, 0.02, "O"), h = g.addAtom(1.55, 0.88);
    g.addBond(o, h);
    g.mol.atom(o)->q = -1;
    g.mol.atom(o)->lp = 3;
    Selection sel;
    sel.atom = o;
    // The selection is the dropped structure, with the oxygen as its main atom.
    sel.atoms = {o, h};
    ASSERT_TRUE(weldAfterMove(g.mol, g.s, WeldTuning{}, sel));
    ASSERT_EQ(g.mol.atoms.size(), 3u);
    // c1 keeps its id but takes the oxygen's element, charge and lone pairs.
    const Atom& kept = g.atom(c1); // the smaller id survives
    EXPECT_EQ(kept.el, "O");
    EXPECT_EQ(kept.q, -1);
    EXPECT_EQ(kept.lonePairs(), 3);
    // Snapping on: the member with the most bonds stays put (a tie keeps the first).
    EXPECT_DOUBLE_EQ(kept.x, 1);
    EXPECT_DOUBLE_EQ(kept.y, 0);
    // The welded atom inherits bonds from both structures: c0 from one side and h from the other.
    EXPECT_TRUE(g.mol.bondBetween(c0, c1));
    EXPECT_TRUE(g.mol.bondBetween(c1, h));
    // The selection is remapped: the main atom becomes the survivor, and the removed oxygen leaves
    // the set, so only h remains.
    EXPECT_EQ(sel.atom, c1);
    EXPECT_EQ(sel.atoms, (std::set<int>{h}));
    // The atom list is in ascending id order.
    for (std::size_t i = 1; i < g.mol.atoms.size(); ++i)
        EXPECT_LT(g.mol.atoms[i - 1].id, g.mol.atoms[i].id);
}

TEST(Weld, MeanPositionWithoutSnappingAndNothingWhileWeldingIsOff) {
    GeoSheet g;
    // The atoms are about 0.141 apart, inside the default radius, and unbonded, so they count as
    // separate structures.
    int a = g.addAtom(0, 0), b = g.addAtom(0.1, 0.1);
    g.s.snapOn = false;
    g.s.weldOn = false;
    // While welding is off, neither the candidate query nor the weld does anything.
    EXPECT_FALSE(weldCandidates(g.mol, g.s, WeldTuning{}));
    EXPECT_FALSE(weld(g.mol, g.s, WeldTuning{}));
    EXPECT_EQ(g.mol.atoms.size(), 2u);
    g.s.weldOn = true;
    auto cand = weldCandidates(g.mol, g.s, WeldTuning{});
    ASSERT_TRUE(cand);
    EXPECT_EQ(cand->count, 1);
    // One group holding both ids, its x being the mean, (0 + 0.1)/2 = 0.05.
    EXPECT_EQ(cand->ids, (std::vector<int>{a, b}));
    EXPECT_NEAR(cand->x, 0.05, 1e-12);
    ASSERT_TRUE(weld(g.mol, g.s, WeldTuning{}));
    ASSERT_EQ(g.mol.atoms.size(), 1u);
    // With snapping off, the survivor a moves to the mean position (0.05, 0.05).
    EXPECT_NEAR(g.atom(a).x, 0.05, 1e-12);
    EXPECT_NEAR(g.atom(a).y, 0.05, 1e-12);
}

TEST(Weld, NeverWithinOneStructureOrBeyondTheRadius) {
    GeoSheet g;
    // c lies about 0.112 from a, but it is bonded to a through b, so the two are never welded.
    int a = g.addAtom(0, 0), b = g.addAtom(1, 0), c = g.addAtom(0.1, 0.05);
    g.addBond(a, b);
    g.addBond(b, c);                                 // c lies on a but is part of the same molecule
    int d = g.addAtom(5, 0), e = g.addAtom(5.25, 0); // 0.25 apart: just outside 0.24
    (void)d;
    (void)e;
    EXPECT_FALSE(weldCandidates(g.mol, g.s, WeldTuning{}));
    EXPECT_FALSE(weld(g.mol, g.s, WeldTuning{}));
    EXPECT_EQ(g.mol.atoms.size(), 5u);
    // At radius 0.3, d and e (0.25 apart) merge while a and c still do not, so five atoms become
    // four.
    WeldTuning wide;
    wide.mergeRadius = 0.3;
    EXPECT_TRUE(weld(g.mol, g.s, wide));
    EXPECT_EQ(g.mol.atoms.size(), 4u);
}

TEST(Weld, AngleRuleRefusesBondsTwentyDegreesApart) {
    struct Case {
        double otherDeg; // direction of the dropped chain's bond at the welded atom
        bool merges;
    };
    // The existing bond points along 0°; gaps of 20° and 34° are refused and 40° and 120°
    // accepted, which is consistent with the default minAngleGap of 35.
    for (const Case c : {Case{20, false}, Case{34, false}, Case{40, true}, Case{120, true}}) {
        GeoSheet g;
        int a = g.addAtom(0, 0), b = g.addAtom(1, 0);
        g.addBond(a, b);
        const double r = c.otherDeg * kPi / 180;
        // x sits 0.02 from a, inside the merge radius, so only the angle rule decides.
        int x = g.addAtom(0.02, 0), y = g.addAtom(0.02 + std::cos(r), std::sin(r));
        g.addBond(x, y);
        {
            MolGraph graph(g.mol);
            EXPECT_EQ(weldAngleOk(graph, a, x, WeldTuning{}), c.merges) << c.otherDeg;
        }
        EXPECT_EQ(weld(g.mol, g.s, WeldTuning{}), c.merges) << c.otherDeg;
        // A merge joins a and x, leaving three atoms; a refusal keeps all four.
        EXPECT_EQ(g.mol.atoms.size(), c.merges ? 3u : 4u);
    }
}

TEST(Weld, TwoBenzenesEdgeToEdgeShareOneEdgeWithAValidKekulePattern) {
    GeoSheet g;
    auto left = benzeneAt(g, 0, 0);
    // 1.732 is 2 × 0.866, so right's atom 4 at (0.866, 1.5) matches left's 2 and right's atom 5 at
    // (0.866, 0.5) matches left's 1.
    auto right = benzeneAt(g, 1.732, 0); // its atoms 4 and 5 lie on left's 2 and 1
    ASSERT_TRUE(weld(g.mol, g.s, WeldTuning{}));
    // 12 atoms minus the 2 merged gives 10; 12 bonds minus the duplicated shared edge gives 11.
    EXPECT_EQ(g.mol.atoms.size(), 10u);
    EXPECT_EQ(g.mol.bonds.size(), 11u);
    std::set<std::pair<int, int>> pairs;
    // set::insert reports false on an unordered pair already seen, which catches a doubled bond.
    for (const auto& b : g.mol.bonds)
        EXPECT_TRUE(pairs.insert({std::min(b.a, b.b), std::max(b.a, b.b)}).second)
            << "repeated bond " << b.a << "-" << b.b;
    EXPECT_TRUE(everyCarbonHasOneDouble(g));
    EXPECT_TRUE(g.mol.bondBetween(left[1], left[2]));
    // The right ring's coincident atoms have the larger ids, so they are the ones removed.
    EXPECT_FALSE(g.mol.atom(right[4]));
    EXPECT_FALSE(g.mol.atom(right[5]));
    // Both rings stay regular.
    for (const auto& b : g.mol.bonds) {
        const Atom& p = g.atom(b.a);
        const Atom& q = g.atom(b.b);
        EXPECT_NEAR(std::hypot(p.x - q.x, p.y - q.y), 1.0, 1e-3);
    }
}

TEST(Weld, ArrowAnchorsFollowTheKeptAtom) {
    GeoSheet g;
    int a = g.addAtom(0, 0), b = g.addAtom(1, 0);
    g.addBond(a, b);
    // c stands alone; d lies about 0.07 from it in another structure, and e is far away.
    int c = g.addAtom(3, 0), d = g.addAtom(3.05, 0.05), e = g.addAtom(3.9, 0.6);
    g.addBond(d, e);
    Arrow arrow;
    arrow.from.kind = "atom";
    arrow.from.id = d;
    arrow.to.kind = "bond";
    arrow.to.a = d;
    arrow.to.b = e;
    g.mol.arrows.push_back(arrow);
    ASSERT_TRUE(weld(g.mol, g.s, WeldTuning{}));
    // Both arrow ends that named d now name c, and the untouched end e keeps its id.
    EXPECT_EQ(g.mol.arrows[0].from.id, c);
    EXPECT_EQ(g.mol.arrows[0].to.a, c);
    EXPECT_EQ(g.mol.arrows[0].to.b, e);
}

TEST(WeldDbg, StartValuesClampingAndUnknownKeys) {
    // The record starts at these defaults; WeldTuning{} elsewhere in this file gives the welds the
    // same radius and angle gap.
    const Json r = defaultWeldDbg();
    EXPECT_EQ(r["mergeRadius"], 0.24);
    EXPECT_EQ(r["snapRadius"], 0.24);
    EXPECT_EQ(r["minAngleGap"], 35);
    EXPECT_EQ(r["angleDedupTol"], 8);
    // Out-of-range values are clamped: mergeRadius 9 falls to 1.5 and minAngleGap 1 rises to 5.
    EXPECT_EQ(weldDbgValue("mergeRadius", 9), 1.5);
    EXPECT_EQ(weldDbgValue("minAngleGap", 1), 5);
    // An unknown key or a non-numeric value yields no value at all, not a clamp.
    EXPECT_FALSE(weldDbgValue("nope", 1));
    EXPECT_FALSE(weldDbgValue("snapRadius", "wide"));
}

TEST_F(EngineTest, WeldTuningRecordAndTheJoinPromptThatNeverShows) {
    EXPECT_EQ(engine.getWeldDbg(), defaultWeldDbg());
    engine.setWeldDbg("mergeRadius", 0.5);
    // 100 is clamped to 1.5, and the unknown key is ignored rather than stored.
    engine.setWeldDbg("snapRadius", 100);
    engine.setWeldDbg("bogus", 1);
    EXPECT_EQ(engine.getWeldDbg()["mergeRadius"], 0.5);
    EXPECT_EQ(engine.getWeldDbg()["snapRadius"], 1.5);
    EXPECT_FALSE(engine.getWeldDbg().contains("bogus"));
    // weldTuning() reads from the same record that setWeldDbg changes.
    EXPECT_DOUBLE_EQ(engine.weldTuning().mergeRadius, 0.5);

    // A carbon and an oxygen 0.1 apart with no bond form two structures within the merge radius.
    load(R"({"atoms": [{"id": 0, "el": "C", "x": 0, "y": 0, "q": 0},
                       {"id": 1, "el": "O", "x": 0.1, "y": 0, "q": 0}], "bonds": []})");
    // No join prompt appears; commitJoin and dismissJoin then change neither the sheet nor the
    // undo history.
    EXPECT_TRUE(engine.getJoinPrompt().is_null());
    EXPECT_FALSE(engine.commitJoin());
    engine.dismissJoin();
    EXPECT_EQ(engine.mol().atoms.size(), 2u);
    EXPECT_EQ(undoCount(), 0);
    // The weld runs inside a transaction, so commit records it as exactly one undo step.
    EditTransaction tx(engine);
    EXPECT_TRUE(engine.weldAfterMove());
    tx.commit();
    ASSERT_EQ(engine.mol().atoms.size(), 1u);
    // As in the dropped-oxygen case, the survivor takes the oxygen's element.
    EXPECT_EQ(engine.mol().atoms[0].el, "O");
    EXPECT_EQ(undoCount(), 1);
}

} // namespace
} // namespace bondscape::test
