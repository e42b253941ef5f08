/*
 * Tests how the engine stores per-item style overrides for bonds, atoms, arrows and charge marks,
 * and how default styles reach newly drawn items. Each fixture test reloads the chain, sets the
 * selection directly, then calls a style operation and reads the model back. The rules checked are
 * that a value equal to the theme's look is dropped rather than stored, that one styling call is
 * one undo step, and that a call with nothing to act on returns false and records nothing.
 */
#include "engine/model/item_styles.h"
#include "engine/facade/operations.h"
#include "support/engine_fixture.h"

#include <cmath>

namespace bondscape {
namespace {

using test::EngineTest;

// Propane-like chain of three atoms and a curly arrow between its ends.
constexpr const char* kChain = R"({"atoms":[{"id":1,"el":"C","x":0,"y":0},
  {"id":2,"el":"C","x":1,"y":0.5},{"id":3,"el":"C","x":2,"y":0}],
  "bonds":[{"a":1,"b":2,"order":1},{"a":2,"b":3,"order":1}],
  "arrows":[{"type":"curved","from":{"kind":"atom","id":1},"to":{"kind":"atom","id":3}},
            {"type":"forward","from":{"kind":"free","x":0,"y":-2},"to":{"kind":"free","x":3,"y":-2}}]})";

// After SetUp, bond 0 joins atoms 1 and 2, bond 1 joins atoms 2 and 3, arrow 0 is the curved
// atom-to-atom arrow and arrow 1 is the free forward arrow.
class StyleTest : public EngineTest {
protected:
    void SetUp() override { load(kChain); }
    // Runs an operation by name through callOperation, so the name-plus-JSON-arguments path is
    // tested as well as the direct engine methods.
    Json call(const char* op, Json args = Json::array()) { return callOperation(engine, op, args); }
    // Clearing first keeps a bond, arrow or charge left selected by an earlier step from being
    // combined with the new atom set.
    void selectAtoms(std::set<int> ids) {
        engine.mutableSelection().clear();
        engine.mutableSelection().atoms = std::move(ids);
    }
    void selectArrow(int position) {
        engine.mutableSelection().clear();
        engine.mutableSelection().arrow = position;
    }
};

// Selecting all three atoms covers both bonds, and the undo count rising by exactly one shows that
// both width changes form one step, which a single undo reverts.
TEST_F(StyleTest, MultiSelectionRestylesItsBondsInOneStep) {
    selectAtoms({1, 2, 3});
    const int before = undoCount();
    EXPECT_TRUE(call("styleSelectedBond", Json::array({{{"width", 3.4}}})).get<bool>());
    EXPECT_EQ(engine.mol().bonds[0].width, 3.4);
    EXPECT_EQ(engine.mol().bonds[1].width, 3.4);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_TRUE(engine.undo());
    EXPECT_FALSE(engine.mol().bonds[0].width);
    EXPECT_FALSE(engine.mol().bonds[1].width);
}

TEST_F(StyleTest, RestyleWithNothingSelectedRecordsNothing) {
    engine.mutableSelection().clear();
    const int before = undoCount();
    EXPECT_FALSE(engine.styleSelectedBond({{"color", "#a83f3f"}}));
    EXPECT_FALSE(engine.styleSelectedAtom({{"color", "#a83f3f"}}));
    EXPECT_FALSE(engine.styleSelectedArrow({{"color", "#a83f3f"}}));
    EXPECT_FALSE(engine.resetSelectedStyle());
    EXPECT_EQ(undoCount(), before);
}

// BondRef{1, 2} names the bond between atoms 1 and 2, which is bonds[0].
TEST_F(StyleTest, BondKeepsOnlyValuesThatDifferFromTheTheme) {
    engine.mutableSelection().clear();
    engine.mutableSelection().bond = BondRef{1, 2};
    engine.styleSelectedBond({{"lineStyle", "dashed"}, {"cap", "butt"}, {"color", "#3a6ea5"}});
    const Bond& b = engine.mol().bonds[0];
    EXPECT_EQ(b.lineStyle, "dashed");
    EXPECT_EQ(b.color, "#3a6ea5");
    // Solid is the theme's look; an explicit round cap overrides a bold bond's flat ends.
    engine.styleSelectedBond({{"lineStyle", "solid"}, {"cap", "round"}, {"color", nullptr}});
    EXPECT_FALSE(engine.mol().bonds[0].lineStyle);
    EXPECT_EQ(engine.mol().bonds[0].cap, "round");
    EXPECT_FALSE(engine.mol().bonds[0].color);
    EXPECT_FALSE(engine.mol().bonds[1].lineStyle) << "only the selected bond";
}

