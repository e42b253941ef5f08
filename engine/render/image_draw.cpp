/*
 * Turns pasted picture sources into bitmaps and draws them on screen. rasterDataUrl accepts only
 * base64 data addresses of known raster kinds, and decode rejects pictures whose header or decoded
 * size exceeds kMaxImageSide. ImageCache::get decodes each source once, stores failures as null
 * entries, moves hits to the front of ages_, and evict trims from the back. imageBoxOf gives the
 * one screen box that hit testing, grip finding and drawing all share.
 */
#include "engine/render/image_draw.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <cctype>
#include <cmath>

namespace bondscape {
namespace {

struct DataUrl {
    std::string format; // the reader's name for it
    std::string payload;
};

std::optional<DataUrl> rasterDataUrl(const std::string& src) {
    if (src.size() > kMaxImageSource) return std::nullopt;
    // Each address kind maps to the name QImageReader knows, so "jpg" and "jpeg" both decode as
    // "jpeg".
    static const std::pair<const char*, const char*> kinds[] = {
        {"png", "png"}, {"jpeg", "jpeg"},    {"jpg", "jpeg"}, {"gif", "gif"},
        {"bmp", "bmp"}, {"x-ms-bmp", "bmp"}, {"webp", "webp"}};
    const std::string head = "data:image/";
    if (src.size() < head.size()) return std::nullopt;
    // Only the head is lowercased, so the prefix matches in any case while the payload stays as
    // written; 40 characters covers the longest prefix, "data:image/x-ms-bmp;base64," at 27. For
    // example, "DATA:Image/JPG;base64,QUJD" gives format "jpeg" and payload "QUJD".
    std::string lower = src.substr(0, std::min<std::size_t>(src.size(), 40));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.compare(0, head.size(), head) != 0) return std::nullopt;
    for (const auto& [mime, format] : kinds) {
        const std::string prefix = head + mime + ";base64,";
        if (lower.compare(0, prefix.size(), prefix) == 0)
            return DataUrl{format, src.substr(prefix.size())};
    }
    return std::nullopt;
}

QImage decode(const std::string& src) {
    const auto url = rasterDataUrl(src);
    if (!url) return {};
    // Any character that is not valid base64 yields no bytes at all rather than a partial decode.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(url->payload),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return {};
    QByteArray bytes = *decoded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QByteArray::fromStdString(url->format));
    // The reader uses the format the address names instead of guessing it from the bytes.
    reader.setDecideFormatFromContent(false);
    // This reads only the header; when the size is unknown it is invalid, and the check after
    // reading still applies.
    const QSize size = reader.size();
    // A header that promises more than a picture may hold is refused before decoding.
    if (size.isValid() && (size.width() > kMaxImageSide || size.height() > kMaxImageSide))
        return {};
    QImage image = reader.read();
    if (image.isNull() || image.width() > kMaxImageSide || image.height() > kMaxImageSide)
        return {};
    return image;
}

std::size_t pixelsOf(const QImage& im) {
    return im.isNull() ? 0 : static_cast<std::size_t>(im.width()) * im.height();
}

} // namespace

bool isEmbeddedRaster(const std::string& src) {
    return rasterDataUrl(src).has_value();
}

const QImage* ImageCache::get(const std::string& src) const {
    auto it = entries_.find(src);
    if (it == entries_.end()) {
        // A failed decode is stored as a null image that counts zero pixels, so the same source is
        // not decoded on every frame.
        QImage image = decode(src);
        ages_.push_front(src);
        pixels_ += pixelsOf(image);
        // The entry joins the front of ages_ before evict runs, so its own pixels count against
        // the bound.
        it = entries_.emplace(src, Entry{std::move(image), ages_.begin()}).first;
        evict();
        it = entries_.find(src);
        if (it == entries_.end()) return nullptr;
    } else if (it->second.age != ages_.begin()) {
        // splice relinks the node without invalidating it, so the iterator stored in Entry::age
        // stays valid.
        ages_.splice(ages_.begin(), ages_, it->second.age);
    }
    return it->second.image.isNull() ? nullptr : &it->second.image;
}

