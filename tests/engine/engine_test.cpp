/*
 * Drives the engine facade on a headless host: the built-in caffeine sheet, clamping of settings
 * and zoom, the undo history and its limit, notifications and subscribers, view fitting, import
 * refusal, deletion rules, the bar and menu tools that follow a selection, wheel and middle-drag
 * navigation, and calling operations by name. Most tests use the EngineTest fixture's engine, host
 * and undoCount helper. Edits made through engine calls record history steps, while panning and
 * zooming do not. BarTool calls barToolFor directly on a hand-built molecule.
 */
#include "engine/model/document_json.h"
#include "engine/facade/operations.h"
#include "support/engine_fixture.h"

#include <cmath>

namespace bondscape {
namespace {

using test::EngineTest;

// Caffeine has 14 atoms and 15 bonds and loads as a single step with camera cx -0.2. Undoing it
// returns to the empty sheet.
TEST_F(EngineTest, CaffeineIsOneUndoableStep) {
    engine.loadCaffeine();
    const Mol& mol = engine.mol();
    ASSERT_EQ(mol.atoms.size(), 14u);
    EXPECT_EQ(mol.bonds.size(), 15u);
    EXPECT_EQ(mol.atoms[13].el, "C");
    EXPECT_DOUBLE_EQ(mol.atoms[13].x, 1.70);
    EXPECT_DOUBLE_EQ(mol.atoms[13].y, 1.62);
    EXPECT_EQ(mol.bonds[1].b, 9);
    EXPECT_EQ(mol.bonds[1].order, 2);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_DOUBLE_EQ(engine.camera().cx, -0.2);
    ASSERT_TRUE(engine.undo());
    EXPECT_TRUE(engine.mol().atoms.empty());
}

// Zoom is clamped to 0.3 through 4, snap angle to 5 through 90, and chain length to 2 through 60.
// The eraser radius is capped at 64, and a non-number sets it to 24. A negative or NaN bond length
// leaves it at 1.
TEST_F(EngineTest, SettingsAreClamped) {
    engine.setZoom(10);
    EXPECT_EQ(engine.getZoom(), 4);
    engine.setZoom(0.1);
    EXPECT_EQ(engine.getZoom(), 0.3);
    engine.setSnapAngle(2);
    EXPECT_EQ(engine.editSettings().snapAngle, 5);
    engine.setSnapAngle(120);
    EXPECT_EQ(engine.editSettings().snapAngle, 90);
    engine.setChainLen(100);
    EXPECT_EQ(engine.getChainLen(), 60);
    engine.setChainLen(1);
    EXPECT_EQ(engine.getChainLen(), 2);
    engine.setEraseBrushR(200);
    EXPECT_EQ(engine.getEraseBrushR(), 64);
    engine.setEraseBrushR("wide");
    EXPECT_EQ(engine.getEraseBrushR(), 24);
    engine.setBondLength(-1);
    engine.setBondLength(NAN);
    EXPECT_EQ(engine.getBondLength(), 1);
}

// Repeated steps land exactly on the zoom limits and stop there.
TEST_F(EngineTest, ZoomStepsStopAtTheLimits) {
    for (int i = 0; i < 10; ++i)
        engine.zoomOut();
    EXPECT_DOUBLE_EQ(engine.getZoom(), 0.3);
    for (int i = 0; i < 20; ++i)
        engine.zoomIn();
    EXPECT_DOUBLE_EQ(engine.getZoom(), 4);
}

TEST_F(EngineTest, HistoryKeepsTheLimitAndClampsIt) {
    // Each call changes the sheet, so each records one step.
    auto steps = [&](int n) {
        for (int i = 0; i < n; ++i)
            i % 2 ? engine.clear() : engine.loadCaffeine();
    };
    // With the default limit, 101 steps keep only 100 undos.
    steps(101);
    int undos = 0;
    while (engine.undo())
        ++undos;
    EXPECT_EQ(undos, 100);

    engine.newDoc();
    steps(30);
    // A limit of 5 is raised to 20 and trims the 30 steps to 20, and a limit of 1000 is capped at
    // 500. A non-number sets the limit back to 100, which also trims the 500 steps.
    engine.setHistoryLimit(5);
    EXPECT_EQ(undoCount(), 20);
    engine.setHistoryLimit(1000);
    steps(600);
    EXPECT_EQ(undoCount(), 500);
    engine.setHistoryLimit("lots");
    EXPECT_EQ(undoCount(), 100);
}

// Undo swaps the molecule back, but it keeps the zoom of 2 that was set after the step.
TEST_F(EngineTest, UndoRestoresTheSheetButNotNamesOrCamera) {
    load(R"({"atoms":[{"id":0,"el":"O","x":0,"y":0,"q":0}],"bonds":[]})");
    engine.loadCaffeine();
    engine.setZoom(2);
    ASSERT_TRUE(engine.undo());
    ASSERT_EQ(engine.mol().atoms.size(), 1u);
    EXPECT_EQ(engine.mol().atoms[0].el, "O");
    EXPECT_EQ(engine.getZoom(), 2);
    ASSERT_TRUE(engine.redo());
    EXPECT_EQ(engine.mol().atoms.size(), 14u);
    // A new step after an undo empties the redo stack.
    ASSERT_TRUE(engine.undo());
    engine.clear();
    EXPECT_FALSE(engine.getHistoryState()["canRedo"].get<bool>());
}

// Each recorded step emits a mutation_begin event. Its documentHash is the hex form of an FNV-1a
// hash over the UTF-16 text of the sheet before the change, which here is the empty sheet.
TEST_F(EngineTest, EveryStepAnnouncesTheHashOfTheSheetItSaves) {
    std::vector<std::string> hashes;
    engine.setNotifyCallback([&](std::string_view name, const Json& d) {
        if (name == "bondscape-bug-event" && d["type"] == "mutation_begin")
            hashes.push_back(d["data"]["documentHash"].get<std::string>());
    });
    engine.loadCaffeine();
    ASSERT_EQ(hashes.size(), 1u);
    EXPECT_EQ(hashes[0], hex8(fnv1aUtf16(R"({"atoms":[],"bonds":[]})")));
    // A call that changes nothing records nothing, and so announces nothing.
    engine.loadCaffeine();
    engine.newDoc();
    engine.clear();
    EXPECT_EQ(hashes.size(), 1u);
}

// subscribe calls a new listener at once with the last state and change::Everything. A listener
// that throws is kept and called again on the next change, and the throw does not stop later
// listeners. later counts 1 on subscribe and 1 on setZoom(3).
TEST_F(EngineTest, SubscribersGetTheLastRecordAtOnce) {
    engine.setZoom(2);
    double seenZoom = 0;
    unsigned seenChanges = 0;
    int calls = 0;
    engine.subscribe([&](const EngineState& s, unsigned changes) {
        seenZoom = s.view.zoom;
        seenChanges = changes;
        ++calls;
        throw std::runtime_error("a failing listener");
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenZoom, 2);
    EXPECT_EQ(seenChanges, change::Everything) << "a new listener has seen nothing yet";
    int later = 0;
    engine.subscribe([&](const EngineState&, unsigned) { ++later; });
    engine.setZoom(3);
    // The first listener's failure does not stop the second.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(later, 2);
}

// With nothing drawn, fit refuses and the camera keeps cy 0.1.
TEST_F(EngineTest, FitUsesTheContentBounds) {
    EXPECT_FALSE(engine.fitDrawing());
    EXPECT_EQ(engine.camera().cy, 0.1);
    // Two bonded carbons draw symmetrically about their midpoint.
    load(R"({"atoms":[{"id":0,"el":"C","x":2,"y":3},{"id":1,"el":"C","x":2,"y":4}],
             "bonds":[{"a":0,"b":1}]})");
    ASSERT_TRUE(engine.fitDrawing());
    EXPECT_NEAR(engine.camera().cx, 2, 1e-9);
    EXPECT_NEAR(engine.camera().cy, 3.5, 1e-9);
    // A single atom counts as 0.7 model units each way: min(1000, 700) / (0.7 · 46 + 100).
    load(R"({"atoms":[{"id":0,"el":"C","x":2,"y":3,"q":0}],"bonds":[]})");
    ASSERT_TRUE(engine.fitDrawing());
    EXPECT_DOUBLE_EQ(engine.getZoom(), std::min(4.0, 700 / (0.7 * 46 + 100)));
    // Its drawing, CH4, reaches right of the atom: the fit follows what is drawn.
    EXPECT_GT(engine.camera().cx, 2.1);
    EXPECT_NEAR(engine.camera().cy, 3, 0.15);
    EXPECT_FALSE(engine.fitSelection());
}

// The bond to the missing atom 9 fails validation, so the exported text and the single caffeine
// step both stay as they were.
TEST_F(EngineTest, ImportRefusesInvalidSheetsAndKeepsTheCurrentOne) {
    engine.loadCaffeine();
    const std::string before = engine.exportMolvane();
    Json bad = Json::object();
    bad["mol"] =
        *parseJsonText(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0}],"bonds":[{"a":0,"b":9}]})");
    EXPECT_FALSE(engine.importDoc(bad));
    EXPECT_EQ(engine.exportMolvane(), before);
    EXPECT_EQ(undoCount(), 1);
}

