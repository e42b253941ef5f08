// Pictures for print: the resolution written into PNG files, TIFF files, PDF pages, and the
// SVG recorder's text written portably or as outlines.
#include "engine/render/bundled_fonts.h"
#include "engine/render/print_formats.h"
#include "engine/render/svg_surface.h"
#include "engine/render/text_metrics.h"
#include "support/engine_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>

namespace bondscape {
namespace {

// Saves through Qt's own PNG writer into memory, so each test starts from a file a standard writer
// made. The save's result is not checked, so a failed save gives an empty string.
std::string pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The chunk types of a PNG, in order.
std::vector<std::string> chunkTypes(const std::string& png) {
    // Walks the chunks after the 8-byte signature. Each chunk is a 4-byte big-endian length, a
    // 4-byte type, the data and a 4-byte CRC, so the next chunk starts length + 12 bytes on. For
    // example, a 13-byte IHDR moves on by 25. CRCs are not checked.
    std::vector<std::string> out;
    // The loop needs 8 bytes for the length and the type, and stops once fewer remain.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        std::uint32_t length = 0;
        for (std::size_t i = 0; i < 4; ++i)
            length = (length << 8) | static_cast<unsigned char>(png[at + i]);
        out.push_back(png.substr(at + 4, 4));
        at += length + 12;
    }
    return out;
}

TEST(PngResolution, WrittenRightAfterTheHeaderReplacingAnyOther) {
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 128));
    image.setText("Title", "kept");
    image.setDotsPerMeterX(2835); // 72 dpi, which Qt writes in its own pHYs chunk
    image.setDotsPerMeterY(2835);
    const std::string png = pngOf(image);
    const auto before = chunkTypes(png);
    // Exactly one pHYs is required before the rewrite, so the checks below show that it is
    // replaced rather than merely added.
    ASSERT_EQ(std::count(before.begin(), before.end(), "pHYs"), 1);

    const auto out = withPngResolution(png, 600);
    ASSERT_TRUE(out);
    const auto after = chunkTypes(*out);
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[0], "IHDR");
    EXPECT_EQ(after[1], "pHYs");
    EXPECT_EQ(std::count(after.begin(), after.end(), "pHYs"), 1);
    // An equal count, with exactly one pHYs, means the old pHYs went out as the new one came in
    // and no other chunk was lost.
    EXPECT_EQ(after.size(), before.size()) << "every other chunk kept";
    // The chunk stores whole dots per metre, so the read-back is only near 600: 23622 × 0.0254 =
    // 599.9988.
    EXPECT_NEAR(*pngResolution(*out), 600, 0.01);

    // Qt reads it back (the CRC is right, or the chunk would be dropped) with every pixel.
    QImage back;
    ASSERT_TRUE(back.loadFromData(QByteArray::fromStdString(*out), "PNG"));
    EXPECT_EQ(back.dotsPerMeterX(), 23622); // 600 / 0.0254, rounded half up
    EXPECT_EQ(back.text("Title"), "kept");
    // Qt may load the file in another format, so the pixels are compared after converting to the
    // format the picture was made in.
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), image);

    // Each of these four inputs gives no result: text that is no PNG, a file cut five bytes short
    // of its end, a zero resolution and a NaN resolution.
    EXPECT_FALSE(withPngResolution("not a picture", 300));
    EXPECT_FALSE(withPngResolution(png.substr(0, png.size() - 5), 300)) << "cut short";
    EXPECT_FALSE(withPngResolution(png, 0));
    EXPECT_FALSE(withPngResolution(png, std::nan("")));
}

// The fields of a little-endian TIFF's first directory, by tag.
std::map<int, std::uint32_t> tiffTags(const std::string& tiff) {
    // Reads a little-endian TIFF. The 32-bit word at offset 4 is where the first directory starts.
    // The directory is a 2-byte entry count followed by 12-byte entries of tag, type, count and
    // value. There is no bounds checking, so the input must be well formed.
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(tiff[at]) |
                                          static_cast<unsigned char>(tiff[at + 1]) << 8);
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    std::map<int, std::uint32_t> out;
    const std::uint32_t dir = u32(4);
    const std::uint32_t n = u16(dir);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::size_t e = dir + 2 + 12 * i;
        const std::uint32_t type = u16(e + 2), count = u32(e + 4);
        // A single SHORT (type 3) holds its value in the first two bytes of the value field, so
        // only 16 bits are read. Any other entry is read as 32 bits, which for longer values is an
        // offset rather than the value itself.
        out[static_cast<int>(u16(e))] = type == 3 && count == 1 ? u16(e + 8) : u32(e + 8);
    }
    return out;
}

