// The engine's rendering operations: display switches, mark positions and hit tests, the
// state record's mark spacing and the operation table.
#include "engine/facade/operations.h"
#include "engine/render/svg_probe.h"
#include "support/engine_fixture.h"

#include <cmath>
#include <numbers>

namespace bondscape {
namespace {

using test::EngineTest;
using test::svgElements;
using test::texts;

const char* kLoneO = R"({"atoms":[{"id":3,"el":"O","x":0,"y":0.1}],"bonds":[]})";

TEST_F(EngineTest, DisplaySwitchesChangeTheLabels) {
    load(kLoneO);
    // The renderer's own colours, not those of the house theme the sheet opened in.
    engine.theme().clearDocumentValues();
    engine.setImplicitHydrogens(false);
    EXPECT_EQ(texts(svgElements(engine.exportSVG())), std::vector<std::string>{"O"});
    engine.setImplicitHydrogens(true);
    engine.setCPKMode("full");
    auto els = svgElements(engine.exportSVG(false, true));
    ASSERT_EQ(els.size(), 3u);
    EXPECT_EQ(els[0].attr("fill"), "#e23b3b");
    EXPECT_EQ(els[1].attr("fill"), "#e23b3b") << "the hydrogens follow the label colour";
    engine.setCPKMode("none");
    engine.setElementClearance("circle");
    engine.theme().setDocumentValue("--mol-bg-solid", "#abcdef");
    els = svgElements(engine.exportSVG(false, true));
    ASSERT_FALSE(els.empty());
    EXPECT_EQ(els[0].tag, "path");
    EXPECT_EQ(els[0].attr("fill"), "#abcdef");
    EXPECT_EQ(els[1].text, "O");
}

TEST_F(EngineTest, MarkSpacingInTheStateRecord) {
    load(R"({"atoms":[{"id":0,"el":"N","x":0,"y":0,"q":1},{"id":1,"el":"C","x":1,"y":0,"rad":true},
             {"id":2,"el":"C","x":2,"y":0}],"bonds":[{"a":1,"b":2}]})");
    engine.mutableSelection().charge = 0;
    engine.mutableSelection().radical = 1;
    engine.emitState();
    EXPECT_EQ(engine.lastState()["selCharge"]["spacing"], 16);
    EXPECT_EQ(engine.lastState()["selRadical"]["spacing"], 9) << "a radical on a carbon vertex";
    engine.theme().setDocumentValue("--mol-charge-spacing", "21");
    engine.mutableSelection().charge.reset();
    ASSERT_TRUE(engine.setSelectedMarkSpacing(50)); // the radical's, beyond what is drawn
    engine.mutableSelection().charge = 0;
    engine.emitState();
    EXPECT_EQ(engine.lastState()["selCharge"]["spacing"], 21);
    EXPECT_EQ(engine.lastState()["selRadical"]["spacing"], 32);
}

TEST_F(EngineTest, MarkPositionsAndHitTests) {
    // View 1000 x 700 centred on (0, 0.1): the atom sits at (500, 350).
    load(R"({"atoms":[{"id":5,"el":"N","x":0,"y":0.1,"q":1,"lp":2,"dc":"minus"},
             {"id":6,"el":"C","x":1,"y":0.1}],"bonds":[{"a":5,"b":6}]})");
    // NH3+ with its neighbour on the right: hydrogens left, the charge upper right at 16 px.
    const double a = -std::numbers::pi / 6;
    const double cx = 500 + 16 * std::cos(a), cy = 350 + 16 * std::sin(a);
    EXPECT_EQ(engine.chargeOrbitHit(cx + 3, cy), 5);
    EXPECT_FALSE(engine.chargeOrbitHit(500 - 30, 350 + 30));
    auto model = engine.chargePosModel(5);
    ASSERT_TRUE(model);
    EXPECT_NEAR(model->x, 16 * std::cos(a) / 46, 1e-12);
    EXPECT_NEAR(model->y, 0.1 - 16 * std::sin(a) / 46, 1e-12);
    // Lone pairs at -90 and 0 degrees, 15 px out.
    auto lp = engine.lpOrbitHit(515, 350);
    ASSERT_TRUE(lp);
    EXPECT_EQ(lp->atom, 5);
    EXPECT_EQ(lp->idx, 1);
    EXPECT_EQ(engine.deltaOrbitHit(500, 334), 5);
    EXPECT_NEAR(engine.bondTrimModel(5), 13.0 / 46, 1e-9);
    EXPECT_EQ(engine.bondTrimModel(6), 0);
    // With sizes fixed in pixels the model offset shrinks as the zoom grows.
    engine.setZoom(2);
    engine.setRenderDbg("scaleWithZoom", false);
    EXPECT_NEAR(engine.chargePosModel(5)->x, 16 * std::cos(a) / 92, 1e-12);
}

TEST_F(EngineTest, PictureOperationsAreReachableByName) {
    load(kLoneO);
    auto svg = callOperation(engine, "exportSVG", Json::array({false, true}));
    ASSERT_TRUE(svg.is_string());
    EXPECT_EQ(svg.get<std::string>().rfind("<svg", 0), 0u);
    auto png = callOperation(engine, "exportPNG", Json::array({1}));
    ASSERT_TRUE(png.is_string());
    EXPECT_EQ(png.get<std::string>().rfind("data:image/png;base64,", 0), 0u);
    auto bad = callOperation(engine, "exportPNG", Json::array({-3}));
    EXPECT_TRUE(bad.is_null());
    EXPECT_TRUE(callOperation(engine, "exportSelectionPNG", Json::array()).is_string());
    auto thumb = callOperation(engine, "renderTemplateSVG", Json::array({Json::object()}));
    ASSERT_TRUE(thumb.is_string());
    EXPECT_NE(thumb.get<std::string>().find("height=\"70\""), std::string::npos);
}

} // namespace
} // namespace bondscape
