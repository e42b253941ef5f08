// The drawing tools driven from outside with pointer events through `bondscape-cli run`.
#include "cli/cli_runner.h"
#include "engine/model/json_text.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// On the default 1000 x 700 surface at zoom 1 the model point (x, y) is at these pixels.
double sx(double x) {
    // Model x maps to screen x at the surface's middle column 500, with 46 pixels per model unit.
    // For example, sx(0.866) = 539.836.
    return 500 + x * 46;
}
double sy(double y) {
    // Screen y grows downwards and the camera centre sits at model y 0.1. So model y 0.1 lands on
    // row 350, sy(0) = 354.6 and sy(1) = 308.6.
    return 350 - (y - 0.1) * 46;
}

// Each run writes the steps into the fixture's temporary folder and reads the printed record back
// as JSON.
class DrawingCliTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Runs the steps and returns the printed record.
    Json run(const Json& steps) { return test::recordOf(test::runScript(dir, toJsonText(steps))); }
    // Builds an operation step and always sends an "args" array, which is empty when no arguments
    // are given.
    static Json op(const std::string& name, Json args = Json::array()) {
        return Json{{"op", name}, {"args", args}};
    }
    // A pointer step built here has no "button" key. The middle-click steps further down add
    // "button": 1 themselves.
    static Json pointer(const std::string& kind, double x, double y) {
        return Json{{"pointer", kind}, {"x", x}, {"y", y}};
    }
    // A tap adds three steps: move, down, up. Counting taps this way gives the result indices the
    // tests read. For example, setTool is 0, the tap is 1 to 3, and the next query is 4.
    static void tap(Json& steps, double x, double y) {
        steps.push_back(pointer("move", x, y));
        steps.push_back(pointer("down", x, y));
        steps.push_back(pointer("up", x, y));
    }
    // A match within 1e-3 model units lets 0.866 stand for the exact value √3/2 that the program
    // computes.
    static bool hasAtomAt(const Json& mol, double x, double y) {
        for (const Json& a : mol["atoms"])
            if (std::hypot(a["x"].get<double>() - x, a["y"].get<double>() - y) < 1e-3) return true;
        return false;
    }
    // Matches the bond in either direction and returns 0 when the two atoms are not bonded.
    static int orderBetween(const Json& mol, int a, int b) {
        for (const Json& bond : mol["bonds"])
            if ((bond["a"] == a && bond["b"] == b) || (bond["a"] == b && bond["b"] == a))
                return bond["order"].get<int>();
        return 0;
    }
};

// Step indices: setTool is 0, the first tap is 1 to 3, getHistoryState is 4, getMol is 5, the
// second tap is 6 to 8 and getHistoryState is 9. Each ring click must therefore be a single undo
// step.
TEST_F(DrawingCliTest, RingClicksBuildBenzeneAtThePressThenNaphthalene) {
    Json steps = Json::array({op("setTool", {"ring"})});
    tap(steps, sx(0), sy(0));
    steps.push_back(op("getHistoryState"));
    steps.push_back(op("getMol"));
    // The right-hand edge of a hexagon hanging from (0, 0) runs from (0.866, 0.5) to (0.866, 1.5).
    tap(steps, sx(0.866), sy(1.0));
    steps.push_back(op("getHistoryState"));
    Json out = run(steps);

    const Json& benzene = out["results"][5];
    ASSERT_EQ(benzene["atoms"].size(), 6u);
    EXPECT_EQ(out["results"][4]["undoCount"], 1);
    // The lowest y is 0, so the ring is built upwards from the pressed point rather than centred
    // on it.
    double lowest = 1e9;
    for (const Json& a : benzene["atoms"])
        lowest = std::min(lowest, a["y"].get<double>());
    EXPECT_NEAR(lowest, 0, 1e-9);
    EXPECT_TRUE(hasAtomAt(benzene, 0, 0)) << "the pressed point is the lowest vertex";
    std::vector<int> ids;
    for (const Json& a : benzene["atoms"])
        ids.push_back(a["id"].get<int>());
    // Bonds between atoms that are next to each other in the listed order alternate double and
    // single, starting with a double bond between the first two atoms.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(orderBetween(benzene, ids[i], ids[(i + 1) % 6]), i % 2 == 0 ? 2 : 1) << i;

    EXPECT_EQ(out["results"][9]["undoCount"], 2);
    EXPECT_EQ(out["doc"]["mol"]["atoms"].size(), 10u);
    EXPECT_EQ(out["doc"]["mol"]["bonds"].size(), 11u);
    EXPECT_EQ(out["state"]["chem"]["formulaStr"], "C10H8");
}

