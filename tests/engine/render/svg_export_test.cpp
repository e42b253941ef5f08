// The vector and raster export of the sheet, driven through the engine.
#include "engine/render/svg_probe.h"
#include "engine/render/text_metrics.h"
#include "support/engine_fixture.h"

#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <regex>
#include <tuple>

namespace bondscape {
namespace {

using test::EngineTest;
using test::Segment;
using test::strokedLines;
using test::svgElements;
using test::texts;

// Numbers of a path's d attribute, in order.
std::vector<double> pathNumbers(const std::string& d) {
    std::vector<double> out;
    // Matches optional minus, digits and optional decimals, with no exponent form. Command letters
    // are skipped, so "M 1 2 L 3.5 -4" yields 1, 2, 3.5, −4.
    static const std::regex number(R"(-?\d+(?:\.\d+)?)");
    for (auto it = std::sregex_iterator(d.begin(), d.end(), number); it != std::sregex_iterator();
         ++it)
        out.push_back(std::stod(it->str()));
    return out;
}

class SvgExportTest : public EngineTest {
protected:
    std::vector<test::SvgElement> exportElements(bool transparent = true) {
        // The SVG text is kept so that failed assertions can print it.
        svg = engine.exportSVG(false, transparent);
        return svgElements(svg);
    }
    // Lines of the picture drawn at width 2.4 (the bonds).
    std::vector<Segment> bondLines(const std::vector<test::SvgElement>& els) {
        std::vector<Segment> out;
        for (const auto& e : els) {
            Segment s;
            // Bonds are recognised by the exact string "2.4" for the stroke width and no fill.
            // lineOf must also read the path as a single segment, or the element is dropped.
            if (e.tag == "path" && e.attr("fill") == "none" && e.attr("stroke-width") == "2.4" &&
                test::lineOf(e, s))
                out.push_back(s);
        }
        return out;
    }
    // Where a model point lands in the picture of the whole sheet.
    Point pictureAt(double x, double y) {
        // Maps through the same layout the export uses: 46 px per model unit about the camera
        // centre, with y flipped. For example, in a picture 109 wide centred on model x 0.5, model
        // x 0 lands at 54.5 − 0.5 × 46 = 31.5.
        const auto layout = pictureLayout(SvgExportInput{
            engine.mol(), engine.theme(), engine.fragments(), engine.renderOptions()});
        // Without a layout the point is NaN, so every nearness check against it fails.
        if (!layout) return {NAN, NAN};
        return {layout->width / 2 + (x - layout->cam.cx) * 46,
                layout->height / 2 - (y - layout->cam.cy) * 46};
    }
    std::string svg;
};

TEST_F(SvgExportTest, EmptySheetAndSingleAtomSizes) {
    // An empty sheet exports a fixed 100×100 picture with nothing in it.
    EXPECT_EQ(engine.exportSVG(),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
              "viewBox=\"0 0 100 100\">\n</svg>\n");
    // A single carbon shows CH4: the picture holds that label with 30 px around it, not just
    // the atom's point.
    load(R"({"atoms":[{"id":0,"el":"C","x":3.25,"y":-7.5}],"bonds":[]})");
    const std::string one = engine.exportSVG();
    const auto size = svgSize(one);
    ASSERT_TRUE(size) << one;
    // A 60 px margin in all plus the CH4 label's width. The label is what pushes the width past
    // 90, where the atom's point alone would not.
    EXPECT_GT(size->first, 60 + 30) << one;
    EXPECT_GT(size->second, 60 + 12) << one;
    EXPECT_LT(size->first, 140) << one;
    // The viewBox must repeat the width and height exactly as svgNumber formats them.
    EXPECT_NE(one.find("viewBox=\"0 0 " + svgNumber(size->first) + " " + svgNumber(size->second)),
              std::string::npos)
        << one;
}

TEST_F(SvgExportTest, OpaqueExportStartsWithWhiteGround) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0.5}],
             "bonds":[{"a":0,"b":1,"order":1}]})");
    const auto opaque = exportElements(false);
    ASSERT_FALSE(opaque.empty());
    EXPECT_EQ(opaque[0].tag, "rect");
    EXPECT_EQ(opaque[0].attr("fill"), "#ffffff");
    EXPECT_EQ(opaque[0].attr("x"), "0");
    // The bond's ink, its span grown by half its width of 2.4 at each end, plus 30 px a side.
    EXPECT_EQ(opaque[0].attr("width"), "109"); // ceil(46 + 2.4 + 60)
    EXPECT_EQ(opaque[0].attr("height"), "86"); // ceil(23 + 2.4 + 60)
    // A transparent export has no ground rectangle at all.
    const auto clear = exportElements(true);
    EXPECT_TRUE(
        std::none_of(clear.begin(), clear.end(), [](const auto& e) { return e.tag == "rect"; }));
}

