// The recording surface: what each drawing call becomes in the SVG.
#include "engine/render/svg_probe.h"
#include "engine/render/svg_surface.h"
#include "engine/render/text_metrics.h"

#include <QString>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <regex>

namespace bondscape {
namespace {

using test::svgElements;

TEST(SvgSurfaceTest, Numbers) {
    const std::pair<double, const char*> cases[] = {
        {1.5, "1.5"},   {1.50001, "1.5"}, {2.375, "2.38"},  {-2.375, "-2.37"},
        {0.00009, "0"}, {-0.00009, "0"},  {-0.004, "0"},    {100, "100"},
        {25.3, "25.3"}, {NAN, "0"},       {1e7, "10000000"}};
    for (const auto& [v, text] : cases)
        EXPECT_EQ(svgNumber(v), text) << v;
}

TEST(SvgSurfaceTest, FontShorthandIsRecordedPiecewise) {
    SvgSurface s(50, 40);
    s.setFont(parseCssFont("italic 600 17px Arial"));
    s.setFillColor(Rgba{1, 2, 3, 1});
    s.setTextAlign(TextAlign::Right);
    s.setTextBaseline(TextBaseline::Top);
    // The text is written with <, & and the quote escaped as entities, as the expected string
    // below shows.
    s.fillText("a<b & \"c\"", 3, 4);
    s.fillText("", 3, 4); // nothing for empty text
    ASSERT_EQ(s.elements().size(), 1u);
    // The top of the text at y 4: its alphabetic baseline one ascent lower; the family list
    // names the face the text was measured with first.
    const FontSpec font = parseCssFont("italic 600 17px Arial");
    // The whole element is compared as a string, so attribute order and spelling matter. Right
    // alignment becomes text-anchor end, and the colour 1,2,3 becomes #010203.
    EXPECT_EQ(s.elements()[0],
              "<text x=\"3\" y=\"" + svgNumber(4 + alphabeticOffset(font, TextBaseline::Top)) +
                  "\" font-size=\"17\" font-family=\"" + svgEscape(portableFamilyList(font)) +
                  "\" fill=\"#010203\" text-anchor=\"end\" font-style=\"italic\" "
                  "font-weight=\"600\">a&lt;b &amp; &quot;c&quot;</text>");
    EXPECT_NE(portableFamilyList(font).find("Arial"), std::string::npos);
    // The family text is kept as written, quotes and fallback included, and text that is not a
    // font gives the 14 pixel default size.
    EXPECT_EQ(parseCssFont("bold 12.5px 'Albert Sans', sans-serif").family,
              "'Albert Sans', sans-serif");
    EXPECT_EQ(parseCssFont("garbage").pixelSize, 14);
}

TEST(SvgSurfaceTest, TextUnderATransformCarriesTheMatrix) {
    SvgSurface s(50, 40);
    s.save();
    s.translate(10, 20);
    // After translate(10,20), a quarter turn gives cos 0 and sin 1, so the matrix reads 0 1 -1 0
    // 10 20 while x and y stay in user units. After restore, the next text carries no transform.
    s.rotate(std::numbers::pi / 2);
    s.fillText("x", 1, 2);
    s.restore();
    s.fillText("y", 1, 2);
    const auto els = svgElements(s.document());
    ASSERT_EQ(els.size(), 2u);
    EXPECT_EQ(els[0].attr("transform"), "matrix(0 1 -1 0 10 20)");
    EXPECT_EQ(els[0].attr("x"), "1");
    EXPECT_EQ(els[1].attr("transform"), "");
}

TEST(SvgSurfaceTest, ArcsAndRects) {
    SvgSurface s(50, 40);
    s.beginPath();
    // A quarter arc from angle 0 to pi/2 round (10,10) with radius 5 runs from (15,10) to (10,15),
    // written with large-arc 0 and sweep 1. The full circle is written as two relative half arcs
    // from its left point, since an SVG arc whose end equals its start draws nothing.
    s.arc(10, 10, 5, 0, std::numbers::pi / 2, false);
    s.stroke();
    s.beginPath();
    s.arc(10, 10, 5, 0, 2 * std::numbers::pi, false);
    s.fill();
    s.beginPath();
    // The translate comes after beginPath yet still moves the rect, so points are transformed as
    // they are added. Here (2,3) is written as M 3 4, followed by relative h and v steps.
    s.translate(1, 1);
    s.rect(2, 3, 4, 5);
    s.stroke();
    ASSERT_EQ(s.elements().size(), 3u);
    const auto els = svgElements(s.document());
    EXPECT_EQ(els[0].attr("d"), "M 15 10 A 5 5 0 0 1 10 15 ");
    EXPECT_EQ(els[1].attr("d"), "M 5 10 a 5 5 0 1 0 10 0 a 5 5 0 1 0 -10 0 Z ");
    EXPECT_EQ(els[2].attr("d"), "M 3 4 h 4 v 5 h -4 Z ");
}

TEST(SvgSurfaceTest, StrokeAndFillAttributes) {
    SvgSurface s(50, 40);
    s.beginPath();
    s.stroke(); // an empty path records nothing
    s.moveTo(0, 0);
    s.lineTo(NAN, 3); // a point that is not finite is left out
    s.lineTo(4, 3);
    s.setStrokeColor(Rgba{0, 0, 0, 0.5});
    // Stroke opacity multiplies colour alpha by global alpha: 0.5 times 0.5 gives 0.25, and the
    // colour itself is written without alpha.
    s.setGlobalAlpha(0.5);
    s.setLineWidth(2.4);
    s.setLineCap(LineCap::Round);
    s.setLineJoin(LineJoin::Bevel);
    s.setLineDash({6.24, 5.28});
    s.stroke();
    s.setFillColor(Rgba{255, 255, 255, 1});
    s.setGlobalAlpha(1);
    // With global alpha back at 1 and an opaque colour, the rect carries no opacity attribute at
    // all.
    s.fillRect(0, 0, 50, 40);
    ASSERT_EQ(s.elements().size(), 2u);
    EXPECT_EQ(s.elements()[0],
              "<path d=\"M 0 0 L 4 3 \" stroke=\"#000000\" stroke-width=\"2.4\" fill=\"none\" "
              "stroke-linecap=\"round\" stroke-linejoin=\"bevel\" stroke-opacity=\"0.25\" "
              "stroke-dasharray=\"6.24,5.28\"/>");
    EXPECT_EQ(s.elements()[1],
              "<rect x=\"0\" y=\"0\" width=\"50\" height=\"40\" fill=\"#ffffff\"/>");
    // The root element takes its width, height and viewBox from the constructor's 50 by 40.
    EXPECT_EQ(s.document().substr(0, s.document().find('\n')),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50\" height=\"40\" "
              "viewBox=\"0 0 50 40\">");
}

TEST(SvgSurfaceTest, MeasuresTextAsTheScreenDoes) {
    SvgSurface s(50, 40);
    FontSpec f{"sans-serif", 17, 600, false};
    s.setFont(f);
    const double w = s.measureText("NH");
    EXPECT_GT(w, 10);
    // measureText gives exactly what textAdvance gives for the current font, and doubling the
    // pixel size doubles the advance.
    EXPECT_DOUBLE_EQ(w, textAdvance(f, "NH"));
    f.pixelSize = 34;
    EXPECT_NEAR(textAdvance(f, "NH"), 2 * w, 1e-9);
}

// Each painted element of the document with the clip paths of the groups around it, and
// each clip path's outline; the document must be well-formed.
struct ClipReading {
    // Each painted tag, paired with the clip-path values of its enclosing groups, outermost first;
    // groups without a clip are skipped.
    std::vector<std::pair<std::string, std::vector<std::string>>> painted;
    std::map<std::string, std::string> clipOutline;
    std::map<std::string, std::string> clipRule;
    bool wellFormed = false;
};

// Walks the XML events while keeping a stack of open groups. Any start element inside a clipPath
// is taken as that clip's outline, so when there are several, the last one wins.
ClipReading readClips(const std::string& svg) {
    ClipReading out;
    QXmlStreamReader xml(QString::fromStdString(svg));
    std::vector<std::string> groups; // the clip of each open group, "" for none
    std::string inClip;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const std::string tag = xml.name().toString().toStdString();
            const auto attr = [&](const char* name) {
                return xml.attributes().value(name).toString().toStdString();
            };
            if (tag == "clipPath") {
                inClip = attr("id");
                // Creating the entry here lets a clipPath with no child still be counted, with an
                // empty outline.
                out.clipOutline[inClip];
            } else if (tag == "g") {
                groups.push_back(attr("clip-path"));
            } else if (!inClip.empty()) {
                out.clipOutline[inClip] = attr("d");
                out.clipRule[inClip] = attr("clip-rule");
            } else if (tag != "svg") {
                std::vector<std::string> clips;
                for (const auto& g : groups)
                    if (!g.empty()) clips.push_back(g);
                out.painted.emplace_back(tag, clips);
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QString("clipPath")) inClip.clear();
            if (xml.name() == QString("g")) groups.pop_back();
        }
    }
    // The reader also reaches atEnd once it meets an error, so hasError is what tells a broken
    // document from a finished one.
    out.wellFormed = !xml.hasError();
    return out;
}