// An unknown atom field and a fill survive export and import into a second engine, and the import
// starts that engine with no undo steps.
TEST_F(EngineTest, DocumentRoundTripThroughTheEngine) {
    load(
        R"({"atoms":[{"id":0,"el":"N","x":0.5,"y":-1,"q":1,"custom":{"k":[1,2]}}],"bonds":[],"fills":[{"poly":[{"x":0,"y":0},{"x":1,"y":0},{"x":0,"y":1}],"color":"#ffd66b"}]})");
    const std::string text = engine.exportMolvane();
    HeadlessHost otherHost;
    Engine other(otherHost);
    ASSERT_TRUE(other.importDoc(*parseJsonText(text)));
    EXPECT_EQ(other.exportMolvane(), text);
    EXPECT_EQ(other.getHistoryState()["undoCount"], 0);
}

// Deleting atom 5 also removes its bond, and the next id becomes one past the largest id left, 0.
TEST_F(EngineTest, DeletingTheLargestIdFreesItForTheNextAtom) {
    load(
        R"({"atoms":[{"id":0,"el":"C","x":0,"y":0,"q":0},{"id":5,"el":"O","x":1,"y":0,"q":0}],"bonds":[{"a":0,"b":5}]})");
    ASSERT_TRUE(engine.selectMolecule(5));
    engine.clearSelection();
    ASSERT_TRUE(engine.selectAtomById(5));
    ASSERT_TRUE(engine.deleteSelected());
    EXPECT_TRUE(engine.mol().bonds.empty());
    EXPECT_EQ(engine.mol().nextAtomId(), 1);
}

// Deleting the C-O bond removes the carbon, now bare, and keeps the oxygen.
TEST_F(EngineTest, DeletingABondTakesBareCarbonsButKeepsHeteroatoms) {
    load(
        R"({"atoms":[{"id":0,"el":"C","x":0,"y":0,"q":0},{"id":1,"el":"O","x":1,"y":0,"q":0}],"bonds":[{"a":0,"b":1}]})");
    engine.mutableSelection().bond = BondRef{0, 1};
    ASSERT_TRUE(engine.deleteSelected());
    ASSERT_EQ(engine.mol().atoms.size(), 1u);
    EXPECT_EQ(engine.mol().atoms[0].el, "O");
}

// Removing the charge on N sets its q to 0 and drops the curly arrow that starts at that charge,
// while the free forward arrow stays.
TEST_F(EngineTest, DeletedChargeDropsTheArrowsAnchoredToIt) {
    load(
        R"({"atoms":[{"id":0,"el":"N","x":0,"y":0,"q":1},{"id":1,"el":"C","x":1,"y":0,"q":0}],"bonds":[{"a":0,"b":1}],
             "arrows":[{"type":"curved","from":{"kind":"charge","id":0},"to":{"kind":"atom","id":1}},
                       {"type":"forward","from":{"kind":"free","x":3,"y":0},"to":{"kind":"free","x":5,"y":0}}]})");
    engine.mutableSelection().charge = 0;
    ASSERT_TRUE(engine.deleteSelected());
    EXPECT_EQ(engine.mol().atoms[0].q, 0);
    ASSERT_EQ(engine.mol().arrows.size(), 1u);
    EXPECT_EQ(engine.mol().arrows[0].type, "forward");
}

