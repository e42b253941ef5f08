// Arrows drawn and inspected from outside through `bondscape-cli run`.
#include "cli/cli_runner.h"
#include "engine/model/json_text.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace bondscape {
namespace {

// On the default 1000 x 700 surface at zoom 1 the model point (x, y) is at these pixels.
double sx(double x) {
    // 46 pixels per model unit about the centre column 500; for example sx(-4) = 500 - 184 = 316.
    return 500 + x * 46;
}
double sy(double y) {
    // Screen y grows downwards and model y = 0.1 sits on row 350, so sy(2) = 350 - 1.9 * 46 =
    // 262.6.
    return 350 - (y - 0.1) * 46;
}

class ArrowCliTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Runs the steps as one script and returns the printed record, failing the test when the run
    // does not exit 0 or print JSON.
    Json run(const Json& steps, const QStringList& options = {}) {
        return test::recordOf(test::runScript(dir, toJsonText(steps), options));
    }
    static Json op(const std::string& name, Json args = Json::array()) {
        return Json{{"op", name}, {"args", args}};
    }
    static Json pointer(const std::string& kind, double x, double y) {
        return Json{{"pointer", kind}, {"x", x}, {"y", y}};
    }
    // Writes a document with no atoms or bonds and the given arrows array, to be opened with
    // --doc.
    QString docWith(const std::string& arrows) {
        const QString path = dir.filePath("arrows.bsc");
        std::ofstream(path.toStdString()) << R"({"format":"molvane","version":4,"mol":{
            "atoms":[],"bonds":[],"arrows":)" + arrows +
                                                 "}}";
        return path;
    }
};

TEST_F(ArrowCliTest, ReactionToolClickAndAngledDrag) {
    const double a = 37 * std::numbers::pi / 180;
    Json steps = Json::array({op("setArrowType", {"forward"})});
    // A move, press and release in one spot at (-4, 2) is a click; the first arrow it leaves must
    // span 2 in x and -1.2 in y.
    for (const char* kind : {"move", "down", "up"})
        steps.push_back(pointer(kind, sx(-4), sy(2)));
    steps.push_back(pointer("down", sx(0), sy(0)));
    // Four moves step out along 37 degrees at radii 0.75, 1.5, 2.25 and 3 before the release, also
    // at radius 3.
    for (int i = 1; i <= 4; ++i)
        steps.push_back(pointer("move", sx(0.75 * i * std::cos(a)), sy(0.75 * i * std::sin(a))));
    steps.push_back(pointer("up", sx(3 * std::cos(a)), sy(3 * std::sin(a))));
    steps.push_back(op("getHistoryState"));
    const Json out = run(steps);
    const Json& arrows = out["doc"]["mol"]["arrows"];
    ASSERT_EQ(arrows.size(), 2u);
    const Json& click = arrows[0];
    EXPECT_EQ(click["type"], "forward");
    EXPECT_NEAR(click["to"]["x"].get<double>() - click["from"]["x"].get<double>(), 2, 1e-9);
    EXPECT_NEAR(click["to"]["y"].get<double>() - click["from"]["y"].get<double>(), -1.2, 1e-9);
    const Json& dragged = arrows[1];
    const double ang =
        std::atan2(dragged["to"]["y"].get<double>() - dragged["from"]["y"].get<double>(),
                   dragged["to"]["x"].get<double>() - dragged["from"]["x"].get<double>());
    // The drag goes out at 37 degrees but the stored arrow must point at 30.
    EXPECT_NEAR(ang * 180 / std::numbers::pi, 30, 1e-6);
    // The click and the drag each leave one undo step.
    EXPECT_EQ(out["results"].back()["undoCount"], 2);
}

TEST_F(ArrowCliTest, CurlyBowsOverAOneBondChordAndRaiseLowExplicitBows) {
    const QString doc = docWith(R"([
        {"type":"curved","from":{"kind":"free","x":0,"y":0},"to":{"kind":"free","x":1,"y":0}},
        {"type":"curved","bow":0.1,"bowSide":1,
         "from":{"kind":"free","x":0,"y":-3},"to":{"kind":"free","x":1,"y":-3}},
        {"type":"curvedrxn","bow":0.1,
         "from":{"kind":"free","x":-4,"y":-3},"to":{"kind":"free","x":-2,"y":-3}}])");
    Json steps = Json::array({op("setTool", {"select"})});
    // Click each arrow on its body, then read its curve.
    const double points[][2] = {{0.5, 0.348}, {0.5, -2.7}, {-3, -2.9}};
    for (const auto& p : points) {
        steps.push_back(pointer("down", sx(p[0]), sy(p[1])));
        steps.push_back(pointer("up", sx(p[0]), sy(p[1])));
        steps.push_back(op("getArrowCurveDbg"));
    }
    steps.push_back(op("getHistoryState"));
    const Json out = run(steps, {"--doc", doc});
    const Json& r = out["results"];
    // One result per step: setTool, then press, release and curve for each arrow, then
    // getHistoryState, so the curves are at 3, 6 and 9.
    ASSERT_EQ(r.size(), 11u);
    // The first arrow has no bow of its own and reads back 0.348 over its one-unit chord.
    EXPECT_NEAR(r[3]["bow"].get<double>(), 0.348, 0.0005);
    EXPECT_EQ(r[3]["effectiveBow"], 0.348);
    // An explicit curved bow of 0.1 reads back as 0.30, while the curvedrxn arrow below keeps its
    // 0.1.
    EXPECT_NEAR(r[6]["bow"].get<double>(), 0.30, 1e-12);
    EXPECT_EQ(r[9]["type"], "curvedrxn");
    EXPECT_NEAR(r[9]["bow"].get<double>(), 0.1, 1e-12);
    // Clicking arrows selects them and leaves the sheet as it was.
    EXPECT_EQ(r[10]["undoCount"], 0);
}

} // namespace
} // namespace bondscape
