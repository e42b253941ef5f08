/*
 * Tests carrying a document's JSON text inside SVG and PNG pictures, reading it back, and opening
 * such pictures with sheetFromFile. tinyPng encodes a real 3×2 image through Qt, so embedInPng
 * works on genuine PNG bytes. The SVG case checks that the text sits URI-escaped in a metadata
 * element right after the svg tag. The PNG case checks that Qt's own reader still decodes the
 * image and sees the text under the keyword "bondscape". The last test checks full sheets against
 * bare structure records and the exact error sentences.
 */
#include "engine/facade/engine_file_formats.h"
#include "engine/model/picture_document.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// Fills a 3×2 RGBA image with blue and saves it as PNG into an in-memory buffer, returning the
// bytes as a string for the embedding calls.
std::string tinyPng() {
    QImage img(3, 2, QImage::Format_RGBA8888);
    img.fill(Qt::blue);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out.toStdString();
}

TEST(PictureDocument, AnSvgCarriesItsTextEscapedRightAfterTheSvgTag) {
    // The text holds everything that could break out of the element: a closing tag, a script tag,
    // an ampersand, a quote, a non-ASCII letter and a percent sign, which URI escaping must itself
    // escape.
    const std::string json = R"({"t":"</metadata><script>&\"é%"})";
    const std::string svg =
        "<?xml version=\"1.0\"?>\n<svg width=\"10\" height=\"10\"><rect/></svg>";
    const std::string out = embedInSvg(svg, json);
    const std::string open = R"(<svg width="10" height="10"><metadata id="bondscape-document" )"
                             R"(data-encoding="uri">)";
    ASSERT_NE(out.find(open), std::string::npos) << out;
    // Nothing of the carried text can close the element or start markup.
    const std::string inside = out.substr(out.find(open) + open.size());
    // The first '<' after the opening tag must be the one that starts "</metadata>", so the
    // escaped text contains no '<' of its own.
    EXPECT_EQ(inside.find('<'), inside.find("</metadata>"));
    EXPECT_EQ(inside.find_first_of("&\""), std::string::npos);
    EXPECT_EQ(embeddedInSvg(out), json);
    // embeddedInPicture reads SVG and PNG alike, so here it agrees with embeddedInSvg.
    EXPECT_EQ(embeddedInPicture(out), json);
    EXPECT_EQ(embeddedInSvg(svg), std::nullopt);
    // Damaged escapes read as nothing.
    EXPECT_EQ(embeddedInSvg(R"(<svg><metadata id="bondscape-document" data-encoding="uri">%4)"
                            R"(</metadata></svg>)"),
              std::nullopt);
}

TEST(PictureDocument, APngCarriesItsTextInAChunkOtherReadersSkip) {
    const std::string json = R"({"mol":{"atoms":[]}})";
    const std::string png = embedInPng(tinyPng(), json);
    EXPECT_EQ(embeddedInPng(png), json);
    EXPECT_EQ(embeddedInPicture(png), json);
    // A PNG without the chunk gives no text rather than an empty one.
    EXPECT_EQ(embeddedInPng(tinyPng()), std::nullopt);
    // Still a valid picture, and Qt's reader sees the same text under the keyword.
    QByteArray bytes = QByteArray::fromStdString(png);
    QBuffer buf(&bytes);
    QImageReader reader(&buf, "png");
    QImage back = reader.read();
    ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(back.size(), QSize(3, 2));
    EXPECT_EQ(back.text("bondscape").toStdString(), json);
    // A chunk whose length runs past the end is not followed.
    EXPECT_EQ(embeddedInPng(png.substr(0, 40)), std::nullopt);
}

TEST(SheetFromFile, PicturesOpenAsTheSheetTheyCarry) {
    const std::string sheet =
        R"({"mol": {"atoms": [{"id": 4, "el": "N", "x": 1, "y": 2}], "bonds": []},
            "history": ["{}"], "cam": {"cx": 1, "cy": 2, "zoom": 1.5}})";
    // A full sheet with "mol", "history" and "cam" opens with its molecule but no history. It
    // comes back with needsFit false, while the bare structure record below comes back needing a
    // fit.
    SheetRead fromSvg = sheetFromFile(embedInSvg("<svg></svg>", sheet), ".svg");
    ASSERT_TRUE(fromSvg.sheet) << fromSvg.error;
    EXPECT_EQ(fromSvg.sheet->mol.atoms.at(0).id, 4);
    EXPECT_TRUE(fromSvg.sheet->history.empty()); // the drawing, not how it was made
    EXPECT_FALSE(fromSvg.needsFit);
    // Pictures never count as documents here; only the .bsc text with "format" at the end does.
    EXPECT_FALSE(fromSvg.isDocument);

    const std::string record =
        R"({"atoms": [{"id": 1, "el": "C", "x": 0, "y": 0}, {"id": 2, "el": "O", "x": 1, "y": 0}],
            "bonds": [{"a": 1, "b": 2}], "cx": 0.5, "cy": 0})";
    SheetRead fromPng = sheetFromFile(embedInPng(tinyPng(), record), ".png");
    ASSERT_TRUE(fromPng.sheet) << fromPng.error;
    EXPECT_EQ(fromPng.sheet->mol.atoms.size(), 2u);
    EXPECT_EQ(fromPng.sheet->mol.bonds.size(), 1u);
    EXPECT_TRUE(fromPng.needsFit);
    // structureRecordFromEmbedded on a full sheet gives its "mol" record, one atom.
    ASSERT_TRUE(structureRecordFromEmbedded(sheet));
    EXPECT_EQ((*structureRecordFromEmbedded(sheet))["atoms"].size(), 1u);

    EXPECT_EQ(sheetFromFile(tinyPng(), ".png").error,
              "This picture carries no Bondscape drawing, so it cannot be opened as a document.");
    // "atoms": 3 is valid JSON of the wrong shape, so it reads as damaged rather than absent.
    EXPECT_EQ(sheetFromFile(embedInSvg("<svg></svg>", R"({"mol": {"atoms": 3}})"), ".svg").error,
              "The drawing carried by this picture is damaged.");
    EXPECT_EQ(sheetFromFile("{}", ".bsc").error, "This is not a valid Bondscape .bsc document.");
    EXPECT_TRUE(sheetFromFile(R"({"format": "molvane", "mol": {"atoms": [], "bonds": []}})", ".bsc")
                    .isDocument);
}

} // namespace
} // namespace bondscape
