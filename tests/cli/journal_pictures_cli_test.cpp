// Pictures as journals take them: nothing drawn outside the picture, the same figure from
// every reader of the SVG (Qt's and librsvg's) as in the PNG and the PDF, chemical typography
// in labels, and resolutions written into raster files.
#include "cli/cli_runner.h"
#include "engine/render/bundled_fonts.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace bondscape {
namespace {

using test::CliRun;

// CO2Me leftmost, tBu rightmost, an alkoxide with three lone pairs on top.
const char* const kEdgeSheet = R"({"format": "molvane", "version": 4, "mol": {"atoms": [
 {"id": 0, "el": "CO2Me", "x": -1.732, "y": 0},
 {"id": 1, "el": "C", "x": -0.866, "y": 0.5},
 {"id": 2, "el": "O", "x": -0.866, "y": 1.5, "q": -1, "lp": 3},
 {"id": 3, "el": "C", "x": 0, "y": 0},
 {"id": 4, "el": "tBu", "x": 0.866, "y": 0.5}],
 "bonds": [{"a": 0, "b": 1}, {"a": 1, "b": 2}, {"a": 1, "b": 3}, {"a": 3, "b": 4}]}})";

// A benzene in the circle notation with NO2 on its right, CO2H on its left, a wedge up to a
// methyl and a hash down to an ammonium.
const char* const kRingSheet = R"({"format": "molvane", "version": 4, "mol": {"atoms": [
 {"id": 0, "el": "C", "x": 0, "y": 1}, {"id": 1, "el": "C", "x": 0.866, "y": 0.5},
 {"id": 2, "el": "C", "x": 0.866, "y": -0.5}, {"id": 3, "el": "C", "x": 0, "y": -1},
 {"id": 4, "el": "C", "x": -0.866, "y": -0.5}, {"id": 5, "el": "C", "x": -0.866, "y": 0.5},
 {"id": 6, "el": "NO2", "x": 1.732, "y": 1}, {"id": 7, "el": "CO2H", "x": -1.732, "y": 1},
 {"id": 8, "el": "C", "x": 0, "y": 2}, {"id": 9, "el": "N", "x": 0, "y": -2, "q": 1}],
 "bonds": [{"a": 0, "b": 1, "order": 2}, {"a": 1, "b": 2}, {"a": 2, "b": 3, "order": 2},
  {"a": 3, "b": 4}, {"a": 4, "b": 5, "order": 2}, {"a": 5, "b": 0},
  {"a": 1, "b": 6}, {"a": 5, "b": 7}, {"a": 0, "b": 8, "stereo": "wedge"},
  {"a": 3, "b": 9, "stereo": "hash"}],
 "aromCircleRings": ["0,1,2,3,4,5"]}})";

std::string slurp(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a program the test set-up installs (scripts/install-deps.sh); its standard output.
struct ToolRun {
    bool ok = false;
    std::string out, err;
};
// A font configuration that adds the program's own fonts to the system's, so that the
// external readers can draw the house face as a machine with it installed would.
QString fontConfigWithBundledFonts() {
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fonts.conf"));
    if (!QFile::exists(file)) {
        std::ofstream(file.toStdString())
            << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <include ignore_missing=\"yes\">"
               "/etc/fonts/fonts.conf</include>\n  <dir>"
            << QDir::cleanPath(QStringLiteral(BONDSCAPE_TEST_DATA "/../../resources/fonts"))
                   .toStdString()
            << "</dir>\n  <cachedir>" << dir.path().toStdString()
            << "/cache</cachedir>\n</fontconfig>\n";
    }
    return file;
}

ToolRun tool(const QString& program, const QStringList& args) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) return ToolRun{false, "", program.toStdString() + " is not installed"};
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), fontConfigWithBundledFonts());
    p.setProcessEnvironment(env);
    p.start(path, args);
    p.waitForFinished(60000);
    return ToolRun{p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                   p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

QImage onWhite(const QImage& image) {
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    return out;
}

// The SVG file exactly as written, drawn by Qt's SVG renderer as any Qt program would.
QImage qtSvgRaster(const std::string& svg, QSize size) {
    // Qt's SVG reader takes a whole family list for one face name and finds none: it is given
    // the list's first face, which every other reader picks, so what is compared is where the
    // text goes.
    static const std::regex list(R"re(font-family="'([^']*)'[^"]*")re");
    const std::string firstFaces = std::regex_replace(svg, list, R"(font-family="$1")");
    QSvgRenderer renderer(QByteArray::fromStdString(firstFaces));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!renderer.isValid()) return QImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    renderer.render(&painter, QRectF(0, 0, size.width(), size.height()));
    return image;
}

