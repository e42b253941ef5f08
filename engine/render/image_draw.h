#pragma once
// Pasted pictures: which sources are accepted, their decoded bitmaps kept in a bounded cache,
// their on-screen box and their drawing beneath everything else.
#include "engine/model/document.h"
#include "engine/render/render_context.h"
#include "engine/render/surface.h"
#include "engine/render/text_draw.h"

#include <QImage>
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

namespace bondscape {

// Largest picture source accepted, in characters of its data address.
inline constexpr std::size_t kMaxImageSource = 24u * 1024 * 1024;
// Largest decoded picture side, in pixels.
inline constexpr int kMaxImageSide = 8192;

// Whether the text is a picture the program holds itself: a base64 data address of a PNG,
// JPEG, GIF, BMP or WebP raster within kMaxImageSource. Nothing else is ever decoded, and no
// address is ever fetched.
bool isEmbeddedRaster(const std::string& src);

// Decoded pictures by source, most recently used kept; a source that cannot be decoded is
// remembered as such and never tried again. Bounded by the number of pictures and their
// total pixels.
class ImageCache {
public:
    explicit ImageCache(std::size_t maxEntries = 48, std::size_t maxPixels = 96u * 1024 * 1024)
        : maxEntries_(maxEntries), maxPixels_(maxPixels) {}
    // The bitmap of the source, or null when it is refused or cannot be decoded.
    const QImage* get(const std::string& src) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        QImage image; // null when the source failed
        std::list<std::string>::iterator age;
    };
    void evict() const;
    std::size_t maxEntries_, maxPixels_;
    mutable std::unordered_map<std::string, Entry> entries_;
    mutable std::list<std::string> ages_; // most recent first
    mutable std::size_t pixels_ = 0;
};

// The picture's box on screen: w × h model units at the view's scale, turned by `rot`.
TurnedBox imageBoxOf(const Image& im, const ViewTransform& view);
// The topmost picture (last in the list first) whose box holds the point.
std::optional<int> imageHitAt(const Mol& mol, const ViewTransform& view, Point s);
// Which grip of the picture is under the point: 4 for the rotate handle, 0..3 for a corner
// (from the top left, clockwise), within 11 pixels; none otherwise.
std::optional<int> imageHandleAt(const Image& im, const ViewTransform& view, Point s);

// Every decoded picture in list order, then the selected picture's outline and grips.
void drawImages(Surface& s, const RenderContext& ctx, const ImageCache& cache);

} // namespace bondscape
