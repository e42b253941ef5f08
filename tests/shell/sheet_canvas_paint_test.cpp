// The editor's drawing surface paints the sheet through the engine's scene layers.
#include "shell/sheet_canvas.h"

#include <QImage>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// Dark pixels (labels and bonds) in the square of half-size r around (x, y).
int inkAround(const QImage& image, double x, double y, int r) {
    int n = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (qGray(image.pixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy)) < 128) ++n;
    return n;
}

TEST(SheetCanvasPaint, CaffeineAppearsOnTheSheet) {
    SheetCanvas canvas;
    canvas.resize(600, 400);
    canvas.engine().theme().setDocumentValue("--sheet", "#f0f0f0");
    canvas.engine().loadCaffeine();
    const QImage image = canvas.grab().toImage();
    ASSERT_EQ(image.size(), QSize(600, 400) * image.devicePixelRatio());
    EXPECT_EQ(QColor(image.pixel(3, 3)).name(), QString("#f0f0f0"));
    // Camera (-0.2, 0.1) at zoom 1: N1 at (-1.73, 0.5) lands at (229.6, 181.6), the carbonyl
    // O at (-0.87, 2) at (269.2, 112.6); the ring centre (-0.87, 0) stays empty.
    EXPECT_GT(inkAround(image, 229.6, 181.6, 5), 10);
    EXPECT_GT(inkAround(image, 269.2, 112.6, 5), 10);
    EXPECT_EQ(inkAround(image, 269.2, 204.6, 4), 0);
}

} // namespace
} // namespace bondscape
