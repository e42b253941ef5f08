#pragma once
// A theme: one record of drawing defaults (bond weight, label type, inks, arrowheads, grid,
// element colours, text defaults) with the colour palette it brings. Records come from the
// built-in table, from the user's saved themes and from documents, so reading one validates
// every field: colours must be real colour notations, fonts plain family lists, styles known
// names; anything else counts as absent.
#include "engine/model/json.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bondscape {

struct ThemeRecord {
    std::string key;
    std::string shortName; // the card name ("short" in the record)
    std::string society;
    std::string legend;
    std::string accent;
    bool custom = false;
    double bondW = 2.4;
    double atomSize = 17;
    std::string font = "'Albert Sans',sans-serif";
    std::optional<double> atomWeight;
    std::optional<double> margin;
    std::optional<double> bondGap;
    std::optional<double> wedgeWidth;
    std::optional<double> sketch;
    std::optional<std::string> bondCap;
    std::optional<std::string> bondJoin;
    std::optional<std::string> lineStyle;
    std::optional<std::string> arrowLineStyle;
    std::optional<std::string> arrowHead;
    std::optional<double> arrowShaftW;
    std::optional<double> headScale;
    std::optional<std::string> bondColor;
    std::optional<std::string> atomColor;
    std::optional<std::string> arrowColor;
    std::optional<std::string> textColor;
    std::optional<std::string> ink; // one ink for all four, from older records
    std::optional<std::string> bg;
    std::optional<std::string> grid;
    std::optional<std::string> gridStyle;
    std::optional<std::string> symbolFont;
    std::optional<std::string> textFont;
    std::optional<double> textSize;
    std::optional<bool> textBold;
    std::optional<bool> textItalic;
    std::optional<bool> textUnderline;
    std::optional<std::string> textAlign;
    std::optional<std::string> fillColor;        // a colour or "none"
    std::map<std::string, std::string> elColors; // lower-case symbol of the nine elements
    bool dark = false;
    std::vector<std::string> palette;
    Json extra = Json::object(); // fields this program does not read, carried along

    bool operator==(const ThemeRecord&) const = default;
};

// Reads a record; none when it is not a JSON object. Invalid fields are dropped, numbers are
// accepted as numbers or numeric strings and clamped to their ranges.
std::optional<ThemeRecord> themeFromJson(const Json& record);
// Writes the record with numbers as numbers, absent fields left out.
Json themeToJson(const ThemeRecord& theme);

// Field checks shared with the dialogs.
// A colour notation the drawing accepts, normalised to lower-case "#rrggbb" (or rgba() when
// translucent); none when it is not one.
std::optional<std::string> themeColor(const std::string& text);
// A family list such as "'Albert Sans',sans-serif": names of letters, digits, blanks, '-', '_'
// and '.', each bare or in single or double quotes; none otherwise.
std::optional<std::string> themeFontList(const std::string& text);

// The choices a theme field takes, each with its label, in display order.
struct ThemeChoice {
    const char* value;
    const char* label;
};
const std::vector<ThemeChoice>& capChoices();
const std::vector<ThemeChoice>& joinChoices();
const std::vector<ThemeChoice>& dashChoices();
const std::vector<ThemeChoice>& headChoices();
const std::vector<ThemeChoice>& gridChoices();
const std::vector<ThemeChoice>& alignChoices();
// The font list of the style controls: family list and display name.
const std::vector<ThemeChoice>& fontChoices();
// The nine elements a theme colours, in table order (display symbols).
const std::vector<std::string>& themeElements();

} // namespace bondscape
