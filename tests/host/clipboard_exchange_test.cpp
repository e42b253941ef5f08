/*
 * Tests the clipboard exchange in two layers. The free functions build and read the HTML clipboard
 * text, decode pictures, and fingerprint pixels, all without touching the clipboard.
 * ClipboardExchange then writes a structure, SVG and PNG through the system clipboard and reads
 * them back. A failed write is shown to leave the earlier clipboard text in place. Reads are
 * checked from this program, from another instance, and from other programs' pictures or text,
 * along with the JSON answer built from what was read.
 */
#include "host/clipboard_exchange.h"

#include "engine/model/picture_document.h"
#include "engine/model/png_chunks.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// Encodes a w × h RGBA image filled with one colour as PNG bytes in memory; the writes below use
// it as a valid picture and the decode test as a small one.
QByteArray png(int w, int h, QColor fill = Qt::red) {
    QImage img(w, h, QImage::Format_RGBA8888);
    img.fill(fill);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

// A one-atom structure record, written with the picture and expected back unchanged from every
// reader.
const Json kStructure = Json::parse(R"({"atoms":[{"id":1,"x":0,"y":0,"el":"C"}],"bonds":[]})");
const QString kSvg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");

// The header offsets add up as follows: the five header lines take 13 + 22 + 20 + 26 + 24 = 105
// bytes. The 32-byte opening markup ends at 137, the 1000-byte fragment ends at 1137, and the
// 32-byte closing markup ends at 1169, which is the total size.
TEST(ClipboardText, TheHtmlHeaderPointsAtTheFragment) {
    const QByteArray svg(1000, 'x');
    const QByteArray html = htmlClipboardText(svg);
    EXPECT_TRUE(html.startsWith("Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000001169\r\n"
                                "StartFragment:0000000137\r\nEndFragment:0000001137\r\n"));
    EXPECT_EQ(html.size(), 1169);
    EXPECT_EQ(html.mid(105, 32), "<html><body><!--StartFragment-->");
    EXPECT_EQ(html.mid(137, 1000), svg);
    EXPECT_EQ(html.mid(1137), "<!--EndFragment--></body></html>");
}

// The SVG is found under the full header, between the fragment markers alone, or bare inside other
// markup. Text with no SVG, or an SVG that never closes, gives nothing.
TEST(ClipboardText, HtmlGivesBackTheSvgItHolds) {
    const QByteArray svg = "<svg width=\"2\" height=\"2\"><path d=\"M 0 0\"/></svg>";
    const struct {
        QByteArray html;
        std::optional<QByteArray> svg;
    } cases[] = {
        {htmlClipboardText(svg), svg},
        {"<html><body><!--StartFragment-->" + svg + "<!--EndFragment--></body></html>", svg},
        {"<div><p>Figure 1</p>" + svg + "</div>", svg},
        // Offsets past the end are not followed; the markers still find the fragment.
        {"Version:0.9\r\nStartFragment:0000009999\r\nEndFragment:0000099999\r\n"
         "<!--StartFragment-->" +
             svg + "<!--EndFragment-->",
         svg},
        {"<html><body>caffeine</body></html>", std::nullopt},
        {"<svg width=\"2\"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(svgInHtmlClipboard(c.html), c.svg) << c.html.toStdString();
}

// The IDAT holds a single byte, so the refusal must come from the IHDR size before any pixel data
// is inflated.
TEST(ClipboardText, APictureTooLargeIsRefusedFromItsHeaderAlone) {
    // A header that claims 16384 x 16384 pixels (1 GiB decoded) over a few bytes of data.
    QByteArray huge = "\x89PNG\r\n\x1a\n";
    huge += QByteArray::fromStdString(
        pngChunk("IHDR", std::string("\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0", 13)));
    huge += QByteArray::fromStdString(pngChunk("IDAT", "x"));
    huge += QByteArray::fromStdString(pngChunk("IEND", ""));
    QString why;
    EXPECT_FALSE(decodeClipboardImage(huge, &why));
    // The reason names the check that failed, which here is the size in the header.
    EXPECT_EQ(why, "dimensions");
    // Other image formats never reach a decoder.
    EXPECT_FALSE(decodeClipboardImage("GIF89a\x01\0\x01\0", &why));
    // The GIF signature fails the format check, which comes ahead of any size check.
    EXPECT_EQ(why, "not a PNG or BMP picture");
    // A small, well-formed PNG decodes at its own size.
    const auto small = decodeClipboardImage(png(3, 2));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), QSize(3, 2));
}

TEST(ClipboardText, FingerprintsFollowTheirDefinitions) {
    QImage img(1, 1, QImage::Format_RGBA8888);
    img.setPixelColor(0, 0, QColor(1, 2, 3, 4));
    // FNV-1a 64 over 01 00.. (width), 01 00.. (height), then 01 02 03 04, worked by hand.
    quint64 h = 0xcbf29ce484222325ULL;
    for (unsigned char b : {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4})
        h = (h ^ b) * 0x100000001b3ULL;
    EXPECT_EQ(imageFingerprint(img), h);
    // The pixel fingerprint is a 32-bit FNV-1a over the four pixel bytes alone, with no size
    // words. It is written as the size, then 4, then the hash in lowercase hex.
    quint32 s = 2166136261u;
    for (unsigned char b : {1, 2, 3, 4})
        s = (s ^ b) * 16777619u;
    EXPECT_EQ(pixelFingerprint(img), QStringLiteral("1x1:4:%1").arg(s, 0, 16));
    // Large buffers are sampled: one changed pixel off the sampling grid leaves it alone, while
    // the exact fingerprint sees it.
    QImage big(256, 256, QImage::Format_RGBA8888);
    big.fill(Qt::white);
    QImage changed = big;
    changed.setPixelColor(0, 0, QColor(0, 255, 255)); // byte 0 is sampled
    // Both fingerprints must change when byte 0 changes, because the sampled one reads that byte.
    EXPECT_NE(pixelFingerprint(big), pixelFingerprint(changed));
    EXPECT_NE(imageFingerprint(big), imageFingerprint(changed));
}

// Each case breaks one rule and expects that rule's own sentence. The SVG cases are an XML
// prologue, an upper-case tag, and leading blanks that push the text past kClipMaxSvgBytes. The
// other cases are an oversized structure, empty PNG bytes, and a width of 16385, one more than the
// 16384 accepted later.
TEST(ClipboardExchange, WritesAreCheckedInOrderAndLeaveTheClipboardAloneOnFailure) {
    ClipboardExchange clip;
    QGuiApplication::clipboard()->setText("before");
    const struct {
        QString html;
        Json structure;
        QByteArray png;
        QString error;
    } cases[] = {
        {"<?xml version=\"1.0\"?><svg/>", kStructure, png(2, 2), "The clipboard SVG is invalid."},
        {"<SVG/>", kStructure, png(2, 2), "The clipboard SVG is invalid."},
        {QString(kClipMaxSvgBytes, ' ') + "<svg/>", kStructure, png(2, 2),
         "The clipboard SVG is invalid."},
        {kSvg,
         {{"t", std::string(kClipMaxStructureBytes, 'a')}},
         png(2, 2),
         "The clipboard structure is too large."},
        {kSvg, kStructure, QByteArray(), "The clipboard image is invalid."},
        {kSvg, kStructure, png(16385, 1), "The clipboard image dimensions are invalid."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clip.write(c.structure, c.html, c.png), c.error);
    // Bytes that are not a PNG fail in the decoder and carry its message after this prefix.
    EXPECT_TRUE(
        clip.write(kStructure, kSvg, "not a png").startsWith("Could not decode clipboard image: "));
    // None of the refused writes replaced the text placed before them.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_FALSE(clip.read().structure);
}

TEST(ClipboardExchange, ThePictureWrittenWithAStructureGivesItBack) {
    ClipboardExchange clip;
    // The leading " \n" is accepted and stored byte for byte under image/svg+xml, as the next
    // checks show.
    ASSERT_EQ(clip.write(kStructure, " \n" + kSvg, png(16384, 1), QString("CC")), "");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->data("image/svg+xml"), (" \n" + kSvg).toUtf8());
    EXPECT_TRUE(data->hasImage());
    ClipboardContents got = clip.read();
    ASSERT_TRUE(got.image);
    EXPECT_EQ(got.image->size(), QSize(16384, 1));
    ASSERT_TRUE(got.structure);
    EXPECT_EQ(*got.structure, kStructure);
    EXPECT_FALSE(got.text); // an image hides the text

    // Another instance of the program has no record in memory but finds its format.
    ClipboardExchange other;
    // A fresh ClipboardExchange has no remembered write, so the structure must come from data on
    // the clipboard itself.
    EXPECT_EQ(other.read().structure, kStructure);

    // Another program's picture: no structure. Its text alone: the text.
    QGuiApplication::clipboard()->setImage(QImage(3, 3, QImage::Format_RGB32));
    // A picture set by another program carries no structure, but it still reads as an image.
    EXPECT_FALSE(clip.read().structure);
    EXPECT_TRUE(clip.read().image);
    QGuiApplication::clipboard()->setText("benzene");
    ClipboardContents text = clip.read();
    EXPECT_FALSE(text.image);
    EXPECT_EQ(text.text, QString("benzene"));
}

// Here the structure travels only inside an SVG embedded in HTML, with no PNG and no private
// format.
TEST(ClipboardExchange, AStructureCarriedInHtmlAloneIsFound) {
    const std::string record =
        R"({"atoms":[{"id":0,"el":"N","x":0,"y":0}],"bonds":[],"cx":0,"cy":0})";
    const std::string svg = embedInSvg("<svg width=\"2\" height=\"2\">\n</svg>\n", record);
    // QClipboard::setMimeData takes ownership of this object, so it is not deleted here.
    auto* data = new QMimeData;
    data->setHtml(QString::fromStdString("<p>pasted</p>" + svg));
    QGuiApplication::clipboard()->setMimeData(data);
    const auto carried = carriedStructure(QGuiApplication::clipboard()->mimeData(), std::nullopt);
    ASSERT_TRUE(carried);
    EXPECT_EQ((*carried)["atoms"][0]["el"], "N");
}

// A null structure is allowed. The image answer lists RGBA bytes row by row, so a 2 × 1 opaque
// fill gives two copies of 10, 20, 30, 255.
TEST(ClipboardExchange, TheReadAnswerCarriesRgbaBytes) {
    ClipboardExchange clip;
    ASSERT_EQ(clip.write(nullptr, kSvg, png(2, 1, QColor(10, 20, 30))), "");
    Json answer = clipboardContentsToJson(clip.read());
    EXPECT_TRUE(answer["structure"].is_null());
    EXPECT_TRUE(answer["text"].is_null());
    EXPECT_EQ(answer["image"]["width"], 2);
    EXPECT_EQ(answer["image"]["height"], 1);
    EXPECT_EQ(answer["image"]["bytes"], Json({10, 20, 30, 255, 10, 20, 30, 255}));
}

} // namespace
} // namespace bondscape
