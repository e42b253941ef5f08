// Directions that fall exactly halfway between two grid steps: every snapping function rounds
// the tie up (toward +infinity), the same way on both sides of zero.
#include "engine/geometry/cleanup.h"
#include "geo_sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace bondscape::test {
namespace {

// Odd numbers of half steps and the whole step each must land on.
struct Tie {
    int halfSteps;
    int steps;
};
constexpr Tie kTies[] = {{-5, -2}, {-3, -1}, {-1, 0}, {1, 1}, {3, 2}, {5, 3}};

TEST(SnapTies, GridDirectionsRoundHalfwayAnglesUp) {
    GeoSheet g;
    const int lone = g.addAtom(0, 0);
    GeoSheet right;
    right.s.snapGeometry = "90";
    RingAnchor freePivot; // on empty space at the origin

    struct Snapper {
        const char* name;
        double stepDeg;
        std::function<double(double)> snap;
    } snappers[] = {
        {"chain on the 30-degree grid", 30, [&](double t) { return snapChainAngle(g.s, t); }},
        {"chain on the right-angle grid", 90, [&](double t) { return snapChainAngle(right.s, t); }},
        {"ring about a free pivot", 30,
         [&](double t) { return ringSnapAngle(g.ring(), freePivot, t); }},
        {"tidy bond without fixed neighbours", 30,
         [&](double t) { return tidyAngleFor(g.place(), lone, {}, t); }},
    };
    for (const auto& s : snappers)
        for (const Tie& tie : kTies) {
            const double step = s.stepDeg * (kPi / 180);
            const double theta = tie.halfSteps * (step / 2);
            // Only a case that is exactly a tie tests the rule.
            ASSERT_EQ(theta / step, tie.halfSteps / 2.0) << s.name << " " << tie.halfSteps;
            EXPECT_NEAR(s.snap(theta), tie.steps * step, 1e-12)
                << s.name << ": " << tie.halfSteps << " half steps";
        }
}

TEST(SnapTies, RightAngleDirectionsFromTheDiagonalsRoundUp) {
    GeoSheet g;
    const int a = g.addAtom(0, 0);
    g.addBond(a, g.addAtom(-1, 0));
    struct Case {
        double dx, dy; // model direction of the pointer from the atom
        double deg;    // the right angle it takes
    } cases[] = {{1, 1, 90}, {1, -1, 0}, {-1, -1, -90}, {-1, 1, 180}};
    for (const auto& c : cases) {
        const Point p = g.screen(c.dx, c.dy);
        ASSERT_EQ(g.view.toModel(p.x, p.y).x, c.dx);
        ASSERT_EQ(g.view.toModel(p.x, p.y).y, c.dy);
        DirectedAngleMemory mem;
        EXPECT_NEAR(directedAngle(g.place(), mem, a, p.x, p.y, true), c.deg * kPi / 180, 1e-12)
            << c.dx << ", " << c.dy;
        const Point end = dirTarget(g.place(), mem, a, p.x, p.y, 2, true);
        EXPECT_NEAR(end.x, 2 * std::cos(c.deg * kPi / 180), 1e-12) << c.dx << ", " << c.dy;
        EXPECT_NEAR(end.y, 2 * std::sin(c.deg * kPi / 180), 1e-12) << c.dx << ", " << c.dy;
    }
}

} // namespace
} // namespace bondscape::test