// Scale 1, weight 600 and an empty font count as the normal look, so the second call clears all
// three overrides instead of storing them.
TEST_F(StyleTest, AtomDropsNormalSizeAndWeight) {
    engine.mutableSelection().clear();
    engine.mutableSelection().atom = 2;
    engine.styleSelectedAtom({{"fontScale", 1.3}, {"weight", 800}, {"font", "Georgia,serif"}});
    const Atom* a = engine.mol().atom(2);
    EXPECT_EQ(a->fontScale, 1.3);
    EXPECT_EQ(a->weight, 800);
    EXPECT_EQ(a->font, "Georgia,serif");
    engine.styleSelectedAtom({{"fontScale", 1}, {"weight", 600}, {"font", ""}});
    a = engine.mol().atom(2);
    EXPECT_FALSE(a->fontScale);
    EXPECT_FALSE(a->weight);
    EXPECT_FALSE(a->font);
    EXPECT_FALSE(engine.mol().atom(1)->weight);
}

// Patches an arrow that already has a type, colour, bow, curve kind and tangent handle. Values
// equal to the default clear the field. Widths round to two decimals, so 1.23456 becomes 1.23, and
// bows round to three, so 0.12345 becomes 0.123. A forward type leaves the curved arrow curved,
// but fishhook is taken.
TEST(ArrowPatch, CanonicalValues) {
    struct Case {
        const char* patch;
        const char* field;
        Json expected; // null: the field is absent
    };
    const Case cases[] = {
        {R"({"headScale":1})", "headScale", nullptr},
        {R"({"headScale":1.5})", "headScale", 1.5},
        {R"({"width":1})", "width", nullptr},
        {R"({"width":1.23456})", "width", 1.23},
        {R"({"headShape":"point"})", "headShape", nullptr},
        {R"({"headShape":"fork"})", "headShape", "fork"},
        {R"({"lineStyle":"solid"})", "lineStyle", nullptr},
        {R"({"lineStyle":"dotted"})", "lineStyle", "dotted"},
        {R"({"bow":0})", "bow", nullptr},
        {R"({"bow":0.12345})", "bow", 0.123},
        {R"({"color":""})", "color", nullptr},
        {R"({"text":"hv"})", "text", "hv"},
        {R"({"curveKind":"bow"})", "curveKind", nullptr},
        {R"({"curveKind":"radians"})", "curveKind", "radians"},
        {R"({"type":"forward"})", "type", "curved"},
        {R"({"type":"fishhook"})", "type", "fishhook"},
    };
    for (const Case& c : cases) {
        Arrow ar;
        ar.type = "curved";
        ar.color = "#123456";
        ar.bow = 0.5;
        ar.curveKind = "tangent";
        ar.bow1 = 0.2;
        patchArrowStyle(ar, *parseJsonText(c.patch));
        const std::string f = c.field;
        Json got = nullptr;
        if (f == "headScale" && ar.headScale) got = *ar.headScale;
        if (f == "width" && ar.width) got = *ar.width;
        if (f == "headShape" && ar.headShape) got = *ar.headShape;
        if (f == "lineStyle" && ar.lineStyle) got = *ar.lineStyle;
        if (f == "bow" && ar.bow) got = *ar.bow;
        if (f == "color" && ar.color) got = *ar.color;
        if (f == "text" && ar.text) got = *ar.text;
        if (f == "curveKind" && ar.curveKind) got = *ar.curveKind;
        if (f == "type") got = ar.type;
        EXPECT_EQ(got, c.expected) << c.patch;
        if (std::string(c.patch) == R"({"curveKind":"bow"})") {
            EXPECT_FALSE(ar.bow1) << "choosing bow drops the tangent handles";
        }
    }
}

// With curveKind radians the angle sets the bow itself, so bowAuto turns false, and -90 degrees
// puts the bow on side -1.
TEST_F(StyleTest, ArcAngleSetsTheBowOfARadiansArrow) {
    selectArrow(0);
    ASSERT_TRUE(engine.styleSelectedArrow({{"curveKind", "radians"}, {"angleDeg", -90}}));
    const Json st = engine.getSelectedArrowStyle();
    EXPECT_EQ(st["curveKind"], "radians");
    EXPECT_EQ(st["bowAuto"], false);
    EXPECT_NEAR(st["angleDeg"].get<double>(), -90, 0.5);
    EXPECT_EQ(engine.mol().arrows[0].bowSide, -1);
    // Beyond the range the angle is clamped.
    engine.styleSelectedArrow({{"angleDeg", 400}});
    EXPECT_NEAR(engine.getSelectedArrowStyle()["angleDeg"].get<double>(), 170, 0.5);
    // arcBowForAngle given 180 gives a bow that arcAngleForBow reads back as 170, so the
    // conversion pair holds the same 170 limit as the style call.
    const ArcBow half = arcBowForAngle(180, 2);
    EXPECT_NEAR(arcAngleForBow(half.bow, half.side, 2), 170, 1e-9);
}

