// The window's menus and a `bondscape-cli run` script reach the engine through one command
// table and one runner: the same commands on the same start leave the same document.
#include "cli/cli_runner.h"
#include "engine/facade/engine.h"
#include "engine/facade/headless_host.h"
#include "engine/model/json_text.h"
#include "shell/command_registry.h"
#include "shell/main_window.h"
#include "shell/sheet_canvas.h"
#include "host/settings_store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bondscape::test {
namespace {

TEST(WindowAndScript, TheSameCommandsLeaveTheSameDocument) {
    // Caffeine twice over, lined up, turned and tidied; the steps in between arm a bond and
    // show the grid, which the document does not keep.
    const char* const ids[] = {
        "edit.selectAll",      "edit.duplicate",  "edit.selectAll", "structure.align.left",
        "structure.align.top", "structure.flipH", "edit.deselect",  "structure.rotateRight",
        "structure.bond2",     "view.grid",       "edit.invert",    "structure.flipV",
        "structure.tidy",      "edit.undo",       "edit.redo",      "structure.rotateLeft",
    };
    QTemporaryDir dir;
    SettingsStore settings{dir.path()};
    MainWindow w(settings);
    Engine& engine = w.canvas()->engine();
    engine.loadCaffeine();
    Json script = Json::array({Json{{"op", "loadCaffeine"}}});
    for (const char* id : ids) {
        EXPECT_TRUE(w.commands().execute(id)) << id << " did not run in the window";
        w.commands().refresh();
        script.push_back(Json{{"command", id}});
    }
    const Json run = recordOf(runScript(dir, script.dump()));
    ASSERT_TRUE(run.contains("results"));
    for (std::size_t i = 1; i < run["results"].size(); ++i) {
        const Json& answer = run["results"][i];
        EXPECT_FALSE(answer.is_object() && answer.contains("refused"))
            << ids[i - 1] << " was refused: " << answer.dump();
    }
    const auto window = parseJsonText(engine.exportMolvane());
    ASSERT_TRUE(window);
    EXPECT_EQ(run["doc"], *window);
    // And the commands did something: the sheet is not caffeine as loaded.
    HeadlessHost host(1000, 700);
    Engine fresh(host);
    fresh.loadCaffeine();
    EXPECT_NE(*window, *parseJsonText(fresh.exportMolvane()));
}

} // namespace
} // namespace bondscape::test
