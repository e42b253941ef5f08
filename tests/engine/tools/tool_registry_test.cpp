// The tools are objects found by id: every tool of the rail can be chosen by its name, other
// names change nothing, and each tool's cues go when it is left.
#include "engine/facade/operations.h"
#include "engine/tools/tool.h"
#include "support/engine_fixture.h"

#include <set>

namespace bondscape {
namespace {

using test::EngineTest;

TEST_F(EngineTest, EveryToolOfTheRailIsChosenByItsName) {
    const std::vector<std::string> rail = {
        "select", "draw",  "atom", "ring",   "frag", "abbr",    "template", "charge", "lone",
        "mol3d",  "arrow", "rxn",  "eraser", "text", "bracket", "fill",     "pan"};
    const std::vector<std::string> ids = makeToolRegistry().ids();
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()),
              std::set<std::string>(rail.begin(), rail.end()));
    EXPECT_EQ(ids.size(), rail.size()) << "each id once";
    for (const std::string& id : rail) {
        engine.setTool(id);
        EXPECT_EQ(engine.getTool(), id);
        EXPECT_EQ(engine.lastState()["tool"], id);
        EXPECT_EQ(engine.getToolCues()["tool"], id);
    }
    engine.setTool("lasso");
    EXPECT_EQ(engine.getTool(), "select") << "the lasso button is the select tool";
    engine.setTool("draw");
    engine.setTool("nonsense");
    EXPECT_EQ(engine.getTool(), "draw");
}

TEST_F(EngineTest, LeavingAToolTakesItsCuesAndKeepsOrDropsTheSelectionAsItSays) {
    load(R"({"atoms":[{"id":1,"el":"C","x":0,"y":0},{"id":2,"el":"C","x":1,"y":0}],
             "bonds":[{"a":1,"b":2}]})");
    engine.setTool("ring");
    engine.pointerMove(PointerEvent{700, 200});
    EXPECT_TRUE(engine.getToolCues()["cues"].contains("ringPreview"));
    EXPECT_EQ(callOperation(engine, "getToolCues", Json::array()), engine.getToolCues());
    ASSERT_TRUE(engine.selectAll());
    engine.setTool("atom"); // keeps the atom set
    EXPECT_TRUE(engine.getToolCues()["cues"].empty());
    EXPECT_EQ(engine.selection().atoms.size(), 2u);
    engine.setTool("draw"); // does not
    EXPECT_TRUE(engine.selection().atoms.empty());
    // The arrow tool draws mechanism arrows and the reaction tool the rest.
    engine.setArrowType("forward");
    EXPECT_EQ(engine.getTool(), "rxn");
    engine.setTool("arrow");
    EXPECT_EQ(engine.getArrowType(), "curved");
    engine.setTool("rxn");
    EXPECT_EQ(engine.getArrowType(), "forward");
}

} // namespace
} // namespace bondscape
