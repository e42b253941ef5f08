/*
 * Tests journal themes on the caffeine document from the fixture. The tests apply built-in and
 * custom themes and check the exported SVG, how a theme rewrites text sizes and tool defaults, and
 * how a saved document carries its theme. They also reopen documents with the theme, without it
 * and with a tampered copy. Most checks search exportSVG or exportMolvane text for attribute
 * strings.
 */
#include "engine/model/json_text.h"
#include "engine/facade/operations.h"
#include "engine/themes/builtin_themes.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>
#include <regex>

namespace bondscape {
namespace {

using test::EngineTest;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Uses %g, so 16.0 prints as 16 and 1.9 as 1.9, the form the search expects in the SVG.
std::string attr(const char* name, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s=\"%g\"", name, v);
    return buf;
}

// Whether a text of that size names the family in its family list.
bool labelledIn(const std::string& svg, int size, const std::string& family) {
    // Other families may come before the name in the list, so anything but a quote may fill the
    // gap, while the size must come directly before font-family.
    const std::regex text("font-size=\"" + std::to_string(size) + "\" font-family=\"[^\"]*" +
                          family);
    return std::regex_search(svg, text);
}

class EngineThemes : public EngineTest {
protected:
    void SetUp() override {
        engine.newDoc();
        engine.loadCaffeine();
    }
    // The key custom-k1 is unknown to a fresh engine, which lets the tests check text sizes, tool
    // defaults and a document carrying its own theme.
    static ThemeRecord customTheme() {
        ThemeRecord t;
        t.key = "custom-k1";
        t.shortName = "Mine";
        t.custom = true;
        t.bondW = 3.7;
        t.atomSize = 21;
        t.font = "'Albert Sans',sans-serif";
        t.bondColor = "#112233";
        t.textSize = 24;
        t.fillColor = "none";
        return t;
    }
};

// For each built-in, the theme's stroke width, atom size and first font family must appear. The
// family is cut at the first comma and its quotes removed, so 'Albert Sans',sans-serif looks for
// Albert Sans. Reapplying default must give back the exact starting SVG.
TEST_F(EngineThemes, EveryBuiltinRestylesThePictureAndTheHouseThemeRestoresIt) {
    const std::string original = engine.exportSVG();
    for (const ThemeRecord& theme : builtinThemes()) {
        SCOPED_TRACE(theme.key);
        ASSERT_TRUE(engine.applyJournalStyle(theme.key));
        EXPECT_EQ(engine.currentThemeKey(), theme.key);
        const std::string svg = engine.exportSVG();
        EXPECT_TRUE(contains(svg, attr("stroke-width", theme.bondW)));
        EXPECT_TRUE(contains(svg, attr("font-size", theme.atomSize)));
        std::string family = theme.font.substr(0, theme.font.find(','));
        std::erase(family, '\'');
        EXPECT_TRUE(contains(svg, family)) << family;
        if (theme.key != "default") {
            EXPECT_NE(svg, original);
        }
    }
    ASSERT_TRUE(engine.applyJournalStyle("default"));
    EXPECT_EQ(engine.exportSVG(), original);
}

TEST_F(EngineThemes, JournalValuesReachThePicture) {
    ASSERT_TRUE(engine.applyJournalStyle("acs"));
    std::string svg = engine.exportSVG();
    EXPECT_TRUE(contains(svg, "stroke-width=\"1.9\""));
    EXPECT_TRUE(labelledIn(svg, 16, "Arial"));
    ASSERT_TRUE(engine.applyJournalStyle("nature"));
    svg = engine.exportSVG();
    EXPECT_TRUE(contains(svg, "stroke-width=\"1.6\""));
    EXPECT_TRUE(labelledIn(svg, 13, "Helvetica"));
    EXPECT_FALSE(contains(svg, "stroke-width=\"1.9\""));
}

// The pattern allows other attributes between fill and the closing >, but the colour must sit on
// the element whose text is N or O.
TEST_F(EngineThemes, HouseThemeColoursElementsFromItsPaletteWhateverTheCpkMode) {
    engine.setCPKMode("full");
    const std::string svg = engine.exportSVG();
    EXPECT_TRUE(std::regex_search(svg, std::regex("fill=\"#9c968a\"[^>]*>N<")));
    EXPECT_TRUE(std::regex_search(svg, std::regex("fill=\"#5a5099\"[^>]*>O<")));
}

// An unknown custom key and an unknown key sent through the dispatch both return false and leave
// the document, picture and theme key as they were.
TEST_F(EngineThemes, UnknownKeyChangesNothing) {
    ASSERT_TRUE(engine.applyJournalStyle("acs"));
    const std::string doc = engine.exportMolvane();
    const std::string svg = engine.exportSVG();
    EXPECT_FALSE(engine.applyJournalStyle("custom-missing"));
    EXPECT_FALSE(callOperation(engine, "applyJournalStyle", Json::array({"nope"})).get<bool>());
    EXPECT_EQ(engine.exportMolvane(), doc);
    EXPECT_EQ(engine.exportSVG(), svg);
    EXPECT_EQ(engine.currentThemeKey(), "acs");
}

// Texts at 18 and unsized texts take the theme's size of 24, and so does the text tool. The text
// sized 30 keeps its size. It is all one undo step.
TEST_F(EngineThemes, TextsOnThePreviousDefaultsFollowTheThemeInOneStep) {
    load(R"({"atoms": [], "bonds": [], "texts": [
        {"id": 1, "x": 0, "y": 0, "text": "plain", "size": 18},
        {"id": 2, "x": 0, "y": 2, "text": "own", "size": 30, "bold": true},
        {"id": 3, "x": 0, "y": 4, "text": "unsized"}]})");
    engine.setCustomThemes({customTheme()});
    const int before = undoCount();
    ASSERT_TRUE(engine.applyJournalStyle("custom-k1"));
    const auto& t = engine.mol().texts;
    EXPECT_EQ(t[0].size, 24);
    EXPECT_EQ(t[1].size, 30);
    EXPECT_EQ(t[1].bold, true);
    EXPECT_EQ(t[2].size, 24);
    EXPECT_EQ(engine.getTextOpts()["size"], 24);
    EXPECT_EQ(undoCount(), before + 1);
    ASSERT_TRUE(engine.undo());
    EXPECT_EQ(engine.mol().texts[0].size, 18);

    // Applying a document's own theme never rewrites its texts.
    ASSERT_TRUE(engine.applyJournalStyle("default", nullptr, true));
    EXPECT_EQ(engine.mol().texts[0].size, 18);
    EXPECT_EQ(engine.mol().texts[2].size, std::nullopt);
}