TEST_F(SvgExportTest, BenzeneHasSixEdgesAndThreeInnerLinesTowardTheCentre) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":1},{"id":1,"el":"C","x":0.8660254,"y":0.5},
             {"id":2,"el":"C","x":0.8660254,"y":-0.5},{"id":3,"el":"C","x":0,"y":-1},
             {"id":4,"el":"C","x":-0.8660254,"y":-0.5},{"id":5,"el":"C","x":-0.8660254,"y":0.5}],
             "bonds":[{"a":0,"b":1,"order":2},{"a":1,"b":2,"order":1},{"a":2,"b":3,"order":2},
                      {"a":3,"b":4,"order":1},{"a":4,"b":5,"order":2},{"a":5,"b":0,"order":1}]})");
    const auto lines = bondLines(exportElements());
    // Six ring edges plus one inner line for each of the three double bonds.
    ASSERT_EQ(lines.size(), 9u) << svg;
    std::vector<Segment> edges, inner;
    for (const auto& l : lines)
        (std::abs(l.length() - 46) < 0.1 ? edges : inner).push_back(l);
    ASSERT_EQ(edges.size(), 6u) << svg;
    ASSERT_EQ(inner.size(), 3u) << svg;
    // The ring centre is the mean of the six edge midpoints.
    double cx = 0, cy = 0;
    for (const auto& e : edges) {
        cx += e.midX() / 6;
        cy += e.midY() / 6;
    }
    for (const auto& in : inner) {
        // Inner lines are shortened to 25.3 px.
        EXPECT_NEAR(in.length(), 25.3, 0.05);
        // Its edge is the one whose midpoint lies 6.8 px away, further from the centre.
        auto edge = std::min_element(edges.begin(), edges.end(), [&](const auto& a, const auto& b) {
            return std::hypot(a.midX() - in.midX(), a.midY() - in.midY()) <
                   std::hypot(b.midX() - in.midX(), b.midY() - in.midY());
        });
        EXPECT_NEAR(std::hypot(edge->midX() - in.midX(), edge->midY() - in.midY()), 6.8, 0.05);
        // Each inner line sits on the centre's side of its own edge.
        EXPECT_LT(std::hypot(in.midX() - cx, in.midY() - cy),
                  std::hypot(edge->midX() - cx, edge->midY() - cy));
    }
}

TEST_F(SvgExportTest, KetoneCarbonylIsTwoSymmetricLinesStoppingShortOfTheOxygen) {
    // Acetone: the carbonyl carbon at (0, 0), O above it.
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"O","x":0,"y":1},
             {"id":2,"el":"C","x":-0.8660254,"y":-0.5},{"id":3,"el":"C","x":0.8660254,"y":-0.5}],
             "bonds":[{"a":0,"b":1,"order":2},{"a":0,"b":2},{"a":0,"b":3}]})");
    const auto lines = bondLines(exportElements());
    const Point c = pictureAt(0, 0), o = pictureAt(0, 1);
    std::vector<Segment> vertical;
    for (const auto& l : lines)
        if (std::abs(l.x1 - l.x2) < 0.01) vertical.push_back(l);
    ASSERT_EQ(vertical.size(), 2u) << svg;
    std::sort(vertical.begin(), vertical.end(), [](auto& a, auto& b) { return a.x1 < b.x1; });
    // The carbonyl's two lines straddle the carbon's x at ±3.4 px, 6.8 px apart, instead of one
    // line on the axis and one beside it.
    EXPECT_NEAR(vertical[0].x1, c.x - 3.4, 0.01);
    EXPECT_NEAR(vertical[1].x1, c.x + 3.4, 0.01);
    for (const auto& v : vertical) {
        // Picture y grows downward, so o.y + 13 is 13 px below the oxygen's point, clear of its
        // label. The other end reaches the unlabelled carbon itself.
        EXPECT_NEAR(std::min(v.y1, v.y2), o.y + 13, 0.01);
        EXPECT_NEAR(std::max(v.y1, v.y2), c.y, 0.01);
    }
}

