// The command-line tool's pictures: convert to .svg and .png, and the demo's pictures.
#include "cli/cli_runner.h"
#include "engine/model/json_text.h"

#include <QImage>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace bondscape {
namespace {

using test::CliRun;

CliRun cli(const QStringList& args) {
    return test::runCli(args);
}

// Reads the whole file as bytes. A file that cannot be read gives an empty string.
std::string slurp(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Width and height of the svg element.
std::pair<int, int> svgSize(const std::string& svg) {
    // Takes the first `<svg` tag whose width attribute comes before its height attribute, both
    // given in whole digits. For example, `<svg ... width="320" height="240"` gives {320, 240}; no
    // match gives {0, 0}. The pattern is static, so it is compiled once.
    static const std::regex size(R"re(<svg [^>]*width="(\d+)" height="(\d+)")re");
    std::smatch m;
    if (!std::regex_search(svg, m, size)) return {0, 0};
    return {std::stoi(m[1]), std::stoi(m[2])};
}

class PictureCliTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(PictureCliTest, DemoWritesCaffeinePictures) {
    CliRun r = cli({"demo", path("demo")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string svg = slurp(path("demo/caffeine.svg"));
    // `rfind` from position 0 only matches at the start, so this checks that the file begins with
    // the svg element.
    ASSERT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u) << svg;
    // A rectangle at the origin marks the opaque ground that the transparent export must leave
    // out.
    EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\""), std::string::npos) << "an opaque picture";
    const auto [w, h] = svgSize(svg);
    QImage png(path("demo/caffeine.png"));
    ASSERT_FALSE(png.isNull());
    // Without `--scale`, the demo PNG is twice the SVG's width and height.
    EXPECT_EQ(png.width(), 2 * w);
    EXPECT_EQ(png.height(), 2 * h);
}

TEST_F(PictureCliTest, ConvertWritesScaledAndTransparentPictures) {
    ASSERT_EQ(cli({"demo", path("demo")}).exitCode, 0);
    const QString doc = path("demo/caffeine.bsc");
    CliRun svgRun = cli({"convert", doc, path("c.svg"), "--transparent"});
    ASSERT_EQ(svgRun.exitCode, 0) << svgRun.err;
    const std::string svg = slurp(path("c.svg"));
    EXPECT_EQ(svg.find("<rect"), std::string::npos) << "no ground on a transparent picture";
    const auto [w, h] = svgSize(svg);

    CliRun pngRun = cli({"convert", doc, path("c.png"), "--scale", "3", "--transparent"});
    ASSERT_EQ(pngRun.exitCode, 0) << pngRun.err;
    QImage png(path("c.png"));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.width(), 3 * w);
    EXPECT_EQ(png.height(), 3 * h);
    // The top-left pixel is fully transparent because no ground was drawn.
    EXPECT_EQ(png.pixelColor(0, 0).alpha(), 0);

    // A word, a negative number and a missing value each give the same refusal and exit code 1.
    for (const QStringList& bad : {QStringList{"convert", doc, path("x.png"), "--scale", "zero"},
                                   QStringList{"convert", doc, path("x.png"), "--scale", "-2"},
                                   QStringList{"convert", doc, path("x.png"), "--scale"}}) {
        CliRun r = cli(bad);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "--scale needs a positive number.\n");
    }
}

TEST_F(PictureCliTest, PicturesOpenBackAsTheDocumentTheyShow) {
    ASSERT_EQ(cli({"demo", path("demo")}).exitCode, 0);
    auto doc = parseJsonText(slurp(path("demo/caffeine.bsc")));
    ASSERT_TRUE(doc);
    // Caffeine with a reaction arrow and a two-line text beside it.
    (*doc)["mol"]["arrows"] = Json::parse(
        R"([{"type": "forward", "from": {"kind": "free", "x": 3, "y": 0},
             "to": {"kind": "free", "x": 5, "y": 0}}])");
    (*doc)["mol"]["texts"] =
        Json::parse(R"([{"id": 0, "x": 3, "y": 1, "text": "heat\n<2 h> & \"dry\"", "size": 18}])");
    std::ofstream(path("scheme.bsc").toStdString()) << doc->dump(2);
    // Converting .bsc to .bsc gives the form the program itself writes. Pictures read back are
    // compared with that form, not with the hand-edited file.
    ASSERT_EQ(cli({"convert", path("scheme.bsc"), path("scheme2.bsc")}).exitCode, 0);
    const auto original = parseJsonText(slurp(path("scheme2.bsc")));
    ASSERT_TRUE(original);
    ASSERT_EQ((*original)["mol"]["arrows"].size(), 1u);
    // Each picture is exported and then opened back as a document. Its molecule and camera must
    // equal those of the reference.
    for (const char* picture : {"scheme.svg", "scheme.png"}) {
        CliRun out = cli({"convert", path("scheme.bsc"), path(picture)});
        ASSERT_EQ(out.exitCode, 0) << out.err;
        const QString back = path(QString(picture) + ".bsc");
        CliRun in = cli({"convert", path(picture), back});
        ASSERT_EQ(in.exitCode, 0) << in.err;
        const auto reopened = parseJsonText(slurp(back));
        ASSERT_TRUE(reopened);
        EXPECT_EQ((*reopened)["mol"], (*original)["mol"]) << picture;
        EXPECT_EQ((*reopened)["cam"], (*original)["cam"]) << picture;
    }
    // A picture from elsewhere says why it cannot be opened.
    QImage plain(4, 4, QImage::Format_RGB32);
    plain.fill(Qt::white);
    ASSERT_TRUE(plain.save(path("plain.png")));
    CliRun refused = cli({"convert", path("plain.png"), path("plain.bsc")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "This picture carries no Bondscape drawing, so it cannot be opened as "
                           "a document.\n");
}

} // namespace
} // namespace bondscape
