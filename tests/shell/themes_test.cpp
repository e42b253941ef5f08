/*
 * Exercises theme handling. ThemeController applies, saves and deletes themes through the bridge
 * and SettingsStore, ThemeCreator builds a ThemeRecord from its form, and ThemesDialog lists and
 * chooses themes. It also covers MainWindow's dark-paper toggle and dock buttons. The controller
 * learns whether the user chose dark paper through a callback, which the fixture backs with a
 * field that tests flip; dark themes raise appearanceRequested from it.
 */
#include "engine/facade/engine.h"
#include "engine/facade/headless_host.h"
#include "engine/themes/builtin_themes.h"
#include "shell/engine_bridge.h"
#include "shell/keyboard_settings.h"
#include "shell/main_window.h"
#include "shell/theme_controller.h"
#include "shell/theme_creator.h"
#include "shell/theme_proof_view.h"
#include "shell/themes_dialog.h"
#include "host/custom_themes.h"
#include "host/settings_store.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// The members are declared so each one's dependencies come first: the store after its directory,
// the engine after its host, the bridge after the engine, and the controller last.
class ThemesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SettingsStore settings{dir.path()};
    HeadlessHost host{800, 600};
    Engine engine{host};
    EngineBridge bridge{engine};
    bool dark = false;
    // The lambda captures this, so the controller reads the current value of dark each time rather
    // than the value at construction.
    ThemeController themes{bridge, settings, [this] { return dark; }};

    // Makes a theme in the creator the way a user would and saves it; its key.
    std::string createTheme(const QString& name, double bondW) {
        // The key is read from the form before save, and that is the key callers use to apply,
        // edit or delete the theme afterwards.
        ThemeCreator creator(themes, nullptr);
        creator.nameField()->setText(name);
        creator.bondWidthField()->setValue(bondW);
        const std::string key = creator.themeFromForm().key;
        creator.save();
        return key;
    }
};

// Cards list the built-in themes in their own order with the saved theme last. Choosing "acs"
// accepts the dialog, applies the theme and emits one paletteChanged carrying twelve colours.
TEST_F(ThemesTest, DialogListsBuiltinsThenSavedThemesAndAppliesTheChosenOne) {
    const std::string mine = createTheme("Mine", 3.1);
    ThemesDialog dialog(themes, false);
    QStringList expected;
    for (const ThemeRecord& t : builtinThemes())
        expected << QString::fromStdString(t.key);
    expected << QString::fromStdString(mine);
    EXPECT_EQ(dialog.cardKeys(), expected);
    EXPECT_EQ(dialog.countText(), "12 themes · own palette each");

    QSignalSpy palette(&themes, &ThemeController::paletteChanged);
    dialog.chooseTheme("acs");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(engine.currentThemeKey(), "acs");
    ASSERT_EQ(palette.count(), 1);
    const QStringList colours = palette.takeFirst().at(0).toStringList();
    ASSERT_EQ(colours.size(), 12);
    EXPECT_EQ(colours.front(), "#17243b");
}