TEST_F(SvgExportTest, TripleBondSideLinesSitAtOnePointSixGaps) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0}],
             "bonds":[{"a":0,"b":1,"order":3}]})");
    std::vector<double> ys;
    for (const auto& l : bondLines(exportElements()))
        ys.push_back(l.y1);
    std::sort(ys.begin(), ys.end());
    ASSERT_EQ(ys.size(), 3u) << svg;
    // Both gaps are 5.44 px, which is 1.6 times 3.4.
    EXPECT_NEAR(ys[1] - ys[0], 5.44, 0.01);
    EXPECT_NEAR(ys[2] - ys[1], 5.44, 0.01);
}

TEST_F(SvgExportTest, LineStylesUseTheDashTable) {
    const std::pair<const char*, const char*> cases[] = {
        {R"("lineStyle":"dashed")", "6.24,5.28"}, {R"("lineStyle":"dotted")", "0.1,6.24"},
        {R"("stereo":"dash")", "6.24,5.28"},      {R"("lineStyle":"finedash")", "3.12,3.12"},
        {R"("lineStyle":"wiggly")", ""},
    };
    // Each style is loaded on the same one-bond molecule. Wiggly expects no dash attribute, which
    // reads back as an empty string.
    for (const auto& [field, dash] : cases) {
        load(std::string(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0}],
                 "bonds":[{"a":0,"b":1,"order":1,)") +
             field + "}]}");
        const auto els = exportElements();
        // Each style must draw the bond as one element.
        ASSERT_EQ(els.size(), 1u) << svg;
        EXPECT_EQ(els[0].attr("stroke-dasharray"), dash) << field;
    }
}

TEST_F(SvgExportTest, WedgeIsAFilledTriangleWideAtItsFirstAtom) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0}],
             "bonds":[{"a":0,"b":1,"order":1,"stereo":"wedge"}]})");
    const auto els = exportElements();
    ASSERT_EQ(els.size(), 1u) << svg;
    EXPECT_EQ(els[0].attr("stroke"), "none");
    const Point a = pictureAt(0, 0), b = pictureAt(1, 0);
    const auto n = pathNumbers(els[0].attr("d"));
    // Eight numbers are four corners. The first is half of the 9 px wide end at atom 0, the second
    // is the point at atom 1, and the last mirrors the first about the bond's axis.
    ASSERT_EQ(n.size(), 8u) << els[0].attr("d");
    EXPECT_NEAR(n[0], a.x, 0.01);
    EXPECT_NEAR(std::abs(n[1] - a.y), 4.5, 0.01);
    EXPECT_NEAR(n[2], b.x, 0.01);
    EXPECT_NEAR(n[3], b.y, 0.01);
    EXPECT_NEAR(n[6], a.x, 0.01);
    EXPECT_NEAR(n[7] + n[1], 2 * a.y, 0.01); // the other wide corner, mirrored
}

TEST_F(SvgExportTest, HashHasSixRungsNarrowingTowardTheStereocentre) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0}],
             "bonds":[{"a":0,"b":1,"order":1,"stereo":"hash"}]})");
    const auto rungs = bondLines(exportElements());
    // The bond is horizontal, so the six rungs must all be vertical.
    ASSERT_EQ(rungs.size(), 6u) << svg;
    for (const auto& r : rungs)
        EXPECT_NEAR(r.x1, r.x2, 0.01);
    // The widest rung sits on atom 0.
    auto widest = std::max_element(rungs.begin(), rungs.end(),
                                   [](auto& a, auto& b) { return a.length() < b.length(); });
    EXPECT_NEAR(widest->x1, pictureAt(0, 0).x, 0.01);
    // The widest rung is 9 px, the same as the wedge's wide end.
    EXPECT_NEAR(widest->length(), 9, 0.01);
}

