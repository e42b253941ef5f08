/*
 * Paints a fixed specimen picture in its own 124 by 215 box coordinates: a caffeine skeleton from
 * hard-coded bond segments and atom labels, then a sample for each theme setting. drawProofSheet
 * scales and centres that box on the surface and fills the ground. It then draws, in order, the
 * grid, bonds, haloed labels, reaction arrow and head, accent dot and name, fill swatch, double
 * bond, join, wedge and hash, symbols, a trimmed bond and the element colours. inksOf resolves the
 * four inks once per call. Labels come after bonds, so their ground-coloured halos cover the bond
 * ends beneath them, and all drawing sits inside one save and restore.
 */
#include "engine/themes/proof_sheet.h"

#include "engine/render/color.h"
#include "engine/render/render_context.h"
#include "engine/render/render_style.h"

#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

// A straight bond from (x1, y1) to (x2, y2) in sheet coordinates.
struct Seg {
    double x1, y1, x2, y2;
};

// Caffeine as the proof sheet draws it.
constexpr Seg kCaffeineBonds[] = {
    {63.0, 66.5, 63.0, 82.5},   {63.0, 82.5, 49.1, 90.5},   {62.1, 86.7, 53.2, 91.8},
    {63.0, 82.5, 76.7, 90.5},   {92.3, 90.5, 106.3, 82.5},  {106.3, 82.5, 106.3, 57.5},
    {103.0, 78.0, 103.0, 62.0}, {106.3, 57.5, 84.5, 45.0},  {84.5, 45.0, 70.8, 53.0},
    {84.5, 45.0, 84.5, 29.0},   {87.7, 42.1, 87.7, 31.9},   {106.3, 57.5, 121.4, 52.5},
    {135.7, 56.7, 146.8, 70.0}, {146.8, 70.0, 135.7, 83.3}, {142.3, 70.4, 135.3, 78.9},
    {121.4, 87.5, 106.3, 82.5}, {55.2, 53.0, 41.3, 45.0},   {84.5, 104.0, 84.5, 120.0},
    {136.1, 43.1, 148.8, 29.5}};

// An atom symbol centred at (x, y), drawn after the bonds on a halo of the ground colour.
struct Label {
    const char* symbol;
    double x, y;
};
constexpr Label kCaffeineLabels[] = {{"N", 63.0, 58.5},  {"N", 84.5, 96.0}, {"N", 130.0, 50.8},
                                     {"N", 130.0, 91.3}, {"O", 41.3, 96.0}, {"O", 84.5, 21.0}};

// The resolved colours for bonds, atom labels, the arrow and the name text, built once by inksOf.
struct Inks {
    Rgba bond, atom, arrow, text;
};

// An absent field and a text that parseColor gives no value for both yield the fallback.
Rgba colorOr(const std::optional<std::string>& text, const Rgba& fallback) {
    if (!text) return fallback;
    return parseColor(*text).value_or(fallback);
}

// The legacy single ink is used only when the theme sets none of the four per-part inks. Once any
// one is set, the unset parts fall back to the caller's ink. For example, a theme with ink red and
// only atomColor blue gets bonds, arrow and text in the caller's ink, not red.
Inks inksOf(const ThemeRecord& t, const Rgba& ink) {
    const bool anyInk = t.bondColor || t.atomColor || t.arrowColor || t.textColor;
    const Rgba base = anyInk ? ink : colorOr(t.ink, ink);
    return {colorOr(t.bondColor, base), colorOr(t.atomColor, base), colorOr(t.arrowColor, base),
            colorOr(t.textColor, base)};
}

// Looks up the element colour under the lowercased symbol, so "Cl" reads key "cl". A missing
// entry, or one parseColor gives no value for, falls back to the atom ink.
Rgba elementInk(const ThemeRecord& t, const std::string& symbol, const Rgba& atomInk) {
    std::string lower;
    for (char c : symbol)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = t.elColors.find(lower);
    if (it == t.elColors.end()) return atomInk;
    return parseColor(it->second).value_or(atomInk);
}