// barToolFor chooses a bar only under the select tool, and any other tool, here ring, keeps its
// own bar. Under select, a lone charge or radical shows charge, texts show text, and anything
// mixed, missing or unmatched falls back to select.
TEST(BarTool, ALoneSelectionOfOneKindShowsItsToolsBar) {
    Mol mol;
    for (const char* type : {"fishhook", "forward", "curvedrxn", "hv", ""}) {
        Arrow a;
        a.type = type;
        mol.arrows.push_back(a);
    }
    struct Case {
        const char* what;
        Selection sel;
        const char* bar;
    };
    const auto with = [](auto set) {
        Selection s;
        set(s);
        return s;
    };
    // The arrow indexes refer to the five arrows above: 0 is fishhook, 1 forward, 2 curvedrxn, 3
    // hv and 4 untyped. So fishhook and untyped arrows show arrow, hv shows rxn, and forward and
    // curvedrxn show select.
    const Case cases[] = {
        {"nothing", {}, "select"},
        {"a charge", with([](Selection& s) { s.charge = 1; }), "charge"},
        {"a radical", with([](Selection& s) { s.radical = 1; }), "charge"},
        {"a charge and an atom", with([](Selection& s) { s.charge = s.atom = 1; }), "select"},
        {"a charge and a text", with([](Selection& s) { s.charge = s.text = 1; }), "select"},
        {"a curly arrow", with([](Selection& s) { s.arrow = 0; }), "arrow"},
        {"a curly arrow by group", with([](Selection& s) { s.arrows = {0}; }), "arrow"},
        {"the same arrow twice", with([](Selection& s) {
             s.arrow = 0;
             s.arrows = {0};
         }),
         "arrow"},
        {"an arrow without a type", with([](Selection& s) { s.arrow = 4; }), "arrow"},
        {"a forward arrow", with([](Selection& s) { s.arrow = 1; }), "select"},
        {"a curved reaction arrow", with([](Selection& s) { s.arrows = {2}; }), "select"},
        {"a point symbol", with([](Selection& s) { s.arrow = 3; }), "rxn"},
        {"two arrows", with([](Selection& s) {
             s.arrow = 0;
             s.arrows = {3};
         }),
         "select"},
        {"an arrow that is gone", with([](Selection& s) { s.arrow = 9; }), "select"},
        {"a curly arrow and an atom", with([](Selection& s) {
             s.arrow = 0;
             s.atom = 1;
         }),
         "select"},
        {"a curly arrow and an image", with([](Selection& s) {
             s.arrow = 0;
             s.image = 1;
         }),
         "select"},
        {"a text", with([](Selection& s) { s.text = 1; }), "text"},
        {"texts", with([](Selection& s) {
             s.texts = {1, 2};
         }),
         "text"},
        {"a text and an arrow", with([](Selection& s) {
             s.texts = {1};
             s.arrow = 3;
         }),
         "select"},
        {"a text and a bracket", with([](Selection& s) { s.text = s.bracket = 1; }), "select"},
        {"a bond", with([](Selection& s) {
             s.bond = BondRef{0, 1};
         }),
         "select"},
        {"atoms", with([](Selection& s) {
             s.atoms = {0, 1};
         }),
         "select"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(barToolFor("select", c.sel, mol), c.bar) << c.what;
        EXPECT_EQ(barToolFor("ring", c.sel, mol), "ring") << c.what << " under another tool";
    }
}

// menuTool does not always match the bar. A lone fishhook gives arrow, but a lone forward arrow
// gives rxn, where the bar would say select. A lone bond gives draw while the bar stays select.
TEST_F(EngineTest, MenuToolFollowsALoneSelection) {
    load(
        R"({"atoms":[{"id":0,"el":"C","x":0,"y":0,"q":0},{"id":1,"el":"C","x":1,"y":0,"q":0}],"bonds":[{"a":0,"b":1}],
             "arrows":[{"type":"fishhook","from":{"kind":"atom","id":0},"to":{"kind":"atom","id":1}},
                       {"type":"forward","from":{"kind":"free","x":3,"y":0},"to":{"kind":"free","x":5,"y":0}}]})");
    struct Case {
        int arrow;
        const char* menu;
    } cases[] = {{0, "arrow"}, {1, "rxn"}};
    for (const auto& c : cases) {
        engine.mutableSelection().clear();
        engine.mutableSelection().arrow = c.arrow;
        engine.mutableSelection().arrows = {c.arrow};
        // The selection was changed directly, so emitState is needed to refresh lastState.
        engine.emitState();
        EXPECT_EQ(engine.lastState()["menuTool"], c.menu);
    }
    engine.mutableSelection().clear();
    engine.mutableSelection().bond = BondRef{0, 1};
    engine.emitState();
    EXPECT_EQ(engine.lastState()["menuTool"], "draw");
    EXPECT_EQ(engine.state().tool.barTool, "select") << "the select bar edits a bond";
    EXPECT_EQ(engine.lastState()["sel"]["kind"], "bond");
    engine.setTool("draw");
    EXPECT_EQ(engine.lastState()["menuTool"], "draw");
}

