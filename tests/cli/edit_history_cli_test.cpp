// Edits, history and argument checks driven from outside through `bondscape-cli run`.
#include "cli/cli_runner.h"
#include "engine/model/json_text.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

using test::CliRun;

// Every script runs on a 1000 x 700 surface, so the pixel coordinates in these tests hold.
class EditHistoryCliTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Keeps the exit code and stderr for tests that expect the script to fail.
    CliRun runRaw(const std::string& script) {
        return test::runScript(dir, script, {"--size", "1000x700"});
    }
    // An unexpected message on stderr is a non-fatal failure, so the record is still parsed and
    // checked.
    Json run(const std::string& script) {
        const CliRun r = runRaw(script);
        EXPECT_EQ(r.err, "");
        return test::recordOf(r);
    }
};

// Produces two steps, down then up, at the same point with no move before them. There are no
// brackets, so callers splice it into an array with commas.
std::string press(double x, double y) {
    return R"({"pointer":"down","x":)" + formatNumber(x) + R"(,"y":)" + formatNumber(y) +
           R"(},{"pointer":"up","x":)" + formatNumber(x) + R"(,"y":)" + formatNumber(y) + "}";
}

// Default camera: model (x, y) is at screen (500 + 46x, 354.6 - 46y). The oxygen carries a
// charge whose badge can be pressed.
constexpr const char* kSheet =
    R"({"op":"importDoc","args":[{"mol":{"atoms":[{"id":1,"el":"C","x":0,"y":0,"q":0},)"
    R"({"id":2,"el":"O","x":1,"y":0,"q":1},{"id":3,"el":"C","x":4,"y":0,"q":0}],)"
    R"("bonds":[{"a":1,"b":2,"order":1}]}}]})";

// chargePosModel is step 1, after importDoc. It gives the oxygen's badge in model units, which are
// turned into pixels with the mapping above.
TEST_F(EditHistoryCliTest, PressesThatChangeNothingKeepTheRedoStep) {
    const Json badge = run(std::string("[") + kSheet + R"(,{"op":"chargePosModel","args":[2]}])");
    ASSERT_TRUE(badge["results"][1].is_object()) << badge.dump();
    const double bx = 500 + 46 * badge["results"][1]["x"].get<double>();
    const double by = 354.6 - 46 * badge["results"][1]["y"].get<double>();

    // A bond drawn from the lone carbon and undone leaves one redo step; then each press.
    const std::string setup = std::string("[") + kSheet + R"(,{"op":"setTool","args":["draw"]},)" +
                              press(684, 354.6) +
                              R"(,{"op":"undo"},{"op":"setTool","args":["select"]})";
    // 684 is model x 4, the lone carbon. 523 is x 0.5, the middle of the C–O bond. (900, 600) is
    // about (8.7, -5.3), where nothing is drawn. Whatever a press hits, the redo step left by the
    // undo must survive, no undo step may be added and the single bond must remain.
    const struct {
        const char* where;
        double x, y;
    } presses[] = {
        {"an atom", 500, 354.6},
        {"a bond next to the charged atom", 523, 354.6},
        {"the charge badge", bx, by},
        {"empty space", 900, 600},
    };
    // Each press runs the whole setup again in a fresh program, so one press cannot affect
    // another.
    for (const auto& p : presses) {
        const Json out = run(setup + "," + press(p.x, p.y) + R"(,{"op":"getHistoryState"}])");
        ASSERT_TRUE(out.is_object()) << p.where;
        const Json& history = out["results"].back();
        EXPECT_EQ(history["redoCount"], 1) << p.where;
        EXPECT_EQ(history["undoCount"], 0) << p.where;
        EXPECT_EQ(out["doc"]["mol"]["bonds"].size(), 1u) << p.where;
    }
}

// One down and up with no tool set describes the atom under the press straight away. A second
// press on atom 9 replaces the first selection instead of adding to it.
TEST_F(EditHistoryCliTest, ASelectClickDescribesTheAtomAtOnce) {
    // After loadCaffeine the camera sits at (-0.2, 0.1): atom 0 (N at -1.73, 0.5) is on screen
    // at (429.62, 331.6); atom 9 (O at -2.6, -1) at (389.6, 401.6).
    const Json first = run(R"([{"op":"loadCaffeine"},)" + press(429.62, 331.6) + "]");
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["state"]["selectedId"], 0);
    EXPECT_EQ(first["state"]["chem"]["selected"]["el"], "N");
    const Json out =
        run(R"([{"op":"loadCaffeine"},)" + press(429.62, 331.6) + "," + press(389.6, 401.6) + "]");
    ASSERT_TRUE(out.is_object());
    EXPECT_EQ(out["state"]["selectedId"], 9);
    EXPECT_EQ(out["state"]["chem"]["selected"]["el"], "O");
    EXPECT_EQ(out["state"]["chem"]["selected"]["name"], "Oxygen");
    // A click on empty space leaves nothing described.
    const Json cleared =
        run(R"([{"op":"loadCaffeine"},)" + press(429.62, 331.6) + "," + press(900, 650) + "]");
    EXPECT_TRUE(cleared["state"]["chem"]["selected"].is_null());
}

// Each bad value must stop the script at step 2 with a non-zero exit. The message must name the
// operation and the argument's position and name, or for a pointer step the allowed buttons.
TEST_F(EditHistoryCliTest, ArgumentsThatDoNotFitStopTheScriptWithOneSentence) {
    const struct {
        const char* step;
        const char* says;
    } cases[] = {
        {R"({"op":"setRingSize","args":[1e300]})", "setRingSize: argument 1 (n)"},
        {R"({"op":"setChainLen","args":["six"]})", "setChainLen: argument 1 (n)"},
        {R"({"op":"setMolName","args":["9999999999","x"]})", "setMolName: argument 1 (key)"},
        {R"({"pointer":"down","x":10,"y":10,"button":1e300})", "\"button\" must be 0, 1 or 2"},
    };
    for (const auto& c : cases) {
        const CliRun r = runRaw(std::string(R"([{"op":"loadCaffeine"},)") + c.step + "]");
        EXPECT_NE(r.exitCode, 0) << c.step;
        EXPECT_NE(r.err.find(std::string("Step 2: ") + c.says), std::string::npos) << r.err;
        // The first newline is also the last character, so the message is exactly one line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

// The drag starts on atom 0 and the whole sheet is abbreviated to one "Caf" atom while the button
// is still down. The drag must then finish without error on a molecule where that atom is gone.
// The final undo count of 2 includes the load, which on its own gives 1, as CliTest shows.
TEST_F(EditHistoryCliTest, AnEditDuringADragRunsClean) {
    const Json out = run(R"([{"op":"loadCaffeine"},
        {"pointer":"down","x":429.62,"y":331.6},{"pointer":"move","x":460,"y":350},
        {"op":"selectAll"},{"op":"abbreviateSelection","args":["Caf"]},
        {"pointer":"move","x":480,"y":370},{"pointer":"up","x":480,"y":370},
        {"op":"getHistoryState"}])");
    ASSERT_TRUE(out.is_object());
    EXPECT_EQ(out["doc"]["mol"]["atoms"].size(), 1u);
    EXPECT_EQ(out["results"].back()["undoCount"], 2);
}

} // namespace
} // namespace bondscape
