// Single keys on the drawing surface pick tools; modified keys and others go to the engine.
#include "shell/sheet_canvas.h"
#include "shell/tool_keys.h"

#include <QTest>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// Each rail tool has one key. Both lower- and upper-case letters appear, for example "B" for draw
// and "X" for rxn.
TEST(SheetCanvasKeys, ToolKeysOfTheRail) {
    const std::pair<const char*, const char*> table[] = {
        {"v", "select"}, {"B", "draw"},   {"a", "atom"},    {"r", "ring"},
        {"d", "mol3d"},  {"c", "charge"}, {"y", "arrow"},   {"X", "rxn"},
        {"e", "eraser"}, {"t", "text"},   {"k", "bracket"}, {"f", "fill"},
    };
    for (const auto& [key, tool] : table)
        EXPECT_EQ(toolForKey(key), std::optional<std::string>(tool)) << key;
    // The empty string, an unmapped letter, a digit, a key name and a doubled letter all map to no
    // tool.
    for (const char* other : {"", "q", "1", "Escape", "vv"})
        EXPECT_FALSE(toolForKey(other).has_value()) << other;
}

// A plain R selects ring. Ctrl+B leaves ring in place instead of switching to draw, and Escape
// returns to select.
TEST(SheetCanvasKeys, PlainLetterSwitchesToolAndCtrlLetterDoesNot) {
    SheetCanvas canvas;
    canvas.resize(400, 300);
    QTest::keyClick(&canvas, Qt::Key_R);
    EXPECT_EQ(canvas.engine().getTool(), "ring");
    QTest::keyClick(&canvas, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(canvas.engine().getTool(), "ring");
    QTest::keyClick(&canvas, Qt::Key_Escape);
    EXPECT_EQ(canvas.engine().getTool(), "select");
}

} // namespace
} // namespace bondscape
