// Texts, pictures, brackets and fills as drawn: text layout and its box, bracket hit targets,
// the region tracer, the picture cache, and what pictures of the sheet show of them.
#include "engine/render/bracket_draw.h"
#include "engine/render/fill_draw.h"
#include "engine/render/image_draw.h"
#include "engine/render/svg_probe.h"
#include "engine/render/text_draw.h"
#include "engine/render/text_metrics.h"
#include "support/engine_fixture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

using test::EngineTest;
using test::svgElements;

FrameStyle plainStyle() {
    static const ThemeVars theme;
    return FrameStyle::resolve(theme, RenderOptions{}, 1);
}

Text textOf(const std::string& body, const std::string& align = "center") {
    Text t;
    t.text = body;
    t.font = std::optional<std::string>("DejaVu Sans");
    t.align = align;
    return t;
}

std::string pngSource(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + bytes.toBase64().toStdString();
}

// The text elements of a picture with their x and y attributes.
struct Placed {
    std::string text;
    double x, y;
};
std::vector<Placed> placedTexts(const std::string& svg) {
    std::vector<Placed> out;
    for (const auto& e : svgElements(svg))
        if (e.tag == "text") out.push_back({e.text, e.num("x"), e.num("y")});
    return out;
}

// The expected numbers below come from the style plainStyle resolves: a font size of 18 and a line
// step of 1.32 times it, so one line steps 23.76.
TEST(TextLayoutTest, LinesBoxAndAlignment) {
    const FrameStyle st = plainStyle();
    // The second line is the longer one, so it alone sets the block's width.
    const TextLayout two = textBlockLayout(textOf("ab\nmuch longer line"), st);
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(two.width, two.widths[1]);
    EXPECT_LT(two.widths[0], two.widths[1]);
    const TurnedBox box = textBoxOf(two, Point{100, 100}, 0);
    // The box's height is two steps plus 6 of padding on each side: 2 × 23.76 + 12 = 59.52.
    EXPECT_DOUBLE_EQ(2 * box.hh, 2 * 1.32 * 18 + 12);
    EXPECT_DOUBLE_EQ(2 * box.hw, two.width + 12);

    const TextLayout three = textBlockLayout(textOf("a\n\nb"), st);
    // Three steps, 71.28, although the middle line has no characters.
    EXPECT_DOUBLE_EQ(three.height, 3 * 1.32 * 18) << "an empty line keeps its height";

    Text sized = textOf("x");
    sized.size = 30;
    // A text's own size replaces the style's 18 as the font size.
    EXPECT_DOUBLE_EQ(textBlockLayout(sized, st).fs, 30);
}

TEST(TextLayoutTest, TurnedBoxMapsBothWaysAndHoldsItsPoints) {
    // The box is centred at (50, 40) with half sizes 20 and 10, turned 0.7 radians; points are
    // checked in its own frame, so the turn does not matter.
    const TurnedBox box{Point{50, 40}, 20, 10, 0.7};
    for (const Point p : {Point{0, 0}, Point{13, -4}, Point{-20, 10}}) {
        const Point back = box.toLocal(box.toScreen(p.x, p.y));
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
    }
    // Local (19, 9) lies within the half sizes; (21, 0) lies 1 beyond the half width.
    EXPECT_TRUE(box.contains(box.toScreen(19, 9)));
    EXPECT_FALSE(box.contains(box.toScreen(21, 0)));
    const Point handle = box.rotateHandle();
    const Point local = box.toLocal(handle);
    EXPECT_NEAR(local.x, 0, 1e-9);
    // The handle sits on the box's own vertical axis, 32 to its negative-y side, whatever the
    // turn.
    EXPECT_NEAR(local.y, -32, 1e-9);
}

class ObjectPictureTest : public EngineTest {};

