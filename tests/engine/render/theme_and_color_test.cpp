// Colour notations, theme-variable lookup and the style values a frame resolves from them.
#include "engine/render/color.h"
#include "engine/render/render_style.h"
#include "engine/render/theme_vars.h"

#include <gtest/gtest.h>

namespace bondscape {
namespace {

// Whitespace is trimmed and names are case-insensitive. Four- and eight-digit hex put alpha last,
// with short digits doubled, so #0008 has alpha 0x88, that is 136/255. hsl(120,100%,25%) has green
// at 0.5 of 255, or 127.5, which rounds to 128.
TEST(ColorTest, ValidNotations) {
    const std::pair<const char*, Rgba> cases[] = {
        {"#2b3038", {0x2b, 0x30, 0x38, 1}},
        {" #FFF ", {255, 255, 255, 1}},
        {"#11223380", {0x11, 0x22, 0x33, 128 / 255.0}}, // alpha last, not first
        {"#0008", {0, 0, 0, 136 / 255.0}},
        {"rgba(44,40,32,.16)", {44, 40, 32, 0.16}},
        {"rgb(255 0 0 / 50%)", {255, 0, 0, 0.5}},
        {"RGB(100%, 0%, 0%)", {255, 0, 0, 1}},
        {"hsl(120, 100%, 25%)", {0, 128, 0, 1}},
        {"rebeccapurple", {0x66, 0x33, 0x99, 1}},
        {"Transparent", {0, 0, 0, 0}},
    };
    for (const auto& [text, want] : cases) {
        auto c = parseColor(text);
        ASSERT_TRUE(c) << text;
        EXPECT_EQ(c->r, want.r) << text;
        EXPECT_EQ(c->g, want.g) << text;
        EXPECT_EQ(c->b, want.b) << text;
        EXPECT_NEAR(c->a, want.a, 1e-9) << text;
    }
}

TEST(ColorTest, TheApplicationAccentResolvesToItsHex) {
    auto c = parseColor("oklch(0.62 0.13 158)");
    ASSERT_TRUE(c);
    // The oklch conversion is checked to within 3 per channel.
    EXPECT_NEAR(c->r, 0x2a, 3);
    EXPECT_NEAR(c->g, 0x9d, 3);
    EXPECT_NEAR(c->b, 0x67, 3);
}

TEST(ColorTest, AnythingElseIsRefused) {
    // Refused here are wrong digit or argument counts, mixed comma and space separators, trailing
    // or unbalanced text, other functions, and hex, infinite or NaN numbers.
    for (const char* text :
         {"", "red\" onload=\"x", "#12345", "#ggg", "rgb(1,2)", "rgb(1 2 3 4)", "rgb(1,2,3) x",
          "rgba(1,2,3,4,5)", "rgb(1, 2 3)", "url(#a)", "expression(alert(1))", "rgb(nan,0,0)",
          "rgb(0x10,0,0)", "rgb(inf,0,0)", "notacolor", "#fff;fill:red", "rgb(1,2,3",
          "rgb((1),2,3)"})
        EXPECT_FALSE(parseColor(text)) << text;
}

TEST(ColorTest, CanonicalForms) {
    // colorHex drops alpha; colorCss writes hex only when the colour is fully opaque and rgba
    // otherwise.
    EXPECT_EQ(colorHex(Rgba{255, 0, 16, 0.5}), "#ff0010");
    EXPECT_EQ(colorCss(Rgba{1, 2, 3, 1}), "#010203");
    EXPECT_EQ(colorCss(Rgba{1, 2, 3, 0.25}), "rgba(1,2,3,0.25)");
}

TEST(ThemeVarsTest, DocumentWinsOverApplicationOverBuiltIn) {
    ThemeVars t;
    // The built-in value holds until a layer sets one; document values are trimmed and outrank
    // application values.
    EXPECT_EQ(t.value("--mol-bond-w"), "2.4");
    t.setAppValue("--mol-bond-w", "3");
    EXPECT_EQ(t.value("--mol-bond-w"), "3");
    t.setDocumentValue("--mol-bond-w", "  4.5 ");
    EXPECT_EQ(t.value("--mol-bond-w"), "4.5");
    t.setDocumentValue("--mol-bond-w", "   "); // empty counts as unset
    EXPECT_EQ(t.value("--mol-bond-w"), "3");
    t.clearAppValues();
    // Clearing the application layer leaves only the built-in 2.4, which number reads back.
    EXPECT_EQ(t.number("--mol-bond-w", 0), 2.4);
}

TEST(ThemeVarsTest, FallbackChains) {
    ThemeVars t;
    EXPECT_EQ(t.value("--sheet"), "#ffffff");
    EXPECT_EQ(t.value("--mol-bond"), "#2b3038");
    t.setAppValue("--paper", "#f5f2ec");
    t.setDocumentValue("--mol-ink", "#101010");
    // --sheet falls back to --paper, and --mol-bond and --mol-text-color fall back to --mol-ink,
    // when they are unset themselves.
    EXPECT_EQ(t.value("--sheet"), "#f5f2ec");
    EXPECT_EQ(t.value("--mol-bond"), "#101010");
    EXPECT_EQ(t.value("--mol-text-color"), "#101010");
    EXPECT_EQ(t.value("--mol-partial-charge-spacing"), "16");
    t.setDocumentValue("--mol-charge-spacing", "20");
    EXPECT_EQ(t.value("--mol-partial-charge-spacing"), "20");
    // A name with no value on any layer or in its chain reads as empty, and valueOr then
    // substitutes its default.
    EXPECT_EQ(t.value("--mol-el-o"), "");
    EXPECT_EQ(t.valueOr("--mol-accent", "#c0493f"), "#c0493f");
}

TEST(ThemeVarsTest, NumbersAreTheLeadingDecimal) {
    EXPECT_EQ(leadingNumber("12px"), 12);
    EXPECT_EQ(leadingNumber(" .5"), 0.5);
    // Only the leading decimal is read, exponent included. An exponent with no digits, as in 1e,
    // is left off, and inf is not taken as a number.
    EXPECT_EQ(leadingNumber("-3e2x"), -300);
    EXPECT_EQ(leadingNumber("1e"), 1);
    EXPECT_FALSE(leadingNumber("px12"));
    EXPECT_FALSE(leadingNumber("."));
    EXPECT_FALSE(leadingNumber("inf"));
}

TEST(ThemeVarsTest, ApplicationThemes) {
    ThemeVars t;
    t.applyAppTheme(AppAppearance::Light, CanvasTone::Warm);
    EXPECT_EQ(t.value("--sheet"), "#fbf9f4");
    EXPECT_EQ(t.value("--mol-bond"), "#3b372f");
    t.applyAppTheme(AppAppearance::Light, CanvasTone::White);
    EXPECT_EQ(t.color("--sheet", {}), (Rgba{255, 255, 255, 1}));
    EXPECT_EQ(t.color("--mol-bg-solid", {}), (Rgba{255, 255, 255, 1}));
    t.applyAppTheme(AppAppearance::Dark);
    EXPECT_EQ(t.value("--sheet"), "#211e1a");
    EXPECT_EQ(t.value("--mol-ink"), "#e0dcd2");
    // Dark is applied with no tone given, and values the themes do not set keep their built-in
    // ones.
    EXPECT_EQ(t.value("--mol-grid-style"), "dot"); // not set by the application themes
}

TEST(RenderStyleTest, DashTable) {
    // The lengths below are for width 2, for example dashed 5.2 and 4.4. A name not in the table
    // gives an empty pattern, like solid.
    const double w = 2;
    EXPECT_EQ(dashPattern("solid", w), std::vector<double>{});
    EXPECT_EQ(dashPattern("dashed", w), (std::vector<double>{5.2, 4.4}));
    EXPECT_EQ(dashPattern("dotted", w), (std::vector<double>{0.1, 5.2}));
    EXPECT_EQ(dashPattern("dashdot", w), (std::vector<double>{5.2, 3.2, 0.1, 3.2}));
    EXPECT_EQ(dashPattern("longdash", w), (std::vector<double>{10.4, 5.2}));
    EXPECT_EQ(dashPattern("finedash", w), (std::vector<double>{2.6, 2.6}));
    EXPECT_EQ(dashPattern("dashdotdot", w), (std::vector<double>{5.2, 3.2, 0.1, 2.8, 0.1, 3.2}));
    EXPECT_EQ(dashPattern("zigzag", w), std::vector<double>{});
}

TEST(RenderStyleTest, UnsetZeroAndUnreadableValues) {
    ThemeVars t;
    RenderOptions o;
    FrameStyle s = FrameStyle::resolve(t, o, 2);
    // sc follows the zoom of 2 passed in, and becomes 1 once scaleWithZoom is off.
    EXPECT_EQ(s.sc, 2);
    EXPECT_EQ(s.doubleLength, 0.55);
    EXPECT_EQ(s.wedgeTaper, 1);
    EXPECT_EQ(s.wedgeWidth, 4.5);
    // bondMargin is unset by default, unlike the values above, which have built-in defaults.
    EXPECT_FALSE(s.bondMargin);
    t.setDocumentValue("--mol-double-length", "0");
    t.setDocumentValue("--mol-wedge-taper", "steep");
    t.setDocumentValue("--mol-wedge-length", "5");
    t.setDocumentValue("--mol-bond-gap", "0");
    t.setDocumentValue("--mol-bond-margin", "0");
    t.setDocumentValue("--mol-atom-weight", "bold");
    o.scaleWithZoom = false;
    s = FrameStyle::resolve(t, o, 2);
    EXPECT_EQ(s.sc, 1);
    // A zero double length or bond gap falls back to the built-in value, while a zero bond margin
    // is kept as a set 0. An unreadable taper gives 0, and the word bold gives weight 700.
    EXPECT_EQ(s.doubleLength, 0.55);
    EXPECT_EQ(s.wedgeTaper, 0);
    EXPECT_EQ(s.wedgeLength, 0.2);
    EXPECT_EQ(s.bondGap, 3.4);
    ASSERT_TRUE(s.bondMargin);
    EXPECT_EQ(*s.bondMargin, 0);
    EXPECT_EQ(s.atomWeight, 700);
}

TEST(RenderStyleTest, ElementColourChain) {
    ThemeVars t;
    const Rgba ink222{0x22, 0x22, 0x22, 1};
    // In none mode the element takes the ink, #222222 by default. Subtle mode gives O and N their
    // own colours but S the ink, full mode colours O but not Xe, and a document --mol-el-cl value
    // overrides the palette.
    EXPECT_EQ(elementColor(t, "O", false, "none"), ink222);
    EXPECT_EQ(elementColor(t, "O", false, "subtle"), (Rgba{0xc0, 0x49, 0x3f, 1}));
    EXPECT_EQ(elementColor(t, "N", false, "subtle"), (Rgba{0x3a, 0x63, 0xc0, 1}));
    EXPECT_EQ(elementColor(t, "S", false, "subtle"), ink222);
    EXPECT_EQ(elementColor(t, "O", false, "full"), (Rgba{0xe2, 0x3b, 0x3b, 1}));
    EXPECT_EQ(elementColor(t, "Xe", false, "full"), ink222);
    t.setDocumentValue("--mol-el-cl", "#00ff00");
    EXPECT_EQ(elementColor(t, "Cl", false, "full"), (Rgba{0, 255, 0, 1}));
    t.setDocumentValue("--mol-ink", "#123456");
    // With the third argument true, Ph takes the ink even in full mode, and the changed --mol-ink
    // is the colour it gets.
    EXPECT_EQ(elementColor(t, "Ph", true, "full"), (Rgba{0x12, 0x34, 0x56, 1}));
    EXPECT_EQ(elementColor(t, "Xe", false, "none"), (Rgba{0x12, 0x34, 0x56, 1}));
}

} // namespace
} // namespace bondscape
