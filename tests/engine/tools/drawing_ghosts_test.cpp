// The drawing tools' screen cues: what each preview strokes and fills, that nothing of it
// reaches a picture, and the optional ghost animation.
#include "drawing_fixture.h"
#include "engine/render/surface.h"
#include "engine/render/tool_ghosts.h"
#include "engine/tools/preview_animation.h"

#include <algorithm>

namespace bondscape {
namespace {

using test::DrawingTest;

// Records what is stroked and filled: the path's points, the pen and the alpha at the time.
class RecordingSurface : public Surface {
public:
    // One recorded stroke, fill or text call. pts gets one point per path call: the end point of a
    // line or curve, the centre of an arc, and the first corner of a rect or roundRect. Control
    // points and sizes are dropped.
    struct Op {
        bool fill = false;
        std::vector<Point> pts;
        std::vector<double> dash;
        double width = 0;
        double alpha = 1;
        // Zero when the path has no arc. The tests tell the 4.5 bond-end dot from the 3.2
        // ring-vertex dots by this value.
        double radius = 0; // the last arc's
        std::string text;
    };
    // Calls in the order they happened. The tests search it with find_if and count_if rather than
    // by position, except the halo check, which takes the first op.
    std::vector<Op> ops;

    // A fixed 1000 by 700 surface, so the cue painter gets the same size on every call.
    double width() const override { return 1000; }
    double height() const override { return 700; }
    // Only width, dash and alpha are saved, so a restore brings back the pen that later recorded
    // ops see. A restore with nothing saved is ignored rather than popping an empty vector.
    void save() override { stack_.push_back(state_); }
    void restore() override {
        if (stack_.empty()) return;
        state_ = stack_.back();
        stack_.pop_back();
    }
    // Transforms are ignored, so recorded points are the raw coordinates the painter passes, and
    // the tests compare them with screen() positions.
    void translate(double, double) override {}
    void scale(double, double) override {}
    void rotate(double) override {}
    // Also clears the radius, so a later filled path without an arc records 0 even after an
    // earlier dot.
    void beginPath() override {
        path_.clear();
        radius_ = 0;
    }
    void moveTo(double x, double y) override { path_.push_back({x, y}); }
    void lineTo(double x, double y) override { path_.push_back({x, y}); }
    void quadraticCurveTo(double, double, double x, double y) override { path_.push_back({x, y}); }
    void bezierCurveTo(double, double, double, double, double x, double y) override {
        path_.push_back({x, y});
    }
    void arc(double cx, double cy, double r, double, double, bool) override {
        path_.push_back({cx, cy});
        radius_ = r;
    }
    void arcTo(double, double, double x2, double y2, double) override { path_.push_back({x2, y2}); }
    void rect(double x, double y, double, double) override { path_.push_back({x, y}); }
    void roundRect(double x, double y, double, double, double) override { path_.push_back({x, y}); }
    void closePath() override {}
    void stroke() override { record(false); }
    void fill() override { record(true); }
    void clipEvenOdd() override {}
    void fillRect(double, double, double, double) override {}
    void clearRect(double, double, double, double) override {}
    void setStrokeColor(const Rgba&) override {}
    void setFillColor(const Rgba&) override {}
    void setLineWidth(double w) override { state_.width = w; }
    void setLineDash(const std::vector<double>& d) override { state_.dash = d; }
    void setLineCap(LineCap) override {}
    void setLineJoin(LineJoin) override {}
    void setMiterLimit(double) override {}
    void setGlobalAlpha(double a) override { state_.alpha = a; }
    void setShadow(const Rgba&, double, double, double) override {}
    void setFont(const FontSpec&) override {}
    void setTextAlign(TextAlign) override {}
    void setTextBaseline(TextBaseline) override {}
    // Text is recorded as a fill with its anchor as the only point and the current alpha. Dash
    // stays empty and width 0, so text never matches dashed().
    void fillText(const std::string& text, double x, double y) override {
        Op op;
        op.fill = true;
        op.pts = {{x, y}};
        op.alpha = state_.alpha;
        op.text = text;
        ops.push_back(op);
    }
    // A fixed 8 pixels per byte keeps any label layout the painter does deterministic.
    double measureText(const std::string& text) override { return 8.0 * text.size(); }
    void drawImage(const QImage&, double, double, double, double) override {}

private:
    // The part of the pen that save and restore carry. The defaults match a fresh surface: no
    // dash, width 1, opaque.
    struct State {
        std::vector<double> dash;
        double width = 1;
        double alpha = 1;
    };
    // Copies the current path and pen into the op, so later path calls and state changes leave
    // recorded ops as they were.
    void record(bool fill) {
        ops.push_back(Op{fill, path_, state_.dash, state_.width, state_.alpha, radius_, ""});
    }
    State state_;
    std::vector<State> stack_;
    std::vector<Point> path_;
    double radius_ = 0;
};

class GhostTest : public DrawingTest {
protected:
    // Returns a surface holding only what the tool cues paint for the engine's current pointer and
    // tool state.
    RecordingSurface ghosts() {
        RecordingSurface s;
        drawDrawingToolGhostsFor(s);
        return s;
    }
    // Builds the scene and render context from the engine's current molecule, view and options on
    // every call, so each call sees the state after the last pointer event.
    void drawDrawingToolGhostsFor(RecordingSurface& s) {
        const StandaloneScene scene(engine.mol(), engine.fragments());
        const FrameStyle style = FrameStyle::resolve(engine.theme(), engine.renderOptions(), 1);
        RenderContext ctx(engine.mol(), scene.data, style, engine.view(), engine.renderOptions());
        engine.paintToolCues(s, ctx);
    }
    // An exact match on the 5, 4 pattern. Solid strokes and text ops, whose dash is empty, never
    // qualify.
    static bool dashed(const RecordingSurface::Op& op) {
        return op.dash == std::vector<double>{5, 4};
    }
};

TEST_F(GhostTest, BondPreviewIsADashedLineWithADotWhereTheAtomGoes) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0}],"bonds":[]})");
    engine.setTool("draw");
    const Point a = screen(0, 0);
    // Forty pixels right of the lone carbon, with the draw tool, is far enough for a bond preview
    // to appear.
    move(a.x + 40, a.y);
    ASSERT_TRUE(bondPreview());
    const Point end = screen(bondPreview()->to);
    RecordingSurface s = ghosts();
    // The preview line is a dashed stroke of two points, moveTo at the atom and lineTo at the
    // planned end. Only their x values are checked.
    auto line = std::find_if(s.ops.begin(), s.ops.end(), [](const auto& op) {
        return !op.fill && dashed(op) && op.pts.size() == 2;
    });
    ASSERT_NE(line, s.ops.end());
    EXPECT_NEAR(line->pts[0].x, a.x, 1e-9);
    EXPECT_NEAR(line->pts[1].x, end.x, 1e-9);
    EXPECT_DOUBLE_EQ(line->alpha, 0.5);
    // The end dot is the filled arc of radius 4.5, and its recorded point is the arc's centre,
    // which is the planned end.
    auto dot = std::find_if(s.ops.begin(), s.ops.end(),
                            [](const auto& op) { return op.fill && op.radius == 4.5; });
    ASSERT_NE(dot, s.ops.end());
    EXPECT_NEAR(dot->pts[0].y, end.y, 1e-9);
}

