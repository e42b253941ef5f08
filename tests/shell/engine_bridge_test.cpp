// The engine bridge: widgets are called only for the kinds of change they show, and an engine
// refusal reaches the window as a sentence instead of an exception in a slot.
#include "bench/big_sheets.h"
#include "engine/model/document_json.h"
#include "engine/facade/headless_host.h"
#include "shell/analysis_panel.h"
#include "shell/context_bar.h"
#include "shell/dock_bar.h"
#include "shell/engine_bridge.h"
#include "shell/fragment_palette.h"
#include "shell/inplace_editors.h"
#include "shell/main_window.h"
#include "shell/sheet_canvas.h"
#include "shell/status_bar.h"
#include "shell/style_panel.h"
#include "shell/tool_rail.h"
#include "host/settings_store.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace bondscape {
namespace {

TEST(EngineBridge, FollowersAreCalledOnlyForTheirKinds) {
    HeadlessHost host{800, 600};
    Engine engine{host};
    EngineBridge bridge{engine};
    QObject zoomWatcher, toolWatcher;
    double zoom = 0;
    bridge.follow(&zoomWatcher, change::View, [&](const EngineState& s) { zoom = s.view.zoom; });
    bridge.follow(&toolWatcher, change::Tool, [](const EngineState&) {});
    EXPECT_EQ(bridge.refreshCount(&zoomWatcher), 1) << "called at once with the current record";
    engine.setZoom(2);
    EXPECT_EQ(zoom, 2);
    EXPECT_EQ(bridge.refreshCount(&zoomWatcher), 2);
    EXPECT_EQ(bridge.refreshCount(&toolWatcher), 1);
    engine.setTool("ring");
    EXPECT_EQ(bridge.refreshCount(&zoomWatcher), 2);
    EXPECT_EQ(bridge.refreshCount(&toolWatcher), 2);
}

TEST(EngineBridge, ARefusalBecomesASentence) {
    HeadlessHost host{800, 600};
    Engine engine{host};
    EngineBridge bridge{engine};
    QSignalSpy refused(&bridge, &EngineBridge::refused);
    EXPECT_FALSE(bridge.attempt([] { throw std::runtime_error("Select a bond first."); }));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), QStringLiteral("Select a bond first."));
    EXPECT_TRUE(bridge.attempt([&] { engine.setZoom(2); }));
    EXPECT_EQ(refused.count(), 1);
}

// On a sheet of 5,000 atoms, a step of a drag changes where atoms are and nothing a panel
// shows: no widget but the canvas does any work for it.
TEST(EngineBridge, ADragMoveOnABigSheetRefreshesNoPanel) {
    QTemporaryDir dir;
    SettingsStore settings{dir.path()};
    MainWindow w(settings);
    w.show();
    w.showStylePanel(true);
    Engine& engine = w.canvas()->engine();
    Json doc = Json::object();
    doc["mol"] = molToJson(sheets::bigSheet(5000));
    ASSERT_TRUE(engine.importDoc(doc));
    engine.setTool("select");
    engine.fitDrawing();
    ASSERT_TRUE(engine.selectAll());
    // A selected atom whose press moves the selection (a press near a charged atom takes the
    // charge on its orbit instead).
    const auto press = [](Point at) {
        PointerEvent ev;
        ev.x = at.x;
        ev.y = at.y;
        return ev;
    };
    const int probe = engine.mol().atoms.front().id;
    const double probeX = engine.mol().atoms.front().x;
    std::optional<Point> grip;
    for (const Atom& a : engine.mol().atoms) {
        const Point s = engine.view().toScreen(a.x, a.y);
        if (s.x < 50 || s.y < 50 || s.x > 600 || s.y > 400) continue;
        engine.pointerDown(press(s));
        engine.pointerMove(press({s.x + 30, s.y}));
        const bool moved = engine.mol().atom(probe)->x != probeX;
        engine.pointerCancel();
        if (moved) {
            grip = s;
            break;
        }
    }
    ASSERT_TRUE(grip.has_value()) << "no press in the view moves the selection";
    PointerEvent ev = press(*grip);
    engine.pointerDown(ev);
    ev.x += 30;
    engine.pointerMove(ev); // the drag starts
    ASSERT_NE(engine.mol().atom(probe)->x, probeX);

    EngineBridge& bridge = w.engineBridge();
    const std::vector<std::pair<const char*, const QObject*>> panels = {
        {"tool rail", w.toolRail()},
        {"dock", w.dock()},
        {"status bar", w.statusBar()},
        {"analysis panel", w.analysisPanel()},
        {"context bar", w.contextBar()},
        {"style panel", w.stylePanel()},
        {"fragment palette", w.fragmentPalette()},
        {"in-place editors", w.editors()},
    };
    std::vector<int> before;
    for (const auto& [name, widget] : panels) {
        before.push_back(bridge.refreshCount(widget));
        EXPECT_GT(before.back(), 0) << name << " follows the bridge";
    }
    for (int i = 0; i < 5; ++i) {
        ev.x += 7;
        engine.pointerMove(ev);
    }
    for (std::size_t i = 0; i < panels.size(); ++i)
        EXPECT_EQ(bridge.refreshCount(panels[i].second), before[i]) << panels[i].first;

    // The release commits an edit: the panels that show the sheet's facts are told once.
    const int chemistryBefore = bridge.refreshCount(w.analysisPanel());
    engine.pointerUp(ev);
    EXPECT_EQ(bridge.refreshCount(w.toolRail()), before[0]);
    EXPECT_LE(bridge.refreshCount(w.analysisPanel()), chemistryBefore + 1);
}

} // namespace
} // namespace bondscape
