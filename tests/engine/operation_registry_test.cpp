#include "engine/facade/operations.h"
#include "support/engine_fixture.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace bondscape {
namespace {

using test::EngineTest;

// name -> state, from the member table kept beside the fixtures.
std::map<std::string, std::string> memberTable() {
    std::ifstream in(std::string(BONDSCAPE_TEST_DATA) + "/engine_members.txt");
    std::map<std::string, std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, state;
        fields >> name >> state;
        if (!out.emplace(name, state).second) ADD_FAILURE() << name << " is listed twice";
    }
    return out;
}

TEST(OperationRegistry, HoldsTheEngineMemberTable) {
    const auto table = memberTable();
    ASSERT_GT(table.size(), 200u);
    const OperationRegistry& ops = engineOperations();
    std::string todo;
    for (const auto& [name, state] : table) {
        ASSERT_TRUE(state == "built" || state == "todo" || state == "native")
            << name << " " << state;
        // Registering a member marks it built in the table, so the list below stays true.
        const bool callable = ops.find(name) != nullptr;
        EXPECT_EQ(callable, state == "built") << name << " is " << state;
        if (state == "todo") todo += " " + name;
    }
    // And the other way: nothing is callable by name that the table does not list.
    for (const std::string& name : ops.names())
        EXPECT_TRUE(table.count(name)) << name << " is registered but not in engine_members.txt";
    std::cout << "Engine members still to be built:" << todo << "\n";
}

// Each refused call names the operation and the argument in one sentence.
TEST_F(EngineTest, ArgumentsThatDoNotFitAreRefusedInOneSentence) {
    struct Case {
        const char* op;
        Json args;
        const char* says;
    };
    const Case cases[] = {
        {"setRingSize", Json::array({1e300}), "setRingSize: argument 1 (n) must be a whole number"},
        {"setChainLen", Json::array({"six"}), "setChainLen: argument 1 (n) must be a number"},
        {"setMolName", Json::array({"9999999999", "x"}), "setMolName: argument 1 (key)"},
        {"setZoom", Json::array({std::nan("")}),
         "setZoom: argument 1 (zoom) must be a finite number"},
        {"setZoom", Json::array(), "is missing"},
        {"setGrid", Json::array({"yes"}), "must be true or false, not the text \"yes\""},
        {"selectAtomById", Json::array({1.5}), "must be a whole number"},
        {"setBondOrder", Json::array({-3e9}), "must be a whole number"},
        {"getZoom", Json::array({1}), "getZoom takes 0 arguments, not 1."},
        {"noSuchThing", Json::array(), "There is no operation named noSuchThing."},
    };
    engine.loadCaffeine();
    const std::string before = engine.exportMolvane();
    for (const auto& c : cases) {
        try {
            callOperation(engine, c.op, c.args);
            ADD_FAILURE() << c.op << " accepted " << c.args.dump();
        } catch (const OperationError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
            EXPECT_EQ(what.back(), '.') << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
    EXPECT_EQ(engine.exportMolvane(), before);
    EXPECT_EQ(engine.getZoom(), 1);
}

TEST_F(EngineTest, ArgumentsThatFitAreConvertedOnce) {
    engine.loadCaffeine();
    callOperation(engine, "setMolName", Json::array({"0", "caffeine"}));
    EXPECT_EQ(engine.molNames()["0"], "caffeine");
    callOperation(engine, "setMolName", Json::array({0, ""}));
    EXPECT_FALSE(engine.molNames().contains("0"));
    // In range of its type, a setting still clamps as the setter does.
    callOperation(engine, "setChainLen", Json::array({100}));
    EXPECT_EQ(engine.getChainLen(), 60);
    callOperation(engine, "setRingSize", Json::array({2000000000}));
    EXPECT_EQ(engine.lastState()["ringSize"], 2000000000);
    // A lone value counts as the one argument; defaults fill what is left out.
    callOperation(engine, "setZoom", Json(2));
    EXPECT_EQ(engine.getZoom(), 2);
    EXPECT_TRUE(callOperation(engine, "exportPNG", Json::array()).is_string());
}

// An operation that changes the sheet first ends a held drag, so the drag never holds ids of
// atoms the operation removed.
TEST_F(EngineTest, AnEditEndsAHeldGesture) {
    engine.loadCaffeine();
    const Point at = engine.view().toScreen(engine.mol().atoms[0].x, engine.mol().atoms[0].y);
    engine.pointerDown(PointerEvent{at.x, at.y});
    engine.pointerMove(PointerEvent{at.x + 30, at.y + 20});
    callOperation(engine, "selectAll", Json::array());
    ASSERT_EQ(callOperation(engine, "abbreviateSelection", Json::array({"Caf"})), true);
    engine.pointerMove(PointerEvent{at.x + 60, at.y + 40});
    engine.pointerUp(PointerEvent{at.x + 60, at.y + 40});
    ASSERT_EQ(engine.mol().atoms.size(), 1u);
    EXPECT_EQ(engine.mol().atoms[0].el, "Caf");
    // The cancelled drag left nothing to undo of its own: one step takes the abbreviation back.
    ASSERT_TRUE(engine.undo());
    EXPECT_EQ(engine.mol().atoms.size(), 14u);
    EXPECT_EQ(engine.mol().atoms[0].x, -1.73);
}

} // namespace
} // namespace bondscape
