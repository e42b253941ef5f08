/*
 * Draws atom labels and their marks (lone pairs, radical dot, formal and partial charges, implicit
 * hydrogens) and the valence-warning discs. It also gives the mark positions and hit tests that
 * tools use to grab marks. Each mark sits on an orbit around the atom's screen point ctx.pts[pos],
 * at an angle and radius from shared helpers, and the drawing code and hit tests call the same
 * helpers. drawAtomLayer culls atoms against ctx.cull with a margin and calls drawAtom for each
 * one. drawAtom skips bare skeletal vertices, draws placeholders as a dashed box, and otherwise
 * lays out a plain or group label, then the hydrogens and charges. Surface state is changed step
 * by step, so callers bracket it with save/restore.
 */
#include "engine/render/atom_draw.h"

#include "engine/model/numeric.h"
#include "engine/render/color.h"
#include "engine/render/disc_stamps.h"
#include "engine/render/label_typography.h"
#include "engine/render/text_metrics.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace bondscape {
namespace {

const char* const kEmptyPlaceholder = "\xe2\x98\x90"; // U+2610, an unnamed placeholder

// An unset value, NaN and infinity all fall back, so a stored angle or scale of NaN acts like an
// absent one.
double finiteOr(const std::optional<double>& v, double fallback) {
    return v && std::isfinite(*v) ? *v : fallback;
}

// The atom's own colour, else its element colour.
Rgba labelColor(const RenderContext& ctx, int pos) {
    const Atom& a = ctx.atomAt(pos);
    // An own colour that does not parse falls through to the element colour instead of failing.
    if (a.color)
        if (auto c = parseColor(*a.color)) return *c;
    return ctx.style.element(a.el, ctx.factsAt(pos).fragment);
}

// Ink for lone-pair dots and unselected radical dots: the element colour only, so an atom's own
// colour tints its label but not these dots.
Rgba elementInk(const RenderContext& ctx, int pos) {
    return ctx.style.element(ctx.atomAt(pos).el, ctx.factsAt(pos).fragment);
}

FontSpec labelFont(const RenderContext& ctx, const Atom& a, double fs) {
    FontSpec f;
    f.pixelSize = fs;
    // The weight is rounded half up and then clamped to 1..1000, so 449.5 becomes 450 and 1250
    // becomes 1000. An unset or non-finite weight takes the theme weight.
    f.weight = a.weight && std::isfinite(*a.weight)
                   ? std::clamp(static_cast<int>(roundHalfUp(*a.weight)), 1, 1000)
                   : ctx.style.atomWeight;
    // An empty font name counts as unset.
    f.family = a.font && !a.font->empty() ? *a.font : ctx.style.labelFamily;
    return f;
}

int lonePairCount(const Atom& a) {
    // Clusters sit a quarter turn apart, so at most four fit. A negative count draws none.
    return std::clamp(a.lonePairs(), 0, 4);
}

// One run of a group label, placed.
struct PlacedRun {
    std::string text;
    FontSpec font;
    double x = 0, y = 0; // left end, middle baseline
};

// Screen y points down, so positive angles turn clockwise and angle -π/2 puts the point straight
// above c.
Point orbit(const Point& c, double angle, double r) {
    return {c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
}

// The ring around a selected charge or radical.
void markSelectionRing(Surface& s, const FrameStyle& st, double x, double y, double size) {
    // The ring radius is 0.62×size. The arc end 6.3 is just past 2π so the circle closes.
    // save/restore keeps the dash, colour and alpha changes local.
    s.save();
    s.setLineDash({});
    s.beginPath();
    s.moveTo(x + 0.62 * size, y);
    s.arc(x, y, 0.62 * size, 0, 6.3, false);
    s.setStrokeColor(st.accent);
    s.setLineWidth(1.5);
    s.setGlobalAlpha(0.5);
    s.stroke();
    s.setFillColor(st.accent);
    s.setGlobalAlpha(0.07);
    s.fill();
    s.restore();
}

// Fills with whatever fill colour the caller set last.
void fillDot(Surface& s, double x, double y, double r) {
    s.beginPath();
    s.moveTo(x + r, y);
    s.arc(x, y, r, 0, 6.3, false);
    s.fill();
}

void drawLonePairs(Surface& s, const RenderContext& ctx, int pos) {
    const Atom& a = ctx.atomAt(pos);
    const int n = lonePairCount(a);
    if (n == 0) return;
    const FrameStyle& st = ctx.style;
    const Point c = ctx.pts[static_cast<std::size_t>(pos)];
    const double r = lonePairOrbitRadius(st) * st.sc;
    const double sep = st.lonePairSeparation * st.sc;
    const double dot = st.electronDotSize * st.sc;
    // By default the first cluster is straight up. Later clusters step a quarter turn clockwise,
    // so with lpAngle unset and n = 3 they sit above, right and below.
    const double base = finiteOr(a.lpAngle, -kPi / 2);
    for (int i = 0; i < n; ++i) {
        const double ang = base + i * kPi / 2;
        const Point centre = orbit(c, ang, r);
        // Only the cluster whose index matches the selected lone pair of this atom gets a 7·sc
        // accent ring.
        if (ctx.sel.lonePair && ctx.sel.lonePair->atom == a.id && ctx.sel.lonePair->idx == i) {
            s.save();
            s.setLineDash({});
            s.setStrokeColor(st.accent);
            s.setLineWidth(1.5 * st.sc);
            s.setGlobalAlpha(0.8);
            s.beginPath();
            s.moveTo(centre.x + 7 * st.sc, centre.y);
            s.arc(centre.x, centre.y, 7 * st.sc, 0, 6.3, false);
            s.stroke();
            s.restore();
        }
        // The two dots sit across the radius.
        const double px = -std::sin(ang), py = std::cos(ang);
        // (px, py) is the unit vector across the radius, so each pair's dots lie 2·sep apart,
        // symmetric about the cluster centre.
        s.setFillColor(elementInk(ctx, pos));
        fillDot(s, centre.x + px * sep, centre.y + py * sep, dot);
        fillDot(s, centre.x - px * sep, centre.y - py * sep, dot);
    }
}

void drawDeltaCharge(Surface& s, const RenderContext& ctx, int pos, double fs) {
    const Atom& a = ctx.atomAt(pos);
    if (!a.dc) return;
    const FrameStyle& st = ctx.style;
    // A present partial charge whose inner value is missing or is anything other than "minus" is
    // drawn with a plus.
    const bool minus = *a.dc && **a.dc == "minus";
    const Point c = ctx.pts[static_cast<std::size_t>(pos)];
    const Point at = orbit(c, deltaAngle(a), partialChargeOrbitRadius(st) * st.sc);
    // The text size is the caller's fs times the theme's partialSize, at weight 600 in the mark
    // family.
    s.setFont(FontSpec{st.markFamily, fs * st.partialSize, 600, false});
    s.setFillColor(st.partialInk);
    s.setTextAlign(TextAlign::Center);
    s.setTextBaseline(TextBaseline::Middle);
    s.fillText(std::string("\xce\xb4") + (minus ? kMinusSign : "+"), at.x, at.y);
}

// The charge with its selection ring, for label size fs (already including the scales).
void drawCharge(Surface& s, const RenderContext& ctx, int pos, double fs) {
    const Atom& a = ctx.atomAt(pos);
    if (a.q == 0) return;
    const Point c = ctx.pts[static_cast<std::size_t>(pos)];
    const Point at = orbit(c, chargeAngle(ctx, pos), chargeOrbitRadius(ctx, pos));
    const bool selected = ctx.sel.charge && *ctx.sel.charge == a.id;
    // A selected charge gets a ring sized by fs and is drawn in the accent colour instead of the
    // label colour.
    if (selected) markSelectionRing(s, ctx.style, at.x, at.y, fs);
    drawChargeBadge(s, at.x, at.y, a.q, fs, selected ? ctx.style.accent : labelColor(ctx, pos),
                    a.qCircled.value_or(false), ctx.style);
}

void drawHydrogens(Surface& s, const RenderContext& ctx, int pos, double lx, double labelW,
                   const FontSpec& font, const Rgba& col) {
    // The side for the H group comes from the sum of neighbour offsets from the atom's screen
    // point, which points toward where the bonds arrive.
    const int n = ctx.factsAt(pos).implicitH;
    if (n <= 0) return;
    const Point c = ctx.pts[static_cast<std::size_t>(pos)];
    const double fs = font.pixelSize;
    double sumX = 0, sumY = 0;
    int count = 0;
    for (const auto& nb : ctx.data.graph().neighbors(pos)) {
        sumX += ctx.pts[static_cast<std::size_t>(nb.atom)].x - c.x;
        sumY += ctx.pts[static_cast<std::size_t>(nb.atom)].y - c.y;
        ++count;
    }
    // A count is drawn only for two or more hydrogens, as 0.62-size text below the middle.
    const std::string countText = n > 1 ? std::to_string(n) : "";
    const FontSpec countFont{ctx.style.markFamily, 0.62 * fs, 600, false};
    s.setFillColor(col);
    s.setTextBaseline(TextBaseline::Middle);
    s.setFont(font);
    const double hW = s.measureText("H");
    // With two or more neighbours and mostly vertical bonds (|sumX| < 0.65·|sumY|), H goes above
    // or below, away from them. For example sumX = 1 and sumY = 40 (neighbours below) gives hy =
    // c.y − 0.92·fs, so H goes above.
    if (count > 1 && std::abs(sumX) < 0.65 * std::abs(sumY)) {
        const double hy = sumY <= 0 ? c.y + 0.92 * fs : c.y - 0.92 * fs;
        s.setTextAlign(TextAlign::Center);
        s.fillText("H", lx, hy);
        if (!countText.empty()) {
            s.setFont(countFont);
            s.setTextAlign(TextAlign::Left);
            s.fillText(countText, lx + hW / 2, hy + 0.22 * fs);
        }
        return;
    }
    // With no neighbours, or bonds balanced or on the left (sumX ≤ 0), H starts half a pixel past
    // the label's right edge and the count follows it. A single vertical neighbour also lands
    // here.
    if (count == 0 || sumX <= 0) {
        const double x = lx + labelW / 2 + 0.5;
        s.setTextAlign(TextAlign::Left);
        s.fillText("H", x, c.y + 0.5);
        if (!countText.empty()) {
            s.setFont(countFont);
            s.fillText(countText, x + hW + 0.5, c.y + 0.30 * fs);
        }
        return;
    }
    // Bonds arrive from the right, so the group is right-aligned at the label's left edge. The
    // count is drawn at x first, and H is then moved left by the count's width so the text reads H
    // then the number.
    const double x = lx - labelW / 2 - 0.5;
    s.setTextAlign(TextAlign::Right);
    if (countText.empty()) {
        s.fillText("H", x, c.y + 0.5);
        return;
    }
    s.setFont(countFont);
    const double countW = s.measureText(countText);
    s.fillText(countText, x, c.y + 0.30 * fs);
    s.setFont(font);
    s.fillText("H", x - (countW + 0.5), c.y + 0.5);
}

} // namespace

// Neighbour offsets from the screen point are summed without weights. An atom with no neighbours
// passes (0, 0).
LabelLayoutText groupLayout(const RenderContext& ctx, int pos) {
    const Point c = ctx.pts[static_cast<std::size_t>(pos)];
    double sumX = 0, sumY = 0;
    for (const auto& nb : ctx.data.graph().neighbors(pos)) {
        sumX += ctx.pts[static_cast<std::size_t>(nb.atom)].x - c.x;
        sumY += ctx.pts[static_cast<std::size_t>(nb.atom)].y - c.y;
    }
    return groupLabelLayout(ctx.atomAt(pos).el, bondArrivesFromRight(sumX, sumY));
}

std::string labelAttachText(const RenderContext& ctx, int pos) {
    // Only atoms marked as groups use the layout. Other atoms return the whole element text, which
    // bondTrim measures.
    if (ctx.factsAt(pos).group) return groupLayout(ctx, pos).attachText();
    return ctx.atomAt(pos).el;
}

double chargeSpacing(const Atom& a, const FrameStyle& st) {
    // For example qSpacing 50 gives 32 and 3 gives 6. NaN falls back to the theme spacing.
    if (a.qSpacing && std::isfinite(*a.qSpacing)) return std::clamp(*a.qSpacing, 6.0, 32.0);
    return st.chargeSpacing;
}

double radicalSpacing(const Atom& a, int degree, const FrameStyle&) {
    if (a.radSpacing && std::isfinite(*a.radSpacing)) return std::clamp(*a.radSpacing, 6.0, 32.0);
    const bool carbonVertex = a.el == "C" && a.q == 0 && a.lonePairs() <= 0 && degree >= 1;
    return carbonVertex ? 9 : 16;
}

double chargeAngle(const RenderContext& ctx, int pos) {
    const Atom& a = ctx.atomAt(pos);
    if (a.qAngle && std::isfinite(*a.qAngle)) return *a.qAngle;
    // Only non-carbon atoms with implicit hydrogens pick a side. Neighbour offsets here are model
    // x, not screen x, and a sum of exactly 0 counts as no pull to the left. All other atoms use
    // the upper-right default.
    if (a.el != "C" && ctx.factsAt(pos).implicitH > 0) {
        double sum = 0;
        int count = 0;
        for (const auto& nb : ctx.data.graph().neighbors(pos)) {
            sum += ctx.atomAt(nb.atom).x - a.x;
            ++count;
        }
        // Hydrogens go right when nothing pulls them left, so the charge goes upper left.
        return count == 0 || sum <= 0 ? -5 * kPi / 6 : -kPi / 6;
    }
    return -kPi / 6;
}

double chargeOrbitRadius(const RenderContext& ctx, int pos) {
    return chargeSpacing(ctx.atomAt(pos), ctx.style) * ctx.style.sc;
}

double radAngle(const Atom& a) {
    return finiteOr(a.radAngle, -kPi / 2);
}

double radicalOrbitRadius(const RenderContext& ctx, int pos) {
    return radicalSpacing(ctx.atomAt(pos), ctx.factsAt(pos).degree, ctx.style) * ctx.style.sc;
}

// An unscaled theme value; callers multiply by sc.
double lonePairOrbitRadius(const FrameStyle& st) {
    return st.lonePairSpacing;
}

double partialChargeOrbitRadius(const FrameStyle& st) {
    return st.partialSpacing;
}

double deltaAngle(const Atom& a) {
    return finiteOr(a.dcAngle, -kPi / 2);
}

namespace {
// Model offset for a screen radius: a constant model distance when sizes follow the zoom,
// a constant screen distance when they do not.
double modelRadius(const RenderContext& ctx, double spacing) {
    // For example, spacing 23 at view scale 2 without zoom scaling gives 11.5 model units.
    return ctx.opts.scaleWithZoom ? spacing / 46 : spacing / ctx.view.scale();
}
} // namespace

Point chargePosModel(const RenderContext& ctx, int pos) {
    const Atom& a = ctx.atomAt(pos);
    const double r = modelRadius(ctx, chargeSpacing(a, ctx.style));
    const double t = chargeAngle(ctx, pos);
    // Screen angles are y-down, so the sine term is subtracted to turn the screen angle into a
    // model offset.
    return {a.x + r * std::cos(t), a.y - r * std::sin(t)};
}

Point lpPosModel(const RenderContext& ctx, int pos, int cluster) {
    const Atom& a = ctx.atomAt(pos);
    const double r = modelRadius(ctx, lonePairOrbitRadius(ctx.style));
    // Uses the same quarter-turn steps as drawLonePairs. cluster is not checked against
    // lonePairCount.
    const double t = finiteOr(a.lpAngle, -kPi / 2) + cluster * kPi / 2;
    return {a.x + r * std::cos(t), a.y - r * std::sin(t)};
}

std::optional<int> chargeOrbitHit(const RenderContext& ctx, double px, double py) {
    const FrameStyle& st = ctx.style;
    for (int i = 0; i < static_cast<int>(ctx.mol.atoms.size()); ++i) {
        const Atom& a = ctx.atomAt(i);
        if (a.q == 0) continue;
        const Point at = orbit(ctx.pts[static_cast<std::size_t>(i)], chargeAngle(ctx, i),
                               chargeOrbitRadius(ctx, i));
        // Reach is at least 14 pixels and grows with label size and qScale. For example atomSize
        // 16, sc 1 and qScale 2 give max(14, 21.76) = 21.76.
        const double reach = std::max(14.0, 0.68 * st.atomSize * st.sc * finiteOr(a.qScale, 1));
        if (std::hypot(at.x - px, at.y - py) <= reach) return a.id;
    }
    return std::nullopt;
}

std::optional<int> radicalOrbitHit(const RenderContext& ctx, double px, double py) {
    for (int i = 0; i < static_cast<int>(ctx.mol.atoms.size()); ++i) {
        const Atom& a = ctx.atomAt(i);
        if (!a.isRadical()) continue;
        const Point at =
            orbit(ctx.pts[static_cast<std::size_t>(i)], radAngle(a), radicalOrbitRadius(ctx, i));
        // The 7 matches the radical selection ring in drawAtom. The 14-pixel floor wins unless
        // radScale·sc exceeds 2.
        const double reach = std::max(14.0, 7 * finiteOr(a.radScale, 1) * ctx.style.sc);
        if (std::hypot(at.x - px, at.y - py) <= reach) return a.id;
    }
    return std::nullopt;
}

std::optional<int> deltaOrbitHit(const RenderContext& ctx, double px, double py) {
    const double r = partialChargeOrbitRadius(ctx.style) * ctx.style.sc;
    for (int i = 0; i < static_cast<int>(ctx.mol.atoms.size()); ++i) {
        const Atom& a = ctx.atomAt(i);
        if (!a.dc) continue;
        const Point at = orbit(ctx.pts[static_cast<std::size_t>(i)], deltaAngle(a), r);
        // A partial charge has a fixed 14-pixel reach whatever its size.
        if (std::hypot(at.x - px, at.y - py) <= 14) return a.id;
    }
    return std::nullopt;
}

std::optional<LonePairRef> lpOrbitHit(const RenderContext& ctx, double px, double py) {
    const double r = lonePairOrbitRadius(ctx.style) * ctx.style.sc;
    for (int i = 0; i < static_cast<int>(ctx.mol.atoms.size()); ++i) {
        const Atom& a = ctx.atomAt(i);
        const int n = lonePairCount(a);
        for (int k = 0; k < n; ++k) {
            const Point at = orbit(ctx.pts[static_cast<std::size_t>(i)],
                                   finiteOr(a.lpAngle, -kPi / 2) + k * kPi / 2, r);
            // The first hit, by atom and then cluster index, wins. k is the same index that
            // drawLonePairs compares with the selected lone pair.
            if (std::hypot(at.x - px, at.y - py) <= 12) return LonePairRef{a.id, k};
        }
    }
    return std::nullopt;
}

void drawChargeBadge(Surface& s, double x, double y, int q, double fs, const Rgba& col,
                     bool circled, const FrameStyle& st) {
    // Non-finite positions draw nothing.
    if (q == 0 || !std::isfinite(x) || !std::isfinite(y)) return;
    const std::string sign = q > 0 ? "+" : kMinusSign;
    const int mag = std::abs(q);
    const double k = st.chargeSize;
    s.save();
    s.setLineDash({});
    s.setFillColor(col);
    s.setStrokeColor(col);
    // The stroke, used only by the circled ring, is at least 1 pixel and otherwise 7.5% of fs.
    s.setLineWidth(std::max(1.0, 0.075 * fs));
    s.setTextBaseline(TextBaseline::Middle);
    if (!circled) {
        s.setFont(FontSpec{st.markFamily, k * fs, st.chargeWeight, false});
        s.setTextAlign(TextAlign::Center);
        // The magnitude appears only above 1: q = −2 gives "2" then the minus sign, and q = 1
        // gives "+".
        s.fillText((mag > 1 ? std::to_string(mag) : std::string()) + sign, x, y);
        s.restore();
        return;
    }
    // Circled form: a ring of radius 0.64·k·fs encloses only the sign. A magnitude is
    // right-aligned one pixel outside the ring on its left.
    const double radius = 0.64 * k * fs;
    s.beginPath();
    s.moveTo(x + radius, y);
    s.arc(x, y, radius, 0, 6.3, false);
    s.stroke();
    s.setFont(FontSpec{st.markFamily, 0.83 * k * fs, st.chargeWeight, false});
    s.setTextAlign(TextAlign::Center);
    s.fillText(sign, x, y + 0.03 * fs);
    if (mag > 1) {
        s.setFont(FontSpec{st.markFamily, 0.86 * k * fs, st.chargeWeight, false});
        s.setTextAlign(TextAlign::Right);
        s.fillText(std::to_string(mag), x - radius - 1, y);
    }
    s.restore();
}

void drawAtom(Surface& s, const RenderContext& ctx, int pos) {
    // An out-of-range position or a non-finite screen point draws nothing.
    if (pos < 0 || pos >= static_cast<int>(ctx.mol.atoms.size())) return;
    const Atom& a = ctx.atomAt(pos);
    const Point c = ctx.pts[static_cast<std::size_t>(pos)];
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return;
    const FrameStyle& st = ctx.style;
    const double sc = st.sc;
    const bool skeletal = ctx.skeletal(pos);
    // Most atoms of a large sheet are bare skeletal vertices: nothing to draw.
    if (skeletal && a.lonePairs() <= 0 && !a.isRadical() && a.q == 0 && !a.dc) return;
    s.setLineDash({});

    drawLonePairs(s, ctx, pos);

    // The dot radius is 2.2·sc·radScale. Its selection ring takes size 7·sc·radScale, which gives
    // a ring radius of about 4.3 at scale 1.
    if (a.isRadical()) {
        const double radScale = finiteOr(a.radScale, 1);
        const Point at = orbit(c, radAngle(a), radicalOrbitRadius(ctx, pos));
        const bool selected = ctx.sel.radical && *ctx.sel.radical == a.id;
        if (selected) markSelectionRing(s, st, at.x, at.y, 7 * sc * radScale);
        s.setFillColor(selected ? st.accent : elementInk(ctx, pos));
        fillDot(s, at.x, at.y, 2.2 * sc * radScale);
    }

    // A skeletal atom with marks draws only those marks. With no label font, the charge uses the
    // theme atom size and ignores fontScale.
    if (skeletal) {
        drawCharge(s, ctx, pos, st.atomSize * sc * finiteOr(a.qScale, 1));
        drawDeltaCharge(s, ctx, pos, st.atomSize * sc);
        return;
    }

    // The placeholder is a 26×20 rounded box filled with the background and outlined dashed in the
    // accent colour, or the atom's parsed own colour, at 72% alpha. It gets no hydrogens or
    // charges.
    if (a.el == kEmptyPlaceholder) {
        const double w = 26 * sc, h = 20 * sc;
        s.save();
        s.beginPath();
        s.roundRect(c.x - w / 2, c.y - h / 2, w, h, 3 * sc);
        s.setFillColor(st.bgSolid);
        s.fill();
        Rgba outline = st.accent;
        if (a.color)
            if (auto own = parseColor(*a.color)) outline = *own;
        s.setGlobalAlpha(0.72);
        s.setStrokeColor(outline);
        s.setLineWidth(1.2 * sc);
        s.setLineDash({2.4 * sc, 2.4 * sc});
        s.stroke();
        s.restore();
        return;
    }

    // fontScale sizes the label. The font is set before measuring so that measureText below uses
    // it.
    const double fs = st.atomSize * sc * finiteOr(a.fontScale, 1);
    const FontSpec font = labelFont(ctx, a, fs);
    const Rgba col = labelColor(ctx, pos);
    const AtomFacts& facts = ctx.factsAt(pos);
    s.setFont(font);
    double lx = c.x;
    double labelW = 0;
    std::vector<PlacedRun> runs;
    if (facts.group) {
        // Runs side by side, the attachment character centred on the atom.
        const LabelLayoutText layout = groupLayout(ctx, pos);
        const FontSpec small{font.family, 0.62 * fs, font.weight, font.italic};
        double x = 0, attachCentre = 0;
        // Runs advance from x = 0. Normal runs use the label font. Sub- and superscripts use 0.62
        // of it, dropped 0.30·fs or raised 0.28·fs. Normal runs get the same half-pixel drop as
        // plain labels.
        for (std::size_t r = 0; r < layout.runs.size(); ++r) {
            const LabelRun& run = layout.runs[r];
            const FontSpec& f = run.kind == RunKind::Normal ? font : small;
            const double dy = run.kind == RunKind::Subscript     ? 0.30 * fs
                              : run.kind == RunKind::Superscript ? -0.28 * fs
                                                                 : 0.5;
            const double w = textAdvance(f, run.text);
            // In the attachment run, attachCentre becomes the x of the middle of the attachment
            // text, measured from the start of the whole label.
            if (r == layout.attachRun) {
                const double before = textAdvance(f, run.text.substr(0, layout.attachBegin));
                attachCentre = x + before + textAdvance(f, layout.attachText()) / 2;
            }
            runs.push_back(PlacedRun{run.text, f, x, c.y + dy});
            x += w;
        }
        // Shifting every run by c.x − attachCentre centres the attachment text on the atom. lx
        // becomes the middle of the whole label, and the clearance disc and hydrogens centre on
        // it.
        for (PlacedRun& r : runs)
            r.x += c.x - attachCentre;
        labelW = x;
        lx = c.x - attachCentre + x / 2;
    } else {
        labelW = s.measureText(a.el);
    }

    if (ctx.opts.clearanceCircle) {
        // The disc hides bonds behind the label. Its radius is the larger of 0.66·fs and
        // 0.62·labelW, plus 3·sc. For example fs 16 and labelW 10 give 10.56 + 3 = 13.56.
        const double r = std::max(0.66 * fs, 0.62 * labelW) + 3 * sc;
        s.setFillColor(st.bgSolid);
        fillDot(s, lx, c.y, r);
    }

    s.setFillColor(col);
    s.setTextBaseline(TextBaseline::Middle);
    if (runs.empty()) {
        s.setTextAlign(TextAlign::Center);
        s.fillText(a.el, lx, c.y + 0.5);
    } else {
        s.setTextAlign(TextAlign::Left);
        for (const PlacedRun& r : runs) {
            s.setFont(r.font);
            s.fillText(r.text, r.x, r.y);
        }
        s.setFont(font);
    }

    if (ctx.opts.implicitHydrogens) drawHydrogens(s, ctx, pos, lx, labelW, font, col);

    // Unlike the skeletal path, the charge size here includes fontScale as well as qScale.
    drawCharge(s, ctx, pos, fs * finiteOr(a.qScale, 1));
    drawDeltaCharge(s, ctx, pos, fs);
}

void drawValenceWarnings(Surface& s, const RenderContext& ctx) {
    // The disc radius is 11·sc but never below 9 pixels.
    const double r = std::max(9.0, 11 * ctx.style.sc);
    const Rgba red{0xdf, 0x4b, 0x4b, 1};
    const double alpha = 0.14;
    // On the screen each warning is a copy of one disc: a sheet can hold hundreds of them.
    std::optional<DiscStamps> stamps;
    // Stamps are made only when the surface reports a positive pixel ratio. Otherwise each disc is
    // filled as a path at 0.14 alpha.
    if (s.pixelRatio() > 0) stamps.emplace(Rgba{red.r, red.g, red.b, alpha}, r, s.pixelRatio());
    s.save();
    s.setFillColor(red);
    s.setGlobalAlpha(stamps ? 1 : alpha); // a stamp holds the alpha in its pixels
    for (int i = 0; i < static_cast<int>(ctx.mol.atoms.size()); ++i) {
        // Skips atoms outside the current part, atoms without a valence issue, and atoms whose
        // warning is silenced.
        if (!ctx.inPart(i) || !ctx.factsAt(i).valenceIssue ||
            ctx.atomAt(i).valenceWarningIgnored.value_or(false))
            continue;
        const Point c = ctx.pts[static_cast<std::size_t>(i)];
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) continue;
        if (stamps)
            stamps->draw(s, c.x, c.y);
        else
            fillDot(s, c.x, c.y, r);
    }
    s.restore();
}

void drawAtomLayer(Surface& s, const RenderContext& ctx) {
    // Atoms far outside the view are not drawn; the margin covers a label with its hydrogen
    // group, charge and lone pairs.
    const double m = 120 * ctx.style.sc;
    const RenderContext::Box& box = ctx.cull;
    s.save();
    for (int i = 0; i < static_cast<int>(ctx.mol.atoms.size()); ++i) {
        if (!ctx.inPart(i)) continue;
        const Point& c = ctx.pts[static_cast<std::size_t>(i)];
        // Enlarged labels widen the margin by fontScale, and scales below 1 keep the full margin.
        // For example sc 1 and fontScale 2 draw the atom within 240 pixels of the box.
        const double k = std::max(1.0, ctx.atomAt(i).fontScale.value_or(1));
        if (c.x < box.x0 - m * k || c.x > box.x1 + m * k || c.y < box.y0 - m * k ||
            c.y > box.y1 + m * k)
            continue;
        drawAtom(s, ctx, i);
    }
    s.restore();
}

} // namespace bondscape
