// The recording surface: what each drawing call becomes in the SVG.
#include "engine/render/svg_probe.h"
#include "engine/render/svg_surface.h"
#include "engine/render/text_metrics.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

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
    s.fillText("a<b & \"c\"", 3, 4);
    s.fillText("", 3, 4); // nothing for empty text
    ASSERT_EQ(s.elements().size(), 1u);
    EXPECT_EQ(s.elements()[0],
              "<text x=\"3\" y=\"4\" font-size=\"17\" font-family=\"Arial\" fill=\"#010203\" "
              "text-anchor=\"end\" dominant-baseline=\"hanging\" font-style=\"italic\" "
              "font-weight=\"600\">a&lt;b &amp; &quot;c&quot;</text>");
    EXPECT_EQ(parseCssFont("bold 12.5px 'Albert Sans', sans-serif").family,
              "'Albert Sans', sans-serif");
    EXPECT_EQ(parseCssFont("garbage").pixelSize, 14);
}

TEST(SvgSurfaceTest, TextUnderATransformCarriesTheMatrix) {
    SvgSurface s(50, 40);
    s.save();
    s.translate(10, 20);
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
    s.arc(10, 10, 5, 0, std::numbers::pi / 2, false);
    s.stroke();
    s.beginPath();
    s.arc(10, 10, 5, 0, 2 * std::numbers::pi, false);
    s.fill();
    s.beginPath();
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
    s.setGlobalAlpha(0.5);
    s.setLineWidth(2.4);
    s.setLineCap(LineCap::Round);
    s.setLineJoin(LineJoin::Bevel);
    s.setLineDash({6.24, 5.28});
    s.stroke();
    s.setFillColor(Rgba{255, 255, 255, 1});
    s.setGlobalAlpha(1);
    s.fillRect(0, 0, 50, 40);
    ASSERT_EQ(s.elements().size(), 2u);
    EXPECT_EQ(s.elements()[0],
              "<path d=\"M 0 0 L 4 3 \" stroke=\"#000000\" stroke-width=\"2.4\" fill=\"none\" "
              "stroke-linecap=\"round\" stroke-linejoin=\"bevel\" stroke-opacity=\"0.25\" "
              "stroke-dasharray=\"6.24,5.28\"/>");
    EXPECT_EQ(s.elements()[1],
              "<rect x=\"0\" y=\"0\" width=\"50\" height=\"40\" fill=\"#ffffff\"/>");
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
    EXPECT_DOUBLE_EQ(w, textAdvance(f, "NH"));
    f.pixelSize = 34;
    EXPECT_NEAR(textAdvance(f, "NH"), 2 * w, 1e-9);
}

} // namespace
} // namespace bondscape