// One bond line; with a sketch amount it bows by the sketch hash of its ends.
void bondLine(Surface& s, const Seg& g, double sketch) {
    s.beginPath();
    s.moveTo(g.x1, g.y1);
    if (sketch > 0) {
        // The seed depends only on the bond's four end coordinates, so the bow of a bond follows
        // its position and not its drawing order.
        const double h = sketchHash(g.x1 * 12.9898 + g.y1 * 78.233 + g.x2 * 39.346 + g.y2 * 11.135);
        const double dx = g.x2 - g.x1, dy = g.y2 - g.y1;
        const double len = std::hypot(dx, dy);
        // A zero-length bond gets a zero normal instead of a division by zero, so its control
        // point stays at the midpoint.
        const double nx = len > 0 ? -dy / len : 0, ny = len > 0 ? dx / len : 0;
        // The control point moves along the unit normal by (h - 0.5) * 6 * sketch. For example, h
        // 0.8 and sketch 2 give 3.6 units, and h below 0.5 bows to the other side.
        const double off = (h - 0.5) * 6 * sketch;
        s.quadraticCurveTo((g.x1 + g.x2) / 2 + nx * off, (g.y1 + g.y2) / 2 + ny * off, g.x2, g.y2);
    } else {
        s.lineTo(g.x2, g.y2);
    }
    s.stroke();
}

void haloLabel(Surface& s, const std::string& text, double x, double y, const FontSpec& font,
               const Rgba& color, const Rgba& ground) {
    s.setFont(font);
    const double w = s.measureText(text);
    s.setFillColor(ground);
    s.beginPath();
    s.roundRect(x - w / 2 - 1.6, y - font.pixelSize * 0.42 - 1.6, w + 3.2,
                font.pixelSize * 0.84 + 3.2, 3.2);
    s.fill();
    s.setFillColor(color);
    s.setTextAlign(TextAlign::Center);
    s.setTextBaseline(TextBaseline::Middle);
    s.fillText(text, x, y);
}

// Draws the grid clipped to the rectangle (30, 8) to (154, 153), so the specimen rows from y 164
// down get no grid. Stroke and fill are both set because the dot style is filled.
void drawGrid(Surface& s, const std::string& style, const Rgba& color) {
    const double x0 = 30, y0 = 8, x1 = 154, y1 = 153;
    s.save();
    s.beginPath();
    s.rect(x0, y0, x1 - x0, y1 - y0);
    s.clipEvenOdd();
    s.setStrokeColor(color);
    s.setFillColor(color);
    s.setLineWidth(0.6);
    // Grid lines are always solid, whatever dash the surface carried in.
    s.setLineDash({});
    s.beginPath();
    // Hexagon outlines of radius 16, with centres 48 apart across and 16·√3 (about 27.7) apart
    // down. The loops run one cell past the box edge, and the clip cuts off the overflow.
    if (style == "hex") {
        const double r = 16, cw = 48, ch = 16 * std::sqrt(3.0);
        for (double cy = y0; cy < y1 + ch; cy += ch)
            for (double cx = x0; cx < x1 + cw; cx += cw)
                for (int i = 0; i < 6; ++i) {
                    // Side i runs from the corner at i·60° to the corner at (i+1)·60°.
                    const double a0 = M_PI / 3 * i, a1 = M_PI / 3 * (i + 1);
                    s.moveTo(cx + r * std::cos(a0), cy + r * std::sin(a0));
                    s.lineTo(cx + r * std::cos(a1), cy + r * std::sin(a1));
                }
        s.stroke();
    } else if (style == "isometric") {
        // Three families of parallel lines at 0°, 60° and 120°, 14 apart. span is the box width
        // plus the box height (124 + 145 = 269). Each line is offset along its normal from (x0,
        // y0) and runs span units both ways, so it crosses the whole clip.
        const double span = (x1 - x0) + (y1 - y0);
        for (double a : {0.0, M_PI / 3, 2 * M_PI / 3}) {
            const double dx = std::cos(a), dy = std::sin(a);
            for (double k = -span; k <= span; k += 14) {
                const double px = x0 - dy * k, py = y0 + dx * k;
                s.moveTo(px - dx * span, py - dy * span);
                s.lineTo(px + dx * span, py + dy * span);
            }
        }
        s.stroke();
    } else {
        // Square cells of 14 units. The dot style puts a radius-1 dot at each cell centre and the
        // cross style a 4-unit plus there. The lines style draws the top and left edges of each
        // cell. Any other style, ruled included, draws only the top edge, which gives horizontal
        // rules.
        for (double y = y0; y < y1; y += 14)
            for (double x = x0; x < x1; x += 14) {
                if (style == "dot") {
                    // The move goes to the arc's start point at angle 0, so no connecting line
                    // joins one dot to the next. 6.3 is just over 2π, so each circle closes.
                    s.moveTo(x + 8, y + 7);
                    s.arc(x + 7, y + 7, 1, 0, 6.3);
                } else if (style == "cross") {
                    s.moveTo(x + 5, y + 7);
                    s.lineTo(x + 9, y + 7);
                    s.moveTo(x + 7, y + 5);
                    s.lineTo(x + 7, y + 9);
                } else {
                    s.moveTo(x, y);
                    s.lineTo(x + 14, y);
                    if (style == "lines") {
                        s.moveTo(x, y);
                        s.lineTo(x, y + 14);
                    }
                }
            }
        if (style == "dot")
            s.fill();
        else
            s.stroke();
    }
    s.restore();
}

