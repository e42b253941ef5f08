// The pointer frame common to every tool: wheel zoom, panning, state emission per event,
// cursors, and the overlay layer that is drawn on screen but never exported.
#include "engine/render/surface.h"
#include "support/engine_fixture.h"

#include <cmath>
#include <functional>

namespace bondscape {
namespace {

// Records every stroke and fill with the pen it was made with.
class PenLog : public Surface {
public:
    // One entry per stroke() or fill(), holding the pen's width, dash pattern and alpha at that
    // moment; stroke is false for a fill.
    struct Mark {
        bool stroke;
        double width;
        std::vector<double> dash;
        double alpha;
    };
    std::vector<Mark> marks;

    double width() const override { return 1000; }
    double height() const override { return 700; }
    // Pushes a copy of the pen so that restore can bring back the width, dash and alpha a drawing
    // routine set before it.
    void save() override { stack_.push_back(pen_); }
    void restore() override {
        // An unbalanced restore is ignored and leaves the current pen as it is.
        if (stack_.empty()) return;
        pen_ = stack_.back();
        stack_.pop_back();
    }
    void translate(double, double) override {}
    void scale(double, double) override {}
    void rotate(double) override {}
    void beginPath() override {}
    void moveTo(double, double) override {}
    void lineTo(double, double) override {}
    void quadraticCurveTo(double, double, double, double) override {}
    void bezierCurveTo(double, double, double, double, double, double) override {}
    void arc(double, double, double, double, double, bool) override {}
    void arcTo(double, double, double, double, double) override {}
    void rect(double, double, double, double) override {}
    void roundRect(double, double, double, double, double) override {}
    void closePath() override {}
    // Only stroke and fill record anything, and colours, paths and transforms are dropped, so
    // tests tell overlay pieces apart only by width, alpha, dash and whether each piece is a
    // stroke or a fill.
    void stroke() override { marks.push_back({true, pen_.width, pen_.dash, pen_.alpha}); }
    void fill() override { marks.push_back({false, pen_.width, pen_.dash, pen_.alpha}); }
    void clipEvenOdd() override {}
    void fillRect(double, double, double, double) override {}
    void clearRect(double, double, double, double) override {}
    void setStrokeColor(const Rgba&) override {}
    void setFillColor(const Rgba&) override {}
    void setLineWidth(double w) override { pen_.width = w; }
    void setLineDash(const std::vector<double>& d) override { pen_.dash = d; }
    void setLineCap(LineCap) override {}
    void setLineJoin(LineJoin) override {}
    void setMiterLimit(double) override {}
    void setGlobalAlpha(double a) override { pen_.alpha = a; }
    void setShadow(const Rgba&, double, double, double) override {}
    void setFont(const FontSpec&) override {}
    void setTextAlign(TextAlign) override {}
    void setTextBaseline(TextBaseline) override {}
    void fillText(const std::string&, double, double) override {}
    // Text width is seven per character, so "abc" measures 21.
    double measureText(const std::string& t) override { return 7.0 * t.size(); }
    void drawImage(const QImage&, double, double, double, double) override {}