// A fresh form gives an untitled custom record with a "custom-" key, a legend naming the bond
// width, and no bond colour of its own. Changing the form then turns the dark and hand-drawn flags
// into legend suffixes.
TEST_F(ThemesTest, CreatorBuildsTheRecordFromTheForm) {
    ThemeCreator creator(themes, nullptr);
    EXPECT_EQ(creator.windowTitle(), "Create theme");
    ThemeRecord t = creator.themeFromForm();
    EXPECT_EQ(t.shortName, "Untitled");
    EXPECT_EQ(t.society, "Custom theme");
    EXPECT_EQ(t.legend, "bond 2.4 px");
    EXPECT_EQ(t.key.rfind("custom-", 0), 0u);
    EXPECT_TRUE(t.custom);
    EXPECT_EQ(t.fillColor, "#ffd66b");
    EXPECT_EQ(t.margin, 6);
    EXPECT_EQ(t.bondGap, 3.4);
    EXPECT_EQ(t.wedgeWidth, 4.5);
    EXPECT_FALSE(t.bondColor);

    creator.darkBox()->setChecked(true);
    creator.sketchSlider()->setValue(1);
    // Unchecking the fill override gives "none", and clearing the margin leaves no margin. The
    // atom colour field stays disabled because its override box was never checked.
    creator.overrideBox("fillColor")->setChecked(false);
    creator.marginField()->clear();
    creator.overrideBox("bondColor")->setChecked(true);
    creator.colourField("bondColor")->setColour(QColor("#112233"));
    creator.tiles("arrowHead")->tile("fork")->click();
    t = creator.themeFromForm();
    EXPECT_EQ(t.legend, "bond 2.4 px · dark · hand-drawn");
    EXPECT_EQ(t.fillColor, "none");
    EXPECT_FALSE(t.margin);
    EXPECT_EQ(t.bondColor, "#112233");
    EXPECT_EQ(t.arrowHead, "fork");
    EXPECT_FALSE(creator.colourField("atomColor")->isEnabled());
    // The live preview shows what the form describes.
    EXPECT_EQ(creator.preview()->theme().arrowHead, "fork");
}

// A second engine, bridge and store reopened on the same directory see the saved theme. Applying
// it writes the 4.6 bond width into the exported SVG.
TEST_F(ThemesTest, SavedThemeSurvivesARestartAppliesAndIsDeletedCleanly) {
    const std::string key = createTheme("Poster-ish", 4.6);
    ASSERT_EQ(themes.customThemes().size(), 1u);
    EXPECT_EQ(themes.customThemes()[0].palette.size(), 12u);

    HeadlessHost host2{800, 600};
    Engine engine2{host2};
    EngineBridge bridge2{engine2};
    SettingsStore reopened(dir.path());
    ThemeController again(bridge2, reopened, [] { return false; });
    ASSERT_EQ(again.customThemes().size(), 1u);
    EXPECT_EQ(again.customThemes()[0].shortName, "Poster-ish");
    engine2.loadCaffeine();
    ASSERT_TRUE(again.applyTheme(QString::fromStdString(key)));
    EXPECT_NE(engine2.exportSVG().find("stroke-width=\"4.6\""), std::string::npos);

    // Deleting the theme in use returns the drawing to the house theme.
    EXPECT_TRUE(again.deleteTheme(QString::fromStdString(key)));
    EXPECT_EQ(engine2.currentThemeKey(), "default");
    EXPECT_TRUE(again.customThemes().empty());
    EXPECT_TRUE(loadCustomThemes(SettingsStore(dir.path())).empty());
    EXPECT_FALSE(again.deleteTheme(QString::fromStdString(key)));
}

// Saving an edit keeps the theme's key and its first place in the list. The engine keeps drawing
// with width 2.0 until the theme is applied again.
TEST_F(ThemesTest, EditingKeepsKeyAndPlaceAndDoesNotRestyleUntilApplied) {
    const std::string first = createTheme("First", 2.0);
    createTheme("Second", 2.2);
    ASSERT_TRUE(themes.applyTheme(QString::fromStdString(first)));
    {
        ThemeCreator editor(themes, themes.customTheme(first));
        EXPECT_EQ(editor.windowTitle(), "Edit theme");
        EXPECT_EQ(editor.nameField()->text(), "First");
        EXPECT_DOUBLE_EQ(editor.bondWidthField()->value(), 2.0);
        editor.bondWidthField()->setValue(5.5);
        editor.save();
    }
    ASSERT_EQ(themes.customThemes().size(), 2u);
    EXPECT_EQ(themes.customThemes()[0].key, first);
    EXPECT_EQ(themes.customThemes()[0].bondW, 5.5);
    EXPECT_EQ(engine.currentTheme().bondW, 2.0);
    ASSERT_TRUE(themes.applyTheme(QString::fromStdString(first)));
    EXPECT_EQ(engine.currentTheme().bondW, 5.5);
}