// A tap on empty space draws a unit bond from the press up and to the right, to (0.866, 0.5). A
// tap on that new atom grows a second bond from it to (0.866, 1.5). Step indices: getMol is 4 and
// getHistoryState is 8, and each tap is one undo step.
TEST_F(DrawingCliTest, BondTapsGrowFromEmptySpaceAndFromTheNewAtom) {
    Json steps = Json::array({op("setTool", {"draw"})});
    tap(steps, sx(0), sy(0));
    steps.push_back(op("getMol"));
    tap(steps, sx(0.866), sy(0.5));
    steps.push_back(op("getHistoryState"));
    Json out = run(steps);
    const Json& first = out["results"][4];
    ASSERT_EQ(first["atoms"].size(), 2u);
    EXPECT_TRUE(hasAtomAt(first, 0, 0));
    EXPECT_TRUE(hasAtomAt(first, 0.866, 0.5));
    const Json& mol = out["doc"]["mol"];
    ASSERT_EQ(mol["atoms"].size(), 3u);
    EXPECT_TRUE(hasAtomAt(mol, 0.866, 1.5));
    EXPECT_EQ(out["results"][8]["undoCount"], 2);

    // An 8-pixel press-drag is still a tap.
    Json drag =
        Json::array({op("setTool", {"draw"}), pointer("down", sx(0), sy(0)),
                     pointer("move", sx(0) + 5, sy(0) + 6), pointer("up", sx(0) + 5, sy(0) + 6)});
    // The drag moves 5 pixels right and 6 pixels down, which is about 7.8 pixels in all. There is
    // no move step before the press, and the result must still be the same bond a tap would draw.
    Json dragged = run(drag);
    ASSERT_EQ(dragged["doc"]["mol"]["atoms"].size(), 2u);
    EXPECT_TRUE(hasAtomAt(dragged["doc"]["mol"], 0, 0));
    EXPECT_TRUE(hasAtomAt(dragged["doc"]["mol"], 0.866, 0.5));
}

// Bond 0 runs from (0, 0) to (1, 0), so sx(0.5) hits its middle. After importDoc (0) and setTool
// (1), each round of tap plus getMol takes four steps, which puts the getMol replies at indices 5,
// 9 and 13. The order cycles 1 → 2 → 3 → 1.
TEST_F(DrawingCliTest, ClickingABondCyclesItsOrderAndAHashBecomesAPlainSingle) {
    const Json doc = *parseJsonText(R"({"mol":{"atoms":[{"id":0,"el":"C","x":0,"y":0},
        {"id":1,"el":"C","x":1,"y":0},{"id":2,"el":"C","x":0,"y":-2},{"id":3,"el":"C","x":1,"y":-2}],
        "bonds":[{"a":0,"b":1,"order":1},{"a":2,"b":3,"order":1,"stereo":"hash"}]}})");
    // importDoc takes the document as its one argument, so the document is wrapped in an array.
    Json steps = Json::array({op("importDoc", Json::array({doc})), op("setTool", {"draw"})});
    for (int i = 0; i < 3; ++i) {
        tap(steps, sx(0.5), sy(0));
        steps.push_back(op("getMol"));
    }
    tap(steps, sx(0.5), sy(-2));
    Json out = run(steps);
    EXPECT_EQ(out["results"][5]["bonds"][0]["order"], 2);
    EXPECT_EQ(out["results"][9]["bonds"][0]["order"], 3);
    EXPECT_EQ(out["results"][13]["bonds"][0]["order"], 1);
    const Json& hashed = out["doc"]["mol"]["bonds"][1];
    EXPECT_EQ(hashed["order"], 1);
    EXPECT_FALSE(hashed.contains("stereo"));
}

