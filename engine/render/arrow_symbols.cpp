// Point symbols: the reaction signs and letters placed at one point (plus, heat, light, the
// Greek letters, ...), drawn as their glyph or, for a few, as a drawn mark.
#include "engine/render/arrow_parts.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>

namespace bondscape {
namespace arrow_parts {
namespace {

// How a symbol is drawn without a text of its own.
enum class SymbolMark : std::uint8_t {
    Glyph,        // its glyph in the symbol font
    Ring,         // a small circle (the degree sign)
    CircledPlus,  // a circle with a plus in it
    CircledMinus, // a circle with a minus in it
};

// The views point at literals, so the table can be constexpr and its views stay valid as map keys.
struct SymbolLook {
    std::string_view type;
    std::string_view glyph;
    SymbolMark mark = SymbolMark::Glyph;
    double pixelSize = 20; // of the glyph (or the arrow's own text) at display scale 1
    int weight = 700;      // words are set lighter than signs
    bool italic = false;   // partial charges
};

// The symbols the program names.
constexpr SymbolLook kSymbolLooks[] = {
    {.type = "plus", .glyph = "+", .pixelSize = 22},
    {.type = "delta", .glyph = "\u0394"},
    {.type = "hv", .glyph = "h\u03bd"},
    {.type = "dplus", .glyph = "\u03b4\u207a", .italic = true},
    {.type = "dminus", .glyph = "\u03b4\u207b", .italic = true},
    {.type = "ddagger", .glyph = "\u2021"},
    {.type = "oplus", .glyph = "\u2295", .mark = SymbolMark::CircledPlus},
    {.type = "ominus", .glyph = "\u2296", .mark = SymbolMark::CircledMinus},
    {.type = "reflux", .glyph = "reflux", .weight = 600},
    {.type = "rt", .glyph = "rt", .weight = 600},
    {.type = "cat", .glyph = "cat.", .weight = 600},
    {.type = "aq", .glyph = "aq.", .weight = 600},
    {.type = "conc", .glyph = "conc.", .weight = 600},
    {.type = "dil", .glyph = "dil.", .weight = 600},
    {.type = "excess", .glyph = "excess", .weight = 600},
    {.type = "gasup", .glyph = "\u2191"},
    {.type = "ppt", .glyph = "\u2193"},
    {.type = "hplus", .glyph = "H\u207a"},
    {.type = "ohminus", .glyph = "OH\u207b"},
    {.type = "radical", .glyph = "\u2022"},
    {.type = "deg", .glyph = "\u00b0", .mark = SymbolMark::Ring},
    {.type = "gr_alpha", .glyph = "\u03b1"},
    {.type = "gr_beta", .glyph = "\u03b2"},
    {.type = "gr_gamma", .glyph = "\u03b3"},
    {.type = "gr_delta", .glyph = "\u03b4"},
    {.type = "gr_epsilon", .glyph = "\u03b5"},
    {.type = "gr_zeta", .glyph = "\u03b6"},
    {.type = "gr_eta", .glyph = "\u03b7"},
    {.type = "gr_theta", .glyph = "\u03b8"},
    {.type = "gr_iota", .glyph = "\u03b9"},
    {.type = "gr_kappa", .glyph = "\u03ba"},
    {.type = "gr_lambda", .glyph = "\u03bb"},
    {.type = "gr_mu", .glyph = "\u03bc"},
    {.type = "gr_nu", .glyph = "\u03bd"},
    {.type = "gr_xi", .glyph = "\u03be"},
    {.type = "gr_omicron", .glyph = "\u03bf"},
    {.type = "gr_pi", .glyph = "\u03c0"},
    {.type = "gr_rho", .glyph = "\u03c1"},
    {.type = "gr_sigma", .glyph = "\u03c3"},
    {.type = "gr_tau", .glyph = "\u03c4"},
    {.type = "gr_upsilon", .glyph = "\u03c5"},
    {.type = "gr_phi", .glyph = "\u03c6"},
    {.type = "gr_chi", .glyph = "\u03c7"},
    {.type = "gr_psi", .glyph = "\u03c8"},
    {.type = "gr_omega", .glyph = "\u03c9"},
    {.type = "gr_Gamma", .glyph = "\u0393"},
    {.type = "gr_Theta", .glyph = "\u0398"},
    {.type = "gr_Lambda", .glyph = "\u039b"},
    {.type = "gr_Xi", .glyph = "\u039e"},
    {.type = "gr_Pi", .glyph = "\u03a0"},
    {.type = "gr_Sigma", .glyph = "\u03a3"},
    {.type = "gr_Upsilon", .glyph = "\u03a5"},
    {.type = "gr_Phi", .glyph = "\u03a6"},
    {.type = "gr_Psi", .glyph = "\u03a8"},
    {.type = "gr_Omega", .glyph = "\u03a9"},
    {.type = "math_pm", .glyph = "\u00b1"},
    {.type = "math_mp", .glyph = "\u2213"},
    {.type = "math_approx", .glyph = "\u2248"},
    {.type = "math_neq", .glyph = "\u2260"},
    {.type = "math_le", .glyph = "\u2264"},
    {.type = "math_ge", .glyph = "\u2265"},
    {.type = "math_inf", .glyph = "\u221e"},
};

// The look of a symbol type; none for a type no symbol has (an unknown type read from a file).
const SymbolLook* symbolLookOf(std::string_view type) {
    // Built once on first use, the map points into the static table, so its pointers never dangle.
    // emplace keeps the first entry should a type repeat.
    static const std::map<std::string_view, const SymbolLook*> byType = [] {
        std::map<std::string_view, const SymbolLook*> m;
        for (const SymbolLook& look : kSymbolLooks)
            m.emplace(look.type, &look);
        return m;
    }();
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

} // namespace

void drawPointSymbol(Surface& s, const RenderContext& ctx, const ArrowScene& scene,
                     const ArrowLook& look, const Arrow& ar, const ArrowInk& ink) {
    // A symbol stands only at its from anchor. An anchor that does not resolve draws nothing, not
    // even the selection halo.
    const auto p = anchorPos(scene, ar.from);
    if (!p) return;
    const double sc = ink.sc;
    const Point c = screenOf(ctx, *p);
    // The halo is a disc of 4·sc at quarter alpha; its save and restore keep the alpha from
    // reaching the symbol.
    if (ink.selected) {
        s.save();
        s.setGlobalAlpha(0.25);
        s.setFillColor(ink.col);
        discPath(s, c, 4 * sc);
        s.fill();
        s.restore();
    }
    const SymbolLook* symbol = symbolLookOf(ar.type);
    // Non-empty text of the arrow's own replaces any drawn mark with text. Unknown types also fall
    // to Glyph.
    const bool custom = ar.text && !ar.text->empty();
    const SymbolMark mark = symbol && !custom ? symbol->mark : SymbolMark::Glyph;
    // The arrow's head scale sizes the drawn marks only, not the text; unset or non-positive
    // counts as 1.
    const double k = ar.headScale && *ar.headScale > 0 ? *ar.headScale : 1;
    // The pen is set without a save, so colour, dash and width stay set for the caller.
    s.setStrokeColor(ink.col);
    s.setFillColor(ink.col);
    s.setLineDash({});
    if (mark == SymbolMark::Ring) {
        // At sc = k = 1 the ring has radius 6 and is stroked at least 1.4 px wide.
        s.setLineWidth(std::max(1.4, 2 * sc * ink.width));
        discPath(s, c, 6 * sc * k);
        s.stroke();
    } else if (mark == SymbolMark::CircledPlus || mark == SymbolMark::CircledMinus) {
        // Each bar spans r/2 either side of the centre: at sc = k = 1, r is 9 and a bar runs from
        // −4.5 to +4.5.
        const double r = 9 * sc * k;
        s.setLineWidth(std::max(1.2, 1.8 * sc * ink.width));
        discPath(s, c, r);
        s.stroke();
        s.beginPath();
        s.moveTo(c.x - r / 2, c.y);
        s.lineTo(c.x + r / 2, c.y);
        if (mark == SymbolMark::CircledPlus) {
            s.moveTo(c.x, c.y - r / 2);
            s.lineTo(c.x, c.y + r / 2);
        }
        s.stroke();
    } else {
        // The arrow's font wins over the theme's symbol font. The table size is at scale 1 and
        // multiplied by sc; an unknown type gets 20 px at weight 700.
        FontSpec f;
        f.family = ar.font && !ar.font->empty() ? *ar.font : look.symbolFont;
        f.pixelSize = (symbol ? symbol->pixelSize : 20) * sc;
        f.weight = symbol ? symbol->weight : 700;
        f.italic = symbol && symbol->italic;
        s.setFont(f);
        s.setTextAlign(TextAlign::Center);
        s.setTextBaseline(TextBaseline::Middle);
        const std::string text = custom ? *ar.text : std::string(symbol ? symbol->glyph : "");
        // With neither text of its own nor a known glyph, the symbol shows a question mark.
        s.fillText(text.empty() ? "?" : text, c.x, c.y);
    }
}

} // namespace arrow_parts

// An unknown type gives an empty string.
std::string pointSymbolGlyph(const std::string& type) {
    const arrow_parts::SymbolLook* look = arrow_parts::symbolLookOf(type);
    return look ? std::string(look->glyph) : std::string();
}

} // namespace bondscape
