/*
 * Resolves the theme into a FrameStyle once per frame and maps names (dash styles, caps, joins,
 * font weights) to values. resolve reads each variable with a fallback and clamps fractions and
 * counts into fixed ranges. Element colours come from elementColor and are cached per symbol. The
 * style keeps a pointer to the theme, so the theme must outlive it.
 */
#include "engine/render/render_style.h"

#include "engine/chemistry/elements.h"
#include "engine/model/numeric.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace bondscape {
namespace {

const Rgba kDefaultInk{0x2b, 0x30, 0x38, 1};

std::string lowerAscii(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A theme number where 0 (and anything not positive) counts as unset.
double positiveOr(const ThemeVars& theme, const std::string& name, double fallback) {
    // For example, --mol-bond-gap: 0 gives 3.4.
    const double v = theme.number(name, fallback);
    return v > 0 ? v : fallback;
}

} // namespace

std::vector<double> dashPattern(const std::string& name, double w) {
    // Non-positive, NaN or infinite widths become 1. Dashed at w = 2 gives {5.2, 4.4}, while the
    // 0.1 dashes of dotted and dash-dot styles do not scale with w.
    if (!(w > 0) || !std::isfinite(w)) w = 1;
    if (name == "dashed") return {2.6 * w, 2.2 * w};
    if (name == "dotted") return {0.1, 2.6 * w};
    if (name == "dashdot") return {2.6 * w, 1.6 * w, 0.1, 1.6 * w};
    if (name == "longdash") return {5.2 * w, 2.6 * w};
    if (name == "finedash") return {1.3 * w, 1.3 * w};
    if (name == "dashdotdot") return {2.6 * w, 1.6 * w, 0.1, 1.4 * w, 0.1, 1.6 * w};
    return {};
}

LineCap capFromName(const std::string& name, LineCap fallback) {
    if (name == "round") return LineCap::Round;
    if (name == "butt") return LineCap::Butt;
    if (name == "square") return LineCap::Square;
    return fallback;
}

LineJoin joinFromName(const std::string& name, LineJoin fallback) {
    if (name == "round") return LineJoin::Round;
    if (name == "miter") return LineJoin::Miter;
    if (name == "bevel") return LineJoin::Bevel;
    return fallback;
}

std::optional<int> fontWeightFrom(const std::string& text) {
    if (text == "bold") return 700;
    if (text == "normal") return 400;
    auto n = leadingNumber(text);
    // "900" gives 900, "1500" gives none, and 450.5 rounds half up to 451.
    if (!n || *n < 1 || *n > 1000) return std::nullopt;
    return static_cast<int>(roundHalfUp(*n));
}

Rgba elementColor(const ThemeVars& theme, const std::string& symbol, bool fragment,
                  const std::string& cpkMode) {
    // The fallback here is #222, not the kDefaultInk that resolve uses.
    const Rgba ink =
        parseColor(theme.valueOr("--mol-ink", "#222")).value_or(Rgba{0x22, 0x22, 0x22, 1});
    if (fragment) return ink;
    // The symbol is lowercased, so "Cl" reads --mol-el-cl. An unparsable value falls through to
    // the CPK mode.
    if (auto own = theme.setValue("--mol-el-" + lowerAscii(symbol)))
        if (auto c = parseColor(*own)) return *c;
    // In full mode an element with no CPK colour gets the ink. Subtle mode colours only O and N.
    if (cpkMode == "full") {
        if (auto cpk = cpkColor(symbol))
            if (auto c = parseColor(std::string(*cpk))) return *c;
        return ink;
    }
    if (cpkMode == "subtle") {
        if (symbol == "O") return Rgba{0xc0, 0x49, 0x3f, 1};
        if (symbol == "N") return Rgba{0x3a, 0x63, 0xc0, 1};
    }
    return ink;
}

FrameStyle FrameStyle::resolve(const ThemeVars& t, const RenderOptions& opts, double zoom) {
    FrameStyle s;
    s.theme_ = &t;
    s.cpk_ = opts.cpkMode;
    // A zoom that is not finite or not positive becomes 1, and sc follows the zoom only when
    // scaleWithZoom is set.
    s.zoom = std::isfinite(zoom) && zoom > 0 ? zoom : 1;
    s.sc = opts.scaleWithZoom ? s.zoom : 1;
    s.ink = t.color("--mol-ink", kDefaultInk);
    s.bondInk = t.color("--mol-bond", s.ink);
    s.bgSolid = t.color("--mol-bg-solid", Rgba{255, 255, 255, 1});
    s.accent = t.color("--mol-accent", Rgba{0x3a, 0x63, 0xc0, 1});
    // This reads the accent's text but falls back to red, whereas accent falls back to blue.
    s.partialInk =
        parseColor(t.valueOr("--mol-accent", "#c0493f")).value_or(Rgba{0xc0, 0x49, 0x3f, 1});
    // Clamped at 0 rather than replaced, so a zero bond width stays zero.
    s.bondW = std::max(0.0, t.number("--mol-bond-w", 2.4));
    s.bondGap = positiveOr(t, "--mol-bond-gap", 3.4);
    // bondMargin stays unset unless the variable holds a readable number.
    if (auto m = t.setValue("--mol-bond-margin"))
        if (auto n = leadingNumber(*m)) s.bondMargin = *n;
    // A percentage becomes a fraction clamped to 20..100: 10 gives 0.2, 55 gives 0.55.
    s.doubleLength = std::clamp(positiveOr(t, "--mol-double-length", 55), 20.0, 100.0) / 100;
    const auto wedgeWidth = t.setValue("--mol-wedge-width");
    const auto ww = wedgeWidth ? leadingNumber(*wedgeWidth) : std::nullopt;
    // One variable sets both widths; when it is unset or unreadable, each falls back to its own
    // option.
    s.wedgeWidth = ww ? *ww : opts.wedgeFlare;
    s.hashWidth = ww ? *ww : opts.hashFlare;
    s.wedgeLength = std::clamp(positiveOr(t, "--mol-wedge-length", 100), 20.0, 100.0) / 100;
    // Set but unreadable reads as no taper at all.
    const auto taper = t.setValue("--mol-wedge-taper");
    // Unset gives 100, so full taper; "abc" gives 0; 150 clamps to 1.
    const double taperPct = taper ? leadingNumber(*taper).value_or(0) : 100;
    s.wedgeTaper = std::clamp(taperPct, 0.0, 100.0) / 100;
    s.hashRungs = std::clamp(opts.hashRungs, 1, 64);
    s.cap = capFromName(t.value("--mol-bond-cap"), LineCap::Round);
    s.join = joinFromName(t.value("--mol-bond-join"), LineJoin::Round);
    s.lineStyle = t.value("--mol-line-style");
    s.sketch = std::max(0.0, t.number("--mol-sketch", 0));
    s.atomSize = positiveOr(t, "--mol-atom-size", 17);
    s.atomWeight = fontWeightFrom(t.value("--mol-atom-weight")).value_or(600);
    s.labelFamily = t.valueOr("--mol-atom-font", "ui-sans-serif, system-ui, sans-serif");
    s.markFamily = t.value("--mol-atom-font");
    // A percentage of the atom size, with no clamp: 72 gives 0.72.
    s.chargeSize = positiveOr(t, "--mol-charge-size", 72) / 100;
    s.chargeWeight = fontWeightFrom(t.value("--mol-charge-weight")).value_or(700);
    // Spacings use plain number(), so zero or negative values pass through.
    s.chargeSpacing = t.number("--mol-charge-spacing", 16);
    s.partialSize = positiveOr(t, "--mol-partial-charge-size", 72) / 100;
    s.partialSpacing = t.number("--mol-partial-charge-spacing", s.chargeSpacing);
    s.lonePairSpacing = t.number("--mol-lone-pair-spacing", 15);
    s.lonePairSeparation = positiveOr(t, "--mol-lone-pair-separation", 2.5);
    s.electronDotSize = positiveOr(t, "--mol-electron-dot-size", 1.5);
    s.textInk = t.color("--mol-text-color", s.ink);
    s.textSize = positiveOr(t, "--mol-text-size", 18);
    // Text falls back to the atom font, then to sans-serif.
    s.textFamily = t.valueOr("--mol-text-font", t.valueOr("--mol-atom-font", "sans-serif"));
    return s;
}

Rgba FrameStyle::element(const std::string& symbol, bool fragment) const {
    // A default-constructed style has no theme and gives #222.
    if (!theme_) return Rgba{0x22, 0x22, 0x22, 1};
    // Fragment colours skip the cache, whose key is only the symbol, so a fragment and a plain
    // atom with the same symbol never share an entry.
    if (fragment) return elementColor(*theme_, symbol, true, cpk_);
    auto it = elementCache_.find(symbol);
    if (it != elementCache_.end()) return it->second;
    Rgba c = elementColor(*theme_, symbol, false, cpk_);
    elementCache_.emplace(symbol, c);
    return c;
}

} // namespace bondscape