TEST_F(SvgExportTest, LabelsShowHydrogensAndCharges) {
    struct Case {
        const char* atom;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {R"({"id":0,"el":"N","x":0,"y":0,"q":1})", {"N", "H", "4", "+"}},
        {R"({"id":0,"el":"O","x":0,"y":0})", {"O", "H", "2"}},
        {R"({"id":0,"el":"O","x":0,"y":0,"q":-1})", {"O", "H", "\xe2\x88\x92"}},
        {R"({"id":0,"el":"C","x":0,"y":0})", {"C", "H", "4"}},
    };
    for (const auto& c : cases) {
        load(std::string(R"({"atoms":[)") + c.atom + R"(],"bonds":[]})");
        // texts lists the text elements' contents in document order, so the expected order is
        // element, H, count, then charge.
        EXPECT_EQ(texts(exportElements()), c.expected) << c.atom;
    }
}

TEST_F(SvgExportTest, WaterPutsItsHydrogensRightOfTheOxygen) {
    load(R"({"atoms":[{"id":0,"el":"O","x":0,"y":0}],"bonds":[]})");
    const auto els = exportElements();
    // One text element each for O, H and the count.
    ASSERT_EQ(els.size(), 3u) << svg;
    EXPECT_EQ(els[0].attr("text-anchor"), "middle");
    // The baseline is placed in the file, below the atom's centre, for readers that do not
    // shift baselines themselves.
    EXPECT_EQ(els[0].attr("dominant-baseline"), "");
    // A baseline more than 4 px below the atom's centre puts the letter's middle near the atom.
    EXPECT_GT(els[0].num("y"), pictureAt(0, 0).y + 4);
    EXPECT_EQ(els[0].attr("font-size"), "17");
    EXPECT_EQ(els[0].attr("font-weight"), "600");
    EXPECT_EQ(els[1].attr("text-anchor"), "start");
    EXPECT_GT(els[1].num("x"), els[0].num("x"));
    EXPECT_GT(els[2].num("x"), els[1].num("x"));
    EXPECT_GT(els[2].num("y"), els[1].num("y")); // the count is a subscript
}

TEST_F(SvgExportTest, GroupLabelsMeetTheirBondAtTheAttachmentAtom) {
    // NO2 to the right of a ring atom, CO2H to its left, a user's CH2OH straight below.
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"NO2","x":0.866,"y":0.5},
             {"id":2,"el":"CO2H","x":-0.866,"y":0.5},{"id":3,"el":"CH2OH","x":0,"y":-1}],
             "bonds":[{"a":0,"b":1},{"a":0,"b":2},{"a":0,"b":3}]})");
    engine.theme().clearDocumentValues(); // the renderer's own label font
    const auto els = exportElements();
    std::vector<test::SvgElement> labels;
    for (const auto& e : els)
        if (e.tag == "text") labels.push_back(e);
    std::vector<std::string> words;
    for (const auto& e : labels)
        words.push_back(e.text);
    // CO2H drawn to the left is reversed to HO2C, so that its C faces the bond.
    EXPECT_EQ(words, (std::vector<std::string>{"NO", "2", "HO", "2", "C", "CH", "2", "OH"})) << svg;
    ASSERT_EQ(labels.size(), 8u);
    const FontSpec font{"ui-sans-serif, system-ui, sans-serif", 17, 600, false};
    // Labels are start-anchored, so a letter's centre is the element's x plus half the letter's
    // advance at the label's own weight.
    const auto centreOf = [&](const test::SvgElement& e, const std::string& ch) {
        return e.num("x") + textAdvance(font, ch) / 2;
    };
    // The attachment atom's letter sits centred on its atom: N first, C last, C first.
    EXPECT_NEAR(centreOf(labels[0], "N"), pictureAt(0.866, 0.5).x, 0.02);
    EXPECT_NEAR(centreOf(labels[4], "C"), pictureAt(-0.866, 0.5).x, 0.02);
    EXPECT_NEAR(centreOf(labels[5], "C"), pictureAt(0, -1).x, 0.02);
    // Counts are smaller and lower, on every label.
    for (int i : {1, 3, 6}) {
        EXPECT_LT(labels[static_cast<std::size_t>(i)].num("font-size"), 11) << i;
        EXPECT_GT(labels[static_cast<std::size_t>(i)].num("y"), labels[0].num("y")) << i;
    }
    // Each bond stops short of its label by the attachment letter's trim, max(13, w/2 + 4)
    // with the trim measured at normal weight.
    const FontSpec trimFont{font.family, 17, 400, false};
    const Point ring = pictureAt(0, 0);
    for (const auto& [x, y, letter] :
         {std::tuple{0.866, 0.5, "N"}, std::tuple{-0.866, 0.5, "C"}, std::tuple{0.0, -1.0, "C"}}) {
        const Point end = pictureAt(x, y);
        // With the letter measured at weight 400, a letter 12 px wide gives 12 / 2 + 4 = 10, so
        // the floor of 13 applies.
        const double trim = std::max(13.0, textAdvance(trimFont, letter) / 2 + 4);
        bool met = false;
        for (const Segment& l : bondLines(els)) {
            const double d1 = std::hypot(l.x1 - ring.x, l.y1 - ring.y);
            const double d2 = std::hypot(l.x2 - ring.x, l.y2 - ring.y);
            const double far = d1 > d2 ? std::hypot(l.x1 - end.x, l.y1 - end.y)
                                       : std::hypot(l.x2 - end.x, l.y2 - end.y);
            // The line must start at the ring atom and end exactly the trim short of the label
            // atom's point.
            if (std::min(d1, d2) < 0.05 && std::abs(far - trim) < 0.05) met = true;
        }
        EXPECT_TRUE(met) << letter << " at " << x << "," << y << "\n" << svg;
    }
}

