#pragma once
// The system clipboard as the host sees it. A copy puts one picture on it several ways at
// once (bitmap, PNG, SVG, HTML embedding the SVG) plus the structure record; the structure is
// also kept in memory beside a fingerprint of the image written with it, so that a paste of
// that very image gives the editable structure back. A second Bondscape finds the structure in
// its own clipboard format, guarded by the same fingerprint.
#include "engine/model/json.h"
#include "host/host_commands.h"

#include <QByteArray>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <mutex>
#include <optional>

namespace bondscape {

inline constexpr qsizetype kClipMaxSvgBytes = 10'000'000;
inline constexpr std::size_t kClipMaxStructureBytes = 10'000'000;
inline constexpr qsizetype kClipMaxPngBytes = 50'000'000;
inline constexpr int kClipMaxSide = 16384;
// A decoded clipboard picture takes 4 bytes a pixel: 64 megapixels is 256 MB, checked from the
// header before anything is decoded.
inline constexpr qint64 kClipMaxPixels = 64LL * 1024 * 1024;
// Bondscape's own clipboard format: {"fingerprint": hex, "structure": record}.
inline constexpr const char* kStructureMime = "application/x-bondscape-structure+json";

// The "HTML Format" text: a 105-byte header of offsets, then the SVG inside a fragment.
QByteArray htmlClipboardText(const QByteArray& svg);
// FNV-1a 64 over width and height (8 bytes little-endian each) and the RGBA pixel bytes.
quint64 imageFingerprint(const QImage& image);
// The sampled fingerprint of an RGBA buffer: "<w>x<h>:<len>:<hash hex>".
QString pixelFingerprint(const QImage& image);
// The image as 8-bit RGBA, rows top to bottom, without padding.
QByteArray rgbaBytes(const QImage& image);

// The SVG inside HTML clipboard text: the fragment its offsets header names (the Windows
// layout htmlClipboardText writes), else the markup between the fragment comments, else the
// first svg element. None when there is no well-formed fragment that starts with "<svg".
std::optional<QByteArray> svgInHtmlClipboard(const QByteArray& html);

// A picture from the clipboard decoded as RGBA, PNG or BMP only; none when it is neither, when
// its header names a size outside 1..kClipMaxSide a side or above kClipMaxPixels (checked
// before decoding), or when it cannot be decoded. `why` gets the decoder's message.
std::optional<QImage> decodeClipboardImage(const QByteArray& bytes, QString* why = nullptr);

struct ClipboardContents {
    std::optional<Json> structure;
    std::optional<QString> text;
    std::optional<QImage> image; // RGBA8888
};
Json clipboardContentsToJson(const ClipboardContents& c);

class ClipboardExchange {
public:
    // Empty on success, else the sentence. `text` is also put on the clipboard when given.
    QString write(const Json& structure, const QString& html, const QByteArray& pngBytes,
                  const std::optional<QString>& text = std::nullopt);
    ClipboardContents read() const;

private:
    mutable std::mutex mutex_;
    std::optional<Json> structure_;
    quint64 fingerprint_ = 0;
};

// A structure record carried by the clipboard's pictures, as pictures of ours come back from
// slides and documents: the PNG's text chunk (`image`, when given), the SVG's metadata, or the
// SVG inside the HTML. None when none of them carries a readable one.
std::optional<Json> carriedStructure(const QMimeData* data, const std::optional<QImage>& image);

void registerClipboardCommands(HostCommandTable& table, ClipboardExchange& clipboard);

} // namespace bondscape
