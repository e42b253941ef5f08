// Soft discs copied from stamps must look like the discs drawn one by one: same place, same
// size, the colour's alpha applied once.
#include "engine/render/disc_stamps.h"
#include "engine/render/painter_surface.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// Draws into an image of 80 x 60 logical pixels backed by ratio times as many device pixels (120 x
// 90 at 1.5). The surface gets the logical size, and the image's device pixel ratio makes QPainter
// scale up, so callbacks work in logical units.
QImage canvas(double ratio, const std::function<void(Surface&)>& draw) {
    QImage image(static_cast<int>(80 * ratio), static_cast<int>(60 * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    // Starting transparent means every nonzero alpha read later is ink from the callback.
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    PainterSurface s(painter, 80, 60);
    draw(s);
    return image;
}

TEST(DiscStampsTest, CopiesLookLikeDiscsDrawnDirectly) {
    // A low alpha exposes a double application: once gives about 0.14 × 255 ≈ 36 at the centre,
    // twice only about 5.
    const Rgba color{0xdf, 0x4b, 0x4b, 0.14};
    const double radius = 9;
    for (double ratio : {1.0, 1.5, 2.0}) {
        // One centre on whole pixels and two off the pixel grid, so fractional placement is
        // checked as well.
        for (const auto& [x, y] : {std::pair{40.0, 30.0}, {40.37, 29.81}, {17.93, 42.06}}) {
            SCOPED_TRACE(testing::Message() << ratio << " at " << x << ", " << y);
            const QImage stamped = canvas(ratio, [&](Surface& s) {
                DiscStamps stamps(color, radius, ratio);
                stamps.draw(s, x, y);
            });
            const QImage direct = canvas(ratio, [&](Surface& s) {
                s.setFillColor(color);
                s.beginPath();
                s.moveTo(x + radius, y);
                // The arc runs 6.3 radians, just over a full turn from the rightmost point set by
                // moveTo, so the outline closes.
                s.arc(x, y, radius, 0, 6.3, false);
                s.fill();
            });
            // Totals and alpha-weighted centroids in device pixels, each pixel counted at its
            // centre (i + 0.5).
            double inkStamped = 0, inkDirect = 0, sx = 0, sy = 0, dx = 0, dy = 0;
            int worst = 0;
            for (int j = 0; j < direct.height(); ++j)
                for (int i = 0; i < direct.width(); ++i) {
                    const int a = qAlpha(stamped.pixel(i, j)), b = qAlpha(direct.pixel(i, j));
                    worst = std::max(worst, std::abs(a - b));
                    inkStamped += a, inkDirect += b;
                    sx += a * (i + 0.5), sy += a * (j + 0.5);
                    dx += b * (i + 0.5), dy += b * (j + 0.5);
                }
            // The alpha once: 0.14 of full inside the disc.
            EXPECT_NEAR(
                qAlpha(stamped.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio))),
                0.14 * 255, 2);
            // Total ink within 2% means the copied disc covers the same area, hence has the same
            // radius.
            EXPECT_NEAR(inkStamped, inkDirect, 0.02 * inkDirect);
            // Centred where asked, within the offsets the stamps are drawn at.
            EXPECT_NEAR(sx / inkStamped, dx / inkDirect, 0.15);
            EXPECT_NEAR(sy / inkStamped, dy / inkDirect, 0.15);
            // No pixel may differ by more than 10 of 255, which leaves room only for antialiasing
            // at the rim.
            EXPECT_LE(worst, 10);
        }
    }
}

} // namespace
} // namespace bondscape
