#pragma once
// Free texts on the sheet: their line layout, their on-screen box with its grips, and their
// drawing with the selection decorations.
#include "engine/model/document.h"
#include "engine/render/render_context.h"
#include "engine/render/surface.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace bondscape {

// A text's lines set in its font at the display scale, measured as every surface measures.
struct TextLayout {
    FontSpec font;
    double fs = 18;    // font size in pixels
    double lineH = 0;  // 1.32 × fs
    double width = 0;  // the widest line (an empty line counts as one space)
    double height = 0; // lines × lineH
    std::vector<std::string> lines;
    std::vector<double> widths;
};

// The font a text is set in: its own size and family, else the theme's text size and font.
FontSpec textFont(const Text& t, const FrameStyle& style);
TextLayout textBlockLayout(const Text& t, const FrameStyle& style);

// A box turned about its centre (screen pixels, y down): texts, pictures and brackets share
// it for their grips and hit tests.
struct TurnedBox {
    Point c;
    double hw = 0, hh = 0; // half extents
    double rot = 0;        // screen radians
    // A point of the box's own frame on the screen, and back.
    Point toScreen(double lx, double ly) const;
    Point toLocal(Point s) const;
    // Corners from the top left, clockwise.
    std::array<Point, 4> corners() const;
    Point rotateHandle() const { return toScreen(0, -hh - 22); }
    bool contains(Point s, double pad = 0) const;
};

// The text's box: its layout plus 6 pixels on every side, centred on its screen point.
TurnedBox textBoxOf(const TextLayout& layout, Point centre, double rot);

// The topmost text (last in the list first) whose box holds the screen point.
std::optional<int> textHitAt(const Mol& mol, const ViewTransform& view, const FrameStyle& style,
                             Point s);
// The grip of a text's box under the point: 4 for the rotate handle, 0..3 for a corner from
// the top left clockwise, each within 10 pixels; none otherwise.
std::optional<int> textHandleAt(const Text& t, const ViewTransform& view, const FrameStyle& style,
                                Point s);

// The text's ink: its own colour, else the theme's text colour.
Rgba textInk(const Text& t, const FrameStyle& style);
// One text block in its rotated frame.
void drawTextBlock(Surface& s, const Text& t, const TextLayout& layout, Point centre, Rgba ink);
// Every text but the one open in the editor, then the selected text's box and grips and the
// grouped texts' boxes (from ctx.sel).
void drawTexts(Surface& s, const RenderContext& ctx);

} // namespace bondscape
