/*
 * Lays out, hit-tests and draws free texts. textBlockLayout splits a text into lines and measures
 * each with textAdvance, in the font textFont derives from the text and the theme. textBoxOf wraps
 * that layout in a TurnedBox padded by 6 pixels and turned by the text's rotation, and textHitAt
 * and textHandleAt test screen points against that box. drawTexts walks the document's texts and
 * draws each through drawTextBlock. It then decorates selected texts: a dashed box with a rotate
 * grip and four corner grips for the single selection, or a tinted dashed frame for grouped ones.
 * Layouts are rebuilt on every call and lean on the width cache behind textAdvance.
 */
#include "engine/render/text_draw.h"

#include "engine/render/color.h"
#include "engine/render/text_metrics.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace bondscape {
namespace {

// Splits on '\n' and drops one trailing '\r' per line, so CRLF text gives the same lines. The
// result always has at least one line, and a trailing newline adds a final empty one: "a\n" gives
// {"a", ""}.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', start);
        // When no newline follows, the count is npos, which substr takes as "to the end".
        std::string line = text.substr(start, nl == std::string::npos ? nl : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// Runs of whitespace collapse, so a justified line is rebuilt from its words and loses its own
// spacing.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

void strokeLine(Surface& s, double x0, double y, double x1) {
    s.beginPath();
    s.moveTo(x0, y);
    s.lineTo(x1, y);
    s.stroke();
}

// The arc runs to 6.3 radians, just over a full turn, so the disc closes before it is filled and
// rimmed.
void grip(Surface& s, Point p, double r, const Rgba& fill, const Rgba& rim, double rimW) {
    s.beginPath();
    s.arc(p.x, p.y, r, 0, 6.3);
    s.setFillColor(fill);
    s.fill();
    s.setStrokeColor(rim);
    s.setLineWidth(rimW);
    s.stroke();
}

} // namespace

// Each field falls back in turn. The family is the text's own non-empty one, else the theme's,
// else "sans-serif". The size is used only if finite and positive, else the theme size. For
// example, no size, a theme size of 18 and sc 1.5 give a pixel size of 27.
FontSpec textFont(const Text& t, const FrameStyle& style) {
    FontSpec f;
    f.family = t.font && *t.font && !(*t.font)->empty() ? **t.font : style.textFamily;
    if (f.family.empty()) f.family = "sans-serif";
    const double size = t.size && std::isfinite(*t.size) && *t.size > 0 ? *t.size : style.textSize;
    f.pixelSize = size * style.sc;
    f.weight = t.bold.value_or(false) ? 700 : 400;
    f.italic = t.italic.value_or(false);
    return f;
}

TextLayout textBlockLayout(const Text& t, const FrameStyle& style) {
    TextLayout l;
    l.font = textFont(t, style);
    l.fs = l.font.pixelSize;
    l.lineH = 1.32 * l.fs;
    l.lines = splitLines(t.text);
    for (const std::string& line : l.lines) {
        // An empty line is measured as one space, so a text of blank lines still has a non-zero
        // width.
        const double w = textAdvance(l.font, line.empty() ? std::string(" ") : line);
        l.widths.push_back(w);
        l.width = std::max(l.width, w);
    }
    // Empty lines still count toward the height, so blank lines keep their vertical space.
    l.height = static_cast<double>(l.lines.size()) * l.lineH;
    return l;
}

// A plain rotation about c. With y down, a positive rot turns clockwise on screen: at rot π/2,
// local (1, 0) lands one pixel below c.
Point TurnedBox::toScreen(double lx, double ly) const {
    const double co = std::cos(rot), si = std::sin(rot);
    return {c.x + lx * co - ly * si, c.y + lx * si + ly * co};
}

Point TurnedBox::toLocal(Point s) const {
    const double dx = s.x - c.x, dy = s.y - c.y;
    const double co = std::cos(rot), si = std::sin(rot);
    // The inverse rotation (the transpose of the matrix in toScreen), so toLocal(toScreen(x, y))
    // gives back (x, y).
    return {dx * co + dy * si, -dx * si + dy * co};
}

std::array<Point, 4> TurnedBox::corners() const {
    return {toScreen(-hw, -hh), toScreen(hw, -hh), toScreen(hw, hh), toScreen(-hw, hh)};
}

bool TurnedBox::contains(Point s, double pad) const {
    const Point l = toLocal(s);
    // The test runs in the box's own frame, so a turned box needs no polygon test. pad widens
    // every side equally.
    return std::abs(l.x) <= hw + pad && std::abs(l.y) <= hh + pad;
}

TurnedBox textBoxOf(const TextLayout& layout, Point centre, double rot) {
    // A non-finite rotation becomes 0, so the box's corners and tests stay finite numbers.
    return TurnedBox{centre, layout.width / 2 + 6, layout.height / 2 + 6,
                     std::isfinite(rot) ? rot : 0};
}

std::optional<int> textHitAt(const Mol& mol, const ViewTransform& view, const FrameStyle& style,
                             Point s) {
    // Walks the list from the back, because drawTexts paints front to back and the last text is on
    // top.
    for (auto it = mol.texts.rbegin(); it != mol.texts.rend(); ++it)
        if (textBoxOf(textBlockLayout(*it, style), view.toScreen(it->x, it->y), it->rot.value_or(0))
                .contains(s))
            return it->id;
    return std::nullopt;
}

std::optional<int> textHandleAt(const Text& t, const ViewTransform& view, const FrameStyle& style,
                                Point s) {
    const TurnedBox box =
        textBoxOf(textBlockLayout(t, style), view.toScreen(t.x, t.y), t.rot.value_or(0));
    const auto near = [&](Point p) { return std::hypot(p.x - s.x, p.y - s.y) <= 10; };
    // The rotate handle sits 22 pixels beyond the middle of the top edge in the box's frame, so it
    // turns with the box, just as drawTexts draws it.
    if (near(box.rotateHandle())) return 4;
    const auto corners = box.corners();
    for (int i = 0; i < 4; ++i)
        if (near(corners[static_cast<std::size_t>(i)])) return i;
    return std::nullopt;
}

Rgba textInk(const Text& t, const FrameStyle& style) {
    // A colour that fails to parse falls back to the theme ink instead of leaving the text without
    // one.
    if (t.color && *t.color)
        if (auto c = parseColor(**t.color)) return *c;
    return style.textInk;
}

void drawTextBlock(Surface& s, const Text& t, const TextLayout& l, Point centre, Rgba ink) {
    const double rot = t.rot.value_or(0);
    s.save();
    s.translate(centre.x, centre.y);
    // Rotation is applied only when finite and non-zero, so a bad angle draws the text upright.
    if (std::isfinite(rot) && rot != 0) s.rotate(rot);
    s.setFont(l.font);
    s.setTextAlign(TextAlign::Left);
    s.setTextBaseline(TextBaseline::Middle);
    s.setFillColor(ink);
    s.setStrokeColor(ink);
    // Sets the underline thickness: 6% of the font size, but never under one pixel.
    s.setLineWidth(std::max(1.0, 0.06 * l.fs));
    const std::string align = t.align.value_or("center");
    const std::size_t n = l.lines.size();
    // Centres the block on the origin. With 3 lines and lineH 24, y0 is -24 and the lines sit at
    // -24, 0 and 24. Layouts from textBlockLayout always have at least one line, so n - 1 does not
    // wrap.
    const double y0 = -static_cast<double>(n - 1) / 2 * l.lineH;
    const double w = l.width;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& line = l.lines[i];
        // An empty line is skipped but keeps its slot, because y comes from the index i.
        if (line.empty()) continue;
        const double y = y0 + static_cast<double>(i) * l.lineH;
        const double lw = l.widths[i];
        const bool underline = t.underline.value_or(false);
        // Only lines that have a following line and contain a space are justified, so the last
        // line falls through to plain alignment.
        if (align == "justify" && i + 1 < n && line.find(' ') != std::string::npos) {
            const std::vector<std::string> ws = words(line);
            std::vector<double> widths;
            double total = 0;
            for (const std::string& word : ws) {
                widths.push_back(textAdvance(l.font, word));
                total += widths.back();
            }
            // Spreads the slack over the gaps. For w 200 and words 40, 50 and 30 wide, total is
            // 120 and each gap is 40. A single word gets no gap and starts at the left edge.
            const double gap = ws.size() > 1 ? (w - total) / static_cast<double>(ws.size() - 1) : 0;
            double x = -w / 2;
            for (std::size_t k = 0; k < ws.size(); ++k) {
                s.fillText(ws[k], x, y);
                x += widths[k] + gap;
            }
            // A justified underline spans the whole block width, not the words' ink.
            if (underline) strokeLine(s, -w / 2, y + 0.40 * l.fs, w / 2);
            continue;
        }
        // "right" aligns to the right edge of the widest line and "center" centres the line. Any
        // other value, "left" included, starts at the left edge -w/2.
        const double x = align == "right" ? w / 2 - lw : align == "center" ? -lw / 2 : -w / 2;
        s.fillText(line, x, y);
        // The underline sits 0.40 × fs below the middle baseline and spans the line's measured
        // width.
        if (underline) strokeLine(s, x, y + 0.40 * l.fs, x + lw);
    }
    s.restore();
}