TEST_F(ObjectPictureTest, AlignedLinesStartWhereTheirAlignmentSays) {
    // A short line over a long one: the long line spans the block, the short one starts at
    // the block's left edge plus this share of the room left over.
    const struct {
        const char* align;
        double share;
    } cases[] = {{"left", 0}, {"center", 0.5}, {"right", 1}};
    for (const auto& c : cases) {
        // The same two-line text is loaded once per alignment, and each load replaces the sheet.
        load(std::string(R"({"atoms":[],"bonds":[],"texts":[{"id":0,"x":0,"y":0,)") +
             R"("font":"DejaVu Sans","align":")" + c.align +
             R"(","text":"ab\nmuch longer line"}]})");
        const auto placed = placedTexts(engine.exportSVG());
        ASSERT_EQ(placed.size(), 2u) << c.align;
        const TextLayout l = textBlockLayout(engine.mol().texts[0], engine.frameStyle());
        // Placed text 0 is the short line and text 1 the long one; centred, the short line starts
        // half the spare width right of the long one.
        EXPECT_NEAR(placed[0].x - placed[1].x, c.share * (l.width - l.widths[0]), 0.02) << c.align;
        // Successive baselines are one line step apart, 1.32 × 18.
        EXPECT_NEAR(placed[1].y - placed[0].y, 1.32 * 18, 0.02) << c.align;
    }
    // Justified lines are drawn one word at a time, while the last line is drawn as a single text.
    load(R"({"atoms":[],"bonds":[],"texts":[{"id":0,"x":0,"y":0,"font":"DejaVu Sans",
             "align":"justify","text":"a b c\nwide enough words here\nx y"}]})");
    const auto placed = placedTexts(engine.exportSVG());
    const TextLayout l = textBlockLayout(engine.mol().texts[0], engine.frameStyle());
    // Words of a justified line: the first at the left edge, the last ending at the right.
    const double left = placed[0].x;
    // Three words, then four words, then the last line as one element: eight texts.
    ASSERT_EQ(placed.size(), 3u + 4u + 1u) << "the last line is drawn whole";
    // placed[2] is "c", the first line's last word, so its right end should reach the block's
    // right edge.
    const double lastWordEnd = placed[2].x + textAdvance(l.font, "c");
    EXPECT_NEAR(lastWordEnd, left + l.width, 0.05);
    EXPECT_NEAR(placed.back().x, left, 0.02) << "the last line starts at the left edge";
}

TEST_F(ObjectPictureTest, LongTextsAreNeverClippedByThePicture) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0}],"bonds":[],
             "texts":[{"id":0,"x":0,"y":-2,"size":40,"font":"DejaVu Sans",
                       "text":"a rather long caption under the structure"}]})");
    const Text& t = engine.mol().texts[0];
    const double half = textBlockLayout(t, engine.frameStyle()).width / 2;
    const std::string svg = engine.exportSVG();
    const auto size = svgSize(svg);
    ASSERT_TRUE(size);
    // The picture's width is the whole line plus 60 for both margins together; the 1 allows for
    // rounding.
    EXPECT_GE(size->first, 2 * half + 60 - 1) << "the whole line plus the margins";
}

TEST_F(ObjectPictureTest, PicturesShowFillsTextsAndBracketsButNoPicturesOrSelection) {
    load(
        R"({"atoms":[{"id":0,"el":"C","x":0,"y":1},{"id":1,"el":"C","x":0.866,"y":0.5},{"id":2,"el":"C","x":0.866,"y":-0.5},
             {"id":3,"el":"C","x":0,"y":-1},{"id":4,"el":"C","x":-0.866,"y":-0.5},{"id":5,"el":"C","x":-0.866,"y":0.5}],
             "bonds":[{"a":0,"b":1},{"a":1,"b":2},{"a":2,"b":3},{"a":3,"b":4},{"a":4,"b":5},{"a":5,"b":0}],
             "fills":[{"ids":[0,1,2,3,4,5],"color":"#ff0000"},{"ids":[0,1,2,7],"color":"#00ff00"}],
             "texts":[{"id":0,"x":0,"y":2,"text":"note"}],
             "brackets":[{"id":1,"x0":-2,"y0":-2,"x1":2,"y1":2,"label":"12"}]})");
    // A pasted picture is added only so the export can be checked for leaving it out.
    ASSERT_TRUE(engine.pasteImage(100, 100, pngSource(4, 4), 4, 4));
    // Selecting the text at its screen position makes a selection that the export must not draw.
    ASSERT_TRUE(
        engine.selectTextAt(engine.view().toScreen(0, 2).x, engine.view().toScreen(0, 2).y));
    const auto els = svgElements(engine.exportSVG());
    int red = 0, green = 0, dashed = 0;
    std::vector<std::string> words;
    for (const auto& e : els) {
        // Matches are counted on the fill attribute, so each count is the number of drawn shapes
        // in that colour.
        red += e.attr("fill") == "#ff0000";
        green += e.attr("fill") == "#00ff00";
        // Any dashed stroke counts as a selection box; nothing else on this sheet is drawn dashed.
        dashed += !e.attr("stroke-dasharray").empty();
        if (e.tag == "text") words.push_back(e.text);
        EXPECT_NE(e.tag, "image");
    }
    EXPECT_EQ(red, 1) << "the ring fill";
    // The second fill names atom 7, which the sheet does not have, so its ring of 0, 1, 2, 7 does
    // not close.
    EXPECT_EQ(green, 0) << "a fill whose ring is no longer closed is skipped";
    EXPECT_EQ(dashed, 0) << "no selection box";
    EXPECT_NE(std::find(words.begin(), words.end(), "note"), words.end());
    EXPECT_NE(std::find(words.begin(), words.end(), "12"), words.end());
}

