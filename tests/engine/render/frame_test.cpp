// The frame: background, grid, per-revision drawing facts, double-bond sides and the
// screen picture drawn through the engine.
#include "engine/geometry/rings.h"
#include "engine/render/atom_draw.h"
#include "engine/render/bond_draw.h"
#include "engine/render/grid.h"
#include "engine/render/painter_surface.h"
#include "engine/render/scene_data.h"
#include "engine/render/svg_probe.h"
#include "engine/render/svg_surface.h"
#include "support/engine_fixture.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <regex>

namespace bondscape {
namespace {

using test::EngineTest;

// Builds a bond between atom ids a and b with the given order and every other field at its
// default.
Bond bondOf(int a, int b, int order) {
    Bond bd;
    bd.a = a;
    bd.b = b;
    bd.order = order;
    return bd;
}

// A 400 x 300 view whose camera is centred on model point (cx, cy) at the given zoom.
ViewTransform viewAt(double cx, double cy, double zoom) {
    return ViewTransform{400, 300, Camera{cx, cy, zoom}};
}

TEST(GridTest, Spacing) {
    ThemeVars t;
    // The default spacing of 23 px at zoom 1 grows with the zoom, giving 46 at zoom 2.
    EXPECT_DOUBLE_EQ(gridSpacing(t, viewAt(0, 0, 1)), 23);
    EXPECT_DOUBLE_EQ(gridSpacing(t, viewAt(0, 0, 2)), 46);
    t.setDocumentValue("--mol-grid-size", "4");
    // An explicit size of 4 is raised to a floor of 6, even at zoom 2.
    EXPECT_DOUBLE_EQ(gridSpacing(t, viewAt(0, 0, 2)), 6);
    t.setDocumentValue("--mol-grid-size", "30");
    // An explicit size is taken as is and not multiplied by the zoom: 30 stays 30 at zoom 2.
    EXPECT_DOUBLE_EQ(gridSpacing(t, viewAt(0, 0, 2)), 30);
    EXPECT_DOUBLE_EQ(hexGridSide(t, viewAt(0, 0, 2), 1), 30);
    t.setDocumentValue("--mol-grid-size", "0");
    // With size 0 the hex side follows the bond length: 1 model unit at zoom 2 is 2 × 46 = 92 px.
    EXPECT_DOUBLE_EQ(hexGridSide(t, viewAt(0, 0, 2), 1), 92);
    // A tiny bond length at low zoom gets the same floor as an explicit size.
    EXPECT_DOUBLE_EQ(hexGridSide(t, viewAt(0, 0, 0.3), 1e-4), 6);
}

// The grid must be anchored so that one lattice point falls exactly on the screen image of the
// model origin, wherever the camera is.
TEST(GridTest, LatticePointSitsOnTheModelOrigin) {
    ThemeVars t;
    const ViewTransform view = viewAt(0.37, -0.21, 1.3);
    SvgSurface s(view.width, view.height);
    drawGrid(s, t, view, 1);
    const Point o = view.toScreen(0, 0);
    // A dot is a full circle started at its left edge, one element per dot.
    const std::string dot = "M " + svgNumber(o.x - 1.1) + " " + svgNumber(o.y) + " a 1.1 1.1";
    // Exactly one element starts at the origin dot's left edge, with the 1.1 px radius, so the
    // origin holds a single dot.
    EXPECT_EQ(std::count_if(s.elements().begin(), s.elements().end(),
                            [&](const std::string& e) { return e.find(dot) != std::string::npos; }),
              1);
    // With a default theme the first dot is black, unstroked and at 5% opacity.
    EXPECT_NE(s.elements()[0].find("fill=\"#000000\" stroke=\"none\" fill-opacity=\"0.05\""),
              std::string::npos);
    // Every lattice point of the view, and no other.
    const double sp = 23 * 1.3;
    // Counts lattice positions in [0, extent]: first is the origin reduced into [0, sp), then one
    // point per whole spacing. With sp = 29.9 and an origin at 177.9, first = 28.4 and floor(371.6
    // / 29.9) + 1 = 13 columns.
    const auto count = [&](double origin, double extent) {
        const double first = origin - std::floor(origin / sp) * sp;
        return static_cast<std::size_t>(std::floor((extent - first) / sp)) + 1;
    };
    // One element per dot, so columns × rows elements means no dot is missing, doubled or outside
    // the view.
    EXPECT_EQ(s.elements().size(), count(o.x, 400) * count(o.y, 300));
}

// On a raster surface the dots are put together from copies; each must still be a dot of the
// grid's radius centred on its lattice point, at any pixel ratio and wherever the view is.
TEST(GridTest, RasterDotsSitOnTheLatticeAtEveryPixelRatio) {
    ThemeVars t;
    // The grid colour is set explicitly; every check below reads only alpha.
    t.setDocumentValue("--mol-grid", "#000000");
    for (double ratio : {1.0, 1.5, 2.0}) {
        for (const Point& at : {Point{0, 0}, Point{0.37, -0.21}}) {
            const ViewTransform view = viewAt(at.x, at.y, 1.3);
            QImage image(static_cast<int>(view.width * ratio),
                         static_cast<int>(view.height * ratio),
                         QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            image.setDevicePixelRatio(ratio);
            {
                QPainter painter(&image);
                PainterSurface s(painter, view.width, view.height);
                drawGrid(s, t, view, 1);
            }
            // Reads the alpha of the device pixel that contains a logical point.
            const auto alpha = [&](double x, double y) {
                return qAlpha(image.pixel(static_cast<int>(std::floor(x * ratio)),
                                          static_cast<int>(std::floor(y * ratio))));
            };
            const double sp = gridSpacing(t, view);
            const Point o = view.toScreen(0, 0);
            // The first lattice coordinate at or after 0 on each axis, found by the same reduction
            // as in the SVG test.
            const double x0 = o.x - std::floor(o.x / sp) * sp, y0 = o.y - std::floor(o.y / sp) * sp;
            int dots = 0;
            // The outer rows and columns are skipped, so the 9 x 9 window and the half-spacing
            // probes stay inside the image.
            for (double y = y0 + sp; y < view.height - sp; y += sp)
                for (double x = x0 + sp; x < view.width - sp; x += sp) {
                    SCOPED_TRACE(testing::Message() << ratio << " at " << x << ", " << y);
                    // The centre is inked, while the middle of the cell and points 2.5 px right of
                    // and above the centre are empty; 2.5 px is beyond the 1.1 px radius plus
                    // antialiasing.
                    EXPECT_GT(alpha(x, y), 160);
                    EXPECT_EQ(alpha(x + sp / 2, y + sp / 2), 0);
                    EXPECT_EQ(alpha(x + 2.5, y), 0);
                    EXPECT_EQ(alpha(x, y - 2.5), 0);
                    // The ink of the dot: its area in device pixels.
                    double ink = 0;
                    const int cx = static_cast<int>(std::floor(x * ratio));
                    const int cy = static_cast<int>(std::floor(y * ratio));
                    // Sums alpha over a 9 x 9 device-pixel window. The expected area is π × 1.1² ×
                    // ratio², about 3.8 device pixels at ratio 1 and 15.2 at ratio 2, within 15%.
                    for (int dy = -4; dy <= 4; ++dy)
                        for (int dx = -4; dx <= 4; ++dx)
                            ink += qAlpha(image.pixel(cx + dx, cy + dy)) / 255.0;
                    EXPECT_NEAR(ink, M_PI * 1.1 * 1.1 * ratio * ratio, 0.15 * ink);
                    ++dots;
                }
            // More than 50 interior dots must have been checked, so the test cannot pass with
            // none.
            EXPECT_GT(dots, 50);
        }
    }
}

TEST(GridTest, EveryStyleDrawsAndUnknownStylesDrawTheHoneycomb) {
    // Draws one style far from the model origin and returns the first element, or an empty string
    // if nothing was drawn.
    auto record = [](const std::string& style, double zoom, double bondLen) {
        ThemeVars t;
        t.setDocumentValue("--mol-grid-style", style);
        const ViewTransform view = viewAt(1e6, -3e5, zoom); // far from the origin
        SvgSurface s(view.width, view.height);
        drawGrid(s, t, view, bondLen);
        return s.elements().empty() ? std::string() : s.elements()[0];
    };
    // Dots are drawn with arc commands and every line style with line commands.
    EXPECT_NE(record("dot", 1, 1).find(" a "), std::string::npos);
    for (const char* style : {"cross", "lines", "ruled", "isometric", "hex"})
        EXPECT_NE(record(style, 1, 1).find(" L "), std::string::npos) << style;
    // An unknown style yields exactly the honeycomb's output.
    EXPECT_EQ(record("waves", 1, 1), record("hex", 1, 1));
    // Isometric lines cover the view however far it is panned: each family has a line
    // within one spacing of the view centre.
    const std::string iso = record("isometric", 1, 1);
    // Picks out each segment "M x1 y1 L x2 y2" from the isometric path.
    static const std::regex seg(R"(M (\S+) (\S+) L (\S+) (\S+) )");
    double nearest[3] = {1e9, 1e9, 1e9};
    for (auto it = std::sregex_iterator(iso.begin(), iso.end(), seg); it != std::sregex_iterator();
         ++it) {
        const double x1 = std::stod((*it)[1]), y1 = std::stod((*it)[2]);
        const double x2 = std::stod((*it)[3]), y2 = std::stod((*it)[4]);
        const double len = std::hypot(x2 - x1, y2 - y1);
        // Distance from the view centre (200, 150) to the infinite line through the segment: the
        // cross product divided by the segment length.
        const double dist = std::abs((x2 - x1) * (y1 - 150) - (x1 - 200) * (y2 - y1)) / len;
        // The direction is folded into [0, 180) degrees so that a segment and its reverse agree.
        const double angle = std::fmod(std::atan2(y2 - y1, x2 - x1) * 180 / M_PI + 180, 180);
        // Rounds to the nearest multiple of 60 to get families 0, 1 and 2. The % 3 folds
        // directions near 180 back into family 0: at 179°, floor(2.98 + 0.5) = 3, and 3 % 3 = 0.
        const int family = static_cast<int>(std::floor(angle / 60 + 0.5)) % 3;
        nearest[family] = std::min(nearest[family], dist);
    }
    // Each family has a line within 23 px, the default spacing at zoom 1, of the centre.
    for (double d : nearest)
        EXPECT_LE(d, 23);
    // The honeycomb at a vanishing bond length stays bounded.
    const std::string tiny = record("hex", 0.3, 1e-6);
    EXPECT_FALSE(tiny.empty());
    EXPECT_LT(tiny.size(), 20'000'000u);
}

// SceneData rebuilds its per-atom and per-bond facts only when the revision or the fragment
// registry changes. builds() counts those rebuilds.
TEST(SceneDataTest, FactsAreBuiltOncePerRevision) {
    Mol mol;
    for (int i = 0; i < 3; ++i) {
        Atom a;
        a.id = i;
        a.x = i;
        a.el = i == 2 ? "O" : "C";
        mol.atoms.push_back(a);
    }
    mol.bonds.push_back(bondOf(0, 1, 2));
    mol.bonds.push_back(bondOf(1, 2, 1));
    FragmentRegistry frags;
    RingCache rings;
    SceneData data;
    rings.sync(mol, 7);
    data.sync(mol, 7, frags, rings);
    // A second sync at the same revision reuses the facts, so builds() stays 1.
    data.sync(mol, 7, frags, rings);
    EXPECT_EQ(data.builds(), 1);
    // The oxygen with one single bond gets one implicit hydrogen, and the middle carbon has degree
    // 2.
    EXPECT_EQ(data.atoms()[2].implicitH, 1);
    EXPECT_EQ(data.atoms()[1].degree, 2);
    data.sync(mol, 8, frags, rings);
    EXPECT_EQ(data.builds(), 2);
    // Registering a user fragment forces a rebuild even though the revision is still 8.
    frags.setUser("Q", Json::object());
    data.sync(mol, 8, frags, rings);
    EXPECT_EQ(data.builds(), 3);
}

TEST(SceneDataTest, MovesKeepTheFactsAndTurnTheInnerLines) {
    // Propene: the inner line of the double bond leans toward the methyl, wherever it goes.
    Mol mol;
    const double pts[][2] = {{0, 0}, {1, 0}, {1.5, -0.866}};
    for (int i = 0; i < 3; ++i) {
        Atom a;
        a.id = i;
        a.x = pts[i][0];
        a.y = pts[i][1];
        mol.atoms.push_back(a);
    }
    mol.bonds.push_back(bondOf(0, 1, 2));
    mol.bonds.push_back(bondOf(1, 2, 1));
    FragmentRegistry frags;
    RingCache rings;
    rings.sync(mol, 1);
    SceneData data;
    // This overload takes two numbers. After the move, only the second goes from 1 to 2, so the
    // facts are kept, yet the inner side is recomputed.
    data.sync(mol, 1, 1, frags, rings);
    const int before = data.bonds()[0].innerSign;
    ASSERT_NE(before, 0);
    // Mirrors the methyl across the double bond's axis, which must flip the inner side.
    mol.atoms[2].y = 0.866;
    data.sync(mol, 1, 2, frags, rings);
    EXPECT_EQ(data.builds(), 1);
    EXPECT_EQ(data.bonds()[0].innerSign, -before);
    // The result must also agree with ringInnerSign computed from a fresh MolGraph of the moved
    // molecule.
    EXPECT_EQ(data.bonds()[0].innerSign, ringInnerSign(MolGraph(mol), 0));
}

TEST(SceneDataTest, InnerSidesAgreeWithRingPerception) {
    // Naphthalene (Kekulé), a 6/5 fused system, a chain double bond and a stored piSide.
    Mol mol;
    const double pts[][2] = {{0, 1},         {0.866, 0.5},  {0.866, -0.5}, {0, -1},
                             {-0.866, -0.5}, {-0.866, 0.5}, {1.732, 1},    {2.598, 0.5},
                             {2.598, -0.5},  {1.732, -1},   {-1.8, 0.3},   {-1.8, -0.3},
                             {5, 0},         {6, 0},        {6.5, 0.8},    {4.5, -0.8}};
    for (int i = 0; i < 16; ++i) {
        Atom a;
        a.id = i;
        a.x = pts[i][0];
        a.y = pts[i][1];
        mol.atoms.push_back(a);
    }
    const int bonds[][3] = {{0, 1, 2},   {1, 2, 1},  {2, 3, 2},   {3, 4, 1},  {4, 5, 2},
                            {5, 0, 1},   {1, 6, 1},  {6, 7, 2},   {7, 8, 1},  {8, 9, 2},
                            {9, 2, 1},   {5, 10, 1}, {10, 11, 2}, {11, 4, 1}, {12, 13, 2},
                            {13, 14, 1}, {12, 15, 1}};
    for (const auto& b : bonds)
        mol.bonds.push_back(bondOf(b[0], b[1], b[2]));
    // Bond 14 is the chain double bond 12=13. Its stored side must appear unchanged in the facts.
    mol.bonds[14].piSide = -1;
    FragmentRegistry frags;
    const StandaloneScene scene(mol, frags);
    const SceneData& data = scene.data;
    const MolGraph g(mol);
    int doubles = 0;
    // SceneData's bond facts are indexed like mol.bonds, so each double bond's inner side is
    // compared with ringInnerSign for the same index.
    for (int b = 0; b < static_cast<int>(mol.bonds.size()); ++b) {
        if (mol.bonds[static_cast<std::size_t>(b)].order != 2) continue;
        ++doubles;
        EXPECT_EQ(data.bonds()[static_cast<std::size_t>(b)].innerSign, ringInnerSign(g, b)) << b;
    }
    // Bonds 0, 2, 4, 7, 9, 12 and 14 are the seven double bonds.
    EXPECT_EQ(doubles, 7);
    EXPECT_EQ(data.bonds()[14].innerSign, -1);
    // A ring bond is flagged as in a small ring, and the chain bond is not.
    EXPECT_TRUE(data.bonds()[0].smallRing);
    EXPECT_FALSE(data.bonds()[14].smallRing);
}

TEST(SceneLayersTest, OnlyWhatCanReachTheViewIsDrawn) {
    // Three bonds: inside the view, crossing its edge, and far outside it.
    Mol mol;
    // Atoms pair into bonds (0,1), (2,3) and (4,5) along y = 0. In a 400 x 300 view centred on the
    // origin, the last pair at x = 30 and 31 is far off screen.
    const double xs[] = {0, 1, 4, 6, 30, 31};
    for (int i = 0; i < 6; ++i) {
        Atom a;
        a.id = i;
        a.x = xs[i];
        a.el = i == 5 ? "O" : "C";
        mol.atoms.push_back(a);
    }
    for (int i = 0; i < 6; i += 2)
        mol.bonds.push_back(bondOf(i, i + 1, 1));
    FragmentRegistry frags;
    const StandaloneScene scene(mol, frags);
    const SceneData& data = scene.data;
    const ViewTransform view{400, 300, Camera{0, 0, 1}};
    const RenderOptions opts;
    ThemeVars theme;
    const FrameStyle style = FrameStyle::resolve(theme, opts, 1);
    RenderContext ctx(mol, data, style, view, opts);
    SvgSurface s(400, 300);
    drawBondLayer(s, ctx);
    drawAtomLayer(s, ctx);
    // Only the two bonds that can reach the view produce stroked lines.
    EXPECT_EQ(test::strokedLines(test::svgElements(s.document())).size(), 2u) << s.document();
    // No text at all, so the oxygen at x = 31 is not labelled and no carbon gets a label.
    EXPECT_TRUE(test::texts(test::svgElements(s.document())).empty());
}

class FrameTest : public EngineTest {
protected:
    // Paints over a black fill, so any pixel the engine leaves unpainted would show as black.
    QImage paint() {
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        PainterSurface surface(painter, 400, 300);
        engine.paint(surface);
        return image;
    }
};

TEST_F(FrameTest, SheetColourAndValenceWarnings) {
    host.setSize(400, 300);
    engine.resize();
    // The grid is off so the corner pixel shows the bare sheet colour.
    engine.setGrid(false);
    engine.theme().setDocumentValue("--sheet", "#102030");
    // A carbon with five bonds, at the view centre.
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0.1},{"id":1,"el":"C","x":1,"y":0.1},
             {"id":2,"el":"C","x":-1,"y":0.1},{"id":3,"el":"C","x":0,"y":1.1},
             {"id":4,"el":"C","x":0,"y":-0.9},{"id":5,"el":"C","x":0.7,"y":0.8}],
             "bonds":[{"a":0,"b":1},{"a":0,"b":2},{"a":0,"b":3},{"a":0,"b":4},{"a":0,"b":5}]})");
    QImage warned = paint();
    EXPECT_EQ(warned.pixelColor(2, 2).name(), QString("#102030"));
    const QColor disc = warned.pixelColor(200 - 7, 150 + 7); // inside the disc, off the bonds
    // A red channel well above the sheet's 0x10 marks the warning tint.
    EXPECT_GT(disc.red(), 0x10 + 10) << "reddish tint under the overloaded atom";
    engine.setValenceWarnings(false);
    const QColor plain = paint().pixelColor(200 - 7, 150 + 7);
    // With warnings off the same pixel is exactly the sheet colour.
    EXPECT_EQ(plain.name(), QString("#102030"));
}