TEST_F(SvgExportTest, SkeletalCarbonsDrawNoTextAndHeteroatomsStopBonds) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":0.866,"y":0.5},
             {"id":2,"el":"C","x":1.732,"y":0}],"bonds":[{"a":0,"b":1},{"a":1,"b":2}]})");
    // Carbons in a chain are skeletal, so the picture holds no text.
    EXPECT_TRUE(texts(exportElements()).empty()) << svg;

    // Methanol's O: the bond stops 13 px short of the label.
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"O","x":1,"y":0}],
             "bonds":[{"a":0,"b":1}]})");
    const auto lines = bondLines(exportElements());
    ASSERT_EQ(lines.size(), 1u);
    // A 46 px bond less the 13 px stop leaves 33 px.
    EXPECT_NEAR(lines[0].length(), 46 - 13, 0.01);
}

TEST_F(SvgExportTest, ColourAndFontTextCannotInjectMarkup) {
    // Quotes and angle brackets are placed in atom and bond colours, an atom font and two theme
    // values.
    load(R"json({"atoms":[{"id":0,"el":"O","x":0,"y":0,"color":"red\" onload=\"alert(1)",
             "font":"x\"><script>alert(1)</script>"},{"id":1,"el":"C","x":1,"y":0}],
             "bonds":[{"a":0,"b":1,"color":"#000\"/><script>alert(2)</script><path d=\""}]})json");
    engine.theme().clearDocumentValues(); // the renderer's own fallbacks
    engine.theme().setDocumentValue("--mol-ink", "</svg><script>alert(3)</script>");
    engine.theme().setDocumentValue("--mol-atom-font", "a\"b<c>&d");
    const std::string out = engine.exportSVG(false, false);
    // No markup from those values may reach the file, either as a tag or as an attribute.
    EXPECT_EQ(out.find("<script"), std::string::npos) << out;
    EXPECT_EQ(out.find("onload"), std::string::npos) << out;
    // A family name carrying markup is no family a list can name: it is left out.
    EXPECT_EQ(out.find("alert(1)"), std::string::npos) << out;
    // Invalid colours fall back to the defaults.
    for (const auto& e : svgElements(out)) {
        if (e.tag == "path") {
            EXPECT_EQ(e.attr("stroke"), "#2b3038");
        } else if (e.tag == "text") {
            EXPECT_EQ(e.attr("fill"), "#222222");
        }
    }
}