TEST(SvgSurfaceTest, AClipCoversWhatIsDrawnUntilItsStateIsRestored) {
    SvgSurface s(100, 100);
    s.save();
    s.translate(10, 0);
    s.beginPath();
    s.rect(0, 0, 20, 20);
    s.rect(5, 5, 10, 10);
    s.clipEvenOdd();
    s.beginPath();
    s.moveTo(0, 10);
    s.lineTo(50, 10);
    s.stroke(); // shows only from x 10 to 30 on the device
    s.save();
    s.beginPath();
    s.arc(10, 10, 5, 0, 2 * std::numbers::pi, false);
    s.clipEvenOdd();
    s.fillRect(-10, 0, 100, 100); // inside both clips: the circle's box
    s.restore();
    s.fillRect(0, 50, 5, 5); // under the first clip, outside it: nothing shows
    s.restore();
    s.fillRect(85, 90, 5, 5); // no clip any more
    s.save();
    s.beginPath();
    s.clipEvenOdd(); // an empty clip hides everything
    s.fillRect(0, 0, 100, 100);

    const ClipReading r = readClips(s.document());
    ASSERT_TRUE(r.wellFormed) << s.document();
    // Three clips are written, the empty one included. The translate of 10 moves the outer square
    // to M 10 0 and the inner one to M 15 5.
    ASSERT_EQ(r.clipOutline.size(), 3u);
    const std::string first = "url(#bondscape-clip-1)", second = "url(#bondscape-clip-2)";
    EXPECT_EQ(r.clipOutline.at("bondscape-clip-1"),
              "M 10 0 h 20 v 20 h -20 Z M 15 5 h 10 v 10 h -10 Z ")
        << "in device coordinates";
    EXPECT_EQ(r.clipRule.at("bondscape-clip-1"), "evenodd");
    EXPECT_EQ(r.clipOutline.at("bondscape-clip-3"), "") << "clips everything";
    using Painted = std::pair<std::string, std::vector<std::string>>;
    const std::vector<Painted> expected = {
        {"path", {first}},
        {"rect", {first, second}},
        {"rect", {first}},
        {"rect", {}},
        {"rect", {"url(#bondscape-clip-3)"}},
    };
    // The rect outside the first clip is still written under it, since the recorder does not drop
    // elements that paint nothing.
    EXPECT_EQ(r.painted, expected);

    const auto box = s.paintedBox();
    ASSERT_TRUE(box);
    // The stroke clipped to the first clip's box starts at x 10, and the circle centred at device
    // (20,10) with radius 5 reaches up to y 5. The unclipped square ends at 90 and 95, and the
    // hidden rects add nothing.
    EXPECT_DOUBLE_EQ(box->minX, 10);
    EXPECT_DOUBLE_EQ(box->minY, 5);  // the circle's box
    EXPECT_DOUBLE_EQ(box->maxX, 90); // the unclipped square
    EXPECT_DOUBLE_EQ(box->maxY, 95);
}

