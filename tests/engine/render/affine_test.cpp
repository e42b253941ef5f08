// The transform of the recording surface: what it makes of points and circles.
#include "engine/render/affine.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

namespace bondscape {
namespace {

// Used to turn the ellipse's rotation from degrees into radians.
constexpr double kPi = std::numbers::pi;

// For each transform, a circle of radius 7 is sampled every degree. Every image point must lie on
// the ellipse that ellipseOf reports, unmap must recover the original point, and the half extents
// must match the farthest horizontal and vertical reach.
TEST(AffineTest, ACircleBecomesTheEllipseItsPointsLieOn) {
    struct Case {
        const char* name;
        std::function<void(Affine&)> build;
    };
    const Case cases[] = {
        {"identity", [](Affine&) {}},
        {"uniform scale", [](Affine& m) { m.scale(2.5, 2.5); }},
        {"rotation", [](Affine& m) { m.rotate(0.7); }},
        {"uneven scale", [](Affine& m) { m.scale(2, 0.5); }},
        {"turned uneven scale",
         [](Affine& m) {
             m.rotate(0.5);
             m.scale(2.2, 0.8);
         }},
        {"shear from scale, turn, scale",
         [](Affine& m) {
             m.scale(1, 3);
             m.rotate(0.4);
             m.scale(2, 1);
         }},
        {"mirror", [](Affine& m) { m.scale(-1, 2); }},
    };
    const double r = 7;
    for (const auto& c : cases) {
        Affine m;
        m.translate(30, -20); // moves the centre, never the shape
        c.build(m);
        const Affine::Ellipse e = m.ellipseOf(r);
        // rx is taken as the major half-axis, whatever order the scale factors come in.
        EXPECT_GE(e.rx, e.ry) << c.name;
        const double phi = e.rotationDegrees * kPi / 180;
        const Point centre = m.map(0, 0);
        const Point half = m.ellipseHalfExtents(r);
        double reachX = 0, reachY = 0;
        for (int i = 0; i < 360; ++i) {
            const double t = i * kPi / 180;
            const Point p = m.map(r * std::cos(t), r * std::sin(t));
            const double dx = p.x - centre.x, dy = p.y - centre.y;
            // In the ellipse's own axes the point satisfies (u / rx)² + (v / ry)² = 1.
            const double u = dx * std::cos(phi) + dy * std::sin(phi);
            const double v = -dx * std::sin(phi) + dy * std::cos(phi);
            EXPECT_NEAR(u * u / (e.rx * e.rx) + v * v / (e.ry * e.ry), 1, 1e-9)
                << c.name << " at " << i << " degrees";
            // The reach is only as fine as the 1° sampling. A sample can sit half a degree from
            // the true extreme and fall short by about 1 − cos(0.5°) ≈ 4e-5 of the reach, which is
            // why the check below allows 1e-3·r instead of 1e-9.
            reachX = std::max(reachX, std::abs(dx));
            reachY = std::max(reachY, std::abs(dy));
            // unmap returns an optional value, and every transform in the cases is invertible, so
            // each point must come back.
            const auto back = m.unmap(p.x, p.y);
            ASSERT_TRUE(back) << c.name;
            EXPECT_NEAR(back->x, r * std::cos(t), 1e-9) << c.name;
            EXPECT_NEAR(back->y, r * std::sin(t), 1e-9) << c.name;
        }
        EXPECT_NEAR(half.x, reachX, 1e-3 * r) << c.name;
        EXPECT_NEAR(half.y, reachY, 1e-3 * r) << c.name;
    }
}

// lengthScale acts as the square root of the absolute determinant. After rotate then scale(3, 3)
// the determinant is 9, giving 3. Mirroring flips its sign, which turns mirrored on but leaves the
// length scale at 3.
TEST(AffineTest, LengthsScaleByTheAreaFactorAndACollapsedPlaneHasNoInverse) {
    Affine m;
    m.rotate(1.2);
    m.scale(3, 3);
    EXPECT_NEAR(m.lengthScale(), 3, 1e-12);
    EXPECT_FALSE(m.mirrored());
    m.scale(-1, 1);
    EXPECT_TRUE(m.mirrored());
    EXPECT_NEAR(m.lengthScale(), 3, 1e-12);
    // scale(0, 1) collapses one axis to zero, so the determinant is zero and unmap has no point to
    // return.
    m.scale(0, 1);
    EXPECT_FALSE(m.unmap(1, 1));
}

} // namespace
} // namespace bondscape
