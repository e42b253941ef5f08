// Arrow geometry over plain sheets: anchors, the curly bow, reaction bends, drag paths and the
// hit test that follows what each arrow type draws.
#include "engine/chemistry/mol_graph.h"
#include "engine/model/document_json.h"
#include "engine/geometry/arrow_curve.h"
#include "engine/model/json_text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace bondscape {
namespace {

Anchor freeAt(double x, double y) {
    return Anchor::atPoint(x, y);
}
// Only kind and id are set; every other field keeps its default, so the anchor resolves on the
// atom itself unless the atom carries a mark the arrow code prefers.
Anchor atomAnchor(int id) {
    Anchor a;
    a.kind = "atom";
    a.id = id;
    return a;
}
// A bond anchor names its two atom ids rather than a bond index, so it still resolves between
// those atoms after the bond itself is removed (checked further down).
Anchor bondAnchor(int a, int b) {
    Anchor an;
    an.kind = "bond";
    an.a = a;
    an.b = b;
    return an;
}

// A parse or build failure is recorded by EXPECT_TRUE but does not stop the test; an empty Mol
// comes back so later assertions fail instead of dereferencing an empty optional.
Mol molOf(const std::string& text) {
    auto json = parseJsonText(text);
    EXPECT_TRUE(json);
    auto mol = molFromJson(*json);
    EXPECT_TRUE(mol);
    return mol ? *mol : Mol{};
}

// A sheet with its graph, shown at zoom 1 on a 1000 x 700 surface.
struct Sheet {
    // `graph` is built from `mol`, which works only because `mol` is declared first and so is
    // initialised first; swapping the two declarations would build the graph from an unconstructed
    // Mol.
    explicit Sheet(const std::string& text) : mol(molOf(text)), graph(mol) {}
    Mol mol;
    MolGraph graph;
    // The scene holds a pointer to this Sheet's graph, so a scene must not outlive the Sheet that
    // made it.
    ArrowScene scene() const { return ArrowScene{.mol = mol, .graph = &graph}; }
    ViewTransform view{1000, 700, Camera{0, 0, 1}};
};

TEST(ArrowCurveTest, CurlyBowFollowsTheChordWithItsMinimumAndShortArrowBoost) {
    const ArrowTuning t;
    struct Case {
        double chord;
        std::optional<double> bow;
        double expected;
    };
    // Worked values: chord 2 gives 0.28 × 2 = 0.56; chord 4 would give 1.12 and is capped at 0.70;
    // chord 1 gives 0.28, is raised to the 0.3 minimum, then boosted by 1 + 0.7 × (1.3 − 1)/1.3 ≈
    // 1.1615 to ≈ 0.348.
    const Case cases[] = {
        {1.0, std::nullopt, 0.3 * (1 + 0.7 * 0.3 / 1.3)}, // 0.348: short chords curl harder
        {2.0, std::nullopt, 0.56},                        // 0.28 × chord
        {4.0, std::nullopt, 0.70},                        // hard cap
        {0.2, std::nullopt, 0.3 * (1 + 0.7 * 1.1 / 1.3)}, // minimum, boosted
        {1.0, 0.1, 0.30},                                 // explicit bows are raised to 0.30
        {1.0, 0.5, 0.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(curlyBow(t, 1, c.chord, c.bow), c.expected, 1e-9) << c.chord;
    // The same chord-1 case against its rounded value, so a drift in the boost formula shows up as
    // a plain number.
    EXPECT_NEAR(curlyBow(t, 1, 1, std::nullopt), 0.348, 0.0005);
}

TEST(ArrowCurveTest, FreeCurlyArrowOverOneBondLengthBowsSymmetricallyWithItsApexAtTheBow) {
    const Sheet sheet(R"({"atoms":[],"bonds":[]})");
    const auto c = arrowCurve(sheet.scene(), ArrowTuning{}, freeAt(0, 0), freeAt(1, 0), false,
                              std::nullopt, std::nullopt, false);
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->bow, 0.348, 0.0005);
    // L is the chord length, exactly 1 for ends at (0, 0) and (1, 0).
    EXPECT_NEAR(c->L, 1, 1e-12);
    // The apex lies `bow` off the chord midpoint, along the normal.
    EXPECT_NEAR(dist(c->apex, Point{0.5, 0}), c->bow, 1e-9);
    // Together with the distance check, x = 0.5 puts the apex on the chord's perpendicular through
    // its midpoint.
    EXPECT_NEAR(c->apex.x, 0.5, 1e-9);
    // Controls mirror each other across the chord's perpendicular bisector.
    EXPECT_NEAR(c->c1.x + c->c2.x, 1, 1e-9);
    EXPECT_NEAR(c->c1.y, c->c2.y, 1e-9);

    // The true flag only changes which side the curve bows to, so the apex mirrors across the
    // chord and keeps its height.
    const auto flipped = arrowCurve(sheet.scene(), ArrowTuning{}, freeAt(0, 0), freeAt(1, 0), true,
                                    std::nullopt, std::nullopt, false);
    ASSERT_TRUE(flipped);
    EXPECT_NEAR(flipped->apex.y, -c->apex.y, 1e-9);
    // Here the side is −1 and the bow 0.1; the bow is lifted to the 0.30 floor rather than used as
    // given.
    const auto explicitLow =
        arrowCurve(sheet.scene(), ArrowTuning{}, freeAt(0, 0), freeAt(1, 0), false, -1, 0.1, false);
    ASSERT_TRUE(explicitLow);
    EXPECT_NEAR(explicitLow->bow, 0.30, 1e-12);
    EXPECT_LT(explicitLow->apex.y, 0); // bowSide −1: right of the chord
}

TEST(ArrowCurveTest, DegenerateCurlyArrowsResolveToNothingInsteadOfNaN) {
    const Sheet sheet(R"({"atoms":[{"id":0,"el":"O","x":0,"y":0}],"bonds":[],
        "arrows":[{"type":"curved","from":{"kind":"free","x":2,"y":2},
                   "to":{"kind":"free","x":2,"y":2}}]})");
    // Both ends sit at (2, 2), a zero-length chord with no normal, so the curve resolves to
    // nothing instead of dividing by zero.
    EXPECT_FALSE(arrowCurve(sheet.scene(), ArrowTuning{}, sheet.mol.arrows[0]));
    // Nothing to draw, nothing to hit, and no point symbol stands in for it.
    EXPECT_TRUE(
        arrowInkPath(sheet.scene(), ArrowTuning{}, sheet.mol.arrows[0], sheet.view).empty());
    // −1 means no arrow was hit, even with the cursor exactly on the collapsed point.
    EXPECT_EQ(
        arrowEraseHit(sheet.scene(), ArrowTuning{}, sheet.view, sheet.view.toScreen(Point{2, 2})),
        -1);
}

TEST(ArrowCurveTest, ReactionBendsUseTheirBowLiterallyAndArcsMeetTheirSagitta) {
    const Sheet sheet(R"({"atoms":[],"bonds":[]})");
    Arrow ar;
    ar.type = "curvedrxn";
    ar.from = freeAt(0, 0);
    ar.to = freeAt(2, 0);
    ar.bow = 0.1;
    // A reaction bend keeps its bow of 0.1 as given, with no minimum or boost.
    const auto bend = rxnArrowCurve(sheet.scene(), ArrowTuning{}, ar);
    ASSERT_TRUE(bend);
    EXPECT_NEAR(bend->bow, 0.1, 1e-12);
    EXPECT_NEAR(bend->peak.y, 0.1, 1e-12);
    // For a quadratic Bézier the midpoint is (P0 + 2C + P2)/4, so a control at height 0.2 puts the
    // peak at 0.2 / 2 = 0.1.
    EXPECT_NEAR(bend->ctrl.y, 0.2, 1e-12);

    // Bow = half the chord: a semicircle about the chord midpoint.
    const ArcPath arc = arcThrough(Point{0, 0}, Point{2, 0}, Point{0, 1}, 1);
    // Twenty-five samples from end to end, so index 12 is the middle one, the top of the
    // semicircle.
    ASSERT_EQ(arc.pts.size(), 25u);
    for (const Point& p : arc.pts)
        EXPECT_NEAR(dist(p, Point{1, 0}), 1, 1e-9);
    EXPECT_NEAR(arc.pts[12].y, 1, 1e-9);
    // More than a semicircle goes the long way round, still through the sagitta.
    const ArcPath big = arcThrough(Point{0, 0}, Point{2, 0}, Point{0, -1}, 1.6);
    double lowest = 0;
    for (const Point& p : big.pts)
        lowest = std::min(lowest, p.y);
    EXPECT_NEAR(lowest, -1.6, 1e-2);

    // Angle entry: an arc's included angle and its bow, clamped to 170°.
    const auto [side, bow] = bowForAngle(-90, 2);
    EXPECT_EQ(side, -1);
    EXPECT_NEAR(angleForBow(side, bow, 2), -90, 1e-9);
    // 180° is beyond the 170° limit, so its bow maps back to 170.
    EXPECT_NEAR(angleForBow(1, bowForAngle(180, 2).second, 2), 170, 1e-9);
}

TEST(ArrowCurveTest, FreeEndsSnapToTheAngleStepAndKeepTheirLength) {
    const double a = 37 * std::numbers::pi / 180;
    const Point tail{1, 1};
    const Point head{1 + 3 * std::cos(a), 1 + 3 * std::sin(a)};
    // 37° lies nearer 30° than 45° on a 15° step, so the head turns to 30° and keeps its distance
    // of 3 from the tail.
    const Point snapped = snapArrowFree(tail, head, 15);
    EXPECT_NEAR(std::atan2(snapped.y - 1, snapped.x - 1) * 180 / std::numbers::pi, 30, 1e-9);
    EXPECT_NEAR(dist(snapped, tail), 3, 1e-9);
    // A step of 0 turns snapping off and returns the head unchanged, bit for bit.
    const Point unsnapped = snapArrowFree(tail, head, 0);
    EXPECT_EQ(unsnapped.x, head.x);
    EXPECT_EQ(unsnapped.y, head.y);
}

TEST(ArrowCurveTest, DragPathsGiveABowOnTheirSideOrReportTooStraight) {
    const Sheet sheet(R"({"atoms":[],"bonds":[]})");
    const ArrowTuning t;
    const Point from{0, 0}, to{2, 0};
    std::vector<Point> straight;
    for (int i = 0; i <= 10; ++i)
        straight.push_back(Point{0.2 * i, (i % 2) * 0.004});
    EXPECT_FALSE(penBowFromPath(sheet.scene(), t, from, to, straight));

    for (double sign : {1.0, -1.0}) {
        std::vector<Point> arc;
        for (int i = 0; i <= 10; ++i) {
            const double f = i / 10.0;
            // A parabola 4 × 0.5 × f(1 − f) peaks 0.5 off the chord at f = 0.5, on the side given
            // by sign.
            arc.push_back(Point{2 * f, sign * 4 * 0.5 * f * (1 - f)});
        }
        const auto pen = penBowFromPath(sheet.scene(), t, from, to, arc);
        ASSERT_TRUE(pen);
        // The reported side follows the side of the chord the path runs on: +1 above and −1 below.
        EXPECT_EQ(pen->side, sign > 0 ? 1 : -1);
        EXPECT_GT(pen->bow, 0);
        EXPECT_LE(pen->bow, t.penMaxBow);
    }
}

// Two rings and a chain: benzene with a ring double bond (0-1), and a carbonyl on a chain.
const char* kRingSheet = R"({"atoms":[
    {"id":0,"el":"C","x":0,"y":1},{"id":1,"el":"C","x":0.866,"y":0.5},
    {"id":2,"el":"C","x":0.866,"y":-0.5},{"id":3,"el":"C","x":0,"y":-1},
    {"id":4,"el":"C","x":-0.866,"y":-0.5},{"id":5,"el":"C","x":-0.866,"y":0.5}],
  "bonds":[{"a":0,"b":1,"order":2},{"a":1,"b":2},{"a":2,"b":3,"order":2},{"a":3,"b":4},
           {"a":4,"b":5,"order":2},{"a":5,"b":0}]})";