// A theme clears the arrow colour and the text colour and font, turns italic off, and sets the
// fill and text size from its own values.
TEST_F(EngineThemes, ThemeDefaultsClearStylesAndSetTextAndFill) {
    engine.setArrowColor("#ff0000");
    engine.setFillColor("#123456");
    engine.setTextOpts(Json{{"color", "#ff0000"}, {"font", "Arial"}, {"italic", true}});
    engine.setCustomThemes({customTheme()});
    ASSERT_TRUE(engine.applyJournalStyle("custom-k1"));
    EXPECT_TRUE(engine.getArrowColor().is_null());
    EXPECT_EQ(engine.getFillColor(), "none");
    const Json opts = engine.getTextOpts();
    EXPECT_TRUE(opts["color"].is_null());
    EXPECT_TRUE(opts["font"].is_null());
    EXPECT_EQ(opts["italic"], false);
    ASSERT_TRUE(engine.applyJournalStyle("acs"));
    EXPECT_EQ(engine.getFillColor(), "#ffd66b");
    EXPECT_EQ(engine.getTextOpts()["size"], 18);
}

// The saved document embeds the theme key and style, so a second engine with no custom themes
// reproduces the same key, SVG and document text.
TEST_F(EngineThemes, DocumentCarriesItsThemeToAMachineWithoutIt) {
    engine.setCustomThemes({customTheme()});
    ASSERT_TRUE(engine.applyJournalStyle("custom-k1"));
    const std::string saved = engine.exportMolvane();
    const std::string svg = engine.exportSVG();
    const Json doc = *parseJsonText(saved);
    EXPECT_EQ(doc["documentTheme"]["key"], "custom-k1");
    EXPECT_TRUE(doc["documentTheme"]["style"]["bondW"].is_number());

    HeadlessHost otherHost{1000, 700};
    Engine other{otherHost};
    ASSERT_TRUE(other.customThemes().empty());
    ASSERT_TRUE(other.importDoc(doc));
    EXPECT_EQ(other.currentThemeKey(), "custom-k1");
    EXPECT_EQ(other.exportSVG(), svg);
    EXPECT_EQ(other.exportMolvane(), saved);
}

// A null theme, an unknown key and a non-string key all fall back to the house theme, and a new
// document does too.
TEST_F(EngineThemes, DocumentsWithoutAUsableThemeOpenInTheHouseTheme) {
    const std::string houseSvg = engine.exportSVG();
    Json doc = *parseJsonText(engine.exportMolvane());
    EXPECT_TRUE(doc["documentTheme"].is_null());
    for (const Json& theme : {Json(nullptr), Json{{"key", "custom-gone"}}, Json{{"key", 7}}}) {
        SCOPED_TRACE(theme.dump());
        ASSERT_TRUE(engine.applyJournalStyle("poster"));
        doc["documentTheme"] = theme;
        ASSERT_TRUE(engine.importDoc(doc));
        EXPECT_EQ(engine.currentThemeKey(), "default");
        EXPECT_EQ(engine.exportSVG(), houseSvg);
    }
    ASSERT_TRUE(engine.applyJournalStyle("poster"));
    engine.newDoc();
    EXPECT_EQ(engine.currentThemeKey(), "default");
    EXPECT_FALSE(engine.theme().setValue("--mol-bond-margin"));
}

// None of the markup in the embedded font and colours may reach the SVG. The string 2.9 is read as
// a number and saved back as one, and the invalid bondColor is dropped.
TEST_F(EngineThemes, EmbeddedStyleIsCheckedBeforeUse) {
    Json doc = *parseJsonText(engine.exportMolvane());
    doc["documentTheme"] = Json::parse(R"json({"key": "custom-evil", "style": {
        "bondW": "2.9", "font": "x\"/><script>alert(1)</script>",
        "bondColor": "#00f\" onclick=\"x", "elColors": {"n": "</text>"}}})json");
    ASSERT_TRUE(engine.importDoc(doc));
    const std::string svg = engine.exportSVG();
    EXPECT_FALSE(contains(svg, "script"));
    EXPECT_FALSE(contains(svg, "onclick"));
    EXPECT_TRUE(contains(svg, "stroke-width=\"2.9\""));
    const Json saved = *parseJsonText(engine.exportMolvane());
    EXPECT_EQ(saved["documentTheme"]["style"]["bondW"], 2.9);
    EXPECT_FALSE(saved["documentTheme"]["style"].contains("bondColor"));
}

} // namespace
} // namespace bondscape
