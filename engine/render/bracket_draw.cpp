/*
 * Turns a bracket's model rectangle into an axis-ordered screen frame with a rotation, draws the
 * pair of square brackets with their italic label and, when selected, the dashed outline, rotate
 * stalk and corner grips, and answers hit tests on the same geometry. Drawing rotates the surface
 * about the frame centre and works in centre-relative coordinates. The hit tests and the label
 * anchor instead map screen points through turn and unturn into the unrotated frame, so the
 * offsets used by both sides (6-pixel serifs, 22-pixel stalk, 12-pixel label font) must be kept in
 * step.
 */
#include "engine/render/bracket_draw.h"

#include "engine/render/text_metrics.h"

#include <algorithm>
#include <cmath>

namespace bondscape {

// Passes the point to the box as an offset from the centre. unturn below is its inverse, adding
// the centre back onto the box's local result.
Point BracketFrame::turn(Point p) const {
    return box().toScreen(p.x - centre().x, p.y - centre().y);
}

Point BracketFrame::unturn(Point s) const {
    const Point l = box().toLocal(s);
    const Point c = centre();
    return {c.x + l.x, c.y + l.y};
}

// Sorts the two transformed corners so x0 ≤ x1 and y0 ≤ y1 hold even when the view flips an axis;
// a non-finite rotation becomes 0, but non-finite corners pass through and are skipped by
// drawBrackets.
BracketFrame bracketFrame(const ModelRect& r, double rot, const ViewTransform& view) {
    const Point p = view.toScreen(r.x0, r.y0), q = view.toScreen(r.x1, r.y1);
    return BracketFrame{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x),
                        std::max(p.y, q.y), std::isfinite(rot) ? rot : 0};
}

BracketFrame bracketFrameOf(const Mol& mol, const Bracket& br, const ViewTransform& view,
                            double bondLen) {
    return bracketFrame(bracketRect(mol, br, bondLen), br.rot.value_or(0), view);
}

// An empty mark family falls back to sans-serif, the same choice drawBracket makes when it sets
// the label font.
std::string bracketLabelFamily(const FrameStyle& style) {
    return style.markFamily.empty() ? std::string("sans-serif") : style.markFamily;
}

// Measures in the same italic 12-pixel font drawBracket uses; the floor of 12 keeps a usable
// target for short or empty labels, so an empty label still counts as 12 wide.
double bracketLabelWidth(const std::string& label, const std::string& family) {
    FontSpec f;
    f.family = family;
    f.pixelSize = 12;
    f.italic = true;
    return std::max(12.0, textAdvance(f, label));
}

// Same point, relative to the frame, that drawBracket passes to fillText, turned onto the screen
// so the editor follows the rotation.
Point bracketLabelAnchor(const BracketFrame& f) {
    return f.turn(Point{f.x1 + 2, f.y1 + 1});
}

// Two bands 14 pixels wide centred on the left and right sides; a point at mid-width of a
// 100-pixel frame misses, while the 6-pixel serifs fall inside the bands.
bool bracketStrokeHit(const BracketFrame& f, Point s) {
    const Point p = f.unturn(s);
    if (p.y < f.y0 - 7 || p.y > f.y1 + 7) return false;
    return std::abs(p.x - f.x0) <= 7 || std::abs(p.x - f.x1) <= 7;
}

// From 7 pixels left of the right side to labelWidth + 10 beyond it, and from 12 above the bottom
// to 22 below it.
bool bracketLabelHit(const BracketFrame& f, Point s, double labelWidth) {
    const Point p = f.unturn(s);
    return p.x >= f.x1 - 7 && p.x <= f.x1 + labelWidth + 10 && p.y >= f.y1 - 12 && p.y <= f.y1 + 22;
}

std::optional<int> bracketGripAt(const BracketFrame& f, Point s) {
    const auto near = [&](Point p, double r) { return std::hypot(p.x - s.x, p.y - s.y) <= r; };
    // Checked before the corners so the handle wins where it overlaps a corner grip of a short
    // frame; its position matches the stalk's circle in drawBracket.
    if (near(f.turn(Point{f.centre().x, f.y0 - 22}), 11)) return 4;
    const Point corners[4] = {{f.x0, f.y0}, {f.x1, f.y0}, {f.x1, f.y1}, {f.x0, f.y1}};
    for (int i = 0; i < 4; ++i)
        if (near(f.turn(corners[i]), 9)) return i;
    return std::nullopt;
}

