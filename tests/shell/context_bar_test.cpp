// The tool context bar: which bar shows, its header and groups, steppers and highlights.
#include "engine/facade/headless_host.h"
#include "engine/model/json_text.h"
#include "shell/context_bar.h"
#include "shell/engine_bridge.h"
#include "shell/style_model.h"
#include "shell/style_stepper.h"

#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// One sheet for every test: three atoms, two bonds, and one text with id 1. The arrows sit at
// indexes 0 to 2: a curved arrow between atoms 1 and 3, an "hv" symbol whose two ends share a
// point, and a curved reaction arrow. The selection tests pick these by index.
constexpr const char* kSheet = R"({"mol":{"atoms":[{"id":1,"el":"C","x":0,"y":0},
  {"id":2,"el":"O","x":1,"y":0.5},{"id":3,"el":"C","x":2,"y":0}],
  "bonds":[{"a":1,"b":2,"order":1},{"a":2,"b":3,"order":1}],
  "arrows":[{"type":"curved","from":{"kind":"atom","id":1},"to":{"kind":"atom","id":3}},
            {"type":"hv","from":{"kind":"free","x":4,"y":1},"to":{"kind":"free","x":4,"y":1}},
            {"type":"curvedrxn","from":{"kind":"free","x":0,"y":-2},"to":{"kind":"free","x":3,"y":-2}}],
  "texts":[{"id":1,"x":5,"y":3,"text":"note"}]}})";

// Members are built in declaration order and each takes the one before it, so the bar always sees
// a live engine through the bridge.
class ContextBarTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.importDoc(*parseJsonText(kSheet))); }
    // Clears the selection, lets the caller fill it, then emits state so the bar reacts to the new
    // selection.
    void select(const std::function<void(Selection&)>& set) {
        engine.mutableSelection().clear();
        set(engine.mutableSelection());
        engine.emitState();
    }
    HeadlessHost host{1000, 700};
    Engine engine{host};
    EngineBridge bridge{engine};
    StyleModel model;
    ContextBar bar{bridge, model};
};

// Checks one group per tool rather than the whole list, so the bar can add groups without breaking
// this test.
TEST_F(ContextBarTest, EachToolShowsItsBarWithItsHeader) {
    struct Case {
        const char* tool;
        const char* header;
        const char* group; // one group the bar must carry
    };
    const Case cases[] = {
        {"select", "Select", "Select with"}, {"draw", "Draw bond", "Chain"},
        {"atom", "Atom", "Element"},         {"ring", "Ring", "Ring"},
        {"mol3d", "3D molecule", "Depth"},   {"charge", "Charge", "Charge value"},
        {"arrow", "Curly arrow", "Barb"},    {"rxn", "Reaction symbols", "Symbols"},
        {"eraser", "Eraser", "Mode"},        {"text", "Text", "Align"},
        {"bracket", "Bracket", "Label"},     {"fill", "Fill ring", "Fill"},
    };
    for (const Case& c : cases) {
        engine.setTool(c.tool);
        EXPECT_EQ(bar.headerText(), c.header) << c.tool;
        EXPECT_TRUE(bar.groupLabels().contains(c.group))
            << c.tool << ": " << bar.groupLabels().join(',').toStdString();
    }
    // Fragment mode "Me" replaces the atom bar with the Molecules bar.
    engine.setFragMode("Me");
    EXPECT_EQ(bar.headerText(), "Molecules");
    EXPECT_TRUE(bar.groupLabels().contains("Placeholders"));
    // The snap group rides on most bars but not on the eraser's.
    engine.setTool("eraser");
    EXPECT_FALSE(bar.groupLabels().contains("Snap"));
    engine.setTool("ring");
    EXPECT_TRUE(bar.groupLabels().contains("Snap"));
}

// The results show a range of 2 to 60: 100 is cut to 60 and 1 is raised to 2, both in the engine
// and in the stepper.
TEST_F(ContextBarTest, ChainStepperTakesTheEnginesRange) {
    engine.setTool("draw");
    Stepper* n = bar.stepper("n");
    ASSERT_TRUE(n);
    n->commitText("100");
    EXPECT_EQ(engine.getChainLen(), 60);
    EXPECT_EQ(n->value(), 60);
    n->commitText("1");
    EXPECT_EQ(engine.getChainLen(), 2);
    n->commitText("many");
    EXPECT_EQ(engine.getChainLen(), 2) << "text that is not a number is ignored";
    // The plus button steps by one from the current value, here 2 to 3.
    n->plusButton()->click();
    EXPECT_EQ(engine.getChainLen(), 3);
}

