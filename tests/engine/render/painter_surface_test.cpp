// The drawing surface over QPainter: paths start where a canvas would start them.
#include "engine/render/painter_surface.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

namespace bondscape {
namespace {

constexpr double kPi = std::numbers::pi;

// The box of every pixel that is not white, empty when nothing was painted.
QRect inkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
    return box;
}

// Strokes a short line first, so that the path drawn next starts from a path that was used.
QImage strokeAfterAnotherPath(const std::function<void(Surface&)>& secondPath) {
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterSurface s(painter, 120, 120);
    s.setLineWidth(2);
    s.beginPath();
    s.moveTo(58, 60);
    s.lineTo(62, 60);
    s.stroke();
    s.beginPath();
    secondPath(s);
    s.stroke();
    return image;
}

TEST(PainterSurfaceTest, ANewPathWithoutAMoveStartsWhereItsFirstSegmentLeads) {
    struct Case {
        const char* name;
        std::function<void(Surface&)> draw;
        QRect allowed; // the second path's extent with its half line width, and the first line
    };
    const Case cases[] = {
        {"circle", [](Surface& s) { s.arc(60, 60, 20, 0, 2 * kPi); }, QRect(38, 38, 45, 45)},
        {"partial arc", [](Surface& s) { s.arc(60, 60, 20, 0, kPi / 2); }, QRect(56, 56, 27, 27)},
        {"line",
         [](Surface& s) {
             s.lineTo(50, 90);
             s.lineTo(90, 90);
         },
         QRect(48, 58, 45, 35)},
        {"quadratic curve", [](Surface& s) { s.quadraticCurveTo(70, 80, 90, 70); },
         QRect(56, 58, 37, 25)},
        {"cubic curve", [](Surface& s) { s.bezierCurveTo(70, 80, 80, 80, 90, 70); },
         QRect(56, 58, 37, 25)},
        {"tangent arc",
         [](Surface& s) {
             s.arcTo(80, 80, 80, 100, 5);
             s.lineTo(100, 80);
         },
         QRect(56, 58, 47, 25)},
    };
    for (const auto& c : cases) {
        const QImage image = strokeAfterAnotherPath(c.draw);
        const QRect ink = inkBox(image);
        EXPECT_FALSE(ink.isEmpty()) << c.name;
        EXPECT_TRUE(c.allowed.contains(ink))
            << c.name << ": ink reaches " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
            << ink.height();
    }
}

TEST(PainterSurfaceTest, AnArcAfterACurrentPointIsJoinedToItByALine) {
    const QImage image = strokeAfterAnotherPath([](Surface& s) {
        s.moveTo(10, 60);
        s.arc(60, 60, 20, kPi, 1.5 * kPi);
    });
    // The joining line runs along y = 60 from x = 10 to the arc's start at x = 40.
    for (int x : {12, 25, 38})
        EXPECT_NE(image.pixel(x, 60), qRgb(255, 255, 255)) << x;
    EXPECT_EQ(image.pixel(25, 50), qRgb(255, 255, 255));
}

TEST(PainterSurfaceTest, APathStaysWhereItWasBuiltWhenTheTransformChanges) {
    // Built under a translation and a scale, stroked after both are undone: a canvas has
    // fixed the points as they were added.
    const QImage image = strokeAfterAnotherPath([](Surface& s) {
        s.save();
        s.translate(70, 70);
        s.scale(2, 2);
        s.arc(0, 0, 10, 0, 2 * kPi);
        s.restore();
        s.rotate(0.3); // and one more change under the finished path
    });
    const QRect ink = inkBox(image);
    EXPECT_TRUE(QRect(48, 48, 45, 45).contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    EXPECT_NE(image.pixel(90, 70), qRgb(255, 255, 255)) << "the circle's right end";
}

} // namespace
} // namespace bondscape

namespace bondscape {
namespace {

// A line stroked in the given state on a surface that stroked other lines in other states
// first must come out exactly as on a fresh surface: the pen and the straight-line shortcut
// must follow every change of the stroke state, and restore() must bring the old one back.
TEST(PainterSurfaceTest, EachStrokeFollowsTheStrokeStateOfItsMoment) {
    struct Case {
        const char* name;
        std::function<void(Surface&)> state;
    };
    const Case cases[] = {
        {"width", [](Surface& s) { s.setLineWidth(5); }},
        {"colour",
         [](Surface& s) {
             s.setStrokeColor(Rgba{200, 30, 30, 1});
         }},
        {"alpha", [](Surface& s) { s.setGlobalAlpha(0.4); }},
        {"round cap", [](Surface& s) { s.setLineCap(LineCap::Round); }},
        {"square cap", [](Surface& s) { s.setLineCap(LineCap::Square); }},
        {"dash",
         [](Surface& s) {
             s.setLineDash({4, 2});
         }},
        {"translucent colour",
         [](Surface& s) {
             s.setStrokeColor(Rgba{0, 0, 255, 0.3});
         }},
    };
    const auto line = [](Surface& s, double y) {
        s.beginPath();
        s.moveTo(10, y);
        s.lineTo(110, y + 17);
        s.stroke();
    };
    const auto draw = [&](const std::function<void(Surface&)>& before,
                          const std::function<void(Surface&)>& state) {
        QImage image(120, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PainterSurface s(painter, 120, 120);
        s.setLineWidth(2);
        before(s);
        state(s);
        line(s, 50);
        painter.end();
        return image;
    };
    for (const Case& c : cases) {
        const QImage fresh = draw([](Surface&) {}, c.state);
        // Every other state stroked first, then the surface back to its first state.
        const QImage after = draw(
            [&](Surface& s) {
                for (const Case& other : cases) {
                    s.save();
                    other.state(s);
                    s.beginPath();
                    s.moveTo(5, 5);
                    s.lineTo(6, 9);
                    s.stroke();
                    s.restore();
                }
                line(s, 100);
            },
            c.state);
        // Only the line at y = 50 may differ from the fresh picture's lines elsewhere: compare
        // the band it covers.
        for (int y = 40; y < 80; ++y)
            for (int x = 0; x < 120; ++x)
                ASSERT_EQ(after.pixel(x, y), fresh.pixel(x, y))
                    << c.name << " at " << x << ", " << y;
        // And the state really shows: the line differs from one in the first state.
        const QImage plain = draw([](Surface&) {}, [](Surface&) {});
        bool differs = false;
        for (int y = 40; y < 80 && !differs; ++y)
            for (int x = 0; x < 120 && !differs; ++x)
                differs = plain.pixel(x, y) != fresh.pixel(x, y);
        EXPECT_TRUE(differs) << c.name;
    }
}

} // namespace
} // namespace bondscape