TEST(ArrowCurveTest, RingResonanceArrowsBowInwardFromTheInnerPiLine) {
    const Sheet sheet(kRingSheet);
    const ArrowScene sc = sheet.scene();
    // A ring double bond without a line anchors on its inner line, 0.16 BL toward the centre.
    const auto inner = anchorPos(sc, bondAnchor(0, 1));
    ASSERT_TRUE(inner);
    // Midpoint of the 0–1 double bond, half of (0, 1) and (0.866, 0.5).
    const Point m{0.433, 0.75};
    EXPECT_NEAR(dist(*inner, m), 0.16, 1e-9);
    EXPECT_LT(dist(*inner, Point{0, 0}), dist(m, Point{0, 0}));
    Anchor outer = bondAnchor(0, 1);
    outer.line = "outer";
    // Asking for the outer line anchors on the bond midpoint itself, with no shift.
    EXPECT_NEAR(dist(*anchorPos(sc, outer), m), 0, 1e-9);

    const auto c = arrowCurve(sc, ArrowTuning{}, bondAnchor(0, 1), bondAnchor(1, 2), false,
                              std::nullopt, std::nullopt, false);
    ASSERT_TRUE(c);
    const Point mid{(c->p0raw.x + c->p1raw.x) / 2, (c->p0raw.y + c->p1raw.y) / 2};
    // The normal's dot product with the vector from the chord midpoint to the ring centre (0, 0)
    // is positive only when the bow points into the ring.
    EXPECT_GT(c->n.x * (0 - mid.x) + c->n.y * (0 - mid.y), 0) << "bows toward the ring centre";
    // The tail starts on the π face: the inner point shifted 0.1 BL along the bow normal.
    EXPECT_NEAR(c->p0.x, inner->x + 0.1 * c->n.x, 1e-9);
    EXPECT_NEAR(c->p0.y, inner->y + 0.1 * c->n.y, 1e-9);
}