TEST_F(SvgExportTest, SelectionExportShowsOnlyTheSelectedMoleculeWithoutDecoration) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0},
             {"id":2,"el":"N","x":5,"y":3}],"bonds":[{"a":0,"b":1}]})");
    ASSERT_TRUE(engine.selectAtomById(0));
    // Only the bonded pair is exported. Its width is 46 + 2.4 + 60 = 108.4, rounded up to 109, and
    // its height 2.4 + 60 = 62.4, rounded up to 63.
    const std::string sel = engine.exportSVG(true, true);
    EXPECT_NE(sel.find("width=\"109\" height=\"63\""), std::string::npos) << sel;
    // The pair are skeletal carbons and the N is left out, so there is no text.
    EXPECT_TRUE(texts(svgElements(sel)).empty());
    engine.mutableSelection().bond = BondRef{0, 1};
    const std::string whole = engine.exportSVG(false, true);
    // A bond selection must not add its highlight colour to the picture.
    EXPECT_EQ(whole.find("#3a63c0"), std::string::npos) << "no selection halo in pictures";
}

TEST_F(SvgExportTest, PngIsThePictureAtTheScale) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"O","x":1,"y":0.5}],
             "bonds":[{"a":0,"b":1,"order":2}]})");
    engine.theme().setDocumentValue("--mol-bg-solid", "#102030");
    const auto url = engine.exportPNG(2, false, false);
    ASSERT_TRUE(url);
    const std::string prefix = "data:image/png;base64,";
    ASSERT_EQ(url->rfind(prefix, 0), 0u);
    QImage image;
    ASSERT_TRUE(image.loadFromData(
        QByteArray::fromBase64(QByteArray::fromStdString(url->substr(prefix.size())))));
    const auto size = svgSize(engine.exportSVG(false, false));
    ASSERT_TRUE(size);
    // At scale 2 the PNG is exactly twice the opaque SVG's size.
    EXPECT_EQ(image.width(), 2 * size->first);
    EXPECT_EQ(image.height(), 2 * size->second);
    // The corner shows the SVG's white ground, not the theme's #102030.
    EXPECT_EQ(image.pixelColor(0, 0).name(), QString("#ffffff")) << "the SVG's own white ground";

    ASSERT_TRUE(engine.selectAtomById(0));
    const auto sel = engine.exportSelectionPNG(3);
    ASSERT_TRUE(sel);
    ASSERT_TRUE(image.loadFromData(
        QByteArray::fromBase64(QByteArray::fromStdString(sel->substr(prefix.size())))));
    EXPECT_EQ(image.width(), 3 * svgSize(engine.exportSVG(true, true))->first);
    // The selection export is transparent, so its corner pixel is clear.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

TEST_F(SvgExportTest, PictureThatCannotBeMadeIsAFailure) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0}],"bonds":[]})");
    // A NaN, a negative scale or an unallocatable size each give no result instead of a broken
    // picture.
    EXPECT_FALSE(engine.exportPNG(NAN));
    EXPECT_FALSE(engine.exportPNG(-1));
    EXPECT_FALSE(engine.exportPNG(1e6)) << "too large to allocate";
}

TEST_F(SvgExportTest, TemplateThumbnails) {
    // Empty template data gives a fixed 100×70 thumbnail.
    EXPECT_NE(engine.renderTemplateSVG(Json::object()).find("width=\"100\" height=\"70\""),
              std::string::npos);
    Json data =
        Json::parse(R"({"atoms":[{"id":0,"el":"C","x":-0.5,"y":0},{"id":1,"el":"N","x":0.5,"y":0}],
                                "bonds":[{"a":0,"b":1,"order":3}]})");
    const std::string out = engine.renderTemplateSVG(data);
    // The bond's span and the N's label with 30 px around them.
    const auto size = svgSize(out);
    ASSERT_TRUE(size) << out;
    // The 46 px bond, 60 px of margin and at least some width from the N label.
    EXPECT_GT(size->first, 46 + 60 + 6) << out;
    EXPECT_GT(size->second, 60 + 12) << out;
    EXPECT_EQ(texts(svgElements(out)), std::vector<std::string>{"N"});
    // The template renders apart from the sheet, which stays empty.
    EXPECT_TRUE(engine.mol().atoms.empty()) << "the sheet is left alone";
}

} // namespace
} // namespace bondscape