    // Counts marks of the given kind whose width and alpha match within 1e-9; dashed=true matches
    // only marks with a non-empty dash and dashed=false only solid ones, so count(true, 1.6, 0.85,
    // true) counts dashed strokes 1.6 wide at alpha 0.85.
    int count(bool stroke, double width, double alpha, bool dashed) const {
        int n = 0;
        for (const auto& m : marks)
            n += m.stroke == stroke && std::abs(m.width - width) < 1e-9 &&
                 std::abs(m.alpha - alpha) < 1e-9 && m.dash.empty() != dashed;
        return n;
    }

private:
    // Defaults of width 1, no dash and alpha 1 are what a mark records when the painter never sets
    // them.
    struct Pen {
        double width = 1;
        std::vector<double> dash;
        double alpha = 1;
    } pen_;
    std::vector<Pen> stack_;
};

class PointerFrameTest : public test::EngineTest {
protected:
    // Converts model coordinates to screen pixels through the engine's current view, so presses
    // land on the same atoms whatever the zoom or camera.
    Point at(double x, double y) const { return engine.view().toScreen(x, y); }
    PointerEvent ev(Point p, PointerButton button = PointerButton::Primary) const {
        PointerEvent e;
        e.x = p.x;
        e.y = p.y;
        e.button = button;
        return e;
    }
    // Runs one full engine paint into a fresh log and returns that log by value.
    PenLog paint() {
        PenLog log;
        engine.paint(log);
        return log;
    }
};

// A six-ring (1..6) with a tail 6-7.
constexpr const char* kRing =
    R"({"atoms":[{"id":1,"el":"C","x":0,"y":1,"q":0},{"id":2,"el":"C","x":0.87,"y":0.5,"q":0},)"
    R"({"id":3,"el":"C","x":0.87,"y":-0.5,"q":0},{"id":4,"el":"C","x":0,"y":-1,"q":0},)"
    R"({"id":5,"el":"C","x":-0.87,"y":-0.5,"q":0},{"id":6,"el":"C","x":-0.87,"y":0.5,"q":0},)"
    R"({"id":7,"el":"C","x":-1.74,"y":1,"q":0}],"bonds":[{"a":1,"b":2,"order":1},)"
    R"({"a":2,"b":3,"order":1},{"a":3,"b":4,"order":1},{"a":4,"b":5,"order":1},)"
    R"({"a":5,"b":6,"order":1},{"a":6,"b":1,"order":1},{"a":6,"b":7,"order":1}]})";

TEST_F(PointerFrameTest, WheelZoomsAboutThePointerWithinTheLimits) {
    struct Case {
        double delta, factor;
    };
    // Each case restarts at zoom 1: a delta of -100 zooms in by 1.1, +100 zooms out to 1/1.1, and
    // -1000 is expected to give 1.1^4 (about 1.4641), not 1.1^10, so one event counts for at most
    // four steps.
    for (const Case c : {Case{-100, 1.1}, Case{100, 1 / 1.1}, Case{-1000, std::pow(1.1, 4)}}) {
        engine.setZoom(1);
        const Point p{700, 200};
        // The model point under the pointer is taken before the wheel so that the later check
        // shows the zoom kept that point fixed on screen.
        const Point before = engine.view().toModel(p);
        WheelEvent w;
        w.x = p.x;
        w.y = p.y;
        w.delta = c.delta;
        engine.wheel(w);
        EXPECT_NEAR(engine.getZoom(), c.factor, 1e-12) << c.delta;
        const Point after = engine.view().toModel(p);
        EXPECT_NEAR(after.x, before.x, 1e-9);
        EXPECT_NEAR(after.y, before.y, 1e-9);
    }
    // Twenty large steps in each direction overshoot both ends, so the zoom must settle at the
    // upper limit of 4 and then at the lower limit of 0.3.
    WheelEvent w;
    w.delta = -1000;
    for (int i = 0; i < 20; ++i)
        engine.wheel(w);
    EXPECT_DOUBLE_EQ(engine.getZoom(), 4);
    w.delta = 1000;
    for (int i = 0; i < 20; ++i)
        engine.wheel(w);
    EXPECT_DOUBLE_EQ(engine.getZoom(), 0.3);
}

TEST_F(PointerFrameTest, EveryPointerEventEmitsAtMostOneStateRecord) {
    load(kRing);
    int emitted = 0;
    // Every state record bumps the counter; once() resets it, runs a single event and requires at
    // most one record, however many things that event changed.
    engine.subscribe([&](const EngineState&, unsigned) { ++emitted; });
    auto once = [&](const std::function<void()>& f, const char* what) {
        emitted = 0;
        f();
        EXPECT_LE(emitted, 1) << what;
    };
    const Point a7 = at(-1.74, 1);
    once([&] { engine.pointerDown(ev(a7)); }, "press on an atom");
    for (int i = 1; i <= 3; ++i)
        once([&] { engine.pointerMove(ev(Point{a7.x - 10.0 * i, a7.y})); }, "drag");
    // The release lands 45 px left and 3 px down from the press, past the last move at 30 px, so
    // the up event itself still carries movement.
    once([&] { engine.pointerUp(ev(Point{a7.x - 45, a7.y + 3})); }, "release after a drag");
    once([&] { engine.pointerMove(ev(at(0, 0))); }, "hover");
    // Model point (5,5) is clear of the molecule, so this press starts a lasso; the move to
    // (-3,-3) spans the whole molecule, which is why seven atoms end up selected.
    once([&] { engine.pointerDown(ev(at(5, 5))); }, "press on empty space");
    once([&] { engine.pointerMove(ev(at(-3, -3))); }, "lasso");
    once([&] { engine.pointerUp(ev(at(-3, -3))); }, "lasso release");
    EXPECT_EQ(engine.selection().atoms.size(), 7u);
}

TEST_F(PointerFrameTest, EachRecordSaysWhichKindsChanged) {
    load(kRing);
    ASSERT_TRUE(engine.selectMolecule(1));
    unsigned seen = 0;
    // ORs the change bits of every record an action emits, so each case compares the union against
    // its expected set exactly.
    engine.subscribe([&](const EngineState&, unsigned changes) { seen |= changes; });
    struct Case {
        const char* what;
        std::function<void()> act;
        unsigned expected; // exactly these kinds
    };
    const Point a1 = at(0, 1);
    // The cases share state and run in order: the press starts the drag, the move and release
    // continue and commit it, and the undo reverts that commit; the zoom case expects View alone
    // and the snap case Settings alone.
    const Case cases[] = {
        {"zoom", [&] { engine.setZoom(1.5); }, change::View},
        {"press on the selection", [&] { engine.pointerDown(ev(at(0, 1))); }, 0},
        // A drag move changes where atoms are and nothing a panel shows.
        {"drag move",
         [&] {
             engine.pointerMove(ev(Point{a1.x + 30, a1.y}));
         },
         change::Geometry},
        // A commit marks the whole sheet as changed; its facts for the panels stay the same.
        {"drag release",
         [&] {
             engine.pointerUp(ev(Point{a1.x + 40, a1.y}));
         },
         change::Document | change::History},
        {"snap", [&] { engine.setSnapAngle(45); }, change::Settings},
        // The undo drops the selection the drag kept.
        {"undo", [&] { engine.undo(); },
         change::Document | change::History | change::Selection | change::Chemistry},
    };
    // Clearing seen before each action keeps one case's bits out of the next.
    for (const Case& c : cases) {
        seen = 0;
        c.act();
        EXPECT_EQ(seen, c.expected) << c.what;
    }
    seen = 0;
    // A tool switch must report Tool and none of the document, selection, chemistry, view or
    // history bits.
    engine.setTool("ring");
    EXPECT_TRUE(seen & change::Tool);
    EXPECT_FALSE(seen & (change::Document | change::Selection | change::Chemistry | change::View |
                         change::History));
    // An edit of the sheet's atoms reaches the chemistry summary.
    seen = 0;
    engine.setTool("select");
    // Deleting the tail atom 7 leaves the bare six-ring, whose summary with implicit hydrogens
    // reads C6H12.
    ASSERT_TRUE(engine.selectAtomById(7));
    engine.deleteSelected();
    EXPECT_TRUE(seen & change::Topology);
    EXPECT_TRUE(seen & change::Chemistry);
    EXPECT_EQ(engine.state().chem->totals.formulaStr, "C6H12");
}

// The middle button pans even while the draw tool is active, and the paste that a middle press
// would otherwise trigger stays blocked.
TEST_F(PointerFrameTest, MiddleButtonPansInAnyToolAndBlocksThePrimaryPaste) {
    load(kRing);
    engine.setTool("draw");
    const Camera cam = engine.camera();
    engine.pointerDown(ev(Point{500, 300}, PointerButton::Middle));
    EXPECT_TRUE(engine.primarySelectionPasteBlocked());
    engine.pointerMove(ev(Point{546, 300}, PointerButton::Middle));
    engine.pointerUp(ev(Point{546, 300}, PointerButton::Middle));
    // A 46 px drag to the right moves the camera centre back by exactly one model unit, so this
    // view shows 46 px per unit.
    EXPECT_NEAR(engine.camera().cx, cam.cx - 1, 1e-12);
    // Panning only moves the view: it leaves no undo step and does not change the tool.
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(engine.getTool(), "draw");
    EXPECT_TRUE(engine.primarySelectionPasteBlocked());
    // The block outlives the release: it still holds after 499 clock units and is gone after 501.
    engine.advanceClock(499);
    EXPECT_TRUE(engine.primarySelectionPasteBlocked());
    engine.advanceClock(2);
    EXPECT_FALSE(engine.primarySelectionPasteBlocked());
}

TEST_F(PointerFrameTest, CursorFollowsWhatThePointerIsOver) {
    load(kRing);
    engine.pointerMove(ev(at(5, 5)));
    // Each move updates the host cursor: default on empty space, grab over an atom, pointer over
    // the rotate handle, grab inside the selection, grabbing while pressed, and crosshair for the
    // ring tool.
    EXPECT_EQ(host.cursor(), "default");
    engine.pointerMove(ev(at(0, 1)));
    EXPECT_EQ(host.cursor(), "grab") << "over an atom";
    ASSERT_TRUE(engine.selectMolecule(1));
    const auto handle = engine.selectionView().handle;
    ASSERT_TRUE(handle.has_value());
    // The handle is already a screen point, so it goes into the event without conversion.
    engine.pointerMove(ev(*handle));
    EXPECT_EQ(host.cursor(), "pointer") << "over the rotate handle";
    engine.pointerMove(ev(at(0, 0)));
    EXPECT_EQ(host.cursor(), "grab") << "over the selection";
    engine.pointerDown(ev(at(0, 0)));
    EXPECT_EQ(host.cursor(), "grabbing");
    engine.pointerUp(ev(at(0, 0)));
    engine.setTool("ring");
    engine.pointerMove(ev(at(5, 5)));
    EXPECT_EQ(host.cursor(), "crosshair");
}

TEST_F(PointerFrameTest, OverlayOutlinesLargeChunksAndMarksSmallOnes) {
    load(kRing);
    // Halo width is the theme's bond width (2.4 if the theme has none) plus 7.
    const double halo = engine.theme().number("--mol-bond-w", 2.4) + 7;
    // Two bonded atoms: two rings, one halo, no outline.
    engine.mutableSelection().atoms = {1, 2};
    // For two bonded atoms the overlay draws two solid rings 1.5 wide at alpha 0.6 and one halo
    // over their bond, but no dashed outline.
    PenLog two = paint();
    EXPECT_EQ(two.count(true, 1.5, 0.6, false), 2);
    EXPECT_EQ(two.count(true, halo, 0.22, false), 1);
    EXPECT_EQ(two.count(true, 1.6, 0.85, true), 0);
    // Five ring atoms: one chunk outline, no per-item cues inside it.
    engine.mutableSelection().atoms = {1, 2, 3, 4, 5};
    // From five atoms on, a single dashed 1.6-wide outline at alpha 0.85 replaces the per-atom
    // rings and the halo.
    PenLog five = paint();
    EXPECT_EQ(five.count(true, 1.6, 0.85, true), 1);
    EXPECT_EQ(five.count(true, 1.5, 0.6, false), 0);
    EXPECT_EQ(five.count(true, halo, 0.22, false), 0);
    // The whole molecule: its group outline and the rotate control.
    ASSERT_TRUE(engine.selectMolecule(1));
    PenLog whole = paint();
    EXPECT_EQ(whole.count(true, 1.6, 0.85, true), 1);
    // The only solid, fully opaque 1.5-wide stroke here is the rim of the idle rotate control.
    EXPECT_EQ(whole.count(true, 1.5, 1, false), 1) << "the idle rotate control's rim";
    // None of it reaches a picture.
    const std::string svg = engine.exportSVG(true);
    EXPECT_EQ(svg.find("stroke-dasharray"), std::string::npos);
}

TEST_F(PointerFrameTest, LassoIsDrawnWhileHeldAndClearedOnToolChange) {
    load(kRing);
    // In box mode, pressing on empty space and moving draws a lasso.
    engine.setLassoMode("box");
    engine.pointerDown(ev(at(4, 4)));
    engine.pointerMove(ev(at(3, 3)));
    PenLog held = paint();
    // A held box lasso paints one dashed stroke 1.6 wide at alpha 0.9 and one fill at alpha 0.08;
    // the fill is logged as dashed because the dash set for the stroke is still on the pen.
    EXPECT_EQ(held.count(true, 1.6, 0.9, true), 1);
    EXPECT_EQ(held.count(false, 1.6, 0.08, true), 1);
    // A tool switch in mid-gesture drops the lasso, so the next paint has no lasso stroke.
    engine.setTool("draw");
    EXPECT_EQ(paint().count(true, 1.6, 0.9, true), 0);
}

} // namespace
} // namespace bondscape
