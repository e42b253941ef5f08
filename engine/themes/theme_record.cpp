/*
 * Parses a theme record from JSON into a ThemeRecord and writes it back, checking and normalising
 * each field as it reads. Numbers are clamped to per-field ranges, and colours are rewritten
 * through parseColor and colorCss. Fonts must pass themeFontList, and choice fields must equal a
 * value in the matching choices list. Anything that fails is left unset, so the renderers' own
 * defaults apply. Unknown top-level fields are kept in extra and written back by themeToJson. The
 * choice lists and themeElements are shared static tables.
 */
#include "engine/themes/theme_record.h"

#include "engine/render/color.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bondscape {
namespace {

// Text that is blank or all whitespace becomes empty.
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\n\r\f");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\n\r\f");
    return s.substr(b, e - b + 1);
}

// A number, or a text that is exactly one number (older records store "2.4").
std::optional<double> numberOf(const Json& v) {
    if (v.is_number()) {
        const double d = v.get<double>();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (!v.is_string()) return std::nullopt;
    const std::string s = trimmed(v.get<std::string>());
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // The whole trimmed text must be consumed and finite, so "2.4px" and "inf" are rejected.
    if (end != s.c_str() + s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

// A missing or non-numeric field stays unset. A value out of range is clamped, not rejected. For
// example, bondW 20 becomes 12.
std::optional<double> clampedNumber(const Json& record, const char* field, double lo, double hi) {
    auto it = record.find(field);
    if (it == record.end()) return std::nullopt;
    auto n = numberOf(*it);
    if (!n) return std::nullopt;
    return std::clamp(*n, lo, hi);
}

// Display text: control characters dropped, at most 120 characters.
std::string plainText(const Json& v) {
    if (!v.is_string()) return "";
    std::string out;
    for (char c : v.get<std::string>())
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    // out[120] is the first byte to drop. If it is a UTF-8 continuation byte, the cut moves back
    // to the lead byte of its sequence, so that character is dropped whole. For example, a
    // two-byte character at 119–120 gives a cut at 119.
    if (out.size() > 120) {
        std::size_t cut = 120;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut; // keep whole UTF-8 sequences
        out.resize(cut);
    }
    return out;
}

// A non-string value, or one that is blank after trimming, stays unset.
std::optional<std::string> textField(const Json& record, const char* field) {
    auto it = record.find(field);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    std::string s = trimmed(it->get<std::string>());
    if (s.empty()) return std::nullopt;
    return s;
}

std::optional<std::string> colorField(const Json& record, const char* field) {
    auto s = textField(record, field);
    return s ? themeColor(*s) : std::nullopt;
}

std::optional<std::string> fontField(const Json& record, const char* field) {
    auto s = textField(record, field);
    return s ? themeFontList(*s) : std::nullopt;
}

// The match is exact and case-sensitive, against the stored value and not the label.
std::optional<std::string> choiceField(const Json& record, const char* field,
                                       const std::vector<ThemeChoice>& choices) {
    auto s = textField(record, field);
    if (!s) return std::nullopt;
    for (const ThemeChoice& c : choices)
        if (*s == c.value) return *s;
    return std::nullopt;
}

// Only JSON booleans count. The string "true" leaves the field unset.
std::optional<bool> boolField(const Json& record, const char* field) {
    auto it = record.find(field);
    if (it == record.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

// 1 to 64 ASCII letters, digits, '-' or '_'. An invalid key leaves the record's key empty.
bool validKey(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

// Every top-level name themeFromJson reads. Any other name is copied to extra. A field read above
// but missing here would also land in extra.
const char* const kKnownFields[] = {
    "key",        "short",       "society",   "legend",     "accent",        "custom",
    "bondW",      "atomSize",    "font",      "atomWeight", "margin",        "bondGap",
    "wedgeWidth", "sketch",      "bondCap",   "bondJoin",   "lineStyle",     "arrowLineStyle",
    "arrowHead",  "arrowShaftW", "headScale", "bondColor",  "atomColor",     "arrowColor",
    "textColor",  "ink",         "bg",        "grid",       "gridStyle",     "symbolFont",
    "textFont",   "textSize",    "textBold",  "textItalic", "textUnderline", "textAlign",
    "fillColor",  "elColors",    "dark",      "palette"};

} // namespace

// The colour is returned in colorCss form, so equal colours written differently are stored alike.
std::optional<std::string> themeColor(const std::string& text) {
    auto c = parseColor(text);
    if (!c) return std::nullopt;
    return colorCss(*c);
}

// Accepts a comma-separated list of family names of at most 200 characters. Each name is either
// quoted and non-empty, or bare. Names may hold only letters, digits, spaces, '-', '_' and '.'.
// The trimmed text is returned unchanged. For example, "'Albert Sans',sans-serif" passes, while
// "Arial,,serif" fails on the empty middle entry.
std::optional<std::string> themeFontList(const std::string& text) {
    const std::string s = trimmed(text);
    if (s.empty() || s.size() > 200) return std::nullopt;
    auto nameChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == ' ' || c == '-' || c == '_' || c == '.';
    };
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ')
            ++i;
        if (i < s.size() && (s[i] == '\'' || s[i] == '"')) {
            // Inside quotes, a comma or the other quote character fails nameChar.
            const char q = s[i++];
            const std::size_t start = i;
            while (i < s.size() && s[i] != q) {
                if (!nameChar(s[i])) return std::nullopt;
                ++i;
            }
            // An unclosed or empty quoted name fails.
            if (i >= s.size() || i == start) return std::nullopt;
            ++i;
        } else {
            const std::size_t start = i;
            while (i < s.size() && s[i] != ',') {
                if (!nameChar(s[i])) return std::nullopt;
                ++i;
            }
            if (trimmed(s.substr(start, i - start)).empty()) return std::nullopt;
        }
        while (i < s.size() && s[i] == ' ')
            ++i;
        if (i < s.size()) {
            // Only spaces and then a comma may follow a name, so "'A'B" fails.
            if (s[i] != ',') return std::nullopt;
            ++i;
            // A trailing comma fails.
            if (i >= s.size()) return std::nullopt;
        }
    }
    return s;
}

std::optional<ThemeRecord> themeFromJson(const Json& record) {
    if (!record.is_object()) return std::nullopt;
    ThemeRecord t;
    if (auto it = record.find("key");
        it != record.end() && it->is_string() && validKey(it->get<std::string>()))
        t.key = it->get<std::string>();
    // These text fields change only when present. A present non-string value becomes an empty
    // text.
    if (auto it = record.find("short"); it != record.end()) t.shortName = plainText(*it);
    if (auto it = record.find("society"); it != record.end()) t.society = plainText(*it);
    if (auto it = record.find("legend"); it != record.end()) t.legend = plainText(*it);
    t.accent = colorField(record, "accent").value_or("");
    t.custom = boolField(record, "custom").value_or(false);
    // The three fields every record has get defaults: bond width 2.4, atom size 17 and the Albert
    // Sans list.
    t.bondW = clampedNumber(record, "bondW", 0.5, 12).value_or(2.4);
    t.atomSize = clampedNumber(record, "atomSize", 6, 48).value_or(17);
    t.font = fontField(record, "font").value_or("'Albert Sans',sans-serif");
    t.atomWeight = clampedNumber(record, "atomWeight", 100, 900);
    t.margin = clampedNumber(record, "margin", 0, 20);
    t.bondGap = clampedNumber(record, "bondGap", 1, 10);
    t.wedgeWidth = clampedNumber(record, "wedgeWidth", 1, 14);
    t.sketch = clampedNumber(record, "sketch", 0, 2);
    t.bondCap = choiceField(record, "bondCap", capChoices());
    t.bondJoin = choiceField(record, "bondJoin", joinChoices());
    t.lineStyle = choiceField(record, "lineStyle", dashChoices());
    t.arrowLineStyle = choiceField(record, "arrowLineStyle", dashChoices());
    t.arrowHead = choiceField(record, "arrowHead", headChoices());
    t.arrowShaftW = clampedNumber(record, "arrowShaftW", 0.2, 8);
    t.headScale = clampedNumber(record, "headScale", 0.4, 3);
    t.bondColor = colorField(record, "bondColor");
    t.atomColor = colorField(record, "atomColor");
    t.arrowColor = colorField(record, "arrowColor");
    t.textColor = colorField(record, "textColor");
    t.ink = colorField(record, "ink");
    t.bg = colorField(record, "bg");
    t.grid = colorField(record, "grid");
    t.gridStyle = choiceField(record, "gridStyle", gridChoices());
    t.symbolFont = fontField(record, "symbolFont");
    t.textFont = fontField(record, "textFont");
    t.textSize = clampedNumber(record, "textSize", 6, 96);
    t.textBold = boolField(record, "textBold");
    t.textItalic = boolField(record, "textItalic");
    t.textUnderline = boolField(record, "textUnderline");
    t.textAlign = choiceField(record, "textAlign", alignChoices());
    // "none" is kept as written. Any other text must parse as a colour, or the fill stays unset.
    if (auto s = textField(record, "fillColor"))
        t.fillColor = *s == "none" ? std::optional<std::string>("none") : themeColor(*s);
    // Only the listed elements are read, under their lowercased keys. Any other key inside
    // elColors is dropped, and it does not reach extra because elColors is a known field.
    if (auto it = record.find("elColors"); it != record.end() && it->is_object()) {
        for (const std::string& symbol : themeElements()) {
            std::string lower = symbol;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (auto c = colorField(*it, lower.c_str())) t.elColors[lower] = *c;
        }
    }
    t.dark = boolField(record, "dark").value_or(false);
    // The first 12 valid colours are kept. Entries that are not strings or not colours are skipped
    // and not counted.
    if (auto it = record.find("palette"); it != record.end() && it->is_array())
        for (const Json& c : *it)
            if (c.is_string() && t.palette.size() < 12)
                if (auto v = themeColor(c.get<std::string>())) t.palette.push_back(*v);
    for (auto it = record.begin(); it != record.end(); ++it)
        if (std::find(std::begin(kKnownFields), std::end(kKnownFields), it.key()) ==
            std::end(kKnownFields))
            t.extra[it.key()] = it.value();
    return t;
}

// key, short, society, legend, bondW, atomSize and font are always written. Optional fields are
// written only when set, and custom and dark only when true.
Json themeToJson(const ThemeRecord& t) {
    Json j = Json::object();
    j["key"] = t.key;
    j["short"] = t.shortName;
    j["society"] = t.society;
    j["legend"] = t.legend;
    if (!t.accent.empty()) j["accent"] = t.accent;
    if (t.custom) j["custom"] = true;
    j["bondW"] = t.bondW;
    j["atomSize"] = t.atomSize;
    j["font"] = t.font;
    auto num = [&j](const char* k, const std::optional<double>& v) {
        if (v) j[k] = *v;
    };
    auto str = [&j](const char* k, const std::optional<std::string>& v) {
        if (v) j[k] = *v;
    };
    auto flag = [&j](const char* k, const std::optional<bool>& v) {
        if (v) j[k] = *v;
    };
    num("atomWeight", t.atomWeight);
    num("margin", t.margin);
    num("bondGap", t.bondGap);
    num("wedgeWidth", t.wedgeWidth);
    num("sketch", t.sketch);
    str("bondCap", t.bondCap);
    str("bondJoin", t.bondJoin);
    str("lineStyle", t.lineStyle);
    str("arrowLineStyle", t.arrowLineStyle);
    str("arrowHead", t.arrowHead);
    num("arrowShaftW", t.arrowShaftW);
    num("headScale", t.headScale);
    str("bondColor", t.bondColor);
    str("atomColor", t.atomColor);
    str("arrowColor", t.arrowColor);
    str("textColor", t.textColor);
    str("ink", t.ink);
    str("bg", t.bg);
    str("grid", t.grid);
    str("gridStyle", t.gridStyle);
    str("symbolFont", t.symbolFont);
    str("textFont", t.textFont);
    num("textSize", t.textSize);
    flag("textBold", t.textBold);
    flag("textItalic", t.textItalic);
    flag("textUnderline", t.textUnderline);
    str("textAlign", t.textAlign);
    str("fillColor", t.fillColor);
    if (!t.elColors.empty()) {
        Json el = Json::object();
        for (const std::string& symbol : themeElements()) {
            std::string lower = symbol;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (auto it = t.elColors.find(lower); it != t.elColors.end()) el[lower] = it->second;
        }
        j["elColors"] = el;
    }
    if (t.dark) j["dark"] = true;
    if (!t.palette.empty()) j["palette"] = t.palette;
    // Extra fields never overwrite a field already written above.
    for (auto it = t.extra.begin(); it != t.extra.end(); ++it)
        if (!j.contains(it.key())) j[it.key()] = it.value();
    return j;
}

// Each choice pairs the stored value, which choiceField matches, with the label shown for it.
const std::vector<ThemeChoice>& capChoices() {
    static const std::vector<ThemeChoice> v = {
        {"round", "Round"}, {"butt", "Butt"}, {"square", "Square"}};
    return v;
}

const std::vector<ThemeChoice>& joinChoices() {
    static const std::vector<ThemeChoice> v = {
        {"round", "Round"}, {"miter", "Miter"}, {"bevel", "Bevel"}};
    return v;
}

const std::vector<ThemeChoice>& dashChoices() {
    static const std::vector<ThemeChoice> v = {{"solid", "Solid"},
                                               {"dashed", "Dashed"},
                                               {"dotted", "Dotted"},
                                               {"dashdot", "Dash-dot"},
                                               {"longdash", "Long dash"},
                                               {"finedash", "Fine dash"},
                                               {"dashdotdot", "Dash-dot-dot"}};
    return v;
}

const std::vector<ThemeChoice>& headChoices() {
    static const std::vector<ThemeChoice> v = {
        {"point", "Point — solid triangle"},       {"open", "Open — unfilled chevron"},
        {"block", "Block — flat chisel"},          {"concave", "Concave — swept-back stealth"},
        {"diamond", "Diamond — rhombus"},          {"circle", "Circle — filled ball"},
        {"barbed", "Barbed — curved double barb"}, {"tee", "Tee — perpendicular bar"},
        {"fork", "Fork — open swallow-tail"}};
    return v;
}

const std::vector<ThemeChoice>& gridChoices() {
    static const std::vector<ThemeChoice> v = {{"dot", "Dot"},     {"hex", "Hex"},
                                               {"lines", "Lines"}, {"ruled", "Ruled"},
                                               {"cross", "Cross"}, {"isometric", "Isometric"}};
    return v;
}

const std::vector<ThemeChoice>& alignChoices() {
    static const std::vector<ThemeChoice> v = {
        {"left", "Left"}, {"center", "Centre"}, {"right", "Right"}, {"justify", "Justify"}};
    return v;
}

// Each value is a full font list that themeFontList accepts as written.
const std::vector<ThemeChoice>& fontChoices() {
    static const std::vector<ThemeChoice> v = {
        {"'Albert Sans',sans-serif", "Albert Sans"},
        {"Arial,Helvetica,sans-serif", "Arial"},
        {"Helvetica,Arial,sans-serif", "Helvetica"},
        {"'Times New Roman',Times,serif", "Times"},
        {"Georgia,serif", "Georgia"},
        {"'Courier New',monospace", "Courier"},
        {"'Spectral',Georgia,serif", "Spectral"},
        {"'IBM Plex Mono',monospace", "IBM Plex Mono"},
        {"'IBM Plex Sans',sans-serif", "IBM Plex Sans"},
        {"'Space Grotesk',sans-serif", "Space Grotesk"},
        {"'Merriweather',Georgia,serif", "Merriweather"},
        {"'Playfair Display',Georgia,serif", "Playfair Display"},
        {"'Caveat',cursive", "Caveat"},
        {"'Kalam',cursive", "Kalam"},
        {"'Special Elite',monospace", "Special Elite"},
        {"Verdana,Geneva,sans-serif", "Verdana"}};
    return v;
}

// The nine element symbols in display order. Element colours are stored under their lowercase
// forms.
const std::vector<std::string>& themeElements() {
    static const std::vector<std::string> v = {"C", "H", "N", "O", "F", "Cl", "Br", "S", "P"};
    return v;
}

} // namespace bondscape
