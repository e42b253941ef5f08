/*
 * Keeps one raster picture of a layer and reuses it across frames. paint() redraws into the
 * picture only when the key or pixel ratio changed, then copies it onto the surface, offset by how
 * far the anchor moved, rounded to device pixels. paintScrolling() first tries to shift the old
 * picture by a whole-pixel origin move, drawing only the uncovered strips, and then hands off to
 * paint() with the whole surface as area. Impl holds the picture, a spare buffer for scrolling,
 * and the key, ratio, area and anchor the picture belongs to; resetting the key forces the next
 * paint() to redraw.
 */
#include "engine/render/layer_cache.h"

#include "engine/model/numeric.h"
#include "engine/render/painter_surface.h"

#include <QImage>
#include <QPainter>
#include <bit>
#include <cmath>
#include <optional>

namespace bondscape {

LayerKey& LayerKey::add(std::uint64_t v) {
    parts_.push_back(v);
    return *this;
}

LayerKey& LayerKey::add(double v) {
    return add(std::bit_cast<std::uint64_t>(v));
}

LayerKey& LayerKey::add(std::string_view v) {
    // The length goes first, so strings that differ only in trailing zero bytes, or that are split
    // differently across several add calls, still give different keys. A 10-byte string adds its
    // length, one full word, then a word holding the last two bytes.
    add(static_cast<std::uint64_t>(v.size()));
    std::uint64_t word = 0;
    std::size_t n = 0;
    for (unsigned char c : v) {
        word = (word << 8) | c;
        if (++n % 8 == 0) {
            add(word);
            word = 0;
        }
    }
    if (n % 8) add(word);
    return *this;
}

namespace {
// Larger pictures cost more memory than drawing directly saves.
constexpr int kMaxSide = 8192;
// Both caps apply: 8192 by 4096 passes the side limit but exceeds the 24 million total.
constexpr double kMaxPixels = 24e6;
} // namespace

struct LayerCache::Impl {
    QImage image;
    QImage spare; // a scrolled picture is made here, then the two swap
    std::optional<LayerKey> key;
    double ratio = 0;
    LayerArea area;
    // Where the anchor or origin stood when the picture was drawn or last scrolled; later copies
    // are offset from it.
    Point anchor;
    int renders = 0;
};

namespace {

// The shift from `from` to `to` in whole device pixels, when it is one.
std::optional<int> wholePixels(double from, double to, double ratio) {
    // Only a move within 1e-6 of a whole number of device pixels, and no larger than kMaxSide, is
    // accepted. At ratio 2, a move of 1.5 gives 3, while a move of 0.25 gives 0.5 and is refused.
    const double d = (to - from) * ratio;
    const double r = std::round(d);
    if (!std::isfinite(d) || std::abs(d - r) > 1e-6 || std::abs(r) > kMaxSide) return std::nullopt;
    return static_cast<int>(r);
}

} // namespace

LayerCache::LayerCache() : impl_(std::make_unique<Impl>()) {}
LayerCache::~LayerCache() = default;

int LayerCache::renders() const {
    return impl_->renders;
}

void LayerCache::clear() {
    impl_->image = QImage();
    impl_->spare = QImage();
    impl_->key.reset();
}

bool LayerCache::paintScrolling(Surface& s, const LayerKey& key, Point origin,
                                const std::function<void(Surface&, const LayerArea&)>& draw,
                                bool opaque) {
    Impl& c = *impl_;
    const double ratio = s.pixelRatio();
    // A non-positive or NaN ratio paints nothing, and the caller draws directly.
    if (!(ratio > 0)) return false;
    const auto sx = wholePixels(c.anchor.x, origin.x, ratio);
    const auto sy = wholePixels(c.anchor.y, origin.y, ratio);
    const int iw = c.image.width(), ih = c.image.height();
    const bool sameSize = std::ceil(s.width() * ratio) == iw && std::ceil(s.height() * ratio) == ih;
    // Scrolling needs the same key and ratio, a picture the size of the surface, a whole-pixel
    // shift on both axes smaller than the picture, and some movement. A zero shift falls through
    // to paint(), which copies unchanged.
    if (c.key && *c.key == key && c.ratio == ratio && sameSize && sx && sy && std::abs(*sx) < iw &&
        std::abs(*sy) < ih && (*sx != 0 || *sy != 0)) {
        // Shift the picture by whole device pixels, then draw the uncovered strips into it.
        if (c.spare.size() != c.image.size())
            c.spare = QImage(iw, ih, QImage::Format_ARGB32_Premultiplied);
        if (!c.spare.isNull()) {
            c.spare.setDevicePixelRatio(ratio);
            c.spare.fill(Qt::transparent);
            QPainter painter(&c.spare);
            // Source mode writes the shifted pixels as they are, instead of blending translucent
            // ones over the transparent fill; the strips are then drawn with normal blending.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QPointF(*sx / ratio, *sy / ratio), c.image);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            PainterSurface layer(painter, iw / ratio, ih / ratio);
            // Device-pixel strips: columns on the side the content left, then rows.
            const int colX = *sx > 0 ? 0 : iw + *sx, colW = std::abs(*sx);
            const int rowY = *sy > 0 ? 0 : ih + *sy, rowH = std::abs(*sy);
            const auto strip = [&](int x, int y, int w, int h) {
                if (w <= 0 || h <= 0) return;
                const LayerArea a{x / ratio, y / ratio, w / ratio, h / ratio};
                layer.save();
                layer.beginPath();
                layer.rect(a.x, a.y, a.w, a.h);
                // The clip keeps draw, which may draw more than asked, inside its strip.
                layer.clipEvenOdd();
                draw(layer, a);
                layer.restore();
            };
            strip(colX, 0, colW, ih);
            // The row strip skips the column already drawn, so no pixel is drawn twice.
            strip(*sx > 0 ? colW : 0, rowY, iw - colW, rowH);
            painter.end();
            // The old picture becomes the next spare, so the next scroll reuses its memory.
            std::swap(c.image, c.spare);
            c.anchor = origin;
        }
    }
    // Anything else that moved the content is drawn afresh.
    if (c.anchor.x != origin.x || c.anchor.y != origin.y) c.key.reset();
    const LayerArea whole{0, 0, s.width(), s.height()};
    return paint(
        s, key, origin, [&] { return whole; }, [&](Surface& layer) { draw(layer, whole); }, opaque);
}

bool LayerCache::paint(Surface& s, const LayerKey& key, Point anchor,
                       const std::function<LayerArea()>& area,
                       const std::function<void(Surface&)>& draw, bool opaque) {
    Impl& c = *impl_;
    const double ratio = s.pixelRatio();
    if (!(ratio > 0)) return false;
    // Only a new key or ratio redraws; a moved anchor alone just moves the copy.
    if (!c.key || !(*c.key == key) || c.ratio != ratio) {
        c.key.reset();
        const LayerArea a = area();
        const double pw = std::ceil(a.w * ratio), ph = std::ceil(a.h * ratio);
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !(pw >= 1) || !(ph >= 1) ||
            pw > kMaxSide || ph > kMaxSide || pw * ph > kMaxPixels) {
            // A refused area also frees the old picture, so nothing stale is kept.
            clear();
            return false;
        }
        const int iw = static_cast<int>(pw), ih = static_cast<int>(ph);
        if (c.image.width() != iw || c.image.height() != ih)
            c.image = QImage(iw, ih, QImage::Format_ARGB32_Premultiplied);
        // A failed allocation leaves the key reset, so the next call tries again.
        if (c.image.isNull()) return false;
        c.image.setDevicePixelRatio(ratio);
        c.image.fill(Qt::transparent);
        // The picture starts on a whole device pixel, so copies of it need no resampling.
        const double x0 = std::floor(a.x * ratio) / ratio, y0 = std::floor(a.y * ratio) / ratio;
        {
            QPainter painter(&c.image);
            PainterSurface layer(painter, iw / ratio, ih / ratio);
            layer.translate(-x0, -y0);
            draw(layer);
        }
        c.key = key;
        c.ratio = ratio;
        c.area = LayerArea{x0, y0, iw / ratio, ih / ratio};
        c.anchor = anchor;
        ++c.renders;
    }
    // An anchor moved by 3.3 at ratio 2 gives 6.6 device pixels, which rounds to 7, a shift of
    // 3.5.
    double dx = roundHalfUp((anchor.x - c.anchor.x) * ratio) / ratio;
    double dy = roundHalfUp((anchor.y - c.anchor.y) * ratio) / ratio;
    if (!std::isfinite(dx) || !std::isfinite(dy)) dx = dy = 0;
    s.save();
    // The caller's alpha and shadow would otherwise tint or shadow the copy.
    s.setGlobalAlpha(1);
    s.setShadow(Rgba{0, 0, 0, 0}, 0, 0, 0);
    if (opaque)
        s.copyImage(c.image, c.area.x + dx, c.area.y + dy, c.area.w, c.area.h);
    else
        s.drawImage(c.image, c.area.x + dx, c.area.y + dy, c.area.w, c.area.h);
    s.restore();
    return true;
}

} // namespace bondscape