void drawBracket(Surface& s, const FrameStyle& st, const BracketFrame& f, const std::string& label,
                 bool ghost, bool selected, bool showLabel) {
    // Ghost and selected brackets share the accent colour; ghosts are told apart by the dash
    // pattern set below.
    const Rgba ink = ghost || selected ? st.accent : st.ink;
    const Point c = f.centre();
    // Everything between save and restore is drawn relative to the centre after translate and
    // rotate, so the rotation pivots on the frame centre and the caller's state is left as it was.
    s.save();
    s.translate(c.x, c.y);
    if (f.rot != 0) s.rotate(f.rot);
    const double x0 = f.x0 - c.x, x1 = f.x1 - c.x, y0 = f.y0 - c.y, y1 = f.y1 - c.y;
    s.setStrokeColor(ink);
    s.setLineWidth(selected ? 2.4 : 1.7);
    s.setLineCap(LineCap::Round);
    s.setLineJoin(LineJoin::Miter);
    s.setMiterLimit(10);
    s.setLineDash(ghost ? std::vector<double>{4, 3} : std::vector<double>{});
    s.beginPath();
    s.moveTo(x0 + 6, y0);
    s.lineTo(x0, y0);
    s.lineTo(x0, y1);
    s.lineTo(x0 + 6, y1);
    s.stroke();
    s.beginPath();
    s.moveTo(x1 - 6, y0);
    s.lineTo(x1, y0);
    s.lineTo(x1, y1);
    s.lineTo(x1 - 6, y1);
    s.stroke();
    // Dash cleared so the label and the selection marks start undashed.
    s.setLineDash({});
    if (showLabel && !label.empty()) {
        FontSpec font;
        font.family = bracketLabelFamily(st);
        font.pixelSize = 12;
        font.italic = true;
        s.setFont(font);
        s.setTextAlign(TextAlign::Left);
        s.setTextBaseline(TextBaseline::Top);
        s.setFillColor(ink);
        s.fillText(label, x1 + 2, y1 + 1);
    }
    if (selected) {
        s.setStrokeColor(st.accent);
        s.setLineWidth(1.3);
        s.setLineDash({5, 4});
        s.beginPath();
        // The selection outline stands 8 pixels outside the frame on every side, which is where
        // the stalk starts.
        s.rect(x0 - 8, y0 - 8, x1 - x0 + 16, y1 - y0 + 16);
        s.stroke();
        s.setLineDash({});
        s.beginPath();
        s.moveTo(0, y0 - 8);
        s.lineTo(0, y0 - 22);
        s.stroke();
        s.setFillColor(Rgba{255, 255, 255, 1});
        s.setLineWidth(1.5);
        s.beginPath();
        // An end angle of 6.3 is just over 2π, closing the circle.
        s.arc(0, y0 - 22, 4.5, 0, 6.3);
        s.fill();
        s.stroke();
        s.setLineWidth(1.4);
        // The fill colour is still the white set for the handle, so the corner squares are white
        // with accent borders.
        for (const Point p : {Point{x0, y0}, Point{x1, y0}, Point{x1, y1}, Point{x0, y1}}) {
            s.beginPath();
            s.rect(p.x - 3.5, p.y - 3.5, 7, 7);
            s.fill();
            s.stroke();
        }
    }
    s.restore();
}

void drawBrackets(Surface& s, const RenderContext& ctx) {
    for (const Bracket& br : ctx.mol.brackets) {
        const BracketFrame f = bracketFrameOf(ctx.mol, br, ctx.view, ctx.opts.bondLen);
        // Frames with any non-finite coordinate are skipped rather than drawn.
        if (!std::isfinite(f.x0) || !std::isfinite(f.y0) || !std::isfinite(f.x1) ||
            !std::isfinite(f.y1))
            continue;
        const bool selected = ctx.sel.bracket && *ctx.sel.bracket == br.id;
        const bool editing = ctx.sel.editingBracket && *ctx.sel.editingBracket == br.id;
        // A bracket without a label shows "n"; the label is hidden while it is being edited.
        drawBracket(s, ctx.style, f, br.label.value_or("n"), false, selected, !editing);
    }
}

} // namespace bondscape