TEST_F(GhostTest, HoveredBondHaloAndRingChainAtomAndTemplateGhosts) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0}],
             "bonds":[{"a":0,"b":1,"order":1}]})");
    engine.setTool("draw");
    const Point mid = screen(0.5, 0);
    // The pointer on the bond's midpoint makes that bond the hovered one.
    move(mid.x, mid.y);
    RecordingSurface halo = ghosts();
    ASSERT_FALSE(halo.ops.empty());
    // The halo is the first op: a wide stroke, over 8 pixels, at alpha 0.30.
    EXPECT_DOUBLE_EQ(halo.ops[0].alpha, 0.30);
    EXPECT_GT(halo.ops[0].width, 8);

    // In empty space the ring tool plans a six-membered ring. That gives one dashed outline with
    // six path points, plus one dot of radius 3.2 per vertex.
    engine.setTool("ring");
    move(200, 200);
    RecordingSurface ring = ghosts();
    auto outline = std::find_if(ring.ops.begin(), ring.ops.end(),
                                [](const auto& op) { return !op.fill && dashed(op); });
    ASSERT_NE(outline, ring.ops.end());
    EXPECT_EQ(outline->pts.size(), 6u);
    EXPECT_EQ(std::count_if(ring.ops.begin(), ring.ops.end(),
                            [](const auto& op) { return op.fill && op.radius == 3.2; }),
              6);

    // In chain mode each planned chain atom gets one dot of radius 4.5, so the dot count equals
    // the chain length.
    engine.setTool("draw");
    engine.setChainMode(true);
    move(200, 200);
    RecordingSurface chain = ghosts();
    EXPECT_EQ(std::count_if(chain.ops.begin(), chain.ops.end(),
                            [](const auto& op) { return op.fill && op.radius == 4.5; }),
              engine.getChainLen());
    engine.setChainMode(false);

    // setElement switches to the atom tool. Hovering atom 0 then draws an N label at alpha 0.95,
    // because the click would replace that atom.
    engine.setElement("N");
    const Point c = screen(0, 0);
    move(c.x, c.y);
    RecordingSurface atom = ghosts();
    auto label = std::find_if(atom.ops.begin(), atom.ops.end(),
                              [](const auto& op) { return op.text == "N"; });
    ASSERT_NE(label, atom.ops.end());
    EXPECT_DOUBLE_EQ(label->alpha, 0.95) << "replacing an atom";

    // A template armed from molecule 0 draws something at the pointer.
    ASSERT_TRUE(engine.armTemplate(engine.getMoleculeTemplate(0)));
    move(600, 400);
    RecordingSurface tpl = ghosts();
    EXPECT_FALSE(tpl.ops.empty());
    // The select tool has no cue, so painting then strokes and fills nothing.
    engine.setTool("select");
    EXPECT_FALSE(anyCue());
    EXPECT_TRUE(ghosts().ops.empty());
}