TEST(ArrowCurveTest, AnchorsOfMarksResolveOnlyWhileTheMarkIsThere) {
    Sheet sheet(R"({"atoms":[{"id":0,"el":"O","x":0,"y":0,"q":-1,"lp":2},
                             {"id":1,"el":"C","x":1,"y":0}],"bonds":[{"a":0,"b":1}]})");
    ArrowScene sc = sheet.scene();
    // These callbacks give a fixed position for any atom's charge and for lone pair k at (−0.3,
    // 0.1k), so the anchors below resolve to known points.
    sc.chargePos = [](int) { return std::optional<Point>(Point{0.3, 0.3}); };
    sc.lpPos = [](int, int k) { return std::optional<Point>(Point{-0.3, 0.1 * k}); };
    Anchor charge;
    charge.kind = "charge";
    charge.id = 0;
    Anchor lp;
    lp.kind = "lp";
    lp.id = 0;
    lp.idx = 1;
    EXPECT_NEAR(anchorPos(sc, charge)->x, 0.3, 1e-12);
    EXPECT_NEAR(anchorPos(sc, lp)->y, 0.1, 1e-12);
    // An atom tail on an anion leaves from its charge sign.
    const auto c = arrowCurve(sc, ArrowTuning{}, atomAnchor(0), freeAt(2, 1), false, std::nullopt,
                              std::nullopt, false);
    ASSERT_TRUE(c);
    EXPECT_NEAR(dist(c->p0, Point{0.3, 0.3}), 0, 1e-12);

    // With the charge and lone pairs removed, anchors on them no longer resolve, and neither does
    // an anchor on atom 7, which never existed.
    sheet.mol.atoms[0].q = 0;
    sheet.mol.atoms[0].lp.reset();
    EXPECT_FALSE(anchorPos(sc, charge));
    EXPECT_FALSE(anchorPos(sc, lp));
    EXPECT_FALSE(anchorPos(sc, atomAnchor(7)));
    // A bond anchor whose bond went sits between its atoms while they exist.
    sheet.mol.bonds.clear();
    EXPECT_NEAR(anchorPos(sc, bondAnchor(0, 1))->x, 0.5, 1e-12);
}

