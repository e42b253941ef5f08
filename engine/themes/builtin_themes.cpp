/*
 * Builds the shipped themes once from a table of rows. Each row becomes a ThemeRecord whose
 * element colours are picked from fixed slots of its palette. A few records are then adjusted by
 * their position in the list. Lookups scan that one cached list by key. cardTypography is a
 * separate per-key table for the card-name font.
 */
#include "engine/themes/builtin_themes.h"

#include "engine/themes/theme_palette.h"

namespace bondscape {
namespace {

// One table row in ThemeRecord field order. A missing margin stays empty, and an empty palette
// means the default one.
struct Row {
    const char* key;
    const char* shortName;
    const char* society;
    double bondW;
    double atomSize;
    const char* font;
    std::optional<double> margin;
    const char* accent;
    const char* legend;
    std::vector<std::string> palette;
};

ThemeRecord fromRow(const Row& r) {
    ThemeRecord t;
    t.key = r.key;
    t.shortName = r.shortName;
    t.society = r.society;
    t.bondW = r.bondW;
    t.atomSize = r.atomSize;
    t.font = r.font;
    t.margin = r.margin;
    t.accent = r.accent;
    t.legend = r.legend;
    // Rows with an empty palette, "default" among them, use defaultPalette().
    t.palette = r.palette.empty() ? defaultPalette() : r.palette;
    // The first two slots are a readable neutral pair; the element hues come from the rest.
    const auto& p = t.palette;
    // Colours come from fixed slots: c 0, h 1, n 2, s 3, f 5, cl 6, p 7, o 8 and br 10. A palette
    // therefore needs at least eleven entries; the rows give twelve.
    t.elColors = {{"c", p[0]},  {"h", p[1]},   {"n", p[2]}, {"o", p[8]}, {"f", p[5]},
                  {"cl", p[6]}, {"br", p[10]}, {"s", p[3]}, {"p", p[7]}};
    return t;
}

std::vector<ThemeRecord> makeBuiltins() {
    const std::vector<Row> rows = {
        {"default",
         "Bondscape",
         "Bondscape · house default",
         2.4,
         17,
         "'Albert Sans',sans-serif",
         std::nullopt,
         "#c0673f",
         "bond 2.4 px · Albert Sans 17 px",
         {}},
        {"acs",
         "ACS 1996",
         "American Chemical Society",
         1.9,
         16,
         "Arial,Helvetica,sans-serif",
         5,
         "#004a80",
         "bond 0.6 pt · Arial 10 pt · margin 1.6 pt",
         {"#17243b", "#657286", "#0054a6", "#ffce34", "#00a3e0", "#00bfb3", "#658d1b", "#e57200",
          "#da291c", "#d12a7f", "#694bb5", "#866f4d"}},
        {"wiley",
         "Wiley",
         "Wiley-VCH · Angew. Chemie",
         2.4,
         16,
         "Arial,Helvetica,sans-serif",
         6,
         "#9c1f2e",
         "bond 0.75 pt · Arial 16 px · margin 2 pt",
         {"#17352b", "#65766e", "#167a52", "#72b84a", "#b7cf34", "#00a7a0", "#3274ba", "#7954a1",
          "#e09b2d", "#c94c5d", "#8a5a3c", "#e7c95b"}},
        {"nature",
         "Nature",
         "Nature Portfolio",
         1.6,
         13,
         "Helvetica,Arial,sans-serif",
         5,
         "#00897b",
         "bond 0.5 pt · Helvetica 13 px",
         {"#24232a", "#73717b", "#6f2c91", "#2f715b", "#d8782f", "#287f9e", "#a33d5d", "#739438",
          "#c8a12e", "#5d55a5", "#9b5940", "#45a69a"}},
        {"science",
         "Science",
         "AAAS",
         1.6,
         15,
         "Helvetica,Arial,sans-serif",
         5,
         "#d6242c",
         "bond 0.5 pt · Helvetica 15 px",
         {"#28242a", "#777079", "#d6242c", "#245aa8", "#f0b323", "#008d8d", "#7e57a6", "#5c8f3d",
          "#d4662f", "#b83f74", "#55758c", "#8b6c42"}},
        {"rsc",
         "RSC",
         "Royal Society of Chemistry",
         1.9,
         16,
         "Arial,Helvetica,sans-serif",
         5,
         "#0b4ea2",
         "bond 0.6 pt · Arial 16 px",
         {"#202c45", "#68758b", "#0b4ea2", "#ed6a1c", "#00a6a6", "#d62f77", "#77a11d", "#6d51a3",
          "#e3b520", "#2e7f61", "#b64a3a", "#4b87c7"}},
        {"thieme",
         "Thieme",
         "Thieme · Synthesis / Synlett",
         2.2,
         16,
         "Helvetica,Arial,sans-serif",
         6,
         "#16557a",
         "bond 0.7 pt · Helvetica 16 px",
         {"#17364b", "#6d7d88", "#16557a", "#00a2b8", "#62a744", "#e38b2c", "#b54d79", "#5571b5",
          "#8d65a8", "#cf4d3f", "#9e8a25", "#3d8b78"}},
        {"blackboard",
         "Blackboard",
         "Bondscape · hand-drawn",
         2.6,
         17,
         "'Albert Sans',sans-serif",
         std::nullopt,
         "#4f83a6",
         "bond 2.6 px · hand-drawn · dark",
         {"#e8e6e0", "#aaa69b", "#73b9f2", "#f3cb58", "#71d69f", "#f08a78", "#c696ef", "#76d5db",
          "#f2a85b", "#9fcf65", "#eb82b0", "#b9b0a2"}},
        {"whiteboard",
         "Whiteboard",
         "Bondscape · dry-erase marker",
         3.0,
         19,
         "'Comic Sans MS','Segoe Print',cursive",
         std::nullopt,
         "#2f6fb0",
         "bond 3.0 px · hand-drawn · marker",
         {"#202a35", "#66717c", "#276fb0", "#e33d45", "#1c9b67", "#e99520", "#7654b5", "#008fa6",
          "#bb4f84", "#77a828", "#9a6137", "#d6b72d"}},
        {"presentation",
         "Presentation",
         "Bondscape · slide deck",
         3.2,
         22,
         "'Albert Sans',sans-serif",
         8,
         "#d97a1f",
         "bond 3.2 px · Albert Sans 22 px · bold",
         {"#1f2838", "#667085", "#d97a1f", "#2468c4", "#16a085", "#d13f5a", "#7e57c2", "#82a51e",
          "#00a6b2", "#efb321", "#aa5a37", "#4f8f6e"}},
        {"poster",
         "Poster",
         "Bondscape · large format",
         4.2,
         27,
         "'Albert Sans',sans-serif",
         14,
         "#1f7a4c",
         "bond 4.2 px · Albert Sans 27 px · large format",
         {"#173228", "#60746b", "#1f7a4c", "#d44b3f", "#2367b1", "#e2a21f", "#7f52a6", "#008d8f",
          "#bd4d7a", "#75a52b", "#d8752d", "#536f9a"}},
    };
    // Rows are pushed in table order, which is the display order, and index 0 is the house
    // "default".
    std::vector<ThemeRecord> out;
    for (const Row& r : rows)
        out.push_back(fromRow(r));
    // Changes are made by position: 7 is blackboard and 8 is whiteboard. Reordering or inserting
    // rows would move them onto other themes.
    auto& blackboard = out[7];
    // Blackboard is the only theme marked dark, matching its light-on-dark palette.
    blackboard.dark = true;
    blackboard.sketch = 1;
    blackboard.bondCap = "round";
    blackboard.bondJoin = "round";
    blackboard.arrowHead = "point";
    blackboard.arrowShaftW = 0.85;
    auto& whiteboard = out[8];
    whiteboard.sketch = 1;
    whiteboard.bondCap = "round";
    whiteboard.arrowHead = "point";
    whiteboard.arrowShaftW = 1.0;
    // Index 9 is presentation, with shaft 1.1, and index 10 is poster, with shaft 1.3. Both also
    // get round caps and point heads.
    for (auto [index, shaft] : {std::pair{9, 1.1}, std::pair{10, 1.3}}) {
        out[index].bondCap = "round";
        out[index].arrowHead = "point";
        out[index].arrowShaftW = shaft;
    }
    return out;
}

} // namespace

const std::vector<ThemeRecord>& builtinThemes() {
    // A function-local static, built on the first call. Its initialisation is thread-safe in C++11
    // and later, and references into it stay valid for the program's life.
    static const std::vector<ThemeRecord> themes = makeBuiltins();
    return themes;
}

// A linear search over eleven entries. An unknown key gives nullptr.
const ThemeRecord* findBuiltinTheme(const std::string& key) {
    for (const ThemeRecord& t : builtinThemes())
        if (t.key == key) return &t;
    return nullptr;
}

const ThemeRecord& defaultTheme() {
    // front() is the "default" row, as the table puts it first.
    return builtinThemes().front();
}

std::optional<CardTypography> cardTypography(const std::string& key) {
    // Fields are font, weight, italic, spacing in em and upper case. Wiley is the only italic one
    // and presentation the only upper-case one.
    if (key == "default") return CardTypography{"'Spectral'", 600, false, -0.01, false};
    if (key == "acs") return CardTypography{"Arial", 700, false, -0.02, false};
    if (key == "wiley") return CardTypography{"'Spectral'", 600, true, -0.01, false};
    if (key == "nature") return CardTypography{"'Spectral'", 700, false, -0.02, false};
    if (key == "science") return CardTypography{"'Spectral'", 600, false, 0, false};
    if (key == "rsc") return CardTypography{"'Spectral'", 500, false, 0, false};
    if (key == "thieme") return CardTypography{"Helvetica", 700, false, 0.005, false};
    if (key == "whiteboard")
        return CardTypography{"'Comic Sans MS','Segoe Print',cursive", 700, false, 0, false};
    if (key == "presentation") return CardTypography{"'Albert Sans'", 800, false, -0.01, true};
    if (key == "poster") return CardTypography{"'Albert Sans'", 800, false, -0.01, false};
    // Blackboard is not listed, so it falls back to the dialog's font like any unknown key.
    return std::nullopt;
}

} // namespace bondscape
