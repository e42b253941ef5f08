// The select tool and the wheel driven from outside through `bondscape-cli run` pointer steps.
#include "cli/cli_runner.h"
#include "engine/model/json_text.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

class SelectToolCliTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Runs the script on a 1000 x 700 surface and returns its parsed output.
    Json run(const std::string& script) {
        return test::recordOf(test::runScript(dir, script, {"--size", "1000x700"}));
    }
};

// Default camera: model (x, y) is at screen (500 + 46x, 354.6 - 46y).
constexpr const char* kSheet =
    R"({"op":"importDoc","args":[{"mol":{"atoms":[{"id":1,"el":"C","x":0,"y":0,"q":0},)"
    R"({"id":2,"el":"O","x":1,"y":0,"q":0},{"id":3,"el":"C","x":4,"y":0,"q":0}],)"
    R"("bonds":[{"a":1,"b":2,"order":1}]}}]})";

// In the default camera atom 1 is at screen (500, 354.6), the oxygen at (546, 354.6) and atom 3 at
// (684, 354.6). The first click lands on atom 1, the drag takes atom 3 down 92 px, and the last
// click lands at 523, halfway along the 1–2 bond, before Delete.
TEST_F(SelectToolCliTest, ClickAddsNoStepDragOneAndDeleteKeepsTheOxygen) {
    // The results follow the steps one for one: index 3 is the history after the click, index 10
    // the history after the drag.
    const Json out = run(std::string("[") + kSheet + R"(,
        {"pointer":"down","x":500,"y":354.6},{"pointer":"up","x":500,"y":354.6},
        {"op":"getHistoryState"},{"op":"getSelection"},
        {"pointer":"down","x":684,"y":354.6},{"pointer":"move","x":684,"y":380},
        {"pointer":"move","x":684,"y":420},{"pointer":"move","x":684,"y":446.6},
        {"pointer":"up","x":684,"y":446.6},
        {"op":"getHistoryState"},
        {"pointer":"down","x":523,"y":354.6},{"pointer":"up","x":523,"y":354.6},
        {"key":"Delete"}])");
    ASSERT_TRUE(out.is_object());
    const Json& results = out["results"];
    EXPECT_EQ(results[3]["undoCount"], 0) << "a click adds no step";
    // This is the state after Delete, which leaves nothing selected.
    EXPECT_EQ(out["state"]["selectedId"], nullptr);
    EXPECT_EQ(results[10]["undoCount"], 1) << "a drag adds exactly one";
    const Json& atoms = out["doc"]["mol"]["atoms"];
    // Delete takes away the bond and atom 1, and the oxygen stays.
    ASSERT_EQ(atoms.size(), 2u) << atoms.dump();
    EXPECT_EQ(atoms[0]["el"], "O");
    EXPECT_EQ(atoms[1]["id"], 3);
    // The drag moves 92 px down the screen, which is 92 / 46 = 2 model units; screen y grows
    // downward, so model y goes from 0 to -2.
    EXPECT_NEAR(atoms[1]["y"].get<double>(), -2, 1e-9);
    EXPECT_TRUE(out["doc"]["mol"]["bonds"].empty());
}

// One notch of -100 gives zoom 1.1. Thirty -1000 notches hit the upper limit, read at index 32 (1
// + 1 + 30), and thirty +1000 notches hit the lower limit, read at index 63.
TEST_F(SelectToolCliTest, OneWheelNotchZoomsAboutThePointerWithinTheLimits) {
    std::string script = R"([{"wheel":-100,"x":700,"y":200},{"op":"getCamera"})";
    for (int i = 0; i < 30; ++i)
        script += R"(,{"wheel":-1000,"x":700,"y":200})";
    script += R"(,{"op":"getZoom"})";
    for (int i = 0; i < 30; ++i)
        script += R"(,{"wheel":1000,"x":700,"y":200})";
    script += R"(,{"op":"getZoom"}])";
    const Json out = run(script);
    ASSERT_TRUE(out.is_object());
    const Json& results = out["results"];
    const Json& cam = results[1];
    const double zoom = cam["zoom"].get<double>();
    EXPECT_NEAR(zoom, 1.1, 1e-12);
    // The model point under the pointer stays there.
    const double scale = 46 * zoom;
    // The screen centre is (500, 350), and the default camera's cy is 0.1 because 354.6 - 350 =
    // 4.6 = 0.1 × 46. At zoom 1 the pointer (700, 200) is over model (200/46, 0.1 + 150/46), and
    // zooming must keep that point there.
    const double mx = cam["cx"].get<double>() + (700 - 500) / scale;
    const double my = cam["cy"].get<double>() - (200 - 350) / scale;
    EXPECT_NEAR(mx, 200.0 / 46, 1e-9);
    EXPECT_NEAR(my, 0.1 + 150.0 / 46, 1e-9);
    // The zoom is held between 0.3 and 4.
    EXPECT_EQ(results[32], 4);
    EXPECT_EQ(results[63], 0.3);
}

} // namespace
} // namespace bondscape
