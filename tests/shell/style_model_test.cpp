// The style model: applying picked values through the engine, the offered and used lists, the
// palette, and the two tiers of marks.
#include "engine/facade/engine_state.h"
#include "engine/facade/headless_host.h"
#include "engine/model/json_text.h"
#include "shell/style_model.h"

#include <gtest/gtest.h>

namespace bondscape {
namespace {

// Three carbons joined by two single bonds. No bond sets a width, colour or cap, so any such value
// seen later comes from the test.
constexpr const char* kTwoBonds = R"({"mol":{"atoms":[{"id":1,"el":"C","x":0,"y":0},
  {"id":2,"el":"C","x":1,"y":0.5},{"id":3,"el":"C","x":2,"y":0}],
  "bonds":[{"a":1,"b":2,"order":1},{"a":2,"b":3,"order":1}]}})";

class StyleModelTest : public ::testing::Test {
protected:
    // Asserting in SetUp stops the test before any step can run on an empty document.
    void SetUp() override { ASSERT_TRUE(engine.importDoc(*parseJsonText(kTwoBonds))); }
    // Reads the undo depth from the engine's history JSON, so each test can count steps added by
    // one call.
    int undoCount() const { return engine.getHistoryState()["undoCount"].get<int>(); }
    // Selecting all three atoms covers both bonds. Every selection helper clears first, so an
    // earlier pick does not linger, and calls emitState after changing the selection.
    void selectBonds() {
        engine.mutableSelection().clear();
        engine.mutableSelection().atoms = {1, 2, 3};
        engine.emitState();
    }
    void selectBond() {
        engine.mutableSelection().clear();
        // Selects only the bond from atom 1 to atom 2, which is bonds[0].
        engine.mutableSelection().bond = BondRef{1, 2};
        engine.emitState();
    }
    HeadlessHost host{1000, 700};
    Engine engine{host};
    StyleModel model;
};

// With several bonds selected, the width goes onto both bonds as a single undo step, and the
// default bond style is left alone. Undoing removes the width from both.
TEST_F(StyleModelTest, BoldOnTwoSelectedBondsIsOneStepAndLeavesTheDefault) {
    selectBonds();
    const int before = undoCount();
    model.applyStyleAct(engine, "bond-width", "3.4");
    EXPECT_EQ(engine.mol().bonds[0].width, 3.4);
    EXPECT_EQ(engine.mol().bonds[1].width, 3.4);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_FALSE(engine.editSettings().defBondStyle.contains("width"));
    EXPECT_TRUE(engine.undo());
    EXPECT_FALSE(engine.mol().bonds[0].width);
    EXPECT_FALSE(engine.mol().bonds[1].width);
}

// With exactly one bond selected, the colour goes onto that bond and also becomes the default
// colour for new bonds. The other bond gets no colour.
TEST_F(StyleModelTest, ColourOnOneBondChangesTheBondAndTheDefault) {
    selectBond();
    model.applyStyleAct(engine, "bond-color", "#a83f3f");
    EXPECT_EQ(engine.mol().bonds[0].color, "#a83f3f");
    EXPECT_FALSE(engine.mol().bonds[1].color);
    EXPECT_EQ(engine.editSettings().defBondStyle.value("color", ""), "#a83f3f");
}

// With nothing selected, "butt" is stored as the default cap, while "round" removes the cap key
// from the defaults. On a selected bond, "round" is stored on the bond itself.
TEST_F(StyleModelTest, RoundCapIsLeftToTheThemeForNewBondsButKeptOnASelectedOne) {
    engine.mutableSelection().clear();
    engine.emitState();
    model.applyStyleAct(engine, "bond-cap", "butt");
    EXPECT_EQ(engine.editSettings().defBondStyle.value("cap", ""), "butt");
    model.applyStyleAct(engine, "bond-cap", "round");
    EXPECT_FALSE(engine.editSettings().defBondStyle.contains("cap"));
    selectBond();
    model.applyStyleAct(engine, "bond-width", "4.8");
    model.applyStyleAct(engine, "bond-cap", "round");
    EXPECT_EQ(engine.mol().bonds[0].cap, "round");
}

// With no selection, text-size changes both pasted texts to 32.
TEST_F(StyleModelTest, TextSizeWithNothingSelectedResizesEveryText) {
    ASSERT_TRUE(engine.pasteTextAt(100, 100, "one"));
    ASSERT_TRUE(engine.pasteTextAt(300, 300, "two"));
    engine.mutableSelection().clear();
    engine.emitState();
    model.applyStyleAct(engine, "text-size", "32");
    for (const Text& t : engine.mol().texts)
        EXPECT_EQ(t.size, 32);
}

// Reset returns its message text and empties the default atom style that the earlier colour pick
// had filled.
TEST_F(StyleModelTest, ResetAnswersWithItsMessage) {
    engine.mutableSelection().clear();
    engine.emitState();
    model.applyStyleAct(engine, "atom-color", "#3a6ea5");
    EXPECT_EQ(model.applyStyleAct(engine, "reset", ""), "Style reset");
    EXPECT_TRUE(engine.editSettings().defAtomStyle.empty());
}

