// One drawing, two backends: the SVG recorded from a drawing and rasterised as the picture
// export does it must look like the same drawing painted through QPainter.
#include "engine/render/painter_surface.h"
#include "engine/render/picture_export.h"
#include "engine/render/svg_surface.h"
#include "support/engine_fixture.h"
#include "svg_probe.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <regex>

namespace bondscape {
namespace {

constexpr double kPi = std::numbers::pi;
using Drawing = std::function<void(Surface&)>;

QImage painted(int width, int height, const Drawing& draw) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterSurface surface(painter, width, height);
    draw(surface);
    return image;
}

QImage rasterised(const std::string& svg) {
    const auto png = rasterizeSvg(svg, 1, Rgba{255, 255, 255, 1});
    QImage image;
    if (png) image.loadFromData(QByteArray::fromStdString(*png), "PNG");
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage recorded(int width, int height, const Drawing& draw) {
    SvgSurface surface(width, height);
    draw(surface);
    return rasterised(surface.document());
}

// Each channel averaged over the 3 × 3 pixels around, so that antialiasing and the small
// differences between Qt's two text renderers even out while shapes and places stay.
std::vector<std::array<int, 3>> blurred(const QImage& image) {
    const int w = image.width(), h = image.height();
    std::vector<std::array<int, 3>> out(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::array<int, 3> sum{};
            int n = 0;
            for (int v = std::max(0, y - 1); v <= std::min(h - 1, y + 1); ++v)
                for (int u = std::max(0, x - 1); u <= std::min(w - 1, x + 1); ++u) {
                    const QRgb p = image.pixel(u, v);
                    sum[0] += qRed(p);
                    sum[1] += qGreen(p);
                    sum[2] += qBlue(p);
                    ++n;
                }
            out[static_cast<std::size_t>(y * w + x)] = {sum[0] / n, sum[1] / n, sum[2] / n};
        }
    return out;
}

// Of the pixels inked in either picture, those whose colours stay far apart after blurring.
struct Disagreement {
    int inked = 0;
    int differing = 0;
    double fraction() const { return inked ? static_cast<double>(differing) / inked : 1; }
};

Disagreement compare(const QImage& a, const QImage& b) {
    Disagreement d;
    if (a.size() != b.size() || a.isNull()) return d;
    const auto pa = blurred(a), pb = blurred(b);
    for (std::size_t i = 0; i < pa.size(); ++i) {
        bool inked = false, differs = false;
        for (int c = 0; c < 3; ++c) {
            inked = inked || pa[i][c] < 224 || pb[i][c] < 224;
            differs = differs || std::abs(pa[i][c] - pb[i][c]) > 64;
        }
        d.inked += inked;
        d.differing += inked && differs;
    }
    return d;
}

// Keeps both pictures of a failed comparison for a look.
std::string keep(const QImage& raster, const QImage& vector, const std::string& name) {
    std::string stem = ::testing::TempDir() + "agreement-";
    for (char ch : name)
        stem += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '-';
    raster.save(QString::fromStdString(stem + "-painter.png"));
    vector.save(QString::fromStdString(stem + "-svg.png"));
    return " (pictures kept as " + stem + "-*.png)";
}

// Antialiasing and the two text renderers leave at most a percent or so of the inked pixels
// apart; a shape or label drawn in the wrong place, size or turn leaves most of its own.
constexpr double kTolerance = 0.03;

TEST(PictureAgreementTest, TransformedShapesAndTextLookTheSameOnBothSurfaces) {
    struct Case {
        const char* name;
        Drawing draw;
    };
    const Case cases[] = {
        {"ellipse from a circle under rotation and uneven scale",
         [](Surface& s) {
             s.save();
             s.translate(80, 60);
             s.rotate(0.5);
             s.scale(2.2, 0.8);
             s.beginPath();
             s.arc(0, 0, 25, 0, 2 * kPi);
             s.restore();
             s.setLineWidth(3);
             s.stroke();
         }},
        {"elliptic arc joined to a point",
         [](Surface& s) {
             s.save();
             s.translate(80, 60);
             s.rotate(-0.7);
             s.scale(0.7, 1.9);
             s.beginPath();
             s.moveTo(-30, 0);
             s.arc(0, 0, 25, 0.3, 2.6, true);
             s.restore();
             s.setLineWidth(3);
             s.setLineJoin(LineJoin::Round);
             s.stroke();
         }},
        {"filled ellipse",
         [](Surface& s) {
             s.save();
             s.translate(80, 60);
             s.rotate(1.1);
             s.scale(1.6, 0.5);
             s.setFillColor(Rgba{40, 90, 200, 1});
             s.beginPath();
             s.arc(0, 0, 30, 0, 6.3);
             s.fill();
             s.restore();
         }},
        {"rotated and scaled text",
         [](Surface& s) {
             s.save();
             s.translate(70, 70);
             s.rotate(-0.6);
             s.scale(1.4, 1.4);
             s.setFont(FontSpec{"DejaVu Sans", 17, 700, false});
             s.setFillColor(Rgba{20, 20, 20, 1});
             s.fillText("CO2Me", 0, 0);
             s.setTextAlign(TextAlign::Center);
             s.setTextBaseline(TextBaseline::Middle);
             s.fillText("NH", 20, 25);
             s.restore();
         }},
        {"line width and dashes under a scale",
         [](Surface& s) {
             s.save();
             s.translate(20, 20);
             s.rotate(0.3);
             s.scale(2.5, 2.5);
             s.setLineWidth(1.5);
             s.beginPath();
             s.rect(5, 0, 30, 12);
             s.stroke();
             s.setLineDash({3, 2});
             s.beginPath();
             s.moveTo(5, 20);
             s.lineTo(40, 20);
             s.stroke();
             s.restore();
         }},
        {"turned rectangles",
         [](Surface& s) {
             s.save();
             s.translate(80, 60);
             s.rotate(0.8);
             s.scale(1.5, 0.9);
             s.setFillColor(Rgba{200, 60, 40, 1});
             s.fillRect(-30, -12, 60, 24);
             s.setLineWidth(2);
             s.beginPath();
             s.roundRect(-35, -30, 70, 60, 12);
             s.moveTo(-40, 35);
             s.arcTo(40, 35, 40, 0, 10);
             s.lineTo(40, 0);
             s.stroke();
             s.restore();
         }},
    };
    for (const auto& c : cases) {
        const QImage raster = painted(160, 120, c.draw);
        const QImage vector = recorded(160, 120, c.draw);
        const Disagreement d = compare(raster, vector);
        EXPECT_GT(d.inked, 200) << c.name;
        EXPECT_LE(d.fraction(), kTolerance)
            << c.name << ": " << d.differing << " of " << d.inked << " inked pixels differ"
            << keep(raster, vector, c.name);
    }
}

class PictureAgreementOfASheetTest : public test::EngineTest {};

TEST_F(PictureAgreementOfASheetTest, EveryBondKindAndLabelLooksTheSameOnBothSurfaces) {
    // A benzene ring with a chain: single, aromatic-ring and chain double, triple, wedge,
    // hash, wavy, bold and dashed bonds; N, O, an NH with its hydrogen, a group label and
    // charges.
    load(R"({"atoms":[
        {"id":0,"el":"C","x":0,"y":1},{"id":1,"el":"C","x":0.866,"y":0.5},
        {"id":2,"el":"C","x":0.866,"y":-0.5},{"id":3,"el":"C","x":0,"y":-1},
        {"id":4,"el":"C","x":-0.866,"y":-0.5},{"id":5,"el":"N","x":-0.866,"y":0.5},
        {"id":6,"el":"C","x":1.732,"y":1},{"id":7,"el":"O","x":2.598,"y":0.5},
        {"id":8,"el":"C","x":1.732,"y":2},{"id":9,"el":"C","x":1.732,"y":3},
        {"id":10,"el":"C","x":0,"y":-2},{"id":11,"el":"N","x":-0.866,"y":-2.5,"q":1},
        {"id":12,"el":"C","x":0.866,"y":-2.5},{"id":13,"el":"O","x":-1.732,"y":-0.5,"q":-1},
        {"id":14,"el":"CO2Me","x":-0.866,"y":2.2},
        {"id":15,"el":"N","x":2.6,"y":-1},{"id":16,"el":"C","x":3.5,"y":-1.5}],
      "bonds":[
        {"a":0,"b":1,"order":2},{"a":1,"b":2},{"a":2,"b":3,"order":2},{"a":3,"b":4},
        {"a":4,"b":5,"order":2},{"a":5,"b":0},{"a":1,"b":6},{"a":6,"b":7,"order":2},
        {"a":6,"b":8,"stereo":"wedge"},{"a":8,"b":9,"order":3},{"a":3,"b":10,"stereo":"hash"},
        {"a":10,"b":11,"stereo":"wavy"},{"a":10,"b":12,"stereo":"bold"},
        {"a":4,"b":13,"stereo":"dash"},{"a":5,"b":14},{"a":2,"b":15},{"a":15,"b":16}]})");
    const SvgExportInput in{engine.mol(), engine.theme(), engine.fragments(),
                            engine.renderOptions(), false};
    std::optional<PictureLayout> layout;
    const std::string svg = renderSvg(in, &layout);
    ASSERT_TRUE(layout);
    const int w = static_cast<int>(layout->width), h = static_cast<int>(layout->height);
    const QImage raster = painted(w, h, [&](Surface& s) { drawPicture(s, in, *layout); });
    const QImage vector = rasterised(svg);
    ASSERT_EQ(vector.size(), raster.size());
    const Disagreement d = compare(raster, vector);
    EXPECT_GT(d.inked, 2000);
    EXPECT_LE(d.fraction(), kTolerance) << d.differing << " of " << d.inked
                                        << " inked pixels differ" << keep(raster, vector, "sheet");
}