TEST_F(GhostTest, PicturesNeverCarryTheGhosts) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0}],"bonds":[]})");
    // The export before any pointer event is the reference. A live ring preview must leave it
    // exactly the same.
    const std::string before = engine.exportSVG();
    engine.setTool("ring");
    move(300, 300);
    ASSERT_TRUE(ringPreview());
    EXPECT_EQ(engine.exportSVG(), before);
}

TEST_F(GhostTest, AnimationIsOffByDefaultAndSettlesWhenOn) {
    engine.setTool("ring");
    move(300, 300);
    move(420, 300);
    ghosts();
    ASSERT_TRUE(ringPreview());
    // With animation off, the preview counts as settled as soon as it shows.
    EXPECT_TRUE(cues()["ringPreview"]["settled"].get<bool>());

    engine.setAnimDbg("enabled", true);
    // Leaving the canvas drops the preview, so the next move counts as a first appearance and
    // snaps rather than animating from an old position.
    engine.pointerLeave();
    move(300, 300); // a first appearance snaps
    const RingPlan target = *ringPreview();
    move(420, 300); // a new target: the drawn ring starts where the old one was
    const RingPlan moved = *ringPreview();
    auto ring = [&] { return cues()["ringPreview"]; };
    EXPECT_FALSE(ring()["settled"].get<bool>());
    const Json drawn = ring()["drawn"];
    // Vertices 0 and 3 of a hexagon are opposite, so their x values sum to twice the centre's x.
    // For example, centre 5 and radius 1 give 4 + 6 = 10. Equal sums mean the drawn ring is still
    // centred on the first target.
    EXPECT_NEAR(drawn[0]["x"].get<double>() + drawn[3]["x"].get<double>(),
                target.verts[0].x + target.verts[3].x, 1e-6)
        << "the drawn centre is still the old one";
    // Each frame moves the clock 16 and paints, as the window would. The 1000-frame cap ends the
    // loop if the ring never settles, and the next check then fails.
    for (int frame = 0; frame < 1000 && !ring()["settled"].get<bool>(); ++frame) {
        engine.advanceClock(16);
        ghosts();
    }
    EXPECT_TRUE(ring()["settled"].get<bool>());
    const Json settled = ring()["drawn"];
    for (std::size_t i = 0; i < settled.size(); ++i)
        EXPECT_NEAR(settled[i]["x"].get<double>(), moved.verts[i].x, 1e-3);
}

TEST(PreviewAnimation, SpringAndLerpDecayTheOffset) {
    // Each mode must hold back a retargeted end, move it part of the way on the first frame, and
    // reach the target within 500 frames.
    for (const char* mode : {"slide", "slide-lerp", "elastic", "spin", "slide+spin"}) {
        PreviewAnimParams p;
        p.enabled = true;
        p.mode = mode;
        PreviewAnimation a;
        // The first retarget has no earlier target and snaps to (0, 0). The second only sets the
        // goal, so the end still sits at 0.
        a.retargetBond(p, {0, 0});
        a.retargetBond(p, {1, 0});
        EXPECT_NEAR(a.bondEnd().x, 0, 1e-12) << mode;
        // The second ring is the first one shifted 2 along x at the same size, so it animates
        // rather than snapping.
        a.retargetRing(p, {{0, 0}, {1, 0}, {0, 1}});
        a.retargetRing(p, {{2, 0}, {3, 0}, {2, 1}});
        EXPECT_FALSE(a.settled()) << mode;
        // The first frame, with no elapsed time given, already moves the end strictly between 0
        // and 1.
        a.advance(p, std::nullopt);
        const double first = a.bondEnd().x;
        EXPECT_GT(first, 0) << mode;
        EXPECT_LT(first, 1) << mode;
        int frames = 0;
        while (!a.settled() && frames < 500) {
            a.advance(p, 0.016);
            ++frames;
        }
        EXPECT_TRUE(a.settled()) << mode;
        EXPECT_NEAR(a.bondEnd().x, 1, 1e-3) << mode;
        EXPECT_NEAR(a.ringVerts()[0].x, 2, 1e-3) << mode;
        // A different ring size snaps.
        a.retargetRing(p, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        // Snapping leaves nothing to animate, so the state is settled without another advance.
        EXPECT_TRUE(a.settled()) << mode;
    }
}

} // namespace
} // namespace bondscape