TEST(BracketHitTest, StrokesAndLabelButNeverTheInside) {
    // The frame runs from (100, 100) to (200, 160) with no turn.
    const BracketFrame f{100, 100, 200, 160, 0};
    struct Case {
        Point p;
        bool stroke, label;
    } cases[] = {
        {{100, 130}, true, false},  {{106, 130}, true, false},  {{108, 130}, false, false},
        {{150, 130}, false, false}, {{200, 95}, true, false},   {{200, 150}, true, true},
        {{215, 170}, false, true},  {{230, 170}, false, false}, {{205, 185}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bracketStrokeHit(f, c.p), c.stroke) << c.p.x << "," << c.p.y;
        EXPECT_EQ(bracketLabelHit(f, c.p, 12), c.label) << c.p.x << "," << c.p.y;
    }
    // Turned a quarter, the left side lies along the top.
    const BracketFrame turned{100, 100, 200, 160, std::acos(0.0)};
    EXPECT_TRUE(bracketStrokeHit(turned, Point{150, 80}));
    EXPECT_FALSE(bracketStrokeHit(turned, Point{100, 130}));
    // Grip 4 sits 22 px above the middle of the top side, and grip 2 at the bottom-right corner; a
    // point inside the frame has no grip.
    EXPECT_EQ(bracketGripAt(f, Point{150, 78}), 4);
    EXPECT_EQ(bracketGripAt(f, Point{202, 162}), 2);
    EXPECT_FALSE(bracketGripAt(f, Point{150, 130}));
}

TEST(RegionTraceTest, OutlinesFollowTheEdgeAndStopAtPinches) {
    // A lone pixel, a 3 × 3 square, and two squares touching at one corner (a pinch: the
    // trace must come back round the second one before stopping).
    const auto maskOf = [](const std::vector<std::string>& rows) {
        // The mask is laid out row by row, with 1 for each '#' and 0 for everything else.
        std::vector<unsigned char> m;
        for (const auto& r : rows)
            for (char c : r)
                m.push_back(c == '#');
        return m;
    };
    const auto lone = traceRegionBoundary(maskOf({"...", ".#.", "..."}), 3, 3);
    // A single pixel's outline is that pixel alone.
    EXPECT_EQ(lone, (std::vector<std::pair<int, int>>{{1, 1}}));
    const auto square =
        traceRegionBoundary(maskOf({".....", ".###.", ".###.", ".###.", "....."}), 5, 5);
    // A 3 × 3 square has 8 border pixels, and the trace starts at its top-left one.
    EXPECT_EQ(square.size(), 8u);
    EXPECT_EQ(square.front(), (std::pair<int, int>{1, 1}));
    const auto pinch = traceRegionBoundary(
        maskOf({"......", ".##...", ".##...", "...##.", "...##.", "......"}), 6, 6);
    // Through the pinch and back: the two pixels that touch are passed twice.
    EXPECT_EQ(pinch.size(), 10u);
    EXPECT_NE(std::find(pinch.begin(), pinch.end(), std::pair<int, int>{4, 4}), pinch.end());
}

TEST(ImageCacheTest, DecodesEmbeddedRastersOnlyAndStaysWithinItsBound) {
    EXPECT_TRUE(isEmbeddedRaster(pngSource(2, 2)));
    // Web and file addresses, an SVG data URL, a PNG data URL without base64, and the empty string
    // are all refused.
    for (const std::string bad : {"http://127.0.0.1/a.png", "data:image/svg+xml;base64,AAAA",
                                  "data:image/png,rawbytes", "", "file:///tmp/a.png"})
        EXPECT_FALSE(isEmbeddedRaster(bad)) << bad;
    // The cache holds at most 2 entries and 1000 pixels in all.
    ImageCache cache(2, 1000);
    const QImage* a = cache.get(pngSource(10, 10));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width(), 10);
    EXPECT_FALSE(cache.get("data:image/png;base64,bm90IGEgcGljdHVyZQ==")) << "not a PNG";
    // A source one character over kMaxImageSource is refused whatever it contains.
    EXPECT_FALSE(cache.get(std::string(kMaxImageSource + 1, 'a')));
    cache.get(pngSource(20, 20));
    cache.get(pngSource(30, 30)); // 900 pixels: the 400 before must go to stay within 1000
    // The 100 + 400 + 900 pixels would exceed the 1000-pixel bound, so older entries are dropped.
    EXPECT_LE(cache.size(), 2u);
}

} // namespace
} // namespace bondscape