bool inked(QRgb p) {
    return qRed(p) < 235 || qGreen(p) < 235 || qBlue(p) < 235;
}

// The box of the inked pixels; null when nothing is inked.
QRect inkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inked(image.pixel(x, y))) box = box.united(QRect(x, y, 1, 1));
    return box;
}

// Of the pixels inked in either picture, the share whose grey levels stay far apart after a
// 3 × 3 blur: antialiasing and hinting differ between renderers, places and shapes must not.
double disagreement(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return 1;
    const int w = a.width(), h = a.height();
    const auto blurred = [&](const QImage& img) {
        std::vector<int> out(static_cast<std::size_t>(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0, n = 0;
                for (int v = std::max(0, y - 1); v <= std::min(h - 1, y + 1); ++v)
                    for (int u = std::max(0, x - 1); u <= std::min(w - 1, x + 1); ++u, ++n)
                        sum += qGray(img.pixel(u, v));
                out[static_cast<std::size_t>(y * w + x)] = sum / n;
            }
        return out;
    };
    const auto pa = blurred(a), pb = blurred(b);
    int ink = 0, differing = 0;
    for (std::size_t i = 0; i < pa.size(); ++i) {
        if (pa[i] > 235 && pb[i] > 235) continue;
        ++ink;
        if (std::abs(pa[i] - pb[i]) > 60) ++differing;
    }
    return ink ? static_cast<double>(differing) / ink : 1;
}

class JournalPictures : public ::testing::Test {
protected:
    // Qt's SVG reader in this process finds the house face the way the program does.
    void SetUp() override { loadBundledFonts(); }
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    QString sheet(const QString& name, const char* text) const {
        std::ofstream(path(name).toStdString()) << text;
        return path(name);
    }
    void convert(const QStringList& args) {
        CliRun r = test::runCli(QStringList{"convert"} + args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    QImage rsvg(const QString& svg, const QString& png) {
        const ToolRun r = tool("rsvg-convert", {svg, "-o", png});
        EXPECT_TRUE(r.ok) << r.err;
        return onWhite(QImage(png));
    }
    // The PDF page at 96 dpi, a picture pixel to a pixel. The page's size in points is not
    // always a whole number of pixels, and pdftoppm rounds it up: the extra row or column at
    // the far edge of the margin is cut.
    QImage pdfRaster(const QString& pdf, const QString& stem, QSize size) {
        const ToolRun r = tool("pdftoppm", {"-r", "96", "-png", "-singlefile", pdf, stem});
        EXPECT_TRUE(r.ok) << r.err;
        const QImage page = onWhite(QImage(stem + ".png"));
        if (page.width() - size.width() > 1 || page.height() - size.height() > 1) return page;
        return page.copy(0, 0, size.width(), size.height());
    }
};

TEST_F(JournalPictures, NothingInkedOutsideThePictureOrItsMargin) {
    const QString doc = sheet("edge.bsc", kEdgeSheet);
    convert({doc, path("e.svg")});
    convert({doc, path("e.png"), "--scale", "1"});
    convert({doc, path("e.pdf")});
    const std::string svg = slurp(path("e.svg"));
    const QImage png = onWhite(QImage(path("e.png")));
    ASSERT_FALSE(png.isNull());
    const std::vector<std::pair<const char*, QImage>> pictures = {
        {"PNG", png},
        {"Qt SVG", qtSvgRaster(svg, png.size())},
        {"rsvg-convert", rsvg(path("e.svg"), path("e-rsvg.png"))},
        {"PDF", pdfRaster(path("e.pdf"), path("e-pdf"), png.size())},
    };
    for (const auto& [name, image] : pictures) {
        ASSERT_EQ(image.size(), png.size()) << name;
        const QRect ink = inkBox(image);
        ASSERT_FALSE(ink.isNull()) << name;
        // 30 pixels of margin; one pixel of it may catch an antialiased edge.
        EXPECT_GE(ink.left(), 29) << name;
        EXPECT_GE(ink.top(), 29) << name;
        EXPECT_LE(ink.right(), image.width() - 30) << name;
        EXPECT_LE(ink.bottom(), image.height() - 30) << name;
    }
    // The labels reach past their atoms: the picture is wider than the atom span plus margins.
    EXPECT_GT(png.width(), static_cast<int>(2.6 * 46 + 60) + 40);
}

TEST_F(JournalPictures, EveryReaderOfTheSvgDrawsThePngsFigure) {
    const QString doc = sheet("ring.bsc", kRingSheet);
    convert({doc, path("r.svg")});
    convert({doc, path("r-paths.svg"), "--text-as-paths"});
    convert({doc, path("r.png"), "--scale", "1"});
    convert({doc, path("r.pdf")});
    const std::string svg = slurp(path("r.svg"));
    const std::string outlined = slurp(path("r-paths.svg"));
    EXPECT_EQ(svg.find("dominant-baseline"), std::string::npos) << "baselines are worked out";
    EXPECT_NE(svg.find("<text"), std::string::npos);
    EXPECT_EQ(outlined.find("<text"), std::string::npos) << "glyphs as outlines";
    // Every family list names a face and ends in a generic family.
    static const std::regex family(R"re(font-family="([^"]*)")re");
    int families = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), family);
         it != std::sregex_iterator(); ++it, ++families) {
        const std::string list = (*it)[1];
        EXPECT_NE(list.rfind("sans-serif"), std::string::npos) << list;
        EXPECT_NE(list.find(','), std::string::npos) << "a real family first: " << list;
    }
    EXPECT_GT(families, 0);

    const QImage png = onWhite(QImage(path("r.png")));
    ASSERT_FALSE(png.isNull());
    const std::vector<std::pair<const char*, QImage>> readers = {
        {"Qt SVG", qtSvgRaster(svg, png.size())},
        {"rsvg-convert", rsvg(path("r.svg"), path("r-rsvg.png"))},
        {"Qt SVG, outlines", qtSvgRaster(outlined, png.size())},
        {"rsvg-convert, outlines", rsvg(path("r-paths.svg"), path("r-paths-rsvg.png"))},
        {"PDF", pdfRaster(path("r.pdf"), path("r-pdf"), png.size())},
    };
    for (const auto& [name, image] : readers) {
        const double d = disagreement(png, image);
        EXPECT_LT(d, 0.04) << name;
        RecordProperty(name, std::to_string(d));
    }

    // A wrongly placed label does not pass: the same picture with the labels moved by 3 px.
    QImage shifted(png.size(), QImage::Format_RGB32);
    shifted.fill(Qt::white);
    {
        QPainter painter(&shifted);
        painter.drawImage(0, 3, png);
    }
    EXPECT_GT(disagreement(png, shifted), 0.2);
}

TEST_F(JournalPictures, PdfEmbedsTheLabelFont) {
    const QString doc = sheet("ring.bsc", kRingSheet);
    convert({doc, path("r.pdf")});
    convert({doc, path("r.svg")});
    // The face the labels were set in, as the SVG names it first.
    const std::string svg = slurp(path("r.svg"));
    static const std::regex first(R"re(font-family="'?([^',"]+))re");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, first));
    std::string face = m[1];
    face.erase(std::remove(face.begin(), face.end(), ' '), face.end());
    const ToolRun fonts = tool("pdffonts", {path("r.pdf")});
    ASSERT_TRUE(fonts.ok) << fonts.err;
    bool embedded = false;
    std::istringstream lines(fonts.out);
    for (std::string line; std::getline(lines, line);)
        if (line.find(face) != std::string::npos && line.find(" yes ") != std::string::npos)
            embedded = true;
    EXPECT_TRUE(embedded) << face << " in\n" << fonts.out;
    const ToolRun info = tool("pdfinfo", {path("r.pdf")});
    ASSERT_TRUE(info.ok);
    EXPECT_TRUE(std::regex_search(info.out, std::regex("Pages: +1\n"))) << info.out;
}

