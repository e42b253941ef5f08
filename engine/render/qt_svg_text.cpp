/*
 * Rewrites each SVG line that starts with a text start tag so that Qt's renderer places it as the
 * screen would, and copies every other line unchanged. svgTextForQtRenderer splits the picture on
 * newlines and passes each text line to rewriteText. rewriteText parses the tag's attributes with
 * attributesOf and builds a FontSpec from font-family, font-size, font-weight and font-style. It
 * then turns dominant-baseline into a shift of y taken from the layout metrics, and swaps the
 * family list for the family Qt resolves. A tag whose attributes do not parse is left as written.
 */
#include "engine/render/qt_svg_text.h"

#include "engine/render/render_style.h"
#include "engine/render/svg_surface.h"
#include "engine/render/text_metrics.h"
#include "engine/render/theme_vars.h"

#include <QFontInfo>
#include <optional>
#include <string_view>
#include <vector>

namespace bondscape {
namespace {

struct Attribute {
    std::string name, value;
};

// The attributes of a start tag's inside (` a="1" b="2"`), in order; none when the text is
// not a plain run of such pairs.
std::optional<std::vector<Attribute>> attributesOf(std::string_view tag) {
    // A name runs from the first non-space up to `="`, and a value runs to the next quote, so `
    // x="1" y="2"` gives {x,1},{y,2}. An empty inside gives an empty list, not none.
    std::vector<Attribute> out;
    std::size_t i = 0;
    while (true) {
        while (i < tag.size() && tag[i] == ' ')
            ++i;
        // Trailing spaces end the list successfully.
        if (i == tag.size()) return out;
        const std::size_t eq = tag.find("=\"", i);
        if (eq == std::string_view::npos) return std::nullopt;
        const std::size_t close = tag.find('"', eq + 2);
        if (close == std::string_view::npos) return std::nullopt;
        out.push_back(
            {std::string(tag.substr(i, eq - i)), std::string(tag.substr(eq + 2, close - eq - 2))});
        i = close + 1;
    }
}

// The text an escaped attribute value stands for.
std::string unescaped(const std::string& value) {
    static const std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    std::string out;
    // compare() stops at the end of the value, so a cut-off entity such as a trailing "&am" is
    // copied literally. Only these four entities are decoded, and "&amp;lt;" becomes "&lt;"
    // because i skips past each match.
    for (std::size_t i = 0; i < value.size();) {
        bool matched = false;
        for (const auto& [entity, ch] : entities)
            if (value.compare(i, entity.size(), entity) == 0) {
                out += ch;
                i += entity.size();
                matched = true;
                break;
            }
        if (!matched) out += value[i++];
    }
    return out;
}

// The first attribute with the name wins; null when there is none.
const std::string* find(const std::vector<Attribute>& attrs, std::string_view name) {
    for (const Attribute& a : attrs)
        if (a.name == name) return &a.value;
    return nullptr;
}

std::string rewriteText(std::string_view line) {
    constexpr std::string_view open = "<text";
    // A self-closing tag leaves '/' before the '>', which does not parse as a pair, so such a line
    // passes unchanged.
    const std::size_t end = line.find('>');
    if (end == std::string_view::npos) return std::string(line);
    auto attrs = attributesOf(line.substr(open.size(), end - open.size()));
    if (!attrs) return std::string(line);

    FontSpec font;
    if (const auto* v = find(*attrs, "font-family")) font.family = unescaped(*v);
    if (const auto* v = find(*attrs, "font-size"))
        if (auto n = leadingNumber(*v); n && *n > 0) font.pixelSize = *n;
    if (const auto* v = find(*attrs, "font-weight"))
        if (auto w = fontWeightFrom(*v)) font.weight = *w;
    if (const auto* v = find(*attrs, "font-style")) font.italic = *v == "italic";

    // Where the screen puts the alphabetic baseline for each of the other baselines.
    const LayoutMetrics m = layoutMetrics(font);
    // Metrics are measured at kLayoutPixelSize, so k rescales them: text at twice that size shifts
    // twice as far. A baseline not listed here keeps dy at 0.
    const double k = font.pixelSize / kLayoutPixelSize;
    double dy = 0;
    if (const auto* v = find(*attrs, "dominant-baseline")) {
        if (*v == "central")
            dy = (m.ascent - m.descent) / 2 * k;
        else if (*v == "hanging")
            dy = m.ascent * k;
        else if (*v == "text-after-edge")
            dy = -m.descent * k;
    }
    // QFontInfo reports the family actually matched for the layout font, which turns the CSS list
    // into one name that Qt can find.
    const std::string family = QFontInfo(layoutFont(font)).family().toStdString();

    std::string out(open);
    for (const Attribute& a : *attrs) {
        // The shift now lives in y, so the baseline attribute is dropped.
        if (a.name == "dominant-baseline") continue;
        std::string value = a.value;
        if (a.name == "y") {
            // A y that yields no leading number is kept as written.
            if (auto y = leadingNumber(a.value)) value = svgNumber(*y + dy);
        } else if (a.name == "font-family") {
            value = svgEscape(family);
        }
        out += ' ' + a.name + "=\"" + value + '"';
    }
    // Everything from the tag's '>' on, content and closing tag included, is copied as is.
    out += line.substr(end);
    return out;
}

} // namespace

std::string svgTextForQtRenderer(const std::string& svg) {
    std::string out;
    out.reserve(svg.size());
    std::size_t at = 0;
    while (at < svg.size()) {
        std::size_t eol = svg.find('\n', at);
        if (eol == std::string::npos) eol = svg.size();
        const std::string_view line(svg.data() + at, eol - at);
        // Only tags at the very start of a line are rewritten; indented ones pass unchanged.
        if (line.starts_with("<text "))
            out += rewriteText(line);
        else
            out += line;
        // A last line with no newline gets none, so the output ends exactly as the input did.
        if (eol < svg.size()) out += '\n';
        at = eol + 1;
    }
    return out;
}

} // namespace bondscape