// A dark theme requests dark appearance. Leaving it for a light theme requests light only if the
// user's own choice is light; a light theme applied in light mode requests nothing.
TEST_F(ThemesTest, DarkThemeSwitchesTheWindowOnlyWhileInUse) {
    QSignalSpy requests(&themes, &ThemeController::appearanceRequested);
    themes.applyTheme("blackboard");
    ASSERT_EQ(requests.count(), 1);
    EXPECT_TRUE(requests.takeFirst().at(0).toBool());
    dark = true;
    themes.applyTheme("nature");
    ASSERT_EQ(requests.count(), 1);
    EXPECT_FALSE(requests.takeFirst().at(0).toBool());
    dark = false;
    themes.applyTheme("acs");
    EXPECT_EQ(requests.count(), 0);

    // A user already on dark paper stays there after the dark theme goes.
    dark = true;
    themes.applyTheme("blackboard");
    themes.applyTheme("rsc");
    ASSERT_EQ(requests.count(), 2);
    EXPECT_TRUE(requests.at(1).at(0).toBool());
}

// The paper toggle writes "dark" both into the preferences JSON and under its own key, and a new
// sheet keeps it.
TEST(ThemesWindow, ToggleStoresTheChoiceSoANewSheetKeepsIt) {
    QTemporaryDir dir;
    SettingsStore settings(dir.path());
    MainWindow w(settings);
    QToolButton* toggle = nullptr;
    for (auto* b : w.findChildren<QToolButton*>(QStringLiteral("headerButton")))
        if (b->toolTip() == "Switch to dark paper") toggle = b;
    ASSERT_TRUE(toggle);
    toggle->click();
    EXPECT_TRUE(w.isDark());
    const QJsonObject prefs =
        QJsonDocument::fromJson(settings.value(kPreferencesKey, QString()).toUtf8()).object();
    EXPECT_EQ(prefs["appearance"].toObject()["theme"].toString(), "dark");
    EXPECT_EQ(settings.value("molvane-theme-paper"), "dark");
    w.newSheet();
    EXPECT_TRUE(w.isDark());

    // A dark theme switches the window without storing anything, and gives it back.
    toggle->click();
    ASSERT_FALSE(w.isDark());
    ASSERT_TRUE(w.themes().applyTheme("blackboard"));
    EXPECT_TRUE(w.isDark());
    EXPECT_EQ(settings.value("molvane-theme-paper"), "light");
    ASSERT_TRUE(w.themes().applyTheme("nature"));
    EXPECT_FALSE(w.isDark());
}

// The style panel starts closed. Opening it from the dock checks the button, and the next window
// built on the same settings opens with the panel shown. Closing it there is stored too, so a
// third window starts with it closed.
TEST(ThemesWindow, DockOpensTheStylePanelAndThemesAndTheNextStartKeepsThePanel) {
    QTemporaryDir dir;
    SettingsStore settings(dir.path());
    {
        MainWindow w(settings);
        EXPECT_FALSE(w.stylePanelShown()) << "closed until the user opens it";
        auto* style = w.findChild<QToolButton*>(QStringLiteral("dock-style"));
        auto* themes = w.findChild<QToolButton*>(QStringLiteral("dock-themes"));
        ASSERT_TRUE(style && themes);
        EXPECT_EQ(style->toolTip(), "Style (paint)");
        style->click();
        EXPECT_TRUE(w.stylePanelShown());
        EXPECT_TRUE(style->isChecked());
        themes->click();
        EXPECT_TRUE(w.findChild<ThemesDialog*>());
    }
    {
        MainWindow w(settings);
        EXPECT_TRUE(w.stylePanelShown());
        w.toggleStylePanel();
        EXPECT_FALSE(w.findChild<QToolButton*>(QStringLiteral("dock-style"))->isChecked());
    }
    MainWindow w(settings);
    EXPECT_FALSE(w.stylePanelShown());
}

} // namespace
} // namespace bondscape