// An arrowhead of the named shape, tip at (tx, ty) pointing right, length l, spread 0.40.
void proofHead(Surface& s, double tx, double ty, double l, const std::string& style,
               double strokeW) {
    const double sp = 0.40;
    // bx is where both barbs end, l·cos 0.40 behind the tip, and by is their half spread, l·sin
    // 0.40. For example, l 9 gives bx = tx − 8.29 and by ≈ 3.50.
    const double bx = tx - std::cos(sp) * l, by = std::sin(sp) * l;
    // Fills a closed polygon through the given points.
    auto poly = [&](std::initializer_list<std::pair<double, double>> pts) {
        s.beginPath();
        bool first = true;
        for (auto [x, y] : pts) {
            if (first)
                s.moveTo(x, y);
            else
                s.lineTo(x, y);
            first = false;
        }
        s.closePath();
        s.fill();
    };
    // Strokes an open polyline at width w with round caps and joins and no dash.
    auto lines = [&](std::initializer_list<std::pair<double, double>> pts, double w) {
        s.setLineWidth(w);
        s.setLineCap(LineCap::Round);
        s.setLineJoin(LineJoin::Round);
        s.setLineDash({});
        s.beginPath();
        bool first = true;
        for (auto [x, y] : pts) {
            if (first)
                s.moveTo(x, y);
            else
                s.lineTo(x, y);
            first = false;
        }
        s.stroke();
    };
    if (style == "open") {
        lines({{bx, ty - by}, {tx, ty}, {bx, ty + by}}, std::max(1.2, strokeW));
    } else if (style == "block") {
        // Block and concave add a rear notch on the axis, at 0.55 l and 0.35 l behind the tip.
        poly({{tx, ty}, {bx, ty - by}, {tx - 0.55 * l, ty}, {bx, ty + by}});
    } else if (style == "concave") {
        poly({{tx, ty}, {bx, ty - by}, {tx - 0.35 * l, ty}, {bx, ty + by}});
    } else if (style == "diamond") {
        poly(
            {{tx, ty}, {tx - 0.5 * l, ty - 0.34 * l}, {tx - l, ty}, {tx - 0.5 * l, ty + 0.34 * l}});
    } else if (style == "circle") {
        s.beginPath();
        s.arc(tx - 0.42 * l, ty, 0.42 * l, 0, 6.3);
        s.fill();
    } else if (style == "barbed") {
        s.beginPath();
        s.moveTo(tx, ty);
        s.quadraticCurveTo(tx - 0.55 * l, ty - 0.5 * l, bx, ty - by);
        s.lineTo(tx - 0.7 * l, ty);
        s.lineTo(bx, ty + by);
        s.quadraticCurveTo(tx - 0.55 * l, ty + 0.5 * l, tx, ty);
        s.closePath();
        s.fill();
    } else if (style == "tee") {
        // A bar 1.1 l tall across the tip, with butt caps and at least 1.6 wide.
        s.setLineCap(LineCap::Butt);
        s.setLineWidth(std::max(1.6, strokeW * 1.2));
        s.setLineDash({});
        s.beginPath();
        s.moveTo(tx, ty - 0.55 * l);
        s.lineTo(tx, ty + 0.55 * l);
        s.stroke();
    } else if (style == "fork") {
        // The barbs spread at 1.3 times the normal angle and meet on the axis 0.4 l behind the
        // tip, which leaves an open swallow-tail.
        const double fx = tx - std::cos(1.3 * sp) * l, fy = std::sin(1.3 * sp) * l;
        lines({{fx, ty - fy}, {tx - 0.4 * l, ty}, {fx, ty + fy}}, std::max(1.2, strokeW));
    } else {
        // Point, and any name not matched above, draws a plain solid triangle.
        poly({{tx, ty}, {bx, ty - by}, {bx, ty + by}});
    }
}