// The x, y, size and text of every text element, in order.
struct SvgText {
    double x, y, size;
    std::string text;
};
std::vector<SvgText> svgTexts(const std::string& svg) {
    static const std::regex text(
        R"re(<text x="([-\d.]+)" y="([-\d.]+)" font-size="([\d.]+)"[^>]*>([^<]*)</text>)re");
    std::vector<SvgText> out;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
         ++it)
        out.push_back(
            SvgText{std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), (*it)[4]});
    return out;
}

TEST_F(JournalPictures, GroupLabelsAreSetAsChemistsWriteThem) {
    const QString doc = sheet("ring.bsc", kRingSheet);
    convert({doc, path("r.svg")});
    convert({doc, path("r.pdf")});
    const auto texts = svgTexts(slurp(path("r.svg")));
    const auto find = [&](const std::string& t) {
        return std::find_if(texts.begin(), texts.end(),
                            [&](const SvgText& s) { return s.text == t; });
    };
    // NO2 on the right: "NO" then a smaller "2" set lower.
    const auto no = find("NO");
    ASSERT_NE(no, texts.end());
    ASSERT_NE(no + 1, texts.end());
    EXPECT_EQ((no + 1)->text, "2");
    EXPECT_LT((no + 1)->size, 0.7 * no->size);
    EXPECT_GT((no + 1)->y, no->y);
    // CO2H on the left reads HO₂C, ending in the C.
    const auto ho = find("HO");
    ASSERT_NE(ho, texts.end());
    ASSERT_GE(texts.end() - ho, 3);
    EXPECT_EQ((ho + 1)->text, "2");
    EXPECT_EQ((ho + 2)->text, "C");
    EXPECT_EQ(find("CO"), texts.end()) << "never written forwards on the left";
    // The C sits on its atom, the ring's left neighbour 0.866 units (39.8 px) to its right,
    // and the N on its atom 39.8 px right of the ring: HO₂C ends left of the ring, NO₂ starts
    // right of it.
    EXPECT_LT((ho + 2)->x, ho->x + 80);
    EXPECT_GT(no->x, (ho + 2)->x + 3 * 39.8 - 12);

    // The PDF carries the same words, the subscript in smaller type.
    const ToolRun words = tool("pdftotext", {"-bbox", path("r.pdf"), "-"});
    ASSERT_TRUE(words.ok) << words.err;
    static const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    struct Word {
        std::string text;
        double top, bottom;
    };
    std::vector<Word> inOrder;
    for (auto it = std::sregex_iterator(words.out.begin(), words.out.end(), word);
         it != std::sregex_iterator(); ++it)
        inOrder.push_back(Word{(*it)[5], std::stod((*it)[2]), std::stod((*it)[4])});
    const auto pdfNo =
        std::find_if(inOrder.begin(), inOrder.end(), [](const Word& w) { return w.text == "NO"; });
    ASSERT_NE(pdfNo, inOrder.end()) << words.out;
    ASSERT_NE(pdfNo + 1, inOrder.end());
    EXPECT_EQ((pdfNo + 1)->text, "2");
    EXPECT_LT((pdfNo + 1)->bottom - (pdfNo + 1)->top, 0.7 * (pdfNo->bottom - pdfNo->top));
    EXPECT_GT((pdfNo + 1)->bottom, pdfNo->bottom);
}

