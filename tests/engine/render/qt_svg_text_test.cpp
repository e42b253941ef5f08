// Text of the SVG as Qt's SVG renderer needs it to land where the screen puts it.
#include "engine/render/qt_svg_text.h"
#include "engine/render/svg_probe.h"
#include "engine/render/svg_surface.h"
#include "engine/render/text_metrics.h"

#include <QFont>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

using test::svgElements;

TEST(QtSvgTextTest, BaselinesBecomeShiftsOfYAndFamilyListsOneInstalledFamily) {
    const FontSpec font{"ui-sans-serif, system-ui, sans-serif", 20, 600, false};
    const LayoutMetrics m = layoutMetrics(font);
    const double k = font.pixelSize / kLayoutPixelSize;
    const std::pair<TextBaseline, double> cases[] = {
        {TextBaseline::Alphabetic, 0},
        {TextBaseline::Middle, (m.ascent - m.descent) / 2 * k},
        {TextBaseline::Top, m.ascent * k},
        {TextBaseline::Bottom, -m.descent * k},
    };
    SvgSurface s(100, 60);
    s.setFont(font);
    s.save();
    s.rotate(0.5); // a transform stays with the text: the shift is in the text's own frame
    for (const auto& [baseline, shift] : cases) {
        s.setTextBaseline(baseline);
        s.fillText("N&H", 10, 30);
    }
    s.restore();
    s.beginPath();
    s.moveTo(0, 0);
    s.lineTo(5, 5);
    s.stroke();
    const std::string before = s.document();
    const std::string after = svgTextForQtRenderer(before);

    const auto in = svgElements(before), out = svgElements(after);
    ASSERT_EQ(out.size(), 5u) << after;
    const std::string family = out[0].attr("font-family");
    EXPECT_EQ(QFontInfo(QFont(QString::fromStdString(family))).family().toStdString(), family)
        << "Qt finds the family by its name";
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(out[i].num("y"), 30 + cases[i].second, 0.006) << i;
        EXPECT_EQ(out[i].attr("dominant-baseline"), "") << i;
        EXPECT_EQ(out[i].attr("font-family"), family) << i;
        EXPECT_EQ(out[i].attr("transform"), in[i].attr("transform")) << i;
        EXPECT_EQ(out[i].attr("font-weight"), "600") << i;
        EXPECT_EQ(out[i].text, "N&amp;H") << i;
    }
    // Everything but the text is left as it was.
    const auto lastLines = [](const std::string& svg) { return svg.substr(svg.find("<path")); };
    EXPECT_EQ(lastLines(after), lastLines(before));
    EXPECT_EQ(after.substr(0, after.find('\n')), before.substr(0, before.find('\n')));
}

} // namespace
} // namespace bondscape
