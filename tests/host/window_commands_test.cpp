// The window's command table and its runner: the tool commands follow the tool descriptors, and
// the runner refuses what is not offered or not done with the sentence the user reads.
#include "engine/facade/operations.h"
#include "host/tool_descriptors.h"
#include "host/window_commands.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>
#include <set>

namespace bondscape {
namespace {

using test::EngineTest;

TEST(WindowCommandTable, ToolCommandsComeFromTheToolDescriptors) {
    for (const ToolDescriptor& tool : toolDescriptors()) {
        const std::string id = "tool." + tool.id.toStdString();
        const WindowCommand* command = findWindowCommand(id);
        ASSERT_NE(command, nullptr) << id;
        EXPECT_EQ(command->label, tool.menuLabel.toStdString()) << id;
        EXPECT_EQ(command->keys, tool.key.toStdString()) << id;
        EXPECT_EQ(command->menu.menu, tool.inInsertMenu ? "Insert" : "") << id;
        ASSERT_EQ(command->steps.size(), 1u) << id;
        EXPECT_EQ(command->steps[0].operation, "setTool") << id;
        EXPECT_EQ(command->steps[0].args, Json::array({tool.id.toStdString()})) << id;
    }
}

TEST(WindowCommandTable, IdsAreUniqueMenusAreOneRunEachAndEveryStepNamesAnOperation) {
    std::set<std::string> ids;
    // The menus are built in one pass over the table: a menu or submenu left behind does not
    // come back further down.
    std::set<std::string> closedMenus, closedSubmenus;
    const MenuPlace* previous = nullptr;
    for (const WindowCommand& c : windowCommands()) {
        EXPECT_TRUE(ids.insert(c.id).second) << c.id << " is listed twice";
        if (previous && previous->menu != c.menu.menu) closedMenus.insert(previous->menu);
        if (previous && (previous->submenu != c.menu.submenu || previous->group != c.menu.group))
            closedSubmenus.insert(previous->menu + "/" + previous->submenu);
        EXPECT_FALSE(closedMenus.count(c.menu.menu)) << c.id << " comes after its menu ended";
        if (!c.menu.submenu.empty()) {
            EXPECT_FALSE(closedSubmenus.count(c.menu.menu + "/" + c.menu.submenu))
                << c.id << " comes after its submenu ended";
        }
        previous = &c.menu;
        EXPECT_FALSE(c.label.empty()) << c.id;
        for (const CommandStep& step : c.steps) {
            if (step.key.empty()) {
                EXPECT_NE(engineOperations().find(step.operation), nullptr)
                    << c.id << ": " << step.operation;
            }
        }
        // A switch is set against its state flag, so it needs one.
        if (c.toggle) {
            EXPECT_TRUE(c.checked == CheckedBy::Grid || c.checked == CheckedBy::Snap ||
                        c.checked == CheckedBy::AromaticCircle)
                << c.id;
        }
    }
}

class WindowCommandRunner : public EngineTest {
protected:
    CommandOutcome run(const char* id) {
        const WindowCommand* command = findWindowCommand(id);
        EXPECT_NE(command, nullptr) << id;
        return command ? runWindowCommand(engine, *command) : CommandOutcome{};
    }
};

TEST_F(WindowCommandRunner, RefusesWhatIsNotOfferedOrNotDoneWithASentence) {
    const struct {
        const char* setup; // an operation run first, or none
        const char* id;
        const char* refusal;
    } cases[] = {
        {nullptr, "file.print", "Print… needs the window."},
        {nullptr, "edit.copy", "Copy needs the window."},
        {nullptr, "help.updates", "Check for Updates… is not available."},
        {nullptr, "edit.undo", "There is nothing to undo."},
        {nullptr, "edit.redo", "There is nothing to redo."},
        {nullptr, "structure.flipH", "The sheet is empty."},
        {"loadCaffeine", "edit.deselect", "Select something first."},
        // Not offered without a selection: the command's own sentence says what it needs.
        {"loadCaffeine", "structure.distH", "Select 3+ items to distribute"},
        // Offered, but one molecule is not enough to align: the operation answers false.
        {"selectAll", "structure.align.left", "Select 2+ items to align"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        engine.newDoc();
        if (c.setup) {
            engine.loadCaffeine();
            callOperation(engine, c.setup, Json::array());
        }
        const std::string before = engine.exportMolvane();
        const CommandOutcome outcome = run(c.id);
        EXPECT_FALSE(outcome.ran);
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_EQ(engine.exportMolvane(), before);
    }
}

TEST_F(WindowCommandRunner, TogglesSetTheSwitchAgainstTheirMark) {
    for (const char* id : {"view.grid", "view.snap", "structure.aromatic"}) {
        SCOPED_TRACE(id);
        const WindowCommand& command = *findWindowCommand(id);
        const bool was = commandChecked(command, engine.state());
        EXPECT_TRUE(run(id).ran);
        EXPECT_EQ(commandChecked(command, engine.state()), !was);
        EXPECT_TRUE(run(id).ran);
        EXPECT_EQ(commandChecked(command, engine.state()), was);
    }
}

TEST_F(WindowCommandRunner, ActualSizeLeavesAViewAtHundredPercentWhereItIs) {
    engine.loadCaffeine();
    engine.panBy(120, 40);
    const Json panned = engine.getCamera();
    EXPECT_TRUE(run("view.actual").ran);
    EXPECT_EQ(engine.getCamera(), panned);
    engine.zoomIn();
    EXPECT_TRUE(run("view.actual").ran);
    EXPECT_EQ(engine.getZoom(), 1.0);
    EXPECT_NE(engine.getCamera(), panned); // back to the start, not just the zoom
}

} // namespace
} // namespace bondscape
