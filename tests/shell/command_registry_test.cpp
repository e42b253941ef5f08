// Key texts, shortcut assignment and lookup of the window's command registry.
#include "shell/command_registry.h"
#include "shell/key_text.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// Builds a synthetic key press from the key, modifiers and typed text, and returns its canonical
// key text.
QString textOf(int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    return keyText(e);
}

// Letters keep Shift, but symbols that need Shift to type, such as + and ?, drop it. Named keys
// are spelled out, and a modifier pressed alone yields empty text.
TEST(KeyText, CanonicalAndShownForms) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        const char* expected;
    } cases[] = {
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "\x13", "Ctrl+Shift+S"},
        {Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, "", "Ctrl+Alt+K"},
        {Qt::Key_G, Qt::NoModifier, "g", "G"},
        {Qt::Key_C, Qt::ShiftModifier, "C", "Shift+C"},
        {Qt::Key_Plus, Qt::ShiftModifier, "+", "+"}, // Shift is how "+" is typed
        {Qt::Key_Question, Qt::ShiftModifier, "?", "?"},
        {Qt::Key_Space, Qt::NoModifier, " ", "Space"},
        {Qt::Key_F11, Qt::NoModifier, "", "F11"},
        {Qt::Key_Delete, Qt::NoModifier, "", "Delete"},
        {Qt::Key_Escape, Qt::NoModifier, "", "Escape"},
        {Qt::Key_Comma, Qt::ControlModifier, "", "Ctrl+,"},
        {Qt::Key_Shift, Qt::ShiftModifier, "", ""}, // a lone modifier is no key
    };
    for (const Case& c : cases)
        EXPECT_EQ(textOf(c.key, c.mods, c.text), c.expected) << c.expected;

    EXPECT_EQ(displayedKeyText("Ctrl+Shift+S"), "Ctrl + Shift + S");
    EXPECT_EQ(displayedKeyText("+"), "+");
    // A plus that is the key itself survives: "Ctrl++" splits into Ctrl and +, and only the
    // separator gains spaces.
    EXPECT_EQ(displayedKeyText("Ctrl++"), "Ctrl + +");
    EXPECT_EQ(displayedKeyText(""), "");
    // Key texts compare without regard to case.
    EXPECT_TRUE(sameKeyText("ctrl+k", "Ctrl+K"));
}

// Registers four commands whose actions record their id in ran. Only edit.copy has an enabled
// check, and that check reads copyEnabled.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto add = [this](const char* id, const char* label, const char* keys) {
            registry.add({id, label, keys, [this, id] { ran.push_back(id); }, {}, {}});
        };
        add("view.grid", "Show Grid", "G");
        add("view.commandPalette", "Command Palette…", "Ctrl+K");
        add("tool.select", "Select", "V");
        registry.add({"edit.copy",
                      "Copy",
                      "Ctrl+C",
                      [this] { ran.push_back("edit.copy"); },
                      [this] { return copyEnabled; },
                      {}});
    }
    CommandRegistry registry;
    std::vector<QString> ran;
    bool copyEnabled = false;
};

// Ctrl+K is taken by the palette, so the refusal names that command's label. Alt+F4 belongs to no
// command, so the refusal names the key itself.
TEST_F(RegistryTest, ConflictsAndReservedKeysAreRefusedWithTheButtonsText) {
    auto a = registry.assign("tool.select", "ctrl+k");
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.refusal, QString::fromUtf8("Reserved: Command Palette…"));
    a = registry.assign("tool.select", "Alt+F4");
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.refusal, "Reserved: Alt+F4");
    // A refused assignment leaves the command's previous shortcut in place.
    EXPECT_EQ(registry.shortcutFor("tool.select"), "V");
    // Reassigning a command its own key is no conflict.
    EXPECT_TRUE(registry.assign("view.grid", "G").ok);
}

// Clearing a shortcut stops key dispatch and removes the tab-separated key suffix from the action
// text. Resetting brings both back.
TEST_F(RegistryTest, ClearedShortcutsStopDispatchAndResetBringsTheDefaultBack) {
    EXPECT_EQ(registry.commandForKey("g")->id, "view.grid");
    registry.clearShortcut("view.grid");
    EXPECT_EQ(registry.commandForKey("G"), nullptr);
    EXPECT_EQ(registry.action("view.grid")->text(), "Show Grid");
    registry.resetShortcut("view.grid");
    EXPECT_EQ(registry.commandForKey("G")->id, "view.grid");
    EXPECT_EQ(registry.action("view.grid")->text(), "Show Grid\tG");

    ASSERT_TRUE(registry.assign("tool.select", "Ctrl+Shift+S").ok);
    // The action text shows the spaced display form of the new key.
    EXPECT_EQ(registry.action("tool.select")->text(), "Select\tCtrl + Shift + S");
    // Assigning a new key frees the old one: V no longer dispatches to anything.
    EXPECT_EQ(registry.commandForKey("V"), nullptr);
}

// execute returns false both for a disabled command and for an unknown id, and ran shows that only
// the enabled copy actually ran.
TEST_F(RegistryTest, DisabledCommandsDoNotRun) {
    EXPECT_FALSE(registry.execute("edit.copy"));
    copyEnabled = true;
    EXPECT_TRUE(registry.execute("edit.copy"));
    EXPECT_FALSE(registry.execute("no.such"));
    EXPECT_EQ(ran, std::vector<QString>{"edit.copy"});
    // Action enabled states follow the enabled check only after refresh re-reads it.
    registry.refresh();
    EXPECT_TRUE(registry.action("edit.copy")->isEnabled());
}

} // namespace
} // namespace bondscape