TEST(SvgSurfaceTest, PaintedBoxFollowsTheTransform) {
    struct Case {
        const char* name;
        std::function<void(Surface&)> draw;
        SvgSurface::Box box;
    };
    // The square scaled by 2 is 40 wide, so after the 45 degree turn its half extent is the half
    // diagonal, 20 times root 2. Half the scaled pen width, 1, then widens each side.
    const double half = 20 * std::sqrt(2.0) + 1; // the turned square's half diagonal and pen
    const Case cases[] = {
        {"turned square",
         [](Surface& s) {
             s.translate(50, 50);
             s.rotate(std::numbers::pi / 4);
             s.scale(2, 2);
             s.beginPath();
             s.rect(-10, -10, 20, 20);
             s.stroke(); // width 1 becomes 2
         },
         {50 - half, 50 - half, 50 + half, 50 + half}},
        {"circle under an uneven scale",
         [](Surface& s) {
             s.translate(50, 50);
             // Radius 10 stretched by 3 across gives x 20 to 80 and y 40 to 60 around (50,50).
             s.scale(3, 1);
             s.beginPath();
             s.arc(0, 0, 10, 0, 2 * std::numbers::pi, false);
             s.fill();
         },
         {20, 40, 80, 60}},
        {"turned ground",
         [](Surface& s) {
             s.translate(50, 50);
             // A quarter turn maps (x,y) to (-y,x), so the 30 by 10 rect spans x -10 to 0 and y 0
             // to 30 before the move to (50,50).
             s.rotate(std::numbers::pi / 2);
             s.fillRect(0, 0, 30, 10);
         },
         {40, 50, 50, 80}},
    };
    for (const auto& c : cases) {
        SvgSurface s(100, 100);
        c.draw(s);
        const auto box = s.paintedBox();
        ASSERT_TRUE(box) << c.name;
        EXPECT_NEAR(box->minX, c.box.minX, 1e-9) << c.name;
        EXPECT_NEAR(box->minY, c.box.minY, 1e-9) << c.name;
        EXPECT_NEAR(box->maxX, c.box.maxX, 1e-9) << c.name;
        EXPECT_NEAR(box->maxY, c.box.maxY, 1e-9) << c.name;
    }
}

