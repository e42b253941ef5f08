// How arrows and symbols come out in the SVG picture: wave counts, heads by shape and curve
// family, symbol texts and rings, and which way an equilibrium's harpoons point.
#include "support/engine_fixture.h"
#include "svg_probe.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>

namespace bondscape {
namespace {

// Each test loads a sheet holding only arrows and inspects the parsed elements of the exported
// SVG.
class ArrowDrawTest : public test::EngineTest {
protected:
    // The theme's document values are saved before load and set again after it, because loading
    // applies the sheet's own theme. Without this, a value set by the test, such as the head
    // shape, would be lost before export.
    std::vector<test::SvgElement> pictureOf(const std::string& arrows) {
        // Opening the sheet applies its theme; values the test set stay over it.
        const auto kept = engine.theme().documentValues();
        load(R"({"atoms":[],"bonds":[],"arrows":)" + arrows + "}");
        for (const auto& [name, value] : kept)
            engine.theme().setDocumentValue(name, value);
        return test::svgElements(engine.exportSVG());
    }
    // Counts every occurrence of the search text, overlapping ones included, since each new search
    // starts one character past the last match.
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos;
             at = text.find(what, at + 1))
            ++n;
        return n;
    }
    // Arrow heads are the paths with a real fill; shafts and waves are drawn with fill "none" and
    // are left out.
    static std::vector<test::SvgElement> filled(const std::vector<test::SvgElement>& els) {
        std::vector<test::SvgElement> out;
        for (const auto& e : els)
            if (e.tag == "path" && !e.attr("fill").empty() && e.attr("fill") != "none")
                out.push_back(e);
        return out;
    }
};

// The end x is 200 / 46, so the arrow spans 200 pixels when a unit is 46 pixels.
TEST_F(ArrowDrawTest, LightWaveOf200PixelsHasTwelveHalfWavesIn96Samples) {
    // round(200 / 16) = 13 half-waves, made even: 12, sampled 8 times each.
    const auto els = pictureOf(R"([{"type":"photon","from":{"kind":"free","x":0,"y":0},
                                    "to":{"kind":"free","x":4.3478260869565215,"y":0}}])");
    int waves = 0;
    for (const auto& e : els)
        if (e.tag == "path" && e.attr("fill") == "none" && count(e.attr("d"), " L ") == 96) ++waves;
    EXPECT_EQ(waves, 1);
    EXPECT_EQ(filled(els).size(), 1u); // the head
}

TEST_F(ArrowDrawTest, SolvedCurlyHeadsKeepTheirTriangleWhileOtherFamiliesTakeTheHeadShape) {
    // This value survives the reload in pictureOf, so both arrows are drawn under the block head
    // shape.
    engine.theme().setDocumentValue("--mol-arrow-head", "block");
    const auto els = pictureOf(R"([
        {"type":"curved","from":{"kind":"free","x":0,"y":0},"to":{"kind":"free","x":2,"y":0}},
        {"type":"curved","curveKind":"radians","bow":0.6,
         "from":{"kind":"free","x":0,"y":-3},"to":{"kind":"free","x":2,"y":-3}}])");
    const auto heads = filled(els);
    ASSERT_EQ(heads.size(), 2u);
    // Document order: the bow-family arrow's triangle, then the arc's chisel.
    EXPECT_EQ(count(heads[0].attr("d"), " L "), 2);
    EXPECT_EQ(count(heads[1].attr("d"), " L "), 3);
}

// The catalyst symbol shows its own text at weight 600, the Greek symbol shows Ω (U+03A9) at
// weight 700, and the degree symbol draws an unfilled ring instead of text.
TEST_F(ArrowDrawTest, SymbolsShowTheirTextOrTheirDrawnRing) {
    const auto els = pictureOf(R"([
        {"type":"cat","text":"cat. Pd/C","from":{"kind":"free","x":0,"y":0},"to":{"kind":"free","x":0,"y":0}},
        {"type":"gr_Omega","from":{"kind":"free","x":2,"y":0},"to":{"kind":"free","x":2,"y":0}},
        {"type":"deg","headScale":2,"from":{"kind":"free","x":4,"y":0},"to":{"kind":"free","x":4,"y":0}}])");
    const auto text = [&](const std::string& t) {
        return std::find_if(els.begin(), els.end(), [&](const test::SvgElement& e) {
            return e.tag == "text" && e.text == t;
        });
    };
    ASSERT_NE(text("cat. Pd/C"), els.end());
    EXPECT_EQ(text("cat. Pd/C")->attr("font-weight"), "600");
    ASSERT_NE(text("\u03a9"), els.end());
    EXPECT_EQ(text("\u03a9")->attr("font-weight"), "700");
    const bool ring = std::any_of(els.begin(), els.end(), [&](const test::SvgElement& e) {
        return e.tag == "path" && e.attr("fill") == "none" &&
               e.attr("d").find("a 12 12") != std::string::npos;
    });
    EXPECT_TRUE(ring) << "a degree ring of radius 6 × head scale 2";
}

TEST_F(ArrowDrawTest, EquilibriumDrawnRightToLeftHasItsUpperHarpoonPointingLeftWithTheBarbOutside) {
    const auto els = pictureOf(R"([{"type":"equil","from":{"kind":"free","x":3,"y":0},
                                    "to":{"kind":"free","x":0,"y":0}}])");
    std::vector<test::Segment> shafts, barbs;
    for (const auto& e : els) {
        test::Segment s{};
        // lineOf reads a straight path into a segment. Anything longer than 20 counts as a shaft,
        // anything shorter as a barb.
        if (e.tag == "path" && test::lineOf(e, s)) (s.length() > 20 ? shafts : barbs).push_back(s);
    }
    ASSERT_EQ(shafts.size(), 2u);
    ASSERT_EQ(barbs.size(), 2u);
    // SVG's y axis grows downward, so the barb with the smallest starting y is the upper one.
    const auto upper = std::min_element(barbs.begin(), barbs.end(),
                                        [](const auto& a, const auto& b) { return a.y1 < b.y1; });
    const double left = std::min(shafts[0].x1, shafts[0].x2);
    EXPECT_NEAR(upper->x1, left, 0.01) << "the upper harpoon's barb sits at its left end";
    // A smaller y at the barb's far end means it turns upward on screen.
    EXPECT_LT(upper->y2, upper->y1) << "and turns up, away from the other shaft";
}

} // namespace
} // namespace bondscape
