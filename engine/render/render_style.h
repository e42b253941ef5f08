#pragma once
// What one frame reads from the theme, resolved once per frame: widths, gaps, fonts and
// colours of the drawing, the dash table, caps and joins, and element colours.
#include "engine/render/surface.h"
#include "engine/render/theme_vars.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace bondscape {

// Engine options the drawing reads (display switches and render tuning).
struct RenderOptions {
    std::string cpkMode = "none"; // "none", "subtle", "full"
    bool implicitHydrogens = true;
    bool valenceWarnings = true;
    bool clearanceCircle = false; // element clearance "circle"
    bool scaleWithZoom = true;
    double wedgeFlare = 4.5; // wedge half-width when --mol-wedge-width is unset
    double hashFlare = 4.5;  // the same for hashes
    int hashRungs = 6;
    bool gridOn = true;
    double bondLen = 1; // the document's bond length (the honeycomb follows it)
};

// The dash array of a named line style for reference width w; empty for solid and for names
// not in the table.
std::vector<double> dashPattern(const std::string& name, double w);
LineCap capFromName(const std::string& name, LineCap fallback);
LineJoin joinFromName(const std::string& name, LineJoin fallback);
// A CSS font weight: a number 1..1000, "bold" (700) or "normal" (400).
std::optional<int> fontWeightFrom(const std::string& text);

// The label colour of an element before the atom's own colour: fragment labels use the ink,
// then --mol-el-<symbol>, then the CPK mode, then the ink (#222 when the theme sets none).
Rgba elementColor(const ThemeVars& theme, const std::string& symbol, bool fragment,
                  const std::string& cpkMode);

struct FrameStyle {
    double sc = 1; // display scale
    double zoom = 1;
    Rgba ink;           // --mol-ink
    Rgba bondInk;       // --mol-bond
    Rgba bgSolid;       // --mol-bg-solid
    Rgba accent;        // --mol-accent
    Rgba partialInk;    // --mol-accent, else #c0493f
    double bondW = 2.4; // --mol-bond-w (display scale 1)
    double bondGap = 3.4;
    std::optional<double> bondMargin;
    double doubleLength = 0.55; // fraction of the bond
    double wedgeWidth = 4.5;
    double hashWidth = 4.5;
    double wedgeLength = 1; // fraction
    double wedgeTaper = 1;  // fraction
    int hashRungs = 6;
    LineCap cap = LineCap::Round;
    LineJoin join = LineJoin::Round;
    std::string lineStyle = "solid";
    double sketch = 0;
    double atomSize = 17;
    int atomWeight = 600;
    std::string labelFamily; // --mol-atom-font for labels and trims
    std::string markFamily;  // --mol-atom-font for charges and hydrogen counts
    double chargeSize = 0.72;
    int chargeWeight = 700;
    double chargeSpacing = 16;
    double partialSize = 0.72;
    double partialSpacing = 16;
    double lonePairSpacing = 15;
    double lonePairSeparation = 2.5;
    double electronDotSize = 1.5;
    Rgba textInk;           // --mol-text-color
    double textSize = 18;   // --mol-text-size
    std::string textFamily; // --mol-text-font

    static FrameStyle resolve(const ThemeVars& theme, const RenderOptions& opts, double zoom);

    // Element colour with a per-frame cache.
    Rgba element(const std::string& symbol, bool fragment) const;

private:
    const ThemeVars* theme_ = nullptr;
    std::string cpk_;
    mutable std::unordered_map<std::string, Rgba> elementCache_;
};

} // namespace bondscape