// The template's atoms sit at ±0.5 around x 0. Stamping centres them on the press at (3, -1),
// which places them at 2.5 and 3.5. The earlier move to (2, 1) does not decide where they go.
// Result 0 is armTemplate's reply, 4 is the history and 5 is the tool. After the stamp the tool
// becomes select, both new atoms are selected and the template is no longer armed.
TEST_F(DrawingCliTest, AnArmedTemplateStampsCentredOnTheClickAsOneStep) {
    const Json tpl = *parseJsonText(R"({"atoms":[{"id":7,"el":"C","x":-0.5,"y":0},
        {"id":8,"el":"O","x":0.5,"y":0}],"bonds":[{"a":7,"b":8,"order":2}]})");
    Json steps = Json::array({op("armTemplate", Json::array({tpl})), pointer("move", sx(2), sy(1)),
                              pointer("down", sx(3), sy(-1)), pointer("up", sx(3), sy(-1)),
                              op("getHistoryState"), op("getTool")});
    Json out = run(steps);
    EXPECT_EQ(out["results"][0], true);
    const Json& mol = out["doc"]["mol"];
    ASSERT_EQ(mol["atoms"].size(), 2u);
    EXPECT_TRUE(hasAtomAt(mol, 2.5, -1));
    EXPECT_TRUE(hasAtomAt(mol, 3.5, -1));
    EXPECT_EQ(mol["bonds"][0]["order"], 2);
    EXPECT_EQ(out["results"][4]["undoCount"], 1);
    EXPECT_EQ(out["results"][5], "select");
    EXPECT_EQ(out["state"]["selSet"].size(), 2u);
    EXPECT_EQ(out["state"]["templateArmed"], false);
}

// Step indices: getMol at 3 sees the one carbon the drag made. Escape is at 4 and the release at
// 5. By getHistoryState at 6 the carbon is gone, and neither an undo nor a redo step was left
// behind.
TEST_F(DrawingCliTest, EscapeDuringAFreshBondDragLeavesNoAtomAndNoRedo) {
    Json steps =
        Json::array({op("setTool", {"draw"}), pointer("down", sx(0), sy(0)),
                     pointer("move", sx(0) + 40, sy(0)), op("getMol"), Json{{"key", "Escape"}},
                     pointer("up", sx(0) + 40, sy(0)), op("getHistoryState")});
    Json out = run(steps);
    EXPECT_EQ(out["results"][3]["atoms"].size(), 1u) << "the drag made its first carbon";
    EXPECT_EQ(out["doc"]["mol"]["atoms"].size(), 0u);
    EXPECT_EQ(out["results"][6]["undoCount"], 0);
    EXPECT_EQ(out["results"][6]["redoCount"], 0);
}

// Faults seen in the window, each reproduced through the command line.
TEST_F(DrawingCliTest, DeleteAfterDrawingRemovesWhatWasJustDrawnNotABondClickedEarlier) {
    // The imported bond has no "order" key. The first tap on its middle leaves it a double bond.
    // The second tap, five units below, draws a new bond from (0, -5) to (0.866, -4.5). Delete
    // must then remove only that bond and its far atom: 3 atoms and 1 bond remain, and the earlier
    // bond keeps order 2.
    Json steps = Json::array({op("importDoc", Json::array({Json::parse(
                                                  R"({"mol":{"atoms":[{"id":1,"el":"C","x":0,"y":0},
                                  {"id":2,"el":"C","x":1,"y":0}],"bonds":[{"a":1,"b":2}]}})")})),
                              op("setTool", Json::array({"draw"}))});
    tap(steps, sx(0.5), sy(0)); // the bond: a double bond now, and selected
    tap(steps, sx(0), sy(-5));  // a new bond far below
    steps.push_back(Json{{"key", "Delete"}});
    const Json out = run(steps);
    const Json& mol = out["doc"]["mol"];
    EXPECT_EQ(orderBetween(mol, 1, 2), 2) << "the bond clicked earlier stays";
    EXPECT_TRUE(hasAtomAt(mol, 0, -5)) << "only the far end of the new bond goes";
    EXPECT_EQ(mol["atoms"].size(), 3u);
    EXPECT_EQ(mol["bonds"].size(), 1u);
}

