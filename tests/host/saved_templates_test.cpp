/*
 * Tests saved templates in the settings store. Names are trimmed, defaulted and capped on save,
 * and templates keep save order across stores on the same folder. Rename and remove are addressed
 * by index and refuse blank names or indexes out of range. A stored value that is not a list reads
 * as empty, and bad entries are skipped.
 */
#include "host/saved_templates.h"
#include "host/settings_store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

const Json kData = Json::parse(R"({"atoms": [{"id": 0, "el": "C", "x": 0, "y": 0}], "bonds": []})");

TEST(SavedTemplates, AreKeptInSaveOrderAcrossRuns) {
    QTemporaryDir dir;
    {
        SettingsStore s(dir.path());
        // The name is trimmed, an empty name becomes "Custom template" followed by the new list
        // size, and names are cut to 40 characters.
        EXPECT_EQ(saveTemplate(s, "  Aspirin core  ", kData), "Aspirin core");
        EXPECT_EQ(saveTemplate(s, "", kData), "Custom template 2");
        EXPECT_EQ(saveTemplate(s, QString(50, 'x'), kData), QString(40, 'x'));
    }
    SettingsStore again(dir.path());
    auto list = savedTemplates(again);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Aspirin core");
    EXPECT_EQ(list[0].data, kData);
    EXPECT_TRUE(renameTemplate(again, 1, "Ring"));
    // A name that is blank after trimming is refused and leaves the template as it was.
    EXPECT_FALSE(renameTemplate(again, 1, "   "));
    EXPECT_TRUE(removeTemplate(again, 0));
    // An index past the end removes nothing and reports false.
    EXPECT_FALSE(removeTemplate(again, 7));
    list = savedTemplates(SettingsStore(dir.path()));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Ring");
}

TEST(SavedTemplates, UnreadableStoredValuesReadAsEmptyOrAreSkipped) {
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    s.setValue("molvane-templates", "{not json");
    EXPECT_TRUE(savedTemplates(s).empty());
    s.setValue("molvane-templates", R"({"name": "x"})");
    EXPECT_TRUE(savedTemplates(s).empty());
    // Entries without an object "data" and a text "name", and the bare "x", are skipped, leaving
    // one template.
    s.setValue("molvane-templates", R"([{"name": "a", "data": {}}, {"name": 3}, "x"])");
    ASSERT_EQ(savedTemplates(s).size(), 1u);
    // With one template already kept, the default name counts to 2.
    EXPECT_EQ(saveTemplate(s, "", kData), "Custom template 2");
}

} // namespace
} // namespace bondscape