// The first point of every filled path of the SVG: where a head's path starts is its tip.
std::vector<Point> filledPathStarts(const std::string& svg) {
    std::vector<Point> out;
    static const std::regex start(R"(^M (\S+) (\S+) )");
    for (const auto& e : test::svgElements(svg)) {
        if (e.tag != "path" || e.attr("fill").empty() || e.attr("fill") == "none") continue;
        std::smatch m;
        const std::string d = e.attr("d");
        if (std::regex_search(d, m, start)) out.push_back({std::stod(m[1]), std::stod(m[2])});
    }
    return out;
}

TEST_F(PictureAgreementOfASheetTest, MechanismArrowsLookTheSameAndEndWhereTheyPoint) {
    // An amide's resonance: the nitrogen's lone pair into the N-C bond, the C=O bond onto O.
    load(R"({"atoms":[
        {"id":0,"el":"N","x":-0.866,"y":-0.5,"lp":1,"lpAngle":-1.5708},
        {"id":1,"el":"C","x":0,"y":0},{"id":2,"el":"O","x":0.866,"y":-0.5},
        {"id":3,"el":"C","x":0,"y":1}],
      "bonds":[{"a":0,"b":1},{"a":1,"b":2,"order":2},{"a":1,"b":3}],
      "arrows":[
        {"type":"curved","from":{"kind":"lp","id":0,"idx":0},"to":{"kind":"bond","a":0,"b":1}},
        {"type":"curved","from":{"kind":"bond","a":1,"b":2},"to":{"kind":"atom","id":2}},
        {"type":"forward","from":{"kind":"free","x":2,"y":0},"to":{"kind":"free","x":3.5,"y":0}},
        {"type":"plus","from":{"kind":"free","x":4,"y":0},"to":{"kind":"free","x":4,"y":0}}]})");
    const SvgExportInput in{engine.mol(), engine.theme(), engine.fragments(),
                            engine.renderOptions(), false};
    std::optional<PictureLayout> layout;
    const std::string svg = renderSvg(in, &layout);
    ASSERT_TRUE(layout);
    const int w = static_cast<int>(layout->width), h = static_cast<int>(layout->height);
    const QImage raster = painted(w, h, [&](Surface& s) { drawPicture(s, in, *layout); });
    const QImage vector = rasterised(svg);
    ASSERT_EQ(vector.size(), raster.size());
    const Disagreement d = compare(raster, vector);
    EXPECT_GT(d.inked, 1500);
    EXPECT_LE(d.fraction(), kTolerance) << d.differing << " of " << d.inked
                                        << " inked pixels differ" << keep(raster, vector, "arrows");
    // The picture covers the arrows and the symbol right of the structure.
    EXPECT_GT(layout->width, (4 - -0.866) * 46 + 60);

    // Each curly head's tip sits at its arrow's cleared head point (the picture is drawn at
    // zoom 1, as the engine's own frame here).
    const auto picture = [&](const Json& p) {
        return Point{w / 2.0 + (p["x"].get<double>() - layout->cam.cx) * 46,
                     h / 2.0 - (p["y"].get<double>() - layout->cam.cy) * 46};
    };
    const std::vector<Point> starts = filledPathStarts(svg);
    const auto drawnAt = [&](Point tip) {
        return std::any_of(starts.begin(), starts.end(), [&](const Point& q) {
            return std::hypot(q.x - tip.x, q.y - tip.y) < 0.05;
        });
    };
    for (int i : {0, 1}) {
        engine.mutableSelection().arrow = i;
        const Json c = engine.getArrowCurveDbg();
        ASSERT_FALSE(c.is_null()) << i;
        EXPECT_TRUE(drawnAt(picture(c["p1"]))) << "head of arrow " << i;
        const double dx = c["p1"]["x"].get<double>() - c["p1raw"]["x"].get<double>();
        const double dy = c["p1"]["y"].get<double>() - c["p1raw"]["y"].get<double>();
        const double offRaw = std::hypot(dx, dy) * 46;
        if (i == 0) {
            // Onto a single bond: the middle of its visible part (the NH2 label trims it),
            // cleared off the stroke by half its width + 2 px.
            const double t = engine.bondTrimModel(0);
            EXPECT_GT(t, 0);
            EXPECT_NEAR(c["p1raw"]["x"].get<double>(), (-0.866 + 0.866 * t) / 2, 1e-5);
            EXPECT_NEAR(c["p1raw"]["y"].get<double>(), (-0.5 + 0.5 * t) / 2, 1e-5);
            EXPECT_GE(offRaw, 2.4 / 2 + 2 - 1e-6);
            EXPECT_LE(offRaw, 2 * (2.4 / 2 + 2));
        } else {
            // Onto the oxygen: stopped short of its centre by 0.4 of its label trim + 2 px.
            const double edge = 0.4 * engine.bondTrimModel(2) * 46 + 2;
            EXPECT_GT(edge, 2);
            EXPECT_NEAR(offRaw, edge, 1e-6);
        }
    }
}

