// The Style panel: popout picks, document-wide steppers on theme variables and the marks.
#include "engine/facade/headless_host.h"
#include "engine/model/json_text.h"
#include "shell/engine_bridge.h"
#include "shell/style_model.h"
#include "shell/style_panel.h"
#include "shell/style_popout.h"
#include "shell/style_slots.h"
#include "shell/style_stepper.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// Atom 2 is a nitrogen with charge 1, which gives the charge-stepper test a mark to select.
constexpr const char* kSheet = R"({"mol":{"atoms":[{"id":1,"el":"C","x":0,"y":0},
  {"id":2,"el":"N","x":1,"y":0.5,"q":1},{"id":3,"el":"C","x":2,"y":0}],
  "bonds":[{"a":1,"b":2,"order":1},{"a":2,"b":3,"order":1}]}})";

// The panel is shown in SetUp. TearDown closes any popout that is still current, so it cannot
// carry into the next test.
class StylePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.importDoc(*parseJsonText(kSheet)));
        panel.show();
    }
    void TearDown() override {
        if (StylePopout* p = StylePopout::current()) p->close();
    }
    void select(const std::function<void(Selection&)>& set) {
        engine.mutableSelection().clear();
        set(engine.mutableSelection());
        engine.emitState();
    }
    // Finds a popout button by its tooltip, or returns nullptr when none matches, so callers
    // assert before clicking.
    QToolButton* popoutButton(StylePopout* pop, const QString& tip) {
        for (QToolButton* b : pop->findChildren<QToolButton*>())
            if (b->toolTip() == tip) return b;
        return nullptr;
    }
    // Each member is built from the ones above it: host, engine, bridge, then the panel on bridge
    // and model. That makes this declaration order required.
    HeadlessHost host{1000, 700};
    Engine engine{host};
    EngineBridge bridge{engine};
    StyleModel model;
    StylePanel panel{bridge, model};
};

// A pick from the popout restyles both selected bonds as one undo step. It also moves the value to
// the first slot and gives that slot the bold mark.
TEST_F(StylePanelTest, BoldFromTheWeightPopoutRestylesTheSelectedBonds) {
    select([](Selection& s) { s.atoms = {1, 2, 3}; });
    StyleSlots* weight = panel.slots("bond-width");
    ASSERT_TRUE(weight);
    StylePopout* pop = weight->openPopout();
    ASSERT_TRUE(pop);
    EXPECT_EQ(StylePopout::title("bond-width"), "bond weight · pt");
    QToolButton* bold = popoutButton(pop, "Bold · 3.4 pt");
    ASSERT_TRUE(bold);
    const int before = engine.getHistoryState()["undoCount"].get<int>();
    bold->click();
    EXPECT_EQ(engine.mol().bonds[0].width, 3.4);
    EXPECT_EQ(engine.mol().bonds[1].width, 3.4);
    EXPECT_EQ(engine.getHistoryState()["undoCount"].get<int>(), before + 1);
    EXPECT_EQ(weight->values().first(), "3.4") << "a popout pick moves to the first slot";
    EXPECT_EQ(weight->slotButton(0)->property("mark").toString(), "bold");
}

// The field opens at the theme's label size of 17, and a typed 34 is stored as a font scale: 34 /
// 17 = 2.
TEST_F(StylePanelTest, TypedAtomSizeBecomesAFontScale) {
    select([](Selection& s) { s.atom = 2; });
    StylePopout* pop = panel.slots("atom-size")->openPopout();
    ASSERT_TRUE(pop && pop->numberField());
    EXPECT_EQ(pop->numberField()->text(), "17") << "starts at the theme's label size";
    pop->numberField()->setText("34");
    pop->submitNumber();
    EXPECT_EQ(engine.mol().atom(2)->fontScale, 2);
}

// The gap starts at 3.4. A commit of 25 is stored as "10", and a minus click from there gives
// "9.8". Atom gap reads 13 while unset, and a taper of 0 is accepted.
TEST_F(StylePanelTest, DocumentSteppersEditThemeVariables) {
    Stepper* gap = panel.stepper("Double-bond gap");
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->value(), 3.4);
    gap->commitText("25");
    EXPECT_EQ(engine.theme().setValue("--mol-bond-gap"), "10");
    gap->minusButton()->click();
    EXPECT_EQ(engine.theme().setValue("--mol-bond-gap"), "9.8");
    EXPECT_EQ(panel.stepper("Atom gap")->value(), 13) << "unset, the fixed rule draws";
    Stepper* taper = panel.stepper("Wedge taper");
    taper->commitText("0");
    EXPECT_EQ(engine.theme().setValue("--mol-wedge-taper"), "0");
}

// With a charge mark selected, the steppers write onto atom 2 instead of the theme: 40 typed gives
// a qSpacing of 32, and 150 gives a qScale of 1.5. With an empty selection, the size goes to the
// theme variable.
TEST_F(StylePanelTest, ChargeSteppersTakeASelectedMarksOwnValues) {
    select([](Selection& s) { s.charge = 2; });
    Stepper* spacing = panel.stepper("Charge spacing");
    spacing->commitText("40");
    EXPECT_EQ(engine.mol().atom(2)->qSpacing, 32);
    EXPECT_FALSE(engine.theme().setValue("--mol-charge-spacing"));
    panel.stepper("Charge size")->commitText("150");
    EXPECT_EQ(engine.mol().atom(2)->qScale, 1.5);
    select([](Selection&) {});
    panel.stepper("Charge size")->commitText("90");
    EXPECT_EQ(engine.theme().setValue("--mol-charge-size"), "90");
}

// With nothing selected, the length stepper has no value and its plus button is disabled. Once
// atoms are selected, one plus click adds 0.1 to the selected bond length.
TEST_F(StylePanelTest, BondLengthStepperNeedsASelection) {
    select([](Selection&) {});
    Stepper* length = panel.stepper("Bond length");
    EXPECT_FALSE(length->value());
    EXPECT_FALSE(length->plusButton()->isEnabled());
    select([](Selection& s) { s.atoms = {1, 2, 3}; });
    ASSERT_TRUE(length->value());
    const double before = *length->value();
    length->plusButton()->click();
    // The stepper shows and sets two decimals.
    EXPECT_NEAR(engine.getSelectionBondLength().get<double>(), before + 0.1, 0.005);
}

} // namespace
} // namespace bondscape
