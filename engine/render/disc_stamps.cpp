/*
 * Draws many equal discs by copying cached images instead of filling each one. draw() splits the
 * centre into a device pixel and a quarter-pixel phase on each axis. stamp() paints the image for
 * a phase pair on first use and keeps it, so there are sixteen at most.
 */
#include "engine/render/disc_stamps.h"

#include "engine/render/painter_surface.h"

#include <QPainter>
#include <cmath>

namespace bondscape {

// pad_ is the radius in device pixels plus two pixels of margin. For example, radius 3 at ratio 2
// gives pad 8 and stamps 17 pixels square.
DiscStamps::DiscStamps(const Rgba& color, double radius, double ratio)
    : color_(color), radius_(radius), ratio_(ratio),
      pad_(static_cast<int>(std::ceil(radius * ratio)) + 2) {}

const QImage& DiscStamps::stamp(int across, int down) {
    QImage& img = stamps_[static_cast<std::size_t>(down * kPhases + across)];
    if (img.isNull()) {
        const int side = 2 * pad_ + 1;
        img = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        img.setDevicePixelRatio(ratio_);
        QPainter painter(&img);
        PainterSurface s(painter, side / ratio_, side / ratio_);
        const double cx = (pad_ + static_cast<double>(across) / kPhases) / ratio_;
        const double cy = (pad_ + static_cast<double>(down) / kPhases) / ratio_;
        s.setFillColor(color_);
        s.beginPath();
        s.moveTo(cx + radius_, cy);
        s.arc(cx, cy, radius_, 0, 6.3, false);
        s.fill();
    }
    return img;
}

void DiscStamps::draw(Surface& s, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    // The device pixel the centre falls in and the nearest offset within it.
    const auto place = [&](double v, int& phase) {
        double whole = std::floor(v * ratio_);
        // Rounds the fraction to the nearest quarter, and a fraction that rounds up to a whole
        // pixel wraps to phase 0 of the next pixel. For example, v·ratio = 2.6 gives phase 2 of
        // pixel 2, and 2.9 gives phase 0 of pixel 3.
        phase = static_cast<int>(std::floor((v * ratio_ - whole) * kPhases + 0.5));
        if (phase == kPhases) phase = 0, whole += 1;
        return whole;
    };
    int across = 0, down = 0;
    const double left = place(x, across) - pad_, top = place(y, down) - pad_;
    const QImage& img = stamp(across, down);
    s.drawImage(img, left / ratio_, top / ratio_, img.width() / ratio_, img.height() / ratio_);
}

} // namespace bondscape
