// The raster pictures' PNG writer: whatever goes in comes back out of a standard reader pixel
// for pixel, in every shape of picture its shortcuts care about.
#include "engine/model/png_chunks.h"
#include "engine/render/png_encoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <random>

namespace bondscape {
namespace {

// The picture written in bands of `bandRows` rows.
std::string encoded(const QImage& image, int bandRows, int dotsPerMetre = 3780) {
    PngEncoder png(image.width(), image.height(), dotsPerMetre, dotsPerMetre);
    for (int top = 0; top < image.height(); top += bandRows)
        png.addRows(reinterpret_cast<const std::uint32_t*>(image.constScanLine(top)),
                    static_cast<std::size_t>(image.bytesPerLine()) / 4,
                    std::min(bandRows, image.height() - top));
    return png.finish();
}

// The zlib stream of the IDAT chunks inflated by zlib itself, which checks the Adler-32 that
// image readers may skip; empty when it does not inflate to `rawSize` bytes.
QByteArray inflated(const std::string& png, std::size_t rawSize) {
    const auto chunks = pngChunks(png);
    if (!chunks) return {};
    QByteArray stream;
    for (int shift = 24; shift >= 0; shift -= 8)
        stream += static_cast<char>((rawSize >> shift) & 0xff);
    for (const PngChunk& c : *chunks)
        if (c.type == "IDAT")
            stream += QByteArray(c.data.data(), static_cast<qsizetype>(c.data.size()));
    const QByteArray raw = qUncompress(stream);
    return static_cast<std::size_t>(raw.size()) == rawSize ? raw : QByteArray();
}

// Pixels of the decoded picture that are not the straight colour of the premultiplied ones.
int wrongPixels(const QImage& premultiplied, const QImage& decoded) {
    if (decoded.size() != premultiplied.size()) return -1;
    const QImage straight = decoded.convertToFormat(QImage::Format_ARGB32);
    int wrong = 0;
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        const auto* out = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x)
            wrong += out[x] != qUnpremultiply(in[x]);
    }
    return wrong;
}

QImage blank(int w, int h, QColor ground) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    return image;
}

// Antialiased line art and text on a ground, as pictures are.
QImage lineArt(int w, int h, QColor ground) {
    QImage image = blank(w, h, ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int x = 10; x + 60 < w; x += 70)
        for (int y = 10; y + 40 < h; y += 50) {
            p.drawLine(QPointF(x + 0.3, y + 0.7), QPointF(x + 40.2, y + 23.1));
            p.drawLine(QPointF(x + 40.2, y + 23.1), QPointF(x + 40.2, y + 38));
            p.drawText(QPointF(x + 44, y + 36), "OMe");
        }
    p.setBrush(QColor(48, 96, 208, 120));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(w * 0.3, h * 0.2, w * 0.4, h * 0.5));
    return image;
}

// Every channel at random under a random alpha: no two neighbours alike.
QImage noise(int w, int h, unsigned seed) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = static_cast<int>(random() % 256);
            const auto c = [&] { return a ? static_cast<int>(random() % (a + 1)) : 0; };
            row[x] = qRgba(c(), c(), c(), a);
        }
    }
    return image;
}

TEST(PngEncoder, WhatGoesInComesBackFromAReader) {
    struct Case {
        const char* name;
        QImage image;
    };
    QImage stripes = blank(600, 40, Qt::white);
    {
        // Long runs of one colour that is not the ground, and rows that repeat the one above.
        QPainter p(&stripes);
        p.fillRect(0, 5, 600, 3, QColor(208, 64, 48));
        p.fillRect(17, 20, 500, 12, QColor(20, 20, 20, 200));
    }
    // Wider than the copy window holds a row: copies from the row above must stay out.
    QImage wide = blank(9000, 6, Qt::white);
    {
        QPainter p(&wide);
        for (int x = 0; x < 9000; x += 97)
            p.fillRect(x, 1 + x % 4, 3, 2, QColor(x % 256, 40, 90));
    }
    const Case cases[] = {
        {"line art on white", lineArt(333, 211, Qt::white)},
        {"line art on nothing", lineArt(250, 180, Qt::transparent)},
        {"line art on a coloured ground", lineArt(140, 90, QColor(16, 32, 48))},
        {"noise over several blocks", noise(400, 400, 7)},
        {"stripes", stripes},
        {"wider than the window", wide},
        {"one pixel", noise(1, 1, 3)},
        {"one column", noise(1, 50, 4)},
        {"one row", lineArt(300, 1, Qt::white)},
    };
    for (const Case& c : cases) {
        const std::string png = encoded(c.image, 16);
        const std::size_t rawSize = static_cast<std::size_t>(c.image.height()) *
                                    (4 * static_cast<std::size_t>(c.image.width()) + 1);
        EXPECT_FALSE(inflated(png, rawSize).isEmpty()) << c.name << ": zlib refuses the stream";
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(QByteArray::fromStdString(png), "PNG")) << c.name;
        EXPECT_EQ(decoded.format(), QImage::Format_ARGB32) << c.name << ": RGBA";
        EXPECT_EQ(wrongPixels(c.image, decoded), 0) << c.name;
        EXPECT_EQ(decoded.dotsPerMeterX(), 3780) << c.name;
        // However the rows come, the file is the same.
        EXPECT_EQ(encoded(c.image, 1), png) << c.name;
        EXPECT_EQ(encoded(c.image, c.image.height()), png) << c.name;
    }
}

TEST(PngEncoder, LineArtComesOutSmall) {
    // Repeats are written as repeats: far below the raw size and near what zlib makes of it.
    const QImage art = lineArt(1200, 800, Qt::white);
    const std::string png = encoded(art, 64);
    QByteArray zlibbed;
    {
        QImage copy = art.convertToFormat(QImage::Format_ARGB32);
        QBuffer buffer(&zlibbed);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(copy.save(&buffer, "PNG"));
    }
    EXPECT_LT(png.size(), art.sizeInBytes() / 20);
    EXPECT_LT(png.size(), 3 * static_cast<std::size_t>(zlibbed.size()));
}

TEST(PngEncoder, RowsNeverGivenAreTransparentAndExtraRowsIgnored) {
    const QImage art = lineArt(80, 60, Qt::white);
    PngEncoder half(80, 60, 0, 0);
    half.addRows(reinterpret_cast<const std::uint32_t*>(art.constBits()), 80, 30);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(QByteArray::fromStdString(half.finish()), "PNG"));
    EXPECT_EQ(decoded.pixelColor(5, 10), QColor(Qt::white));
    EXPECT_EQ(decoded.pixelColor(5, 45).alpha(), 0);

    PngEncoder more(80, 20, 0, 0);
    more.addRows(reinterpret_cast<const std::uint32_t*>(art.constBits()), 80, 60);
    ASSERT_TRUE(decoded.loadFromData(QByteArray::fromStdString(more.finish()), "PNG"));
    EXPECT_EQ(decoded.size(), QSize(80, 20));
    EXPECT_EQ(wrongPixels(art.copy(0, 0, 80, 20), decoded), 0);
}

} // namespace
} // namespace bondscape
