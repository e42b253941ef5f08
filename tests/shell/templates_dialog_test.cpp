/*
 * Exercises TemplatesDialog over an engine on a HeadlessHost and a SettingsStore in a temporary
 * directory. It checks that saving needs something drawn, that an unnamed save gets a generated
 * name, that saved templates sit beside built-in ones, that search filters the cards, and that
 * clicking a card arms a template on the engine.
 */
#include "shell/templates_dialog.h"

#include "engine/facade/headless_host.h"
#include "host/saved_templates.h"
#include "host/settings_store.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

class TemplatesDialogTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SettingsStore settings{dir.path()};
    HeadlessHost host;
    Engine engine{host};
};

// The first save has nothing drawn, so it only shows a message and stores nothing. After caffeine
// is loaded, an empty name becomes "Custom template 1", and a typed name is used as given.
TEST_F(TemplatesDialogTest, SavingNeedsSomethingDrawnAndNamesUnnamedTemplates) {
    TemplatesDialog dialog(engine, settings, nullptr);
    dialog.saveCurrent();
    EXPECT_EQ(dialog.messageLabel()->text(), "Draw or select something to save first");
    EXPECT_TRUE(savedTemplates(settings).empty());

    engine.loadCaffeine();
    dialog.saveCurrent();
    EXPECT_EQ(dialog.messageLabel()->text(), "Saved “Custom template 1”");
    dialog.nameField()->setText("Xanthine core");
    dialog.saveCurrent();
    ASSERT_EQ(savedTemplates(settings).size(), 2u);
    EXPECT_TRUE(dialog.visibleCards().contains("Xanthine core"));
    EXPECT_TRUE(dialog.visibleCards().contains("Pyridine"));
}

// The upper-case search still matches, with built-in cards listed before the saved one. Clicking
// the Pyrrole card emits armed once, switches the tool to template and arms five atoms.
TEST_F(TemplatesDialogTest, SearchHidesOtherCardsAndAClickArmsTheTemplate) {
    saveTemplate(settings, "My pyrrole",
                 Json::parse(R"({"atoms": [{"id": 0, "el": "N", "x": 0, "y": 0}], "bonds": []})"));
    TemplatesDialog dialog(engine, settings, nullptr);
    dialog.searchField()->setText("PYRROL");
    EXPECT_EQ(dialog.visibleCards(), (QStringList{"Pyrrole", "Pyrrolidine", "My pyrrole"}));
    QSignalSpy armed(&dialog, &TemplatesDialog::armed);
    for (auto* b : dialog.findChildren<QToolButton*>("card"))
        if (b->text() == "Pyrrole") b->click();
    ASSERT_EQ(armed.count(), 1);
    EXPECT_EQ(engine.getTool(), "template");
    EXPECT_EQ(engine.getArmedTemplate()["atoms"].size(), 5u);
}

} // namespace
} // namespace bondscape
