/*
 * Turns a picture into files for print and into other raster formats. renderPdf draws the
 * pictureLayout scene through a painter surface onto one PDF page the size of the picture.
 * withPngResolution and pngResolution write and read the resolution kept in a PNG's pHYs chunk,
 * working on the chunk list from pngChunks. pngToTiff decodes a PNG with QImage and writes a
 * little-endian TIFF whose rows are PackBits-packed into one strip. A resolution is given in dots
 * per inch, stored per metre in PNG and as a fraction per inch in TIFF.
 */
#include "engine/render/print_formats.h"

#include "engine/model/png_chunks.h"

#include "engine/model/numeric.h"
#include "engine/render/painter_surface.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <array>
#include <cmath>
#include <cstdint>

namespace bondscape {
namespace {

// Dots per metre are dpi × 39.37…, so 96 dpi gives round(3779.5…) = 3780.
constexpr double kInchesPerMetre = 1 / 0.0254;

// --- TIFF ------------------------------------------------------------------------------------

void put16(std::string& out, std::uint16_t v) {
    // Low byte first, the order the "II" header declares.
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void put32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

// PackBits: runs of three or more equal bytes as a repeat, the rest as literals.
void packBits(std::string& out, const unsigned char* row, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        std::size_t run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i])
            ++run;
        // A run of n bytes is written as the count byte 1 − n (−2 to −127) and then the byte, so
        // five zeros become 0xFC, 0x00.
        if (run >= 3) {
            out += static_cast<char>(static_cast<signed char>(1 - static_cast<int>(run)));
            out += static_cast<char>(row[i]);
            i += run;
            continue;
        }
        std::size_t lit = 0;
        // A literal stretch stops short of three equal bytes so that they can start a run. Its
        // count byte is lit − 1 (0 to 127).
        while (i + lit < n && lit < 128) {
            if (i + lit + 2 < n && row[i + lit] == row[i + lit + 1] &&
                row[i + lit] == row[i + lit + 2])
                break;
            ++lit;
        }
        out += static_cast<char>(lit - 1);
        out.append(reinterpret_cast<const char*>(row + i), lit);
        i += lit;
    }
}

} // namespace

std::optional<std::string> renderPdf(const SvgExportInput& in) {
    const auto layout = pictureLayout(in);
    // An empty scene still gives a blank 100 × 100 page.
    const double w = layout ? layout->width : 100, h = layout ? layout->height : 100;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator("Bondscape");
        // One picture pixel is a CSS pixel, 1/96 inch: the page is the picture's own size.
        writer.setResolution(96);
        // A CSS pixel is 0.75 point (72/96), so a 400 × 300 picture gets a 300 × 225 pt page.
        const QPageSize page(QSizeF(w * 0.75, h * 0.75), QPageSize::Point, QString(),
                             QPageSize::ExactMatch);
        if (!writer.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF())))
            return std::nullopt;
        QPainter painter;
        if (!painter.begin(&writer)) return std::nullopt;
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        if (layout) {
            PainterSurface surface(painter, w, h);
            drawPicture(surface, in, *layout);
        }
        if (!painter.end()) return std::nullopt;
    }
    if (bytes.isEmpty()) return std::nullopt;
    return bytes.toStdString();
}

std::optional<std::string> withPngResolution(const std::string& png, double dpi) {
    // The limit keeps the per-metre value below about 39.4 million, so it fits in 32 bits.
    if (!std::isfinite(dpi) || !(dpi > 0) || dpi > 1e6) return std::nullopt;
    const auto chunks = pngChunks(png);
    if (!chunks) return std::nullopt;
    const auto perMetre = static_cast<std::uint32_t>(roundHalfUp(dpi * kInchesPerMetre));
    std::string data;
    appendBig32(data, perMetre);
    appendBig32(data, perMetre);
    data += '\x01'; // the unit is the metre
    const std::string phys = pngChunk("pHYs", data);

    std::string out(kPngSignature);
    // Chunks are copied in order, with any old pHYs dropped and the new one placed right after
    // IHDR.
    for (const PngChunk& c : *chunks) {
        if (c.type == "pHYs") continue;
        out.append(png, c.start, c.size);
        if (c.type == "IHDR") out += phys;
    }
    return out;
}