TEST(TiffPicture, HeaderAndResolution) {
    QImage opaque(300, 2, QImage::Format_RGB32);
    opaque.fill(Qt::white);
    opaque.setPixelColor(5, 1, QColor(1, 2, 3));
    // A 300×2 opaque picture, white but for one dark pixel, so the rows are almost all one long
    // run.
    const auto tiff = pngToTiff(pngOf(opaque), 300);
    ASSERT_TRUE(tiff);
    // "II" marks little-endian byte order and '*' is 42, the TIFF magic number.
    ASSERT_EQ(tiff->substr(0, 4), std::string("II*\0", 4));
    auto tags = tiffTags(*tiff);
    EXPECT_EQ(tags[256], 300u);
    EXPECT_EQ(tags[257], 2u);
    EXPECT_EQ(tags[277], 3u);       // RGB
    EXPECT_EQ(tags[259], 32773u);   // PackBits
    EXPECT_EQ(tags.count(338), 0u); // no alpha
    EXPECT_EQ(tags[296], 2u);       // per inch
    // Raw RGB would take 300 × 2 × 3 = 1800 bytes, so the packed data must come under a quarter of
    // that, 450 bytes.
    EXPECT_LT(tags[279], 300u * 2 * 3 / 4) << "long white runs pack small";
    for (const auto& [tag, value] : tags)
        if (tag == 273 || tag == 282) {
            EXPECT_EQ(value % 2, 0u) << tag << " on an even byte";
        }

    // A fully transparent picture must gain a fourth sample and the alpha tag that the opaque one
    // lacked.
    QImage clear(3, 3, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const auto withAlpha = pngToTiff(pngOf(clear), 96);
    ASSERT_TRUE(withAlpha);
    tags = tiffTags(*withAlpha);
    EXPECT_EQ(tags[277], 4u);
    EXPECT_EQ(tags[338], 2u); // unassociated alpha
    // Input that is no PNG gives no TIFF.
    EXPECT_FALSE(pngToTiff("nothing", 96));
}

TEST(SvgText, BaselineWorkedOutAndFamilyNamed) {
    const FontSpec font{"ui-sans-serif, system-ui, sans-serif", 20, 600, false};
    // Each baseline is placed by moving y itself, never through dominant-baseline. The value
    // written must be the alphabetic baseline worked out from the same offset the metrics give.
    for (TextBaseline b : {TextBaseline::Middle, TextBaseline::Top, TextBaseline::Bottom,
                           TextBaseline::Alphabetic}) {
        SvgSurface svg(100, 100);
        svg.setFont(font);
        svg.setTextBaseline(b);
        svg.fillText("N", 50, 40);
        const std::string e = svg.elements().at(0);
        EXPECT_EQ(e.find("dominant-baseline"), std::string::npos) << e;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(e, m, std::regex(R"re( y="([-\d.]+)")re"))) << e;
        EXPECT_NEAR(std::stod(m[1]), 40 + alphabeticOffset(font, b), 0.006) << e;
    }
    // SVG y grows downward, so text hung by its middle moves its baseline down and text hung by
    // its bottom moves it up.
    EXPECT_GT(alphabeticOffset(font, TextBaseline::Middle), 0);
    EXPECT_LT(alphabeticOffset(font, TextBaseline::Bottom), 0);

    // The face measured with comes first, then the generic family.
    const std::string list = portableFamilyList(font);
    // "sans-serif" is 10 characters long, so finding it last at size − 10 means the list ends with
    // the generic family.
    EXPECT_EQ(list.rfind("sans-serif"), list.size() - 10) << list;
    EXPECT_NE(list.find(resolvedFamily(font)), std::string::npos) << list;
    EXPECT_EQ(list.find("ui-sans-serif"), std::string::npos) << list;
    // A face name with a space is quoted. ui-serif does not appear in the list but maps to the
    // generic "serif", which is 7 characters with its ", " prefix.
    const std::string serif = portableFamilyList({"Nowhere Face, ui-serif", 12, 400, false});
    EXPECT_NE(serif.find("'Nowhere Face'"), std::string::npos) << serif;
    EXPECT_EQ(serif.substr(serif.size() - 7), ", serif") << serif;
}

