/*
 * Checks the built-in theme table, how theme records are read from and written to JSON, which font
 * lists are accepted, how palettes are generated, how a record becomes style variables, and how a
 * theme key is resolved. Each test builds or looks up its own records, so none depends on another.
 * The application tests reuse one ThemeVars across several themes to show that a later theme
 * clears what an earlier one set.
 */
#include "engine/render/theme_vars.h"
#include "engine/themes/builtin_themes.h"
#include "engine/themes/theme_application.h"
#include "engine/themes/theme_palette.h"
#include "engine/themes/theme_record.h"

#include <gtest/gtest.h>

namespace bondscape {
namespace {

TEST(ThemeRecord, BuiltinsCarryTheirTableValuesAndElementColours) {
    // The table holds exactly eleven themes, so adding or removing a built-in must update this
    // count.
    ASSERT_EQ(builtinThemes().size(), 11u);
    const ThemeRecord* acs = findBuiltinTheme("acs");
    ASSERT_TRUE(acs);
    EXPECT_EQ(acs->bondW, 1.9);
    EXPECT_EQ(acs->atomSize, 16);
    EXPECT_EQ(acs->font, "Arial,Helvetica,sans-serif");
    EXPECT_EQ(acs->margin, 5);
    ASSERT_EQ(acs->palette.size(), 12u);
    EXPECT_EQ(acs->palette[3], "#ffce34");
    const ThemeRecord& def = defaultTheme();
    EXPECT_EQ(def.key, "default");
    EXPECT_FALSE(def.margin);
    // The palette mapping: C p0, H p1, N p2, O p8, F p5, Cl p6, Br p10, S p3, P p7.
    const std::map<std::string, std::string> expected = {
        {"c", "#2c2a25"},  {"h", "#615d54"},  {"n", "#9c968a"}, {"o", "#5a5099"}, {"f", "#7a8b5a"},
        {"cl", "#3f7a6d"}, {"br", "#a83f3f"}, {"s", "#b5462a"}, {"p", "#3a6ea5"}};
    // Element colours are taken from palette slots by the mapping above, so changing the default
    // palette changes these expectations.
    EXPECT_EQ(def.elColors, expected);
    const ThemeRecord* blackboard = findBuiltinTheme("blackboard");
    ASSERT_TRUE(blackboard);
    EXPECT_TRUE(blackboard->dark);
    EXPECT_EQ(blackboard->sketch, 1);
    EXPECT_EQ(blackboard->arrowShaftW, 0.85);
    // A custom-style key is never found among the built-ins; custom records are reached through
    // resolveTheme instead.
    EXPECT_FALSE(findBuiltinTheme("custom-x"));
}

TEST(ThemeRecord, ReadsNumericStringsAndWritesNumbers) {
    // Numeric fields given as strings are parsed. " 19 " shows surrounding spaces are tolerated,
    // and "x" leaves margin empty rather than failing the whole record.
    auto t = themeFromJson(
        Json::parse(R"({"key":"custom-a","bondW":"2.8","atomSize":" 19 ","margin":"x"})"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->bondW, 2.8);
    EXPECT_EQ(t->atomSize, 19);
    EXPECT_FALSE(t->margin);
    // Writing emits real JSON numbers, and reading that output back compares equal to the first
    // parse.
    const Json j = themeToJson(*t);
    EXPECT_TRUE(j["bondW"].is_number());
    EXPECT_TRUE(j["atomSize"].is_number());
    EXPECT_EQ(themeFromJson(j), t);
    // Input that is not an object gives no record at all, not an empty one.
    EXPECT_FALSE(themeFromJson(Json::array()));
}

TEST(ThemeRecord, DropsValuesThatCouldCarryMarkup) {
    const Json hostile = Json::parse(R"json({
        "key": "custom-<x>",
        "accent": "red\" onload=\"alert(1)",
        "font": "Arial\"/><script>alert(1)</script>",
        "textFont": "'Albert Sans',sans-serif",
        "bondColor": "#112233",
        "atomColor": "url(#x)",
        "elColors": {"n": "#abc", "o": "<b>"},
        "bondCap": "round;stroke:red",
        "fillColor": "none",
        "palette": ["#ffffff", "javascript:1", "#000"],
        "short": "Mine\u0007"
    })json");
    auto t = themeFromJson(hostile);
    ASSERT_TRUE(t);
    // The key is kept as an empty string rather than removed.
    EXPECT_EQ(t->key, "");
    EXPECT_EQ(t->accent, "");
    // The rejected font ends up holding the valid textFont value.
    EXPECT_EQ(t->font, "'Albert Sans',sans-serif");
    EXPECT_EQ(t->textFont, "'Albert Sans',sans-serif");
    EXPECT_EQ(t->bondColor, "#112233");
    EXPECT_FALSE(t->atomColor);
    // A three-digit hex colour is expanded to six digits (#abc becomes #aabbcc), and the bad "o"
    // entry is dropped on its own.
    EXPECT_EQ(t->elColors.at("n"), "#aabbcc");
    EXPECT_FALSE(t->elColors.count("o"));
    EXPECT_FALSE(t->bondCap);
    EXPECT_EQ(t->fillColor, "none");
    // Bad palette entries are removed in place and #000 is expanded, so three inputs leave two.
    EXPECT_EQ(t->palette, (std::vector<std::string>{"#ffffff", "#000000"}));
    // The JSON field "short" fills shortName, and the control character is stripped while the text
    // before it is kept.
    EXPECT_EQ(t->shortName, "Mine");
}

TEST(ThemeRecord, FontListsAcceptPlainFamiliesOnly) {
    const std::pair<const char*, bool> cases[] = {
        {"'Albert Sans',sans-serif", true},
        {"'Comic Sans MS','Segoe Print',cursive", true},
        {"Helvetica, Arial, sans-serif", true},
        {"\"IBM Plex Mono\",monospace", true},
        {"", false},
        {"Arial,", false},
        {"'Unclosed", false},
        {"Arial;color:red", false},
        {"a</text><script>", false},
        {"''", false},
    };
    // Streaming the text into the failure message shows which case failed.
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(themeFontList(text).has_value(), ok) << text;
}

TEST(ThemePalette, GeneratedPaletteStartsWithNeutralsAndAccent) {
    const auto p = generatedPalette("#3a63c0");
    ASSERT_EQ(p.size(), 12u);
    EXPECT_EQ(p[0], "#241f1b");
    EXPECT_EQ(p[1], "#6b6459");
    // Slots 0 and 1 are fixed neutrals, and slot 2 is the accent exactly as given.
    EXPECT_EQ(p[2], "#3a63c0");
    // The first generated colour keeps the accent's hue at lightness 38 %, saturation
    // clamp(53.6, 48, 70) + 8: hsl(221.6, 61.6 %, 38 %).
    EXPECT_EQ(p[3], "#254a9d");
    // Every entry is in #rrggbb form, seven characters long.
    for (const auto& c : p)
        EXPECT_EQ(c.size(), 7u) << c;
}

TEST(ThemePalette, CustomPaletteLeadsWithTheThemesOwnColours) {
    ThemeRecord t;
    t.bondColor = "#112233";
    t.fillColor = "#ffd66b";
    t.accent = "#3a63c0";
    const auto p = customThemePalette(t);
    const auto gen = generatedPalette("#3a63c0");
    ASSERT_EQ(p.size(), 12u);
    // The custom palette is bond, fill and accent, then the two neutrals, then generated slots 3
    // to 9, which makes 5 + 7 = 12.
    EXPECT_EQ(std::vector<std::string>(p.begin(), p.begin() + 5),
              (std::vector<std::string>{"#112233", "#ffd66b", "#3a63c0", "#241f1b", "#6b6459"}));
    EXPECT_EQ(std::vector<std::string>(p.begin() + 5, p.end()),
              std::vector<std::string>(gen.begin() + 3, gen.begin() + 10));
}

TEST(ThemeApplication, SetsWhatTheThemeHasAndRemovesTheRest) {
    ThemeVars vars;
    applyThemeVariables(vars, *findBuiltinTheme("acs"));
    // Numbers are written without trailing zeros, so 1.9 gives "1.9" and 16 gives "16".
    EXPECT_EQ(vars.value("--mol-bond-w"), "1.9");
    EXPECT_EQ(vars.value("--mol-atom-size"), "16");
    EXPECT_EQ(vars.value("--mol-bond-margin"), "5");
    applyThemeVariables(vars, *findBuiltinTheme("blackboard"));
    // Blackboard has no margin, so applying it removes the variable that acs set rather than
    // leaving it stale.
    EXPECT_FALSE(vars.setValue("--mol-bond-margin"));
    EXPECT_EQ(vars.value("--mol-sketch"), "1");
    EXPECT_EQ(vars.value("--mol-arrow-w"), "0.85");
    applyThemeVariables(vars, defaultTheme());
    // The default theme clears the sketch and arrow variables that blackboard set.
    EXPECT_FALSE(vars.setValue("--mol-sketch"));
    EXPECT_FALSE(vars.setValue("--mol-arrow-w"));
    EXPECT_EQ(vars.value("--mol-el-n"), "#9c968a");
}

TEST(ThemeApplication, OneLegacyInkStandsForAllFourUnlessAnyIsSet) {
    ThemeRecord t;
    t.ink = "#445566";
    ThemeVars vars;
    applyThemeVariables(vars, t);
    // With only ink set, that one colour is written to all four variables.
    for (const char* name : {"--mol-bond", "--mol-ink", "--mol-arrow-color", "--mol-text-color"})
        EXPECT_EQ(vars.value(name), "#445566") << name;
    t.bondColor = "#010203";
    applyThemeVariables(vars, t);
    EXPECT_EQ(vars.value("--mol-bond"), "#010203");
    // Once bondColor is set, the legacy ink no longer fills the others, and the ink variable set
    // by the previous call is removed.
    EXPECT_FALSE(vars.setValue("--mol-ink"));
}

TEST(ThemeApplication, ResolvesEmbeddedBuiltinAndCustomRecords) {
    ThemeRecord mine;
    mine.key = "custom-k1";
    mine.bondW = 3.3;
    EXPECT_EQ(resolveTheme("custom-k1", nullptr, {mine})->record.bondW, 3.3);
    // An unknown custom key with no embedded JSON resolves to nothing.
    EXPECT_FALSE(resolveTheme("custom-k1", nullptr, {}));
    auto embedded = resolveTheme("custom-k1", themeToJson(mine), {});
    ASSERT_TRUE(embedded);
    EXPECT_EQ(embedded->key, "custom-k1");
    EXPECT_EQ(embedded->record.bondW, 3.3);
    // An empty key takes its key from the embedded record.
    EXPECT_EQ(resolveTheme("", themeToJson(mine), {})->key, "custom-k1");
    Json old = themeToJson(*findBuiltinTheme("poster"));
    old["arrowHead"] = "block";
    // For a built-in key the embedded JSON is ignored, so the table's "point" wins over the
    // embedded "block".
    EXPECT_EQ(resolveTheme("poster", old, {})->record.arrowHead, "point");
    mine.arrowHead = "block";
    // A custom record keeps its own arrowHead.
    EXPECT_EQ(resolveTheme("custom-k1", nullptr, {mine})->record.arrowHead, "block");
}

} // namespace
} // namespace bondscape