TEST_F(PictureAgreementOfASheetTest, TurnedTextsBracketsAndFillsLookTheSameOnBothSurfaces) {
    // A filled ring inside a turned bracket with its label, a region fill, and texts turned,
    // styled and aligned every way.
    load(R"({"atoms":[
        {"id":0,"el":"C","x":0,"y":1},{"id":1,"el":"C","x":0.866,"y":0.5},{"id":2,"el":"C","x":0.866,"y":-0.5},
        {"id":3,"el":"C","x":0,"y":-1},{"id":4,"el":"C","x":-0.866,"y":-0.5},{"id":5,"el":"C","x":-0.866,"y":0.5}],
      "bonds":[{"a":0,"b":1},{"a":1,"b":2,"order":2},{"a":2,"b":3},{"a":3,"b":4,"order":2},
        {"a":4,"b":5},{"a":5,"b":0,"order":2}],
      "fills":[{"ids":[0,1,2,3,4,5],"color":"#3060d0"},
        {"poly":[{"x":3,"y":-1},{"x":5,"y":-1},{"x":4.5,"y":1},{"x":3.2,"y":0.6}],"color":"#d04030"}],
      "brackets":[{"id":1,"x0":-1.2,"y0":-1.4,"x1":1.3,"y1":1.4,"atomIds":[0,1,2,3,4,5],
        "rot":0.35,"label":"n"}],
      "texts":[
        {"id":0,"x":-3.5,"y":2.2,"text":"turned\ntwo lines","size":20,"rot":-0.6,"font":"DejaVu Sans"},
        {"id":1,"x":3,"y":2.6,"text":"bold italic","bold":true,"italic":true,"underline":true,
         "rot":0.9,"font":"DejaVu Sans","color":"#207040"},
        {"id":2,"x":-0.5,"y":-3,"text":"justified text block\nfills its width\nend",
         "align":"justify","rot":3.14159,"font":"DejaVu Sans"},
        {"id":3,"x":4,"y":-2.6,"text":"right\naligned lines","align":"right","rot":1.9,
         "font":"DejaVu Sans","size":15}]})");
    const SvgExportInput in{engine.mol(), engine.theme(), engine.fragments(),
                            engine.renderOptions(), false};
    std::optional<PictureLayout> layout;
    const std::string svg = renderSvg(in, &layout);
    ASSERT_TRUE(layout);
    const int w = static_cast<int>(layout->width), h = static_cast<int>(layout->height);
    const QImage raster = painted(w, h, [&](Surface& s) { drawPicture(s, in, *layout); });
    const QImage vector = rasterised(svg);
    ASSERT_EQ(vector.size(), raster.size());
    const Disagreement d = compare(raster, vector);
    EXPECT_GT(d.inked, 5000);
    EXPECT_LE(d.fraction(), kTolerance)
        << d.differing << " of " << d.inked << " inked pixels differ"
        << keep(raster, vector, "objects");
}