// A delta of -100 zooms by one factor of 1.1 and keeps the model point under the pointer fixed. A
// delta of -1000 is capped at four factors, 1.1^4, and a zero delta changes nothing.
TEST_F(EngineTest, WheelZoomsAboutThePointer) {
    WheelEvent ev;
    ev.x = 700;
    ev.y = 200;
    ev.delta = -100;
    const Point before = engine.view().toModel(ev.x, ev.y);
    engine.wheel(ev);
    EXPECT_NEAR(engine.getZoom(), 1.1, 1e-12);
    const Point after = engine.view().toModel(ev.x, ev.y);
    EXPECT_NEAR(after.x, before.x, 1e-12);
    EXPECT_NEAR(after.y, before.y, 1e-12);
    engine.setZoom(1);
    ev.delta = -1000;
    engine.wheel(ev);
    EXPECT_NEAR(engine.getZoom(), std::pow(1.1, 4), 1e-12);
    ev.delta = 0;
    engine.wheel(ev);
    EXPECT_NEAR(engine.getZoom(), std::pow(1.1, 4), 1e-12);
}

// Moving 46 pixels right and 46 up at zoom 1 shifts the camera one model unit each way, so cx goes
// from 0 to -1 and cy from 0.1 to -0.9. The pan records no step, and the cursor goes back to
// default on release.
TEST_F(EngineTest, MiddleDragPansWithoutAStep) {
    PointerEvent press{500, 350, PointerButton::Middle};
    engine.pointerDown(press);
    EXPECT_EQ(host.cursor(), "grabbing");
    engine.pointerMove(PointerEvent{546, 304, PointerButton::Middle});
    engine.pointerUp(PointerEvent{546, 304, PointerButton::Middle});
    EXPECT_DOUBLE_EQ(engine.camera().cx, -1);
    EXPECT_DOUBLE_EQ(engine.camera().cy, 0.1 - 1);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(host.cursor(), "default");
}

// callOperation dispatches by name with a JSON argument array. It returns null for a setter and
// throws OperationError for an unknown name.
TEST_F(EngineTest, EveryOperationIsReachableByName) {
    EXPECT_TRUE(callOperation(engine, "setZoom", Json::array({2.5})).is_null());
    EXPECT_EQ(engine.getZoom(), 2.5);
    EXPECT_EQ(callOperation(engine, "getZoom", Json::array()), 2.5);
    EXPECT_THROW(callOperation(engine, "noSuchOperation", Json::array()), OperationError);
    // Without arguments an operation either runs on its defaults or refuses in one sentence.
    engine.loadCaffeine();
    // Each named operation is called with no arguments on the caffeine sheet. Any refusal must be
    // an OperationError whose message contains the operation's name.
    for (const auto& name : operationNames()) {
        try {
            callOperation(engine, name, Json::array());
        } catch (const OperationError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace bondscape