// Nineteen distinct picks overflow the colour list. It keeps kColourCap entries: every preset,
// plus the six newest picks with the newest first.
TEST_F(StyleModelTest, NineteenCustomColoursKeepThePresetsAndTheSixNewest) {
    QStringList picked;
    for (int i = 0; i < 19; ++i) {
        // The two-digit index goes between "#10" and "aa", so pick 5 is "#1005aa" and pick 18 is
        // "#1018aa".
        const QString c = QStringLiteral("#10%1%2").arg(i, 2, 10, QChar('0')).arg("aa");
        picked << c;
        model.bumpStyleRecent("bond-color", c);
    }
    const StyleCategory* c = model.category("bond-color");
    ASSERT_EQ(c->recents.size(), kColourCap);
    for (const StyleOption& preset : defaultPaletteOptions())
        EXPECT_TRUE(c->recents.contains(preset.value)) << preset.value.toStdString();
    // The newest first, the six newest kept.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(c->recents[i], picked[18 - i]);
    // Pick 12 is the seventh newest, one past the six that are kept. The used list does not hold
    // the oldest pick either.
    EXPECT_FALSE(c->recents.contains(picked[12]));
    EXPECT_FALSE(c->used.contains(picked[0]));
}

// An applied value changes the inline slots only when it is bumped as recent. After that, "3.4"
// leads, followed by "1.6", and it is the only entry in the used list.
TEST_F(StyleModelTest, PopoutPicksMoveToTheFrontInlineClicksDoNot) {
    const QStringList start = model.inlineValues("bond-width");
    EXPECT_EQ(start, (QStringList{"1.6", "2.4"}));
    selectBond();
    model.applyStyleAct(engine, "bond-width", "3.4"); // an inline click changes no order
    EXPECT_EQ(model.inlineValues("bond-width"), start);
    model.bumpStyleRecent("bond-width", "3.4");
    EXPECT_EQ(model.inlineValues("bond-width"), (QStringList{"3.4", "1.6"}));
    EXPECT_EQ(model.category("bond-width")->used, QStringList{"3.4"});
    // Numbers written another way are the same value.
    model.bumpStyleRecent("bond-width", "1.60");
    // "1.60" is taken as the same number as "1.6", so no second entry appears and the recents stay
    // at four.
    EXPECT_EQ(model.category("bond-width")->recents.count("1.6"), 0);
    EXPECT_EQ(model.category("bond-width")->recents.size(), 4);
}

// Reseeding with twelve theme colours replaces the recents of the four colour categories and
// clears their used lists. Non-colour lists keep their heads, and fill-color still starts with
// "none".
TEST_F(StyleModelTest, ReseedingReplacesTheColourListsOnly) {
    model.bumpStyleRecent("atom-color", "#123456");
    model.bumpStyleRecent("bond-width", "5");
    QStringList theme;
    for (int i = 0; i < 12; ++i)
        theme << QStringLiteral("#0000%1").arg(i * 10 + 10, 2, 10, QChar('0'));
    model.reseedPalette(theme);
    for (const char* id : {"bond-color", "atom-color", "arrow-color", "text-color"}) {
        EXPECT_EQ(model.category(id)->recents, theme) << id;
        EXPECT_TRUE(model.category(id)->used.isEmpty()) << id;
    }
    // Palette names come from position, so the fourth entry is still "Brick" after the colours
    // change.
    EXPECT_EQ(model.palette()[3].name, "Brick") << "names stay positional";
    EXPECT_EQ(model.category("bond-width")->recents.first(), "5");
    EXPECT_EQ(model.category("fill-color")->recents.first(), "none");
}

// Subtle marks come from defaults and bold marks from the selection's own style. The selected bond
// has width 4.8 but no colour, so width gets a bold mark and colour does not.
TEST(StyleMarks, SubtleForDefaultsBoldForTheSelection) {
    EngineState state;
    state.selection.style.kind = SelectionStyle::Kind::Bond;
    state.selection.style.width = 4.8;
    state.selection.style.lineStyle = "solid";
    state.selection.style.cap = "round";
    state.selection.style.join = "round";
    state.styles.defBondStyle = *parseJsonText(R"({"color":"#3a6ea5"})");
    state.tool.fillColor = "#ffd66b";
    const StyleMarks width = StyleModel::marks("bond-width", state, nullptr, "Sans");
    EXPECT_EQ(width.subtle, "2.4");
    EXPECT_EQ(width.bold, "4.8");
    const StyleMarks colour = StyleModel::marks("bond-color", state, nullptr, "Sans");
    EXPECT_EQ(colour.subtle, "#3a6ea5");
    EXPECT_TRUE(colour.bold.isEmpty()) << "a bond without its own colour marks no swatch";
    // The font mark is the font name passed in, text-size falls back to 18, and fill-color comes
    // from the tool state.
    EXPECT_EQ(StyleModel::marks("atom-font", state, nullptr, "Sans").subtle, "Sans");
    EXPECT_EQ(StyleModel::marks("text-size", state, nullptr, "Sans").subtle, "18");
    EXPECT_EQ(StyleModel::marks("fill-color", state, nullptr, "Sans").subtle, "#ffd66b");
    const Json arrow = *parseJsonText(R"({"width":1.6,"headShape":"point"})");
    // For arrows the style JSON is passed in: its width of 1.6 is the bold mark, and 1 is the
    // subtle mark.
    const StyleMarks aw = StyleModel::marks("arrow-width", state, arrow, "Sans");
    EXPECT_EQ(aw.subtle, "1");
    EXPECT_EQ(aw.bold, "1.6");
}

} // namespace
} // namespace bondscape