std::optional<double> pngResolution(const std::string& png) {
    const auto chunks = pngChunks(png);
    if (!chunks) return std::nullopt;
    for (const PngChunk& c : *chunks)
        if (c.type == "pHYs" && c.size == 21 && png[c.start + 16] == '\x01')
            return readBig32(png, c.start + 8) / kInchesPerMetre;
    return std::nullopt;
}

std::optional<std::string> pngToTiff(const std::string& png, double dpi) {
    if (!std::isfinite(dpi) || !(dpi > 0) || dpi > 1e6) return std::nullopt;
    QImage image;
    if (!image.loadFromData(QByteArray::fromStdString(png), "PNG") || image.isNull())
        return std::nullopt;
    const bool alpha = image.hasAlphaChannel();
    // After conversion each scan line holds 3 or 4 bytes a pixel in R, G, B(, A) order, as the
    // strip needs.
    image = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull()) return std::nullopt;
    const auto width = static_cast<std::uint32_t>(image.width());
    const auto height = static_cast<std::uint32_t>(image.height());
    const std::uint16_t samples = alpha ? 4 : 3;

    std::string strip;
    // Each row is packed on its own, so no run crosses a row.
    for (int y = 0; y < image.height(); ++y)
        packBits(strip, image.constScanLine(y), std::size_t{width} * samples);

    // Header, then the strip, then the values that do not fit in a tag, then the directory.
    std::string out = "II";
    put16(out, 42);
    const std::uint32_t stripAt = 8;
    // Offsets in a TIFF fall on even bytes.
    const std::uint32_t bitsAt = stripAt + static_cast<std::uint32_t>((strip.size() + 1) & ~1u);
    const std::uint32_t resolutionAt = bitsAt + 2 * samples;
    const std::uint32_t directoryAt = resolutionAt + 8;
    put32(out, directoryAt);
    out += strip;
    if (strip.size() % 2) out += '\0';
    for (int i = 0; i < samples; ++i)
        put16(out, 8);
    // Resolution as a fraction with two decimals' precision.
    put32(out, static_cast<std::uint32_t>(roundHalfUp(dpi * 100)));
    put32(out, 100);

    struct Tag {
        std::uint16_t id, type;
        std::uint32_t count, value;
    };
    constexpr std::uint16_t kShort = 3, kLong = 4, kRational = 5;
    std::vector<Tag> tags = {
        {256, kLong, 1, width},
        {257, kLong, 1, height},
        {258, kShort, samples, bitsAt},
        {259, kShort, 1, 32773}, // PackBits
        {262, kShort, 1, 2},     // RGB
        {273, kLong, 1, stripAt},
        {277, kShort, 1, samples},
        {278, kLong, 1, height},
        {279, kLong, 1, static_cast<std::uint32_t>(strip.size())},
        {282, kRational, 1, resolutionAt},
        {283, kRational, 1, resolutionAt},
        {284, kShort, 1, 1}, // samples interleaved
        {296, kShort, 1, 2}, // per inch
    };
    // The alpha is marked unassociated because RGBA8888 holds colour that is not premultiplied.
    if (alpha) tags.push_back({338, kShort, 1, 2}); // unassociated alpha
    put16(out, static_cast<std::uint16_t>(tags.size()));
    for (const Tag& t : tags) {
        put16(out, t.id);
        put16(out, t.type);
        put32(out, t.count);
        // A short value sits in the first two bytes of the field.
        if (t.type == kShort && t.count == 1) {
            put16(out, static_cast<std::uint16_t>(t.value));
            put16(out, 0);
        } else {
            put32(out, t.value);
        }
    }
    put32(out, 0); // no further directory
    return out;
}

} // namespace bondscape
