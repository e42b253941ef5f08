// Fills, brackets and pasted pictures driven from outside through `bondscape-cli run`.
#include "cli/cli_runner.h"
#include "engine/model/json_text.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// On the default 1000 x 700 surface at zoom 1 the model point (x, y) is at these pixels.
double sx(double x) {
    // Maps a model x to a surface pixel at 46 pixels per unit. For example, x = 1 gives 546.
    return 500 + x * 46;
}
double sy(double y) {
    // Model y grows upward and pixel y downward, with a 0.1 offset. For example, y = 1 gives 350 -
    // 0.9 * 46 = 308.6.
    return 350 - (y - 0.1) * 46;
}

// Each test gets its own temporary folder. `run` writes the steps there as a script, runs it and
// returns the parsed record.
class ObjectsCliTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Json run(const Json& steps) { return test::recordOf(test::runScript(dir, toJsonText(steps))); }
    static Json op(const std::string& name, Json args = Json::array()) {
        return Json{{"op", name}, {"args", args}};
    }
    static Json pointer(const std::string& kind, double x, double y) {
        return Json{{"pointer", kind}, {"x", x}, {"y", y}};
    }
    // A click is two steps, so it adds two entries to `results`.
    static void tap(Json& steps, double x, double y) {
        steps.push_back(pointer("down", x, y));
        steps.push_back(pointer("up", x, y));
    }
};

TEST_F(ObjectsCliTest, FillClicksAddAndRemoveARingFillAndABrokenRingGetsARegion) {
    // Step indices: setTool 0, first tap 1 and 2, setTool fill 3, second tap 4 and 5, getMol 6,
    // third tap 7 and 8.
    Json steps = Json::array({op("setTool", {"ring"})});
    tap(steps, sx(0), sy(0)); // benzene with its lowest vertex at the press
    steps.push_back(op("setTool", {"fill"}));
    // A point one unit above the press, inside the new ring.
    tap(steps, sx(0), sy(1));
    steps.push_back(op("getMol"));
    tap(steps, sx(0), sy(1));
    Json out = run(steps);
    // The molecule as it stood after the first fill click. The third tap then clicks the same spot
    // again, which removes the fill, so the final document has none.
    const Json& filled = out["results"][6];
    ASSERT_EQ(filled["fills"].size(), 1u);
    EXPECT_EQ(filled["fills"][0]["ids"].size(), 6u);
    EXPECT_EQ(filled["fills"][0]["color"], "#ffd66b");
    EXPECT_TRUE(out["doc"]["mol"]["fills"].empty());
    EXPECT_EQ(out["state"]["tool"], "fill");

    // Six atoms on a hexagon but only five bonds, since atoms 5 and 0 are not joined. The fill
    // therefore has no closed ring to use.
    const Json doc = *parseJsonText(R"({"mol":{"atoms":[
        {"id":0,"el":"C","x":0,"y":1},{"id":1,"el":"C","x":0.866,"y":0.5},{"id":2,"el":"C","x":0.866,"y":-0.5},
        {"id":3,"el":"C","x":0,"y":-1},{"id":4,"el":"C","x":-0.866,"y":-0.5},{"id":5,"el":"C","x":-0.866,"y":0.5}],
        "bonds":[{"a":0,"b":1},{"a":1,"b":2},{"a":2,"b":3},{"a":3,"b":4},{"a":4,"b":5}]}})");
    Json open = Json::array({op("importDoc", Json::array({doc})), op("setTool", {"fill"})});
    // A click at the hexagon's centre.
    tap(open, sx(0), sy(0));
    const Json region = run(open)["doc"]["mol"]["fills"];
    ASSERT_EQ(region.size(), 1u);
    // An open ring gives a fill with no atom ids. The test only asks that its `poly` have at least
    // eight entries.
    EXPECT_FALSE(region[0].contains("ids"));
    EXPECT_GE(region[0]["poly"].size(), 8u);
}

TEST_F(ObjectsCliTest, ABracketDragOpensItsLabelUnderTheSelectTool) {
    // Atoms 0 and 1 sit near the origin and atom 2 is far off at x = 5.
    const Json doc = *parseJsonText(
        R"({"mol":{"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0},
        {"id":2,"el":"C","x":5,"y":0}],"bonds":[{"a":0,"b":1},{"a":1,"b":2}]}})");
    // The drag spans model x from -0.5 to 1.5 and y from 1 to -1. That covers atoms 0 at (0, 0)
    // and 1 at (1, 0) but not atom 2.
    Json steps = Json::array({op("importDoc", Json::array({doc})), op("setTool", {"bracket"}),
                              pointer("down", sx(-0.5), sy(1)), pointer("move", sx(0.5), sy(0)),
                              pointer("move", sx(1.5), sy(-1)), pointer("up", sx(1.5), sy(-1))});
    Json out = run(steps);
    const Json& brackets = out["doc"]["mol"]["brackets"];
    ASSERT_EQ(brackets.size(), 1u);
    EXPECT_EQ(brackets[0]["atomIds"], Json::array({0, 1}));
    EXPECT_EQ(brackets[0]["label"], "n");
    EXPECT_EQ(out["state"]["tool"], "select");
    // After the drag, the label of the new bracket is open for editing.
    EXPECT_EQ(out["state"]["editingBracket"]["id"], brackets[0]["id"]);
}

TEST_F(ObjectsCliTest, APastedPictureIsFourByTwoUnits) {
    // A 10 × 5 picture, twice as wide as it is tall.
    QImage image(10, 5, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The PNG bytes are passed as a base64 data URL.
    const std::string src = "data:image/png;base64," + bytes.toBase64().toStdString();
    Json out = run(Json::array({op("pasteImage", Json::array({400, 300, src, 1000, 500}))}));
    EXPECT_EQ(out["results"][0], 0);
    const Json& images = out["doc"]["mol"]["images"];
    ASSERT_EQ(images.size(), 1u);
    // The placed picture keeps the 2 : 1 shape of the 10 × 5 source at 4 × 2 units.
    EXPECT_EQ(images[0]["w"], 4);
    EXPECT_EQ(images[0]["h"], 2);
    EXPECT_EQ(out["state"]["isEmpty"], false);
}

} // namespace
} // namespace bondscape