TEST(ArrowCurveTest, AnchorPickingTakesMarksFirstAndTheMiddleOfABondForTheBond) {
    const Sheet sheet(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0}],
                         "bonds":[{"a":0,"b":1}]})");
    const ArrowScene sc = sheet.scene();
    const ArrowTuning t;
    const ViewTransform& v = sheet.view;
    const auto at = [&](double x, double y) { return v.toScreen(Point{x, y}); };
    struct Case {
        const char* name;
        Point screen;
        AnchorCandidates near;
        std::string kind;
    };
    // Candidate fields in order: a charge, a lone pair as (atom, index), an atom id, and a bond as
    // an atom pair; the points are in model units along the 0–1 bond, so 0.4 falls in its middle
    // band and 0.2 in the band owned by atom 0.
    const Case cases[] = {
        {"charge beats atom", at(0.05, 0), {7, std::nullopt, 0, std::make_pair(0, 1)}, "charge"},
        {"lone pair beats atom",
         at(0.05, 0),
         {std::nullopt, std::make_pair(0, 1), 0, std::nullopt},
         "lp"},
        {"middle band is the bond",
         at(0.4, 0.05),
         {std::nullopt, std::nullopt, 0, std::make_pair(0, 1)},
         "bond"},
        {"outer band is the atom",
         at(0.2, 0.05),
         {std::nullopt, std::nullopt, 0, std::make_pair(0, 1)},
         "atom"},
        {"nothing near is free", at(3, 3), {}, "free"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseArrowAnchor(sc, t, v, c.screen, c.near, true).kind, c.kind) << c.name;
    // With the last flag false, the same bond candidate at the bond's middle yields a free anchor.
    EXPECT_EQ(chooseArrowAnchor(sc, t, v, at(0.4, 0), cases[2].near, false).kind, "free");
}