void drawTexts(Surface& s, const RenderContext& ctx) {
    const MarkSelection& sel = ctx.sel;
    const FrameStyle& st = ctx.style;
    for (const Text& t : ctx.mol.texts) {
        // The text open in the editor is not drawn here.
        if (sel.editingText && *sel.editingText == t.id) continue;
        const Point c = ctx.view.toScreen(t.x, t.y);
        // A text whose screen point is not finite is neither drawn nor decorated.
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) continue;
        const TextLayout l = textBlockLayout(t, st);
        drawTextBlock(s, t, l, c, textInk(t, st));
        const bool single = sel.text && *sel.text == t.id;
        // Only texts that are singly selected or in the grouped set get decorations.
        if (!single && !sel.texts.count(t.id)) continue;
        const TurnedBox box = textBoxOf(l, c, t.rot.value_or(0));
        s.save();
        s.translate(c.x, c.y);
        // box.rot was already made finite by textBoxOf, so only zero needs skipping.
        if (box.rot != 0) s.rotate(box.rot);
        if (single) {
            s.setStrokeColor(st.accent);
            s.setGlobalAlpha(0.9);
            s.setLineWidth(1.2);
            s.setLineDash({5, 3});
            s.beginPath();
            s.rect(-box.hw, -box.hh, 2 * box.hw, 2 * box.hh);
            s.stroke();
            s.setGlobalAlpha(1);
            s.setLineDash({});
            s.beginPath();
            s.moveTo(0, -box.hh);
            // The 22-pixel stalk matches TurnedBox::rotateHandle, so the grip is drawn where
            // textHandleAt finds it.
            s.lineTo(0, -box.hh - 22);
            s.stroke();
            grip(s, Point{0, -box.hh - 22}, 5, st.bgSolid, st.accent, 1.2);
            for (const Point p : {Point{-box.hw, -box.hh}, Point{box.hw, -box.hh},
                                  Point{box.hw, box.hh}, Point{-box.hw, box.hh}})
                grip(s, p, 4, st.accent, st.bgSolid, 1);
        } else {
            s.beginPath();
            // The group frame sits 2 pixels outside the text's box, with a faint accent fill under
            // a dashed stroke.
            s.rect(-box.hw - 2, -box.hh - 2, 2 * box.hw + 4, 2 * box.hh + 4);
            s.setFillColor(st.accent);
            s.setGlobalAlpha(0.07);
            s.fill();
            s.setGlobalAlpha(0.85);
            s.setStrokeColor(st.accent);
            s.setLineWidth(1.4);
            s.setLineDash({5, 3});
            s.stroke();
        }
        s.restore();
    }
}

} // namespace bondscape