TEST(SvgText, OutlinesInsteadOfTextElements) {
    SvgSurface svg(100, 100, SvgText::Paths);
    svg.setFont(FontSpec{"sans-serif", 20, 400, false});
    svg.setFillColor(Rgba{200, 0, 0, 1});
    svg.setTextAlign(TextAlign::Center);
    svg.fillText("Cl", 50, 50);
    // A blank string has no ink, so only the "Cl" outline becomes an element.
    svg.fillText(" ", 10, 10); // no ink, no element
    ASSERT_EQ(svg.elements().size(), 1u);
    const std::string& e = svg.elements()[0];
    // An rfind at position 0 that returns 0 is a starts-with test.
    EXPECT_EQ(e.rfind("<path d=\"M ", 0), 0u) << e;
    // Red 200 is hex c8, so the colour is written as #c80000.
    EXPECT_NE(e.find("fill=\"#c80000\""), std::string::npos) << e;
    // The outlines sit where the text would: centred on 50, around the baseline.
    const auto box = svg.paintedBox();
    ASSERT_TRUE(box);
    // With the text centred, the outline's box must centre on x = 50 within 2 px. It must also
    // reach above the baseline at 50 and extend lower than 45.
    EXPECT_NEAR((box->minX + box->maxX) / 2, 50, 2);
    EXPECT_LT(box->minY, 50);
    EXPECT_GT(box->maxY, 45);
}

TEST(BundledFonts, TheThemesFacesAreShipped) {
    // Measuring once loads them.
    textAdvance(FontSpec{"'Albert Sans', sans-serif", 17, 600, false}, "N");
    const auto families = bundledFontFamilies();
    for (const char* name : {"Albert Sans", "Arimo"})
        EXPECT_NE(std::find(families.begin(), families.end(), name), families.end()) << name;
    EXPECT_EQ(resolvedFamily({"'Albert Sans',sans-serif", 17, 600, false}), "Albert Sans");
    // Arial's metrics where Arial itself is missing.
    if (!QFontDatabase::hasFamily("Arial")) {
        EXPECT_EQ(resolvedFamily({"Arial,Helvetica,sans-serif", 16, 600, false}), "Arimo");
    }
}

class PdfPicture : public test::EngineTest {};
class PortableSvg : public test::EngineTest {};

// Of the pixels inked in either picture, the share whose grey levels stay far apart.
double disagreement(const QImage& a, const QImage& b) {
    // Returns 1 for different sizes, a null picture or no ink at all, so a blank or wrongly sized
    // render counts as full disagreement.
    if (a.size() != b.size() || a.isNull()) return 1;
    int ink = 0, differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int ga = qGray(a.pixel(x, y)), gb = qGray(b.pixel(x, y));
            // A pixel light in both pictures (grey above 235) is ground and is skipped. Otherwise
            // greys of 40 and 200 differ by 160, more than 96, and that pixel counts as differing.
            if (ga > 235 && gb > 235) continue;
            ++ink;
            differing += std::abs(ga - gb) > 96;
        }
    return ink ? static_cast<double>(differing) / ink : 1;
}