// With the select tool, the selection picks the bar. The curved arrow gives the arrow bar, and an
// atom beside it gives the Select bar back. The hv symbol gives the rxn bar, a text gives the text
// bar, and a charge gives the charge bar.
TEST_F(ContextBarTest, SelectToolSwapsBarsByWhatIsSelected) {
    engine.setTool("select");
    select([](Selection& s) { s.arrow = 0; });
    EXPECT_EQ(bar.barTool(), "arrow");
    EXPECT_EQ(bar.headerText(), "Curly arrow");
    EXPECT_TRUE(bar.groupLabels().contains("Curve"));
    // Adding an atom returns to the Select bar.
    select([](Selection& s) {
        s.arrow = 0;
        s.atom = 2;
    });
    EXPECT_EQ(bar.barTool(), "select");
    select([](Selection& s) { s.arrow = 1; });
    EXPECT_EQ(bar.barTool(), "rxn");
    EXPECT_TRUE(bar.field("Retype this symbol — any preset can be customised"));
    select([](Selection& s) { s.texts = {1}; });
    EXPECT_EQ(bar.barTool(), "text");
    select([](Selection& s) { s.charge = 2; });
    EXPECT_EQ(bar.barTool(), "charge");
    select([](Selection& s) { s.arrow = 2; });
    // The reaction arrow keeps the Select bar but still adds the Curve group.
    EXPECT_EQ(bar.barTool(), "select") << "a reaction arrow keeps the Select bar";
    EXPECT_TRUE(bar.groupLabels().contains("Curve"));
}

// The angle stepper has no label, so it is looked up by an empty name and is absent until Arc is
// chosen.
TEST_F(ContextBarTest, ArcModeOffersTheAngleStepper) {
    engine.setTool("select");
    select([](Selection& s) { s.arrow = 0; });
    EXPECT_FALSE(bar.stepper(QString()));
    bar.button("Arc")->click();
    EXPECT_EQ(engine.mol().arrows[0].curveKind, "radians");
    Stepper* angle = bar.stepper(QString());
    ASSERT_TRUE(angle);
    angle->commitText("200");
    // 200 is clamped to the 170-degree limit, and the engine's arrow follows within half a degree.
    EXPECT_EQ(angle->value(), 170);
    EXPECT_NEAR(engine.getSelectedArrowStyle()["angleDeg"].get<double>(), 170, 0.5);
}

// rebuildCount stays the same, so state changes only update checked marks on buttons that already
// exist.
TEST_F(ContextBarTest, HighlightsFollowStateWithoutRebuilding) {
    engine.setTool("draw");
    const int built = bar.rebuildCount();
    QToolButton* snap = bar.button("Toggle snapping");
    ASSERT_TRUE(snap);
    EXPECT_TRUE(snap->isChecked());
    snap->click();
    EXPECT_FALSE(engine.getSnap());
    EXPECT_FALSE(snap->isChecked());
    engine.setBondOrder(2);
    EXPECT_TRUE(bar.button("Double bond")->isChecked());
    EXPECT_FALSE(bar.button("Single bond")->isChecked());
    engine.setDrawStereo("wedge");
    // Arming a stereo clears the lit bond order even though the order is still 2.
    EXPECT_FALSE(bar.button("Double bond")->isChecked()) << "no order lit while a stereo is armed";
    EXPECT_TRUE(bar.button("Wedge (up)")->isChecked());
    EXPECT_EQ(bar.rebuildCount(), built);
}

// Picking from the wider symbol list arms the symbol, moves it to the front of the order, and adds
// the Font group.
TEST_F(ContextBarTest, MoreSymbolsMovesThePickToTheFront) {
    engine.setTool("rxn");
    bar.pickSymbol("gr_alpha");
    EXPECT_EQ(engine.getArrowType(), "gr_alpha");
    EXPECT_EQ(bar.symbolOrder().first(), "gr_alpha");
    QToolButton* alpha = bar.button("Alpha");
    ASSERT_TRUE(alpha);
    EXPECT_TRUE(alpha->isChecked());
    EXPECT_TRUE(bar.groupLabels().contains("Font")) << "a symbol is armed";
}

// The range fields are minimum, maximum and step. A maximum of 0 sets no upper bound, since 999
// passes through. Results round to hundredths, not to the step: 3.456 with step 0.2 gives 3.46.
TEST(Steppers, ClampAndRound) {
    struct Case {
        double in;
        StepperRange range;
        double out;
    };
    const Case cases[] = {{100, {2, 60, 1}, 60},         {-5, {2, 60, 1}, 2},
                          {0.123, {0.01, 0, 0.1}, 0.12}, {999, {0.01, 0, 0.1}, 999},
                          {-200, {-170, 170, 5}, -170},  {3.456, {1, 10, 0.2}, 3.46}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(stepperValue(c.in, c.range), c.out) << c.in;
    // Without a digit count the trailing zeros are dropped. With 2 the text is fixed to two
    // decimals.
    EXPECT_EQ(stepperText(1.5), "1.5");
    EXPECT_EQ(stepperText(1, 2), "1.00");
}

} // namespace
} // namespace bondscape
