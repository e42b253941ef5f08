#pragma once
// Polymer brackets: the frame on screen (hugging its atoms unless sized by hand), its drawing
// with the repeat label and grips, and the hit tests of its strokes, label and grips.
#include "engine/model/document.h"
#include "engine/geometry/selection_geometry.h"
#include "engine/render/render_context.h"
#include "engine/render/surface.h"
#include "engine/render/text_draw.h"

#include <optional>
#include <string>

namespace bondscape {

// The frame on screen before its rotation: x0 ≤ x1, y0 ≤ y1, turned by `rot` about its centre.
struct BracketFrame {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double rot = 0;
    Point centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
    TurnedBox box() const { return TurnedBox{centre(), (x1 - x0) / 2, (y1 - y0) / 2, rot}; }
    // A point of the unrotated frame turned onto the screen, and a screen point back.
    Point turn(Point p) const;
    Point unturn(Point s) const;
};

BracketFrame bracketFrame(const ModelRect& rect, double rot, const ViewTransform& view);
BracketFrame bracketFrameOf(const Mol& mol, const Bracket& br, const ViewTransform& view,
                            double bondLen);

// The repeat label's family and its width in the italic 12-pixel font (at least 12).
std::string bracketLabelFamily(const FrameStyle& style);
double bracketLabelWidth(const std::string& label, const std::string& family);
// Where the label's editor sits: just right of and below the frame's lower right corner.
Point bracketLabelAnchor(const BracketFrame& f);

// Hits in the unrotated frame: a stroke within 7 pixels of either side between top − 7 and
// bottom + 7 (never the inside), and the label's generous target.
bool bracketStrokeHit(const BracketFrame& f, Point s);
bool bracketLabelHit(const BracketFrame& f, Point s, double labelWidth);
// Grips of the selected bracket: 4 for the rotate handle (within 11 pixels), 0..3 for a
// corner from the top left clockwise (within 9 pixels); none otherwise.
std::optional<int> bracketGripAt(const BracketFrame& f, Point s);

// One bracket: both square brackets, the label unless it is being edited, and when selected
// the dashed frame, the rotate stalk and the corner grips.
void drawBracket(Surface& s, const FrameStyle& style, const BracketFrame& f,
                 const std::string& label, bool ghost, bool selected, bool showLabel = true);
// Every bracket of the sheet, the one selected in ctx.sel drawn selected.
void drawBrackets(Surface& s, const RenderContext& ctx);

} // namespace bondscape