// A PNG data URL's pixels on white, as a reader shows a transparent picture.
QImage onWhite(const QImage& picture) {
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, picture);
    return out;
}

QImage fromDataUrl(const std::string& url) {
    const std::string prefix = "data:image/png;base64,";
    QImage image;
    if (url.rfind(prefix, 0) == 0)
        image.loadFromData(
            QByteArray::fromBase64(QByteArray::fromStdString(url.substr(prefix.size()))), "PNG");
    return image;
}

TEST_F(PictureAgreementOfASheetTest, ExportedPngLooksLikeTheExportedSvgAtItsScale) {
    // Labels with hydrogens and charges, a wedge and a hash, a filled ring, a turned text, a
    // curly and a straight arrow: the PNG is painted directly, the SVG read back by Qt.
    load(R"({"atoms":[
        {"id":0,"el":"C","x":0,"y":1},{"id":1,"el":"C","x":0.866,"y":0.5},
        {"id":2,"el":"C","x":0.866,"y":-0.5},{"id":3,"el":"C","x":0,"y":-1},
        {"id":4,"el":"C","x":-0.866,"y":-0.5},{"id":5,"el":"N","x":-0.866,"y":0.5,"q":1},
        {"id":6,"el":"O","x":1.732,"y":1,"lp":2},{"id":7,"el":"C","x":0,"y":-2},
        {"id":8,"el":"CO2Me","x":-1.732,"y":1}],
      "bonds":[{"a":0,"b":1,"order":2},{"a":1,"b":2},{"a":2,"b":3,"order":2},{"a":3,"b":4},
        {"a":4,"b":5,"order":2},{"a":5,"b":0},{"a":1,"b":6,"stereo":"wedge"},
        {"a":3,"b":7,"stereo":"hash"},{"a":5,"b":8}],
      "fills":[{"ids":[0,1,2,3,4,5],"color":"#3060d0"}],
      "texts":[{"id":0,"x":3,"y":-1.5,"text":"heat\nthen acid","rot":0.4,"font":"DejaVu Sans"}],
      "arrows":[
        {"type":"curved","from":{"kind":"bond","a":1,"b":6},"to":{"kind":"atom","id":6}},
        {"type":"forward","from":{"kind":"free","x":2.5,"y":0},"to":{"kind":"free","x":4,"y":0}}]})");
    struct Case {
        double scale;
        bool transparent;
    };
    // At scale 4 the picture has more than a million pixels: it is painted in bands, written
    // on a second thread, with bonds and labels across the seams.
    for (const Case c : {Case{1, false}, Case{2, false}, Case{1.5, true}, Case{4, false}}) {
        const std::string name =
            "png at " + std::to_string(c.scale) + (c.transparent ? " transparent" : "");
        const auto url = engine.exportPNG(c.scale, false, c.transparent);
        ASSERT_TRUE(url) << name;
        const QImage png = fromDataUrl(*url);
        ASSERT_FALSE(png.isNull()) << name;
        std::optional<Rgba> ground;
        if (!c.transparent) ground = engine.theme().color("--mol-bg-solid", Rgba{255, 255, 255, 1});
        const auto svgPng = rasterizeSvg(engine.exportSVG(false, c.transparent), c.scale, ground);
        ASSERT_TRUE(svgPng) << name;
        QImage vector;
        ASSERT_TRUE(vector.loadFromData(QByteArray::fromStdString(*svgPng), "PNG")) << name;
        ASSERT_EQ(png.size(), vector.size()) << name;
        if (c.scale == 4) {
            EXPECT_GT(png.width() * png.height(), 1 << 20) << name;
        }
        if (c.transparent) {
            EXPECT_EQ(png.pixelColor(0, 0).alpha(), 0) << name;
            EXPECT_EQ(png.pixelColor(png.width() - 1, png.height() - 1).alpha(), 0) << name;
        } else {
            EXPECT_EQ(png.pixelColor(0, 0), vector.pixelColor(0, 0)) << name;
        }
        const QImage raster = onWhite(png), read = onWhite(vector);
        const Disagreement d = compare(raster, read);
        EXPECT_GT(d.inked, static_cast<int>(2000 * c.scale * c.scale)) << name;
        EXPECT_LE(d.fraction(), kTolerance) << name << ": " << d.differing << " of " << d.inked
                                            << " inked pixels differ" << keep(raster, read, name);
    }
}

} // namespace
} // namespace bondscape