// The carbon is dragged through the bond's middle and released on the oxygen it is bonded to. Both
// atoms end at their starting points and no undo step is recorded.
TEST_F(DrawingCliTest, AnAtomDroppedOnItsBondedNeighbourGoesBack) {
    Json steps = Json::array({op("importDoc", Json::array({Json::parse(
                                                  R"({"mol":{"atoms":[{"id":1,"el":"C","x":0,"y":0},
                                  {"id":2,"el":"O","x":1,"y":0}],"bonds":[{"a":1,"b":2}]}})")})),
                              pointer("down", sx(0), sy(0)), pointer("move", sx(0.5), sy(0)),
                              pointer("move", sx(1), sy(0)), pointer("up", sx(1), sy(0)),
                              op("getHistoryState")});
    const Json out = run(steps);
    const Json& mol = out["doc"]["mol"];
    ASSERT_EQ(mol["atoms"].size(), 2u);
    EXPECT_TRUE(hasAtomAt(mol, 0, 0) && hasAtomAt(mol, 1, 0)) << "no two atoms on one point";
    EXPECT_EQ(mol["bonds"].size(), 1u);
    EXPECT_EQ(out["results"].back()["undoCount"], 0);
}

// The press picks up the carbon and moves it to (0, -1). A middle-button press and release come in
// between, and then the same drag goes on to (0, -2). The carbon must end at (0, -2) and the whole
// drag must count as one undo step.
TEST_F(DrawingCliTest, AMiddleClickDuringADragEndsNothing) {
    Json steps = Json::array({op("importDoc", Json::array({Json::parse(
                                                  R"({"mol":{"atoms":[{"id":1,"el":"C","x":0,"y":0},
                                  {"id":2,"el":"O","x":3,"y":0}],"bonds":[]}})")})),
                              pointer("down", sx(0), sy(0)), pointer("move", sx(0), sy(-1))});
    steps.push_back(Json{{"pointer", "down"}, {"x", sx(0)}, {"y", sy(-1)}, {"button", 1}});
    steps.push_back(Json{{"pointer", "up"}, {"x", sx(0)}, {"y", sy(-1)}, {"button", 1}});
    steps.push_back(pointer("move", sx(0), sy(-2)));
    steps.push_back(pointer("up", sx(0), sy(-2)));
    steps.push_back(op("getHistoryState"));
    const Json out = run(steps);
    EXPECT_TRUE(hasAtomAt(out["doc"]["mol"], 0, -2)) << "the drag went on to its own release";
    EXPECT_EQ(out["results"].back()["undoCount"], 1);
}

// The results at indices 1, 3 and 5 are the tool read after each palette change: opening the
// fragment palette gives "frag", closing it gives "atom", and opening the abbreviation palette
// gives "abbr".
TEST_F(DrawingCliTest, OpeningTheFragmentPaletteTakesUpTheFragmentTool) {
    const Json out = run(Json::array({op("setFragPalette", Json::array({true})), op("getTool"),
                                      op("setFragPalette", Json::array({false})), op("getTool"),
                                      op("setAbbrPalette", Json::array({true})), op("getTool")}));
    EXPECT_EQ(out["results"][1], "frag");
    EXPECT_EQ(out["results"][3], "atom");
    EXPECT_EQ(out["results"][5], "abbr");
    EXPECT_TRUE(out["state"]["fragPalette"].get<bool>());
}

} // namespace
} // namespace bondscape