TEST(SvgSurfaceTest, MeasuringKeepsTheRecordersPaintedBoxAndWritesNothing) {
    // Each primitive on its own, so that one the measuring pass leaves out shows.
    struct Case {
        const char* name;
        std::function<void(Surface&)> draw;
    };
    const Case cases[] = {
        {"circle under a turn and an uneven scale",
         [](Surface& s) {
             s.translate(40, 30);
             s.rotate(0.4);
             s.scale(2, 0.7);
             s.beginPath();
             s.arc(0, 0, 12, 0, 2 * std::numbers::pi);
             s.setLineWidth(3);
             s.stroke();
         }},
        {"curves, an arc and a rounded corner",
         [](Surface& s) {
             s.translate(10, 10);
             s.scale(1.5, 1.5);
             s.beginPath();
             s.moveTo(0, 0);
             s.quadraticCurveTo(30, -20, 40, 10);
             s.bezierCurveTo(50, 40, 10, 60, 5, 30);
             s.arc(20, 20, 8, 0.3, 2.5, true);
             s.arcTo(60, 20, 60, 60, 9);
             s.closePath();
             s.setLineWidth(2.5);
             s.stroke();
         }},
        {"turned rectangles filled",
         [](Surface& s) {
             s.translate(50, 50);
             s.rotate(0.7);
             s.beginPath();
             s.rect(-20, -8, 40, 16);
             s.roundRect(-10, -30, 20, 12, 4);
             s.fill();
         }},
        {"grounds: negative size, turned",
         [](Surface& s) {
             s.fillRect(80, 70, -30, -20);
             s.rotate(0.2);
             s.fillRect(10, 10, 25, 5);
         }},
        {"turned text",
         [](Surface& s) {
             s.translate(30, 60);
             s.rotate(-0.5);
             s.setFont(FontSpec{"DejaVu Sans", 16, 700, true});
             s.setTextAlign(TextAlign::Center);
             s.setTextBaseline(TextBaseline::Middle);
             s.fillText("CO2Me", 0, 0);
         }},
        {"clipped, then a clip that hides everything",
         [](Surface& s) {
             s.save();
             s.beginPath();
             s.rect(20, 20, 30, 30);
             s.clipEvenOdd();
             s.fillRect(0, 0, 100, 100);
             s.save();
             s.beginPath();
             s.clipEvenOdd();
             // Drawn under a clip with no outline, this rect must add nothing to either box.
             s.fillRect(0, 0, 200, 200);
             s.restore();
             s.restore();
             s.beginPath();
             s.moveTo(70, 80);
             s.lineTo(90, 95);
             s.stroke();
         }},
    };
    for (const auto& c : cases) {
        SvgSurface recorder(100, 100);
        // This surface keeps only the painted box: it must record no element, yet reach exactly
        // the full recorder's box as compared by EXPECT_DOUBLE_EQ.
        SvgSurface meter(100, 100, SvgText::Elements, SvgKeep::PaintedBox);
        // Each case draws into two fresh surfaces, so neither inherits state from the other.
        c.draw(recorder);
        c.draw(meter);
        const auto want = recorder.paintedBox(), got = meter.paintedBox();
        ASSERT_TRUE(want) << c.name;
        ASSERT_TRUE(got) << c.name;
        EXPECT_DOUBLE_EQ(got->minX, want->minX) << c.name;
        EXPECT_DOUBLE_EQ(got->minY, want->minY) << c.name;
        EXPECT_DOUBLE_EQ(got->maxX, want->maxX) << c.name;
        EXPECT_DOUBLE_EQ(got->maxY, want->maxY) << c.name;
        EXPECT_FALSE(recorder.elements().empty()) << c.name;
        EXPECT_TRUE(meter.elements().empty()) << c.name;
    }
}

