/*
 * Tests a store of text settings kept as settings.json inside a chosen folder. A value written by
 * one instance is read back by a fresh instance over the same folder. A file that does not parse
 * reads as empty and is copied aside unchanged only on the first write. A value that is not a
 * string reads as absent. A write that cannot reach the disk returns false while the value stays
 * readable in memory. Each test uses its own temporary folder, so no run sees another's file.
 */
#include "host/settings_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

TEST(SettingsStore, ValuesPersistAcrossInstances) {
    QTemporaryDir dir;
    {
        // The inner scope ends this instance before the next one opens, so the second instance can
        // only get the value from the file.
        SettingsStore s(dir.path());
        EXPECT_FALSE(s.value("bondscape.desktop.fullscreen.v1"));
        EXPECT_TRUE(s.setValue("bondscape.desktop.fullscreen.v1", "1"));
    }
    SettingsStore again(dir.path());
    EXPECT_EQ(again.value("bondscape.desktop.fullscreen.v1"), QString("1"));
    EXPECT_TRUE(again.remove("bondscape.desktop.fullscreen.v1"));
    // A fresh temporary instance shows that the removal reached the file, not just the in-memory
    // copy.
    EXPECT_FALSE(SettingsStore(dir.path()).value("bondscape.desktop.fullscreen.v1"));
}

// Returns the marker "(missing)" when the file cannot be opened, so an absent file never compares
// equal to expected bytes.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

TEST(SettingsStore, ABrokenFileReadsAsEmptyAndIsKeptAsideOnTheFirstWrite) {
    QTemporaryDir dir;
    // The JSON is cut off after the last key, so parsing fails.
    const QByteArray broken = R"({"molvane-templates": "[{\"name\": \"mine\"}]", "k": )";
    {
        QFile f(dir.filePath("settings.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(broken);
    }
    SettingsStore s(dir.path());
    EXPECT_FALSE(s.value("k"));
    // The second argument is what value() returns when the key is absent.
    EXPECT_EQ(s.value("k", "fallback"), "fallback");
    // Reading alone leaves the file as it was.
    EXPECT_EQ(fileBytes(s.filePath()), broken);
    EXPECT_FALSE(QFile::exists(s.keptAsidePath()));

    EXPECT_TRUE(s.setValue("k", "v"));
    // The first successful write leaves the unreadable bytes at keptAsidePath() exactly as they
    // were.
    EXPECT_EQ(fileBytes(s.keptAsidePath()), broken);
    EXPECT_EQ(SettingsStore(dir.path()).value("k"), QString("v"));
    // Later writes replace only the new file.
    EXPECT_TRUE(s.setValue("k", "w"));
    // The kept-aside copy is made once: a second write leaves it holding the original broken
    // bytes.
    EXPECT_EQ(fileBytes(s.keptAsidePath()), broken);
    EXPECT_EQ(SettingsStore(dir.path()).value("k"), QString("w"));
}

TEST(SettingsStore, NonTextValuesAreIgnored) {
    QTemporaryDir dir;
    {
        QFile f(dir.filePath("settings.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"a": 3, "b": "ok"})");
    }
    SettingsStore s(dir.path());
    // The number 3 is not text, so "a" reads as absent, while the string beside it still loads.
    EXPECT_FALSE(s.value("a"));
    EXPECT_EQ(s.value("b"), QString("ok"));
}

TEST(SettingsStore, AFailedWriteIsReportedNotFatal) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The folder cannot be created: a plain file stands where it should be.
    SettingsStore s(dir.filePath("file/sub"));
    // setValue reports the failed write with false, and the following line shows the value is
    // still held in memory.
    EXPECT_FALSE(s.setValue("k", "v"));
    EXPECT_EQ(s.value("k"), QString("v"));
}

TEST(SettingsStore, TheEnvironmentMovesTheFolder) {
    // The test program points BONDSCAPE_CONFIG_DIR at a private folder.
    EXPECT_EQ(SettingsStore::defaultFolder(), qEnvironmentVariable("BONDSCAPE_CONFIG_DIR"));
}

} // namespace
} // namespace bondscape
