#pragma once
// Many equal soft discs on a raster surface: the disc is drawn once for each of a few
// sub-pixel offsets and copied wherever it is wanted, off by at most 1/8 of a device pixel.
// For screen cues only, which no exported picture holds.
#include "engine/render/surface.h"

#include <QImage>
#include <array>

namespace bondscape {

class DiscStamps {
public:
    // Discs of `radius` logical pixels filled with `color` (its alpha included) on a surface
    // of `ratio` device pixels per logical pixel.
    DiscStamps(const Rgba& color, double radius, double ratio);
    // The disc centred at (x, y) in the surface's coordinates.
    void draw(Surface& s, double x, double y);

private:
    static constexpr int kPhases = 4;
    const QImage& stamp(int across, int down);

    Rgba color_;
    double radius_, ratio_;
    int pad_;
    std::array<QImage, kPhases * kPhases> stamps_;
};

} // namespace bondscape