TEST_F(FrameTest, DegenerateBondsDrawNothing) {
    // Two atoms on one spot, and two labels whose trims swallow the bond between them.
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":0,"y":0},
             {"id":2,"el":"O","x":3,"y":0},{"id":3,"el":"N","x":3.3,"y":0}],
             "bonds":[{"a":0,"b":1,"order":2},{"a":2,"b":3}]})");
    // Coincident atoms give a zero-length direction. The O–N pair is short enough for the label
    // trims to cover the whole bond.
    const std::string svg = engine.exportSVG(false, true);
    EXPECT_TRUE(test::strokedLines(test::svgElements(svg)).empty()) << svg;
    // No number in the output may be NaN or infinite, which a zero-length direction could
    // otherwise produce.
    EXPECT_FALSE(std::regex_search(svg, std::regex(R"(\b(nan|inf)\b)", std::regex::icase))) << svg;
}

TEST_F(FrameTest, ChainDoubleBondShortensItsInnerLineTowardTheChain) {
    // Propene: CH2=CH-CH3 with the terminal CH2 at atom 0.
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0},
             {"id":2,"el":"C","x":1.5,"y":-0.866}],
             "bonds":[{"a":0,"b":1,"order":2},{"a":1,"b":2}]})");
    // Two lines for the double bond and one for the single bond.
    auto lines = test::strokedLines(test::svgElements(engine.exportSVG(false, true)));
    ASSERT_EQ(lines.size(), 3u);
    // Full line on the bond, inner line 6.8 px below it (toward the methyl), shorter.
    EXPECT_NEAR(lines[0].length(), 46, 0.05);
    // A positive difference puts the inner line at larger screen y than the full line.
    EXPECT_NEAR(lines[1].y1 - lines[0].y1, 6.8, 0.01);
    EXPECT_LT(lines[1].length(), 46);
    // A stored side wins over the chain.
    Json doc = engine.exportDoc();
    doc["mol"]["bonds"][0]["piSide"] = -1;
    ASSERT_TRUE(engine.importDoc(doc));
    lines = test::strokedLines(test::svgElements(engine.exportSVG(false, true)));
    ASSERT_EQ(lines.size(), 3u);
    // The stored piSide of -1 moves the inner line to the other side, at −6.8 px.
    EXPECT_NEAR(lines[1].y1 - lines[0].y1, -6.8, 0.01);
}

} // namespace
} // namespace bondscape