TEST_F(JournalPictures, RasterFilesCarryTheirResolution) {
    const QString doc = sheet("edge.bsc", kEdgeSheet);
    convert({doc, path("e.png"), "--scale", "1"});
    convert({doc, path("e600.png"), "--dpi", "600"});
    convert({doc, path("e.tif"), "--dpi", "300"});
    const ToolRun dpi =
        tool("identify", {"-units", "PixelsPerInch", "-format", "%x %w %h\n", path("e600.png")});
    ASSERT_TRUE(dpi.ok) << dpi.err;
    const QImage base(path("e.png"));
    // The printed size stays: 600 dpi is 6.25 times the pixels of 96.
    std::istringstream in(dpi.out);
    double x = 0;
    int w = 0, h = 0;
    in >> x >> w >> h;
    EXPECT_NEAR(x, 600, 0.5);
    EXPECT_NEAR(w, base.width() * 6.25, 1);
    EXPECT_NEAR(h, base.height() * 6.25, 1);

    const ToolRun tif =
        tool("identify", {"-units", "PixelsPerInch", "-format", "%x %w %h %m\n", path("e.tif")});
    ASSERT_TRUE(tif.ok) << tif.err;
    EXPECT_EQ(tif.out, "300 " + std::to_string(static_cast<int>(base.width() * 3.125 + 0.5)) + " " +
                           std::to_string(static_cast<int>(base.height() * 3.125 + 0.5)) +
                           " TIFF\n");
    // The TIFF holds exactly the pixels of the PNG at the same resolution.
    convert({doc, path("e300.png"), "--dpi", "300"});
    ASSERT_TRUE(tool("convert", {path("e.tif"), path("e-tif.png")}).ok);
    const QImage fromTiff = QImage(path("e-tif.png")).convertToFormat(QImage::Format_RGB32);
    const QImage png300 = QImage(path("e300.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(fromTiff.size(), png300.size());
    int differing = 0;
    for (int row = 0; row < png300.height(); ++row)
        for (int col = 0; col < png300.width(); ++col)
            differing += fromTiff.pixel(col, row) != png300.pixel(col, row);
    EXPECT_EQ(differing, 0);

    for (const QStringList& bad : {QStringList{"convert", doc, path("x.png"), "--dpi", "0"},
                                   QStringList{"convert", doc, path("x.png"), "--dpi", "a"}}) {
        CliRun r = test::runCli(bad);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "--dpi needs a positive number.\n");
    }
    CliRun both = test::runCli({"convert", doc, path("x.png"), "--dpi", "300", "--scale", "2"});
    EXPECT_EQ(both.exitCode, 1);
    EXPECT_EQ(both.err, "Give either --scale or --dpi, not both.\n");
}

} // namespace
} // namespace bondscape