TEST(SvgSurfaceTest, TurnedTextLandsWhereTheTransformPutsItsAnchor) {
    // The matrix is written to two decimals; far from the origin that alone would move the
    // text by a pixel.
    SvgSurface s(800, 600);
    s.translate(300, 200);
    s.rotate(std::numbers::pi / 4);
    s.scale(1.5, 1.5);
    s.fillText("x", 250, -120);
    const auto els = svgElements(s.document());
    ASSERT_EQ(els.size(), 1u);
    std::smatch m;
    const std::string t = els[0].attr("transform");
    // The six numbers are read back so the anchor can be recomputed from the matrix as written,
    // rounding included.
    ASSERT_TRUE(
        std::regex_match(t, m, std::regex(R"(matrix\((\S+) (\S+) (\S+) (\S+) (\S+) (\S+)\))")))
        << t;
    double k[6];
    for (int i = 0; i < 6; ++i)
        k[i] = std::stod(m[i + 1]);
    const double x = els[0].num("x"), y = els[0].num("y");
    const double c = std::cos(std::numbers::pi / 4) * 1.5;
    // The user point (250,-120), turned 45 degrees and scaled 1.5, becomes (c*250 + c*120, c*250 -
    // c*120), where c is the cosine times 1.5; it is then moved by (300,200). The written x and y
    // must land there within 0.01 despite the rounded matrix.
    EXPECT_NEAR(k[0] * x + k[2] * y + k[4], 300 + c * 250 + c * 120, 0.01);
    EXPECT_NEAR(k[1] * x + k[3] * y + k[5], 200 + c * 250 - c * 120, 0.01);
    EXPECT_NEAR(k[0], c, 0.005) << "the glyphs turn and scale with the transform";
    // With no font set, the size stays 10 because the scale of 1.5 is carried by the matrix.
    EXPECT_EQ(els[0].attr("font-size"), "10");
}

} // namespace
} // namespace bondscape
