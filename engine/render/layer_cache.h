#pragma once
// A part of the screen frame kept as a picture while what it shows stays the same. Most frames
// change only the cues over the sheet (hover, a drag's moving part, the selection), so they
// copy the pictures instead of drawing thousands of atoms again. Raster surfaces only: a
// recording surface (SVG) always draws.
#include "engine/model/document.h"
#include "engine/render/surface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace bondscape {

// Everything a layer's picture was drawn from; the picture is reused while the key is equal.
class LayerKey {
public:
    LayerKey& add(std::uint64_t v);
    LayerKey& add(int v) { return add(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
    LayerKey& add(bool v) { return add(static_cast<std::uint64_t>(v)); }
    LayerKey& add(double v); // by bit pattern
    LayerKey& add(std::string_view v);
    LayerKey& add(const void* p) {
        return add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)));
    }
    bool operator==(const LayerKey&) const = default;

private:
    std::vector<std::uint64_t> parts_;
};

// An area of the surface in logical pixels.
struct LayerArea {
    double x = 0, y = 0, w = 0, h = 0;
};

class LayerCache {
public:
    LayerCache();
    ~LayerCache();
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    // Paints the layer onto `s`: `draw` (in the surface's coordinates) is drawn into a picture
    // of `area()` when the key or the pixel ratio moved on, else the last picture is copied.
    // The copy is shifted by how far `anchor` moved since the picture was drawn, rounded to
    // whole device pixels, so a picture of something dragged rigidly follows it. False, having
    // painted nothing, on a recording surface or when the area is empty or too large for a
    // picture; the caller then draws directly. An `opaque` layer covers its whole area with
    // opaque paint, so the copy replaces what is under it instead of blending.
    bool paint(Surface& s, const LayerKey& key, Point anchor,
               const std::function<LayerArea()>& area, const std::function<void(Surface&)>& draw,
               bool opaque = false);
    // Paints a layer of the whole surface whose content moves with the view, such as the
    // backdrop or the still scene while the user pans: `origin` is where the model origin lies
    // on the surface, and the key leaves the view's position out. When only the origin moved,
    // by whole device pixels, the picture is shifted and `draw` is asked only for the strips
    // the shift uncovered: it draws (in the surface's coordinates) at least what falls into
    // the given area, clipped to it. False, having painted nothing, as for paint().
    bool paintScrolling(Surface& s, const LayerKey& key, Point origin,
                        const std::function<void(Surface&, const LayerArea&)>& draw,
                        bool opaque = false);
    // Forgets the picture (its memory too).
    void clear();
    // How many times a picture was drawn afresh.
    int renders() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace bondscape
