// Every command of the window run by id through `bondscape-cli run` on the demo's caffeine: each
// changes what it is for (the document, the selection, the view or a tool setting) and nothing
// of the document besides, or is refused with a sentence. One script runs them all, each on a
// new sheet; tool settings carry over from one command to the next, so each case's setup puts
// the settings it checks away from what the command sets.
#include "cli/cli_runner.h"
#include "host/window_commands.h"

#include <QTemporaryDir>
#include <cctype>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace bondscape::test {
namespace {

enum class Effect {
    Document,  // the sheet's content changes
    Selection, // what is selected changes
    View,      // the camera or the grid changes
    Setting,   // the state's `expect` values hold afterwards and none did before
    Toggle,    // the state record's `flag` turns over
    Refused,   // {"refused": sentence}, and nothing changes
};

struct Case {
    Json setup; // steps after loading caffeine, before the command
    Effect effect;
    Json expect = nullptr; // Setting: state values; Toggle: the flag's name
    int items = 0;         // items selected for arranging, checked before the command
};

Json steps(const char* text) {
    return *parseJsonText(text);
}
Json opStep(const char* op, Json arg) {
    return Json{{"op", op}, {"args", Json::array({std::move(arg)})}};
}

// Caffeine and lone atoms placed with the atom tool, everything selected.
Case arrange(int items) {
    Json setup = Json::array({opStep("setTool", "atom")});
    const int spots[][2] = {{120, 110}, {260, 600}};
    for (int i = 0; i + 1 < items; ++i)
        for (const char* kind : {"down", "up"})
            setup.push_back(Json{{"pointer", kind}, {"x", spots[i][0]}, {"y", spots[i][1]}});
    setup.push_back(Json{{"op", "selectAll"}});
    return Case{setup, Effect::Document, nullptr, items};
}

// A command that arms a tool: the setup puts `key` at `away` and then makes another tool active
// (setting an element, a ring size or a gesture arms its tool too).
Case arms(const char* tool, const char* key = nullptr, Json away = nullptr, Json value = nullptr) {
    Json setup = Json::array();
    Json expect = Json{{"tool", tool}};
    if (key) {
        const std::string setter =
            "set" + std::string(1, char(std::toupper(static_cast<unsigned char>(key[0])))) +
            (key + 1);
        setup.push_back(opStep(setter.c_str(), std::move(away)));
        expect[key] = std::move(value);
    }
    setup.push_back(opStep("setTool", std::string(tool) == "select" ? "ring" : "select"));
    return Case{setup, Effect::Setting, expect};
}

std::map<std::string, Case> cases() {
    const Json nothing = Json::array();
    const Json selected = steps(R"([{"op": "selectAll"}])");
    const Case window{nothing, Effect::Refused};
    const Case windowOnSelection{selected, Effect::Refused};
    return {
        {"file.new", window},
        {"file.open", window},
        {"file.close", window},
        {"file.save", window},
        {"file.saveAs", window},
        {"file.saveAll", window},
        {"file.import", window},
        {"file.exportSvg", window},
        {"file.exportPng", window},
        {"file.exportMol", window},
        {"file.pageSetup", window},
        {"file.print", window},
        {"file.exit", window},
        {"edit.undo", {nothing, Effect::Document}},
        {"edit.redo", {steps(R"([{"op": "undo"}])"), Effect::Document}},
        {"edit.cut", windowOnSelection},
        {"edit.copy", windowOnSelection},
        {"edit.paste", window},
        {"edit.pastePlace",
         {steps(R"([{"op": "selectAll"}, {"op": "copySelection"}, {"op": "clearSelection"}])"),
          Effect::Document}},
        {"edit.duplicate", {selected, Effect::Document}},
        {"edit.delete", {selected, Effect::Document}},
        {"edit.selectAll", {nothing, Effect::Selection}},
        {"edit.deselect", {selected, Effect::Selection}},
        {"edit.invert", {nothing, Effect::Selection}},
        {"edit.preferences", window},
        {"view.zoomIn", {nothing, Effect::View}},
        {"view.zoomOut", {nothing, Effect::View}},
        {"view.actual", {steps(R"([{"op": "zoomIn"}, {"op": "zoomIn"}])"), Effect::View}},
        {"view.fitDrawing", {nothing, Effect::View}},
        {"view.fitSelection", {selected, Effect::View}},
        {"view.grid", {nothing, Effect::Toggle, "gridOn"}},
        {"view.snap", {nothing, Effect::Toggle, "snapOn"}},
        {"view.style", window},
        {"view.sidebar", window},
        {"view.tabs", window},
        {"view.themes", window},
        {"view.commandPalette", window},
        {"view.fullscreen", window},
        {"insert.library", window},
        {"insert.structure", window},
        {"insert.3d", window},
        {"tool.atom", arms("atom")},
        {"tool.draw", arms("draw")},
        {"tool.ring", arms("ring")},
        {"tool.mol3d", arms("mol3d")},
        {"tool.charge", arms("charge")},
        {"tool.text", arms("text")},
        {"tool.arrow", arms("arrow")},
        {"tool.rxn", arms("rxn")},
        {"tool.bracket", arms("bracket")},
        {"structure.bond1", arms("draw", "bondOrder", 2, 1)},
        {"structure.bond2", arms("draw", "bondOrder", 1, 2)},
        {"structure.bond3", arms("draw", "bondOrder", 1, 3)},
        {"structure.wedge", arms("draw", "drawStereo", "", "wedge")},
        {"structure.hash", arms("draw", "drawStereo", "", "hash")},
        {"structure.wavy", arms("draw", "drawStereo", "", "wavy")},
        {"structure.bold", arms("draw", "drawStereo", "", "bold")},
        {"structure.tidy", {nothing, Effect::Document}},
        {"structure.rotateLeft", {nothing, Effect::Document}},
        {"structure.rotateRight", {nothing, Effect::Document}},
        {"structure.flipH", {nothing, Effect::Document}},
        {"structure.flipV", {nothing, Effect::Document}},
        {"structure.align.left", arrange(2)},
        {"structure.align.hcenter", arrange(2)},
        {"structure.align.right", arrange(2)},
        {"structure.align.top", arrange(2)},
        {"structure.align.vcenter", arrange(2)},
        {"structure.align.bottom", arrange(2)},
        {"structure.distH", arrange(3)},
        {"structure.distV", arrange(3)},
        {"structure.aromatic", {nothing, Effect::Toggle, "aromCircle"}},
        {"structure.abbreviation", windowOnSelection},
        {"structure.fragment", windowOnSelection},
        {"help.shortcuts", window},
        {"help.updates", window},
        {"help.debug", window},
        {"help.about", window},
        // Reached by shortcut and the palette only.
        {"tool.select", arms("select")},
        {"tool.eraser", arms("eraser")},
        {"tool.fill", arms("fill")},
        {"tool.pan", arms("pan")},
        {"element.C", arms("atom", "element", "N", "C")},
        {"element.O", arms("atom", "element", "N", "O")},
        {"element.N", arms("atom", "element", "C", "N")},
        {"element.H", arms("atom", "element", "C", "H")},
        {"ring.size5", arms("ring", "ringSize", 6, 5)},
        {"ring.size6", arms("ring", "ringSize", 5, 6)},
        {"ring.size7", arms("ring", "ringSize", 6, 7)},
        {"ring.size8", arms("ring", "ringSize", 6, 8)},
        {"canvas.lasso", arms("select", "lassoMode", "box", "free")},
        {"canvas.boxSelect", arms("select", "lassoMode", "free", "box")},
        // Under the select tool Escape clears the selection.
        {"canvas.cancel",
         {steps(R"([{"op": "setTool", "args": ["select"]}, {"op": "selectAll"}])"),
          Effect::Selection}},
    };
}

// What a command may change, read by operations before and after it: the document, the
// selection, the camera and the grid, and the tool settings.
const char* const kProbe[] = {"exportMolvane", "getBugDiagnostics", "getState", "getAromCircle"};

struct Record {
    Json document; // without the camera
    Json selection;
    Json view;  // camera, grid
    Json state; // getState, with the aromatic circle switch
};

// The record from the probe's answers at `at` in the results.
Record recordAt(const Json& results, std::size_t at) {
    Record r;
    r.document = *parseJsonText(results[at].get<std::string>());
    const Json camera = r.document["cam"];
    r.document.erase("cam");
    const Json& diagnostics = results[at + 1];
    r.selection = diagnostics["selection"];
    r.state = results[at + 2];
    r.state["aromCircle"] = results[at + 3];
    r.view = Json::array({camera, diagnostics["camera"], r.state["gridOn"]});
    return r;
}

TEST(WindowCommandsCli, EveryCommandDoesItsJobOrIsRefusedWithASentence) {
    const std::map<std::string, Case> table = cases();
    const std::size_t probeSize = std::size(kProbe);
    // One script for every command: a new sheet with caffeine, the setup, the item count, the
    // probe, the command, the probe again.
    Json script = Json::array();
    std::vector<std::size_t> commandAt;
    for (const WindowCommand& command : windowCommands()) {
        auto found = table.find(command.id);
        ASSERT_NE(found, table.end()) << "no case for " << command.id;
        script.push_back(Json{{"op", "newDoc"}});
        script.push_back(Json{{"op", "loadCaffeine"}});
        for (const Json& step : found->second.setup)
            script.push_back(step);
        script.push_back(Json{{"op", "getSelItemCount"}});
        for (const char* op : kProbe)
            script.push_back(Json{{"op", op}});
        commandAt.push_back(script.size());
        script.push_back(Json{{"command", command.id}});
        for (const char* op : kProbe)
            script.push_back(Json{{"op", op}});
    }
    QTemporaryDir dir;
    const Json run = recordOf(runScript(dir, script.dump()));
    ASSERT_TRUE(run.contains("results"));
    const Json& results = run["results"];
    ASSERT_EQ(results.size(), script.size());

    std::size_t index = 0;
    for (const WindowCommand& command : windowCommands()) {
        SCOPED_TRACE(command.id);
        const Case& c = table.at(command.id);
        const std::size_t at = commandAt[index++];
        if (c.items > 0) {
            ASSERT_EQ(results[at - probeSize - 1], c.items) << "the setup's items to arrange";
        }
        const Record before = recordAt(results, at - probeSize);
        const Record after = recordAt(results, at + 1);
        const Json& answer = results[at];

        const bool refused = answer.is_object() && answer.contains("refused");
        EXPECT_EQ(refused, c.effect == Effect::Refused) << answer.dump();
        if (c.effect != Effect::Document) {
            EXPECT_EQ(after.document, before.document);
        }
        switch (c.effect) {
        case Effect::Document:
            EXPECT_NE(after.document, before.document);
            break;
        case Effect::Selection:
            EXPECT_NE(after.selection, before.selection);
            break;
        case Effect::View:
            EXPECT_NE(after.view, before.view);
            break;
        case Effect::Setting:
            for (const auto& [key, value] : c.expect.items()) {
                EXPECT_NE(before.state.value(key, Json()), value) << "the setup's " << key;
                EXPECT_EQ(after.state.value(key, Json()), value) << key;
            }
            break;
        case Effect::Toggle: {
            const std::string flag = c.expect.get<std::string>();
            ASSERT_TRUE(before.state[flag].is_boolean()) << flag;
            EXPECT_EQ(after.state[flag], !before.state[flag].get<bool>()) << flag;
            break;
        }
        case Effect::Refused: {
            ASSERT_TRUE(refused) << answer.dump();
            const std::string sentence = answer["refused"].get<std::string>();
            if (isWindowOnly(command))
                EXPECT_EQ(sentence, command.label + " needs the window.");
            else
                EXPECT_FALSE(sentence.empty());
            EXPECT_EQ(after.selection, before.selection);
            EXPECT_EQ(after.view, before.view);
            EXPECT_EQ(after.state, before.state);
            break;
        }
        }
    }
}

} // namespace
} // namespace bondscape::test
