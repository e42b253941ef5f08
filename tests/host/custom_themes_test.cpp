/*
 * Tests custom themes as kept in the settings store. Themes are put into and dropped from a list
 * in creation order, stored under kCustomThemesKey, and loaded again by a fresh store with their
 * palettes rebuilt. Loading skips broken records and reads unreadable values as no themes. The
 * test also covers key and legend text and the clearing of old theme keys.
 */
#include "host/custom_themes.h"
#include "host/settings_store.h"

#include "engine/themes/theme_palette.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// Builds a custom theme with fixed colours; only the key and bond width vary between calls.
ThemeRecord theme(const std::string& key, double bondW) {
    ThemeRecord t;
    t.key = key;
    t.shortName = key;
    t.custom = true;
    t.bondW = bondW;
    t.accent = "#3a63c0";
    t.bondColor = "#112233";
    t.fillColor = "#ffd66b";
    return t;
}

TEST(CustomThemes, SurviveARestartInCreationOrderWithTheirPalettes) {
    QTemporaryDir dir;
    {
        SettingsStore s(dir.path());
        std::vector<ThemeRecord> list;
        putCustomTheme(list, theme("custom-a", 2.4));
        putCustomTheme(list, theme("custom-b", 3));
        putCustomTheme(list, theme("custom-a", 5)); // an edit keeps its place
        ASSERT_TRUE(storeCustomThemes(s, list));
    }
    auto list = loadCustomThemes(SettingsStore(dir.path()));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].key, "custom-a");
    EXPECT_EQ(list[0].bondW, 5);
    EXPECT_EQ(list[1].key, "custom-b");
    // The palette is rebuilt on load from the record, and its first entry is the bond colour.
    EXPECT_EQ(list[0].palette, customThemePalette(list[0]));
    EXPECT_EQ(list[0].palette.front(), "#112233");

    EXPECT_TRUE(dropCustomTheme(list, "custom-a"));
    // A second drop finds nothing and reports false.
    EXPECT_FALSE(dropCustomTheme(list, "custom-a"));
    SettingsStore s(dir.path());
    ASSERT_TRUE(storeCustomThemes(s, list));
    list = loadCustomThemes(SettingsStore(dir.path()));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].key, "custom-b");
}

TEST(CustomThemes, UnreadableValuesGiveNoThemesAndBadRecordsAreSkipped) {
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    // Broken JSON, a single object and a number are all "not a list", and each gives no themes at
    // all.
    for (const char* text : {"{broken", "{\"key\": \"custom-a\"}", "42"}) {
        s.setValue(kCustomThemesKey, text);
        EXPECT_TRUE(loadCustomThemes(s).empty()) << text;
    }
    // The string "2.6" is read as a number. The entry without a key and the bare 7 are skipped,
    // which leaves two themes.
    s.setValue(kCustomThemesKey,
               R"([{"key": "custom-a", "bondW": "2.6"}, {"short": "no key"}, 7,
                   {"key": "custom-b", "atomSize": 19}])");
    const auto list = loadCustomThemes(s);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].bondW, 2.6);
    EXPECT_TRUE(list[0].custom);
    ASSERT_TRUE(storeCustomThemes(s, list));
    // When stored again, the width is written as the number 2.6, not as the string it was read
    // from.
    EXPECT_NE(s.value(kCustomThemesKey)->indexOf("\"bondW\":2.6"), -1);
}

TEST(CustomThemes, KeysAndLegends) {
    // Keys are the number in base 36: 35 gives "z", and 1700000000000 gives "loyw3v28".
    EXPECT_EQ(newCustomThemeKey(0), "custom-0");
    EXPECT_EQ(newCustomThemeKey(35), "custom-z");
    EXPECT_EQ(newCustomThemeKey(1700000000000), "custom-loyw3v28");
    // The third argument adds "hand-drawn" for both 1 and 2; "dark" comes from the second argument
    // and comes before it.
    EXPECT_EQ(customThemeLegend(2.4, false, 0), "bond 2.4 px");
    EXPECT_EQ(customThemeLegend(2.4, true, 1), "bond 2.4 px · dark · hand-drawn");
    EXPECT_EQ(customThemeLegend(3, false, 2), "bond 3 px · hand-drawn");
}

// Only the old journal style and atom font keys are removed; the paper key stays.
TEST(CustomThemes, OldThemeKeysAreForgotten) {
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    s.setValue("molvane-journal-style", "acs");
    s.setValue("molvane-atom-font", "Arial");
    s.setValue("molvane-theme-paper", "dark");
    forgetOldThemeKeys(s);
    EXPECT_FALSE(s.value("molvane-journal-style"));
    EXPECT_FALSE(s.value("molvane-atom-font"));
    EXPECT_EQ(s.value("molvane-theme-paper"), "dark");
}

} // namespace
} // namespace bondscape