TEST_F(PortableSvg, TheShippedFaceReadsTheSameInLibrsvgWhereItIsInstalled) {
    // The house label face, named as the file names it; librsvg finds it where it is installed
    // (here: a font configuration that adds the shipped folder to the system's).
    engine.theme().setDocumentValue("--mol-atom-font", "'Albert Sans',sans-serif");
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"NO2","x":0.866,"y":0.5},
             {"id":2,"el":"CO2H","x":-0.866,"y":0.5},{"id":3,"el":"N","x":0,"y":-1,"q":1}],
             "bonds":[{"a":0,"b":1},{"a":0,"b":2},{"a":0,"b":3}]})");
    const std::string svg = engine.exportSVG(false, false);
    EXPECT_NE(svg.find("font-family=\"'Albert Sans', sans-serif\""), std::string::npos) << svg;
    const QString rsvg = QStandardPaths::findExecutable("rsvg-convert");
    ASSERT_FALSE(rsvg.isEmpty()) << "rsvg-convert is installed by scripts/install-deps.sh";
    QTemporaryDir dir;
    const QString fonts = QDir(BONDSCAPE_TEST_DATA "/../../resources/fonts").absolutePath();
    // The font configuration includes the system's own, adds the shipped fonts folder and keeps
    // its cache inside the temporary folder.
    std::ofstream(dir.filePath("fonts.conf").toStdString())
        << "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
        << "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include><dir>"
        << fonts.toStdString() << "</dir><cachedir>" << dir.filePath("cache").toStdString()
        << "</cachedir></fontconfig>\n";
    std::ofstream(dir.filePath("p.svg").toStdString()) << svg;
    const auto rasterise = [&](bool withShippedFonts) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without FONTCONFIG_FILE, rsvg-convert sees only the system's fonts. The fallback check
        // below relies on this.
        if (withShippedFonts) env.insert("FONTCONFIG_FILE", dir.filePath("fonts.conf"));
        p.setProcessEnvironment(env);
        p.start(rsvg, {dir.filePath("p.svg"), "-o", dir.filePath("p.png")});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QImage(dir.filePath("p.png")).convertToFormat(QImage::Format_RGB32);
    };
    const QImage fromRsvg = rasterise(true);

    // Scale 1, because disagreement returns 1 unless the two pictures are the same size.
    const auto url = engine.exportPNG(1, false, false);
    ASSERT_TRUE(url);
    QImage png;
    ASSERT_TRUE(png.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(
                                     url->substr(std::string("data:image/png;base64,").size()))),
                                 "PNG"));
    EXPECT_LT(disagreement(png.convertToFormat(QImage::Format_RGB32), fromRsvg), 0.05);

    // Where the face is missing the reader falls back to another, and the check sees it.
    QProcess list;
    list.start("fc-list", {"Albert Sans"});
    // An empty fc-list output means the face is not installed system-wide. Only then must the
    // render without the shipped fonts disagree, which shows the 5% threshold can see a fallback
    // face.
    if (list.waitForFinished(10000) && list.readAllStandardOutput().isEmpty()) {
        EXPECT_GT(disagreement(png.convertToFormat(QImage::Format_RGB32), rasterise(false)), 0.05);
    }
}

TEST_F(PdfPicture, OnePageOfThePicturesSize) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"N","x":1,"y":0.5}],
             "bonds":[{"a":0,"b":1,"order":3}]})");
    // A picture a whole number of points wide: the PDF page is set in whole points.
    engine.theme().clearDocumentValues();
    const auto pdf = engine.exportPicture(PictureFormat::Pdf);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->rfind("%PDF-", 0), 0u);
    std::optional<std::pair<double, double>> size = svgSize(engine.exportSVG());
    ASSERT_TRUE(size);
    // The media box is the picture at 96 pixels to the inch, in points.
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(*pdf, m, std::regex(R"re(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])re")));
    // CSS pixels are 96 to the inch and points 72, so a pixel is 0.75 pt. For example, a 108 px
    // wide picture gives an 81 pt wide page.
    EXPECT_NEAR(std::stod(m[1]), size->first * 0.75, 0.01);
    EXPECT_NEAR(std::stod(m[2]), size->second * 0.75, 0.01);
    EXPECT_NE(pdf->find("/FontFile2"), std::string::npos) << "the label face is embedded";

    // Even an empty sheet must still export as a PDF.
    engine.newDoc();
    const auto empty = engine.exportPicture(PictureFormat::Pdf);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->rfind("%PDF-", 0), 0u);
}

} // namespace
} // namespace bondscape