// How far the shaft stops short of the tip, as a share of the head length.
double shaftStop(const std::string& head) {
    if (head == "diamond") return 1;
    if (head == "circle") return 0.84;
    if (head == "fork") return 0.4;
    // Open and tee heads are strokes that reach the tip, so the shaft runs all the way to it.
    // Point, block, concave, barbed and any unknown name stop at 0.62.
    if (head == "open" || head == "tee") return 0;
    return 0.62;
}

} // namespace

Rgba proofSheetInk(const ThemeRecord& theme) {
    return theme.dark ? Rgba{0xe8, 0xe6, 0xe0, 1} : Rgba{0x17, 0x15, 0x0f, 1};
}

Rgba proofSheetGround(const ThemeRecord& theme) {
    const Rgba base = theme.dark ? Rgba{0x1b, 0x1e, 0x22, 1} : Rgba{0xfb, 0xf9, 0xf4, 1};
    // A background that parseColor gives no value for falls back to the dark or light base.
    return colorOr(theme.bg, base);
}

void drawProofSheet(Surface& s, const ThemeRecord& t, const Rgba& ink, const Rgba& ground) {
    const ProofSheetBox box;
    // A uniform scale fits the whole box. For example, a 248 by 300 surface gives k = min(2,
    // 1.395) ≈ 1.395, and the 75 units of spare width are split evenly on either side.
    const double k = std::min(s.width() / box.w, s.height() / box.h);
    // A zero, negative or NaN scale, for example on an empty surface, draws nothing. The negated
    // comparison also catches NaN. The return comes before save, so no save is left unmatched.
    if (!(k > 0)) return;
    s.save();
    // The order matters: centre in surface units first, then scale, then shift so that the box
    // corner (30, 8) lands at the origin.
    s.translate((s.width() - box.w * k) / 2, (s.height() - box.h * k) / 2);
    s.scale(k, k);
    s.translate(-box.x, -box.y);
    s.setFillColor(ground);
    s.fillRect(box.x, box.y, box.w, box.h);

    const Inks inks = inksOf(t, ink);
    // The grid is drawn only when the theme names a style. Its default colour is the bond ink at
    // alpha 0x22/255 (about 0.13), replaced by the theme's grid colour when that parses.
    if (t.gridStyle) {
        Rgba gridInk = inks.bond;
        gridInk.a = 0x22 / 255.0;
        drawGrid(s, *t.gridStyle, colorOr(t.grid, gridInk));
    }

    // Cap and join are converted once, with round as the fallback, and reused for the double bond,
    // join, wedge and trimmed-bond specimens further down.
    const LineCap cap = capFromName(t.bondCap.value_or("round"), LineCap::Round);
    const LineJoin join = joinFromName(t.bondJoin.value_or("round"), LineJoin::Round);
    const double sketch = t.sketch.value_or(0);
    s.setStrokeColor(inks.bond);
    s.setLineWidth(t.bondW);
    s.setLineCap(cap);
    s.setLineJoin(join);
    s.setMiterLimit(10);
    // The dash pattern is built for the bond width, so dashes scale with line weight.
    s.setLineDash(dashPattern(t.lineStyle.value_or("solid"), t.bondW));
    for (const Seg& g : kCaffeineBonds)
        bondLine(s, g, sketch);

    // The label font is also used for the trimmed-bond N and, at a smaller size, for the element
    // row. Its weight defaults to 600.
    FontSpec labelFont;
    labelFont.family = t.font;
    labelFont.pixelSize = t.atomSize;
    labelFont.weight = static_cast<int>(t.atomWeight.value_or(600));
    for (const Label& l : kCaffeineLabels)
        haloLabel(s, l.symbol, l.x, l.y, labelFont, elementInk(t, l.symbol, inks.atom), ground);

    // Reaction arrow.
    const std::string head = t.arrowHead.value_or("point");
    // Head length is 9 times headScale. With headScale clamped to 0.4..3 on load, that is 3.6 to
    // 27.
    const double headLen = 9 * t.headScale.value_or(1);
    // The shaft is bond width × arrowShaftW (default 0.8) × 1.3, and at least 1.4. For example,
    // bondW 2.4 gives 2.496.
    const double shaftW = std::max(1.4, t.bondW * t.arrowShaftW.value_or(0.8) * 1.3);
    s.setStrokeColor(inks.arrow);
    s.setFillColor(inks.arrow);
    s.setLineWidth(shaftW);
    s.setLineCap(LineCap::Butt);
    s.setLineJoin(LineJoin::Round);
    // The arrow's dash falls back to the bond line style, then to solid.
    s.setLineDash(dashPattern(t.arrowLineStyle.value_or(t.lineStyle.value_or("solid")), shaftW));
    s.beginPath();
    s.moveTo(52, 132);
    // For the default point head of length 9, the shaft ends at 122 − 9 × 0.62 = 116.42. That is
    // inside the filled triangle, whose barbs end at 113.71, so the butt end of the shaft is
    // covered.
    s.lineTo(122 - headLen * shaftStop(head), 132);
    s.stroke();
    // The head is drawn after the shaft so that it paints over the shaft's end.
    proofHead(s, 122, 132, headLen, head, shaftW);

    // Accent dot and the theme's name in its text settings.
    s.setFillColor(colorOr(t.accent, ink));
    s.beginPath();
    s.arc(39, 151, 3, 0, 6.3);
    s.fill();
    FontSpec textFont;
    textFont.family = t.textFont.value_or(t.font);
    // 0.45 × textSize (default 18, giving 8.1), clamped to 7..10. Every size above about 22.2
    // shows at 10.
    textFont.pixelSize = std::clamp(0.45 * t.textSize.value_or(18), 7.0, 10.0);
    textFont.weight = t.textBold.value_or(false) ? 700 : 400;
    textFont.italic = t.textItalic.value_or(false);
    s.setFont(textFont);
    s.setFillColor(inks.text);
    s.setTextAlign(TextAlign::Left);
    s.setTextBaseline(TextBaseline::Middle);
    const std::string name = t.shortName.empty() ? "Untitled" : t.shortName;
    s.fillText(name, 46, 151);
    if (t.textUnderline.value_or(false)) {
        // The underline is at most 88 units long and sits 0.55 of the font size below the text's
        // middle.
        const double w = std::min(s.measureText(name), 88.0);
        s.setStrokeColor(inks.text);
        s.setLineWidth(0.7);
        s.setLineDash({});
        s.beginPath();
        s.moveTo(46, 151 + textFont.pixelSize * 0.55);
        s.lineTo(46 + w, 151 + textFont.pixelSize * 0.55);
        s.stroke();
    }

    // Fill swatch; "none" shows an empty box with a stroke through it.
    const std::string fill = t.fillColor.value_or("#ffd66b");
    if (fill == "none") {
        s.setStrokeColor(inks.bond);
        s.setLineWidth(0.7);
        s.setLineDash({});
        s.beginPath();
        s.rect(138, 146, 10, 8);
        s.moveTo(138, 154);
        s.lineTo(148, 146);
        s.stroke();
    } else {
        // A fill colour that does not parse shows the default yellow.
        s.setFillColor(parseColor(fill).value_or(Rgba{0xff, 0xd6, 0x6b, 1}));
        s.fillRect(138, 146, 10, 8);
    }

    // Double bond, join corner, wedge and hash.
    const double gap = t.bondGap.value_or(3.4);
    s.setStrokeColor(inks.bond);
    s.setFillColor(inks.bond);
    // Width, cap, join and dash are set again because the arrow and text steps changed them. The
    // specimens are drawn solid.
    s.setLineWidth(t.bondW);
    s.setLineCap(cap);
    s.setLineJoin(join);
    s.setLineDash({});
    s.beginPath();
    s.moveTo(34, 164 - gap / 2);
    s.lineTo(61, 164 - gap / 2);
    s.moveTo(34, 164 + gap / 2);
    s.lineTo(61, 164 + gap / 2);
    s.stroke();
    s.beginPath();
    // One path with a corner at (136, 160), so the theme's join style shows at the apex.
    s.moveTo(124, 174);
    s.lineTo(136, 160);
    s.lineTo(148, 174);
    s.stroke();
    // A filled triangle from a point at (70, 164) to a base 2 × wedge tall at x 96.
    const double wedge = t.wedgeWidth.value_or(4.5);
    s.beginPath();
    s.moveTo(70, 164);
    s.lineTo(96, 164 - wedge);
    s.lineTo(96, 164 + wedge);
    s.closePath();
    s.fill();
    s.setLineWidth(std::max(0.8, t.bondW * 0.5));
    s.setLineCap(LineCap::Butt);
    s.beginPath();
    // Five hash bars 3.4 apart from x 104, with half lengths growing by wedge/5. The default 4.5
    // gives 0.9, 1.8, 2.7, 3.6 and 4.5.
    for (int i = 0; i < 5; ++i) {
        const double x = 104 + i * 3.4, half = wedge * (i + 1) / 5;
        s.moveTo(x, 164 - half);
        s.lineTo(x, 164 + half);
    }
    s.stroke();

    // Reaction symbols.
    FontSpec symbolFont;
    symbolFont.family = t.symbolFont.value_or(t.font);
    symbolFont.pixelSize = 10;
    s.setFont(symbolFont);
    s.setFillColor(inks.arrow);
    s.setTextAlign(TextAlign::Left);
    s.setTextBaseline(TextBaseline::Middle);
    s.fillText("\u0394 h\u03bd", 38, 188);

    // A bond stopping the label margin short of an N (the fixed rule without a margin).
    const double trim = t.margin ? t.atomSize * 0.36 + *t.margin : 13;
    s.setStrokeColor(inks.bond);
    s.setLineWidth(t.bondW);
    s.setLineCap(cap);
    s.beginPath();
    s.moveTo(74, 185);
    s.lineTo(108 - trim, 185);
    s.stroke();
    haloLabel(s, "N", 108, 185, labelFont, elementInk(t, "N", inks.atom), ground);

    // Element colours.
    FontSpec small = labelFont;
    small.pixelSize = 9;
    // The first five elements sit at x 42 + 25i on y 203, and the rest at 54 + 25(i − 5) on y 216.
    // With the nine listed elements, that is five in the first row and four in the second.
    const std::vector<std::string>& elements = themeElements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const bool first = i < 5;
        const double x = first ? 42 + i * 25 : 54 + (i - 5) * 25;
        s.setFont(small);
        s.setFillColor(elementInk(t, elements[i], inks.atom));
        s.setTextAlign(TextAlign::Center);
        s.setTextBaseline(TextBaseline::Middle);
        s.fillText(elements[i], x, first ? 203 : 216);
    }
    s.restore();
}

} // namespace bondscape