// An unstyled curved arrow reports defaults rather than nulls, with a positive automatic bow and
// no angle, while an empty selection reports null as a whole.
TEST_F(StyleTest, SelectedArrowStyleReportsDefaultsAndTheAutomaticBow) {
    selectArrow(0);
    const Json st = engine.getSelectedArrowStyle();
    EXPECT_EQ(st["headScale"], 1);
    EXPECT_EQ(st["headShape"], "point");
    EXPECT_EQ(st["lineStyle"], "solid");
    EXPECT_EQ(st["type"], "curved");
    EXPECT_EQ(st["bowAuto"], true);
    EXPECT_GT(st["bow"].get<double>(), 0);
    EXPECT_TRUE(st["angleDeg"].is_null());
    engine.mutableSelection().clear();
    EXPECT_TRUE(engine.getSelectedArrowStyle().is_null());
}

// With an arrow selected, reset touches only that arrow and the bond colour survives. Reselecting
// the atoms then resets their bonds and the atoms themselves in one undo step.
TEST_F(StyleTest, ResetTakesTheFirstThatApplies) {
    selectAtoms({1, 2, 3});
    engine.styleSelectedBond({{"color", "#a83f3f"}});
    engine.styleSelectedAtom({{"color", "#a83f3f"}});
    selectArrow(1);
    engine.styleSelectedArrow({{"width", 2.2}, {"color", "#3f7a6d"}});
    // An arrow selected: only the arrow loses its style.
    EXPECT_TRUE(engine.resetSelectedStyle());
    EXPECT_FALSE(engine.mol().arrows[1].width);
    EXPECT_FALSE(engine.mol().arrows[1].color);
    EXPECT_EQ(engine.mol().bonds[0].color, "#a83f3f");
    selectAtoms({1, 2, 3});
    const int before = undoCount();
    EXPECT_TRUE(engine.resetSelectedStyle());
    EXPECT_EQ(undoCount(), before + 1);
    for (const Bond& b : engine.mol().bonds)
        EXPECT_FALSE(b.color);
    for (const Atom& a : engine.mol().atoms)
        EXPECT_FALSE(a.color);
}

// A selected charge is named by its atom id, here 2, so the mark scale and spacing land on that
// atom's qScale and qSpacing, and reset clears both.
TEST_F(StyleTest, ResetOfASelectedChargeDropsItsOwnSizeAndSpacing) {
    engine.mutableSelection().clear();
    engine.mutableSelection().charge = 2;
    ASSERT_TRUE(engine.setSelectedMarkScale(150));
    ASSERT_TRUE(engine.setSelectedMarkSpacing(20));
    EXPECT_TRUE(engine.resetSelectedStyle());
    EXPECT_FALSE(engine.mol().atom(2)->qScale);
    EXPECT_FALSE(engine.mol().atom(2)->qSpacing);
}

// Defaults pass the same filter as item styles. Solid is not kept, repeating a width returns
// false, and a null width removes the key. drawChainAt then stamps the rest, so the new bond gets
// the colour but no width, and the new atom gets the colour but no weight.
TEST_F(StyleTest, DefaultsAreStampedOntoNewItems) {
    EXPECT_TRUE(engine.setDefaultBondStyle(
        {{"color", "#3a6ea5"}, {"width", 3.4}, {"lineStyle", "solid"}, {"cap", nullptr}}));
    EXPECT_TRUE(engine.setDefaultAtomStyle({{"color", "#b5462a"}, {"weight", 600}}));
    EXPECT_FALSE(engine.setDefaultBondStyle({{"width", 3.4}})) << "unchanged";
    engine.setDefaultBondStyle({{"width", nullptr}});
    EXPECT_FALSE(engine.editSettings().defBondStyle.contains("width"));
    ASSERT_TRUE(engine.drawChainAt(500, 600, 3));
    const Bond& b = engine.mol().bonds.back();
    EXPECT_EQ(b.color, "#3a6ea5");
    EXPECT_FALSE(b.width);
    EXPECT_FALSE(b.lineStyle) << "solid is never stored";
    const Atom& a = engine.mol().atoms.back();
    EXPECT_EQ(a.color, "#b5462a");
    EXPECT_FALSE(a.weight);
}

// getArrowColor reports the default arrow colour. resetDefaultStyle sets it back to null and
// empties both default styles as the operation dispatch returns them.
TEST_F(StyleTest, ArrowColourIsAlsoTheArrowToolsColourUntilReset) {
    engine.setDefaultArrowStyle({{"color", "#5a5099"}, {"headScale", 1.5}});
    EXPECT_EQ(engine.getArrowColor(), "#5a5099");
    EXPECT_EQ(call("getDefaultArrowStyle")["headScale"], 1.5);
    engine.resetDefaultStyle();
    EXPECT_TRUE(engine.getArrowColor().is_null());
    EXPECT_TRUE(call("getDefaultArrowStyle").empty());
    EXPECT_TRUE(call("getDefaultBondStyle").empty());
}

} // namespace
} // namespace bondscape
