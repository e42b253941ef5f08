#pragma once
// The system clipboard as the host sees it. A copy puts one picture on it several ways at
// once (bitmap, PNG, SVG, HTML embedding the SVG) plus the structure record; the structure is
// also kept in memory beside a fingerprint of the image written with it, so that a paste of
// that very image gives the editable structure back. A second Bondscape finds the structure in
// its own clipboard format, guarded by the same fingerprint.
#include "engine/json.h"
#include "src/host_commands.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <mutex>
#include <optional>

namespace bondscape {

inline constexpr qsizetype kClipMaxSvgBytes = 10'000'000;
inline constexpr std::size_t kClipMaxStructureBytes = 10'000'000;
inline constexpr qsizetype kClipMaxPngBytes = 50'000'000;
inline constexpr int kClipMaxSide = 16384;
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

void registerClipboardCommands(HostCommandTable& table, ClipboardExchange& clipboard);

} // namespace bondscape