void ImageCache::evict() const {
    // The newest entry stays even alone over the bound: it is the one being drawn.
    while (ages_.size() > 1 && (entries_.size() > maxEntries_ || pixels_ > maxPixels_)) {
        auto it = entries_.find(ages_.back());
        pixels_ -= pixelsOf(it->second.image);
        entries_.erase(it);
        ages_.pop_back();
    }
}

TurnedBox imageBoxOf(const Image& im, const ViewTransform& view) {
    const double rot = im.rot.value_or(0);
    // Half extents in pixels; a rotation that is not finite is drawn unturned.
    return TurnedBox{view.toScreen(im.x, im.y), im.w * view.scale() / 2, im.h * view.scale() / 2,
                     std::isfinite(rot) ? rot : 0};
}

std::optional<int> imageHitAt(const Mol& mol, const ViewTransform& view, Point s) {
    // Later pictures are drawn over earlier ones, so the search runs from the end.
    for (auto it = mol.images.rbegin(); it != mol.images.rend(); ++it)
        if (imageBoxOf(*it, view).contains(s)) return it->id;
    return std::nullopt;
}

std::optional<int> imageHandleAt(const Image& im, const ViewTransform& view, Point s) {
    const TurnedBox box = imageBoxOf(im, view);
    const auto near = [&](Point p) { return std::hypot(p.x - s.x, p.y - s.y) <= 11; };
    // The rotate handle is tested before the corners, so it wins wherever the two overlap.
    if (near(box.rotateHandle())) return 4;
    const auto corners = box.corners();
    for (int i = 0; i < 4; ++i)
        if (near(corners[static_cast<std::size_t>(i)])) return i;
    return std::nullopt;
}

void drawImages(Surface& s, const RenderContext& ctx, const ImageCache& cache) {
    for (const Image& im : ctx.mol.images) {
        const TurnedBox box = imageBoxOf(im, ctx.view);
        // A box whose centre is not finite, or whose size is zero or negative, has nothing to draw
        // and no grips.
        if (!std::isfinite(box.c.x) || !std::isfinite(box.c.y) || !(box.hw > 0) || !(box.hh > 0))
            continue;
        const QImage* bitmap = cache.get(im.src);
        const bool selected = ctx.sel.image && *ctx.sel.image == im.id;
        // A selected picture whose source failed still shows its outline and grips, so it can be
        // moved or deleted.
        if (!bitmap && !selected) continue;
        s.save();
        s.translate(box.c.x, box.c.y);
        if (box.rot != 0) s.rotate(box.rot);
        if (bitmap) s.drawImage(*bitmap, -box.hw, -box.hh, 2 * box.hw, 2 * box.hh);
        if (selected) {
            const Rgba accent = ctx.style.accent;
            s.setStrokeColor(accent);
            s.setLineWidth(1.4);
            s.setGlobalAlpha(0.9);
            s.setLineDash({5, 3});
            s.beginPath();
            s.rect(-box.hw, -box.hh, 2 * box.hw, 2 * box.hh);
            s.stroke();
            s.setGlobalAlpha(1);
            s.setLineDash({});
            s.setLineWidth(1.2);
            // The rotate handle is a stem 22 pixels above the top edge, ending in a circle of
            // radius 5 filled with the background colour.
            s.beginPath();
            s.moveTo(0, -box.hh);
            s.lineTo(0, -box.hh - 22);
            s.stroke();
            s.beginPath();
            s.arc(0, -box.hh - 22, 5, 0, 6.3);
            s.setFillColor(ctx.style.bgSolid);
            s.fill();
            s.stroke();
            s.setFillColor(Rgba{255, 255, 255, 1});
            for (const Point p : {Point{-box.hw, -box.hh}, Point{box.hw, -box.hh},
                                  Point{box.hw, box.hh}, Point{-box.hw, box.hh}}) {
                s.beginPath();
                s.rect(p.x - 4, p.y - 4, 8, 8);
                s.fill();
                s.stroke();
            }
        }
        s.restore();
    }
}

} // namespace bondscape