TEST(ArrowCurveTest, HitTestFollowsThePathEachReactionArrowDraws) {
    const Sheet sheet(R"({"atoms":[],"bonds":[]})");
    const ArrowScene sc = sheet.scene();
    const ArrowTuning t;
    const ViewTransform& v = sheet.view;
    const auto arrowOf = [](const std::string& type, Point a, Point b) {
        Arrow ar;
        ar.type = type;
        ar.from = freeAt(a.x, a.y);
        ar.to = freeAt(b.x, b.y);
        return ar;
    };
    const auto px = [&](double x, double y, double dx, double dy) {
        const Point p = v.toScreen(Point{x, y});
        return Point{p.x + dx, p.y + dy};
    };
    struct Case {
        const char* name;
        Arrow ar;
        Point screen;
        bool hit;
    };
    // A four-unit shaft: 12 px off it is within the 18 px tolerance, while 30 px off either side
    // or 25 px past the head is not.
    const Arrow straight = arrowOf("forward", {0, 0}, {4, 0});
    // Screen corner of an elbow from (0, 0) to (3, 2) is at model (3, 0).
    const Arrow elbow = arrowOf("elbow", {0, 0}, {3, 2});
    // The ends are stacked vertically two units apart, and the loop bulges out to the right of
    // them.
    const Arrow uturn = arrowOf("utype", {0, 0}, {0, -2});
    const Case cases[] = {
        {"on a straight shaft", straight, px(2, 0, 0, 12), true},
        {"30 px above a straight shaft", straight, px(2, 0, 0, -30), false},
        {"30 px below a straight shaft", straight, px(2, 0, 0, 30), false},
        {"beyond the head", straight, px(4, 0, 25, 0), false},
        {"elbow: first leg", elbow, px(1.5, 0, 0, 5), true},
        {"elbow: second leg", elbow, px(3, 1, 6, 0), true},
        {"elbow: the chord's middle, off both legs", elbow, px(1.5, 1, 0, 0), false},
        // U-turn legs reach 46 px (max(30, half of 92)) right of the ends.
        {"U-turn: far vertical leg", uturn, px(0, -1, 46, 0), true},
        {"U-turn: between its ends", uturn, px(0, -1, -25, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(arrowHit(sc, t, v, c.ar, c.screen, 18), c.hit) << c.name;

    // A curly arrow is grabbed on its curve and anywhere inside its loop.
    Arrow curly = arrowOf("curved", {0, 0}, {1, 0});
    curly.bowSide = 1;
    curly.bow = 1.5;
    EXPECT_TRUE(arrowHit(sc, t, v, curly, px(0.5, 1.5, 0, 0), 18));
    EXPECT_TRUE(arrowHit(sc, t, v, curly, px(0.5, 0.8, 0, 0), 18));
    EXPECT_FALSE(arrowHit(sc, t, v, curly, px(0.5, -1, 0, 0), 18));
}

} // namespace
} // namespace bondscape
