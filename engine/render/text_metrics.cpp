/*
 * Maps font descriptions to Qt fonts and caches what is measured in them. Each font is built once
 * at kLayoutPixelSize in a process-wide cache keyed by family, weight and italic. Pixel size is
 * not in the key, so all sizes share one entry and callers scale results by pixelSize /
 * kLayoutPixelSize. An entry keeps the font's metrics, the advance width of each text and a
 * prepared QStaticText. Glyph outlines and portable family lists live in separate maps. Each of
 * these caches is emptied whole once its count passes a limit, so a returned reference into it
 * holds only until a later call clears that cache.
 */
#include "engine/render/text_metrics.h"

#include "engine/render/bundled_fonts.h"
#include "engine/render/theme_vars.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>

namespace bondscape {
namespace {

// Maps a lowercased CSS generic to a Qt style hint. Every other generic (system-ui, emoji, math
// and so on) counts as sans-serif.
QFont::StyleHint hintFor(const QString& generic) {
    if (generic == "serif" || generic == "ui-serif") return QFont::Serif;
    if (generic == "monospace" || generic == "ui-monospace") return QFont::Monospace;
    if (generic == "cursive") return QFont::Cursive;
    if (generic == "fantasy") return QFont::Fantasy;
    return QFont::SansSerif;
}

// The names are compared as given, so callers lowercase first.
bool isGeneric(const QString& name) {
    static const QStringList generics = {"sans-serif",   "serif",      "monospace",     "cursive",
                                         "fantasy",      "system-ui",  "ui-sans-serif", "ui-serif",
                                         "ui-monospace", "ui-rounded", "emoji",         "math"};
    return generics.contains(name);
}

// The family, a 0x1f separator, the weight and 'i' or 'n' for italic: "Arial", 700, italic gives
// "Arial\x1f700i". The separator keeps a family ending in digits from running into the weight.
std::string fontKey(const FontSpec& fontSpec) {
    std::string key = fontSpec.family;
    key += '\x1f';
    key += std::to_string(fontSpec.weight);
    key += fontSpec.italic ? 'i' : 'n';
    return key;
}

QFont buildLayoutFont(const FontSpec& fontSpec);

// Texts hashed and compared as they are given, without making a key string per question.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
};
// std::equal_to<> with the transparent hash allows lookups by any string-like key.
template <class T> using TextMap = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

// One font's layout data: its Qt font, metrics, and the widths and laid-out texts of what was
// drawn in it.
struct FontEntry {
    QFont font;
    QFontMetricsF metrics;
    LayoutMetrics vertical;
    TextMap<double> widths; // at kLayoutPixelSize
    TextMap<QStaticText> texts;
    // The members are set up in declaration order: the font first, then metrics from the font,
    // then ascent and descent from the metrics. Reordering the fields would read them before they
    // are set.
    explicit FontEntry(const FontSpec& fontSpec)
        : font(buildLayoutFont(fontSpec)),
          metrics(font), vertical{metrics.ascent(), metrics.descent()} {}
};

struct MetricsCache {
    std::unordered_map<std::string, std::unique_ptr<FontEntry>> fonts;
    // The font asked for last: labels ask about the same font many times in a row.
    FontSpec lastSpec;
    FontEntry* last = nullptr;
    std::size_t widthCount = 0, textCount = 0;
    // The fast path compares the three key fields with the last request instead of building a key
    // string. The stored pointer stays valid because entries sit in unique_ptr and fonts is never
    // erased.
    FontEntry& entry(const FontSpec& fontSpec) {
        if (last && fontSpec.weight == lastSpec.weight && fontSpec.italic == lastSpec.italic &&
            fontSpec.family == lastSpec.family)
            return *last;
        auto& e = fonts[fontKey(fontSpec)];
        if (!e) e = std::make_unique<FontEntry>(fontSpec);
        lastSpec = fontSpec;
        last = e.get();
        return *e;
    }
    const QFont& font(const FontSpec& fontSpec) { return entry(fontSpec).font; }
    // Bounded; refilled as drawn.
    void makeRoomForWidth() {
        // The count covers insertions across all fonts. Past 50000, every font's widths are
        // dropped, and the count restarts at 1 for the width about to be added.
        if (++widthCount <= 50000) return;
        for (auto& [key, e] : fonts)
            e->widths.clear();
        widthCount = 1;
    }
    void makeRoomForText() {
        // The same scheme for prepared texts, with a limit of 20000.
        if (++textCount <= 20000) return;
        for (auto& [key, e] : fonts)
            e->texts.clear();
        textCount = 1;
    }
    // Keyed by fontKey, a 0x1e separator and the text.
    std::unordered_map<std::string, QPainterPath> glyphs;
    std::unordered_map<std::string, std::string> families; // portable lists by family list
};

// Never destroyed: its fonts must not outlive the application object at exit.
MetricsCache& cache() {
    static MetricsCache* c = new MetricsCache;
    return *c;
}

double advanceIn(MetricsCache& c, FontEntry& e, const std::string& text) {
    auto it = e.widths.find(text);
    if (it == e.widths.end()) {
        // Room is made before inserting, so a clear never drops the width being added.
        c.makeRoomForWidth();
        it =
            e.widths.emplace(text, e.metrics.horizontalAdvance(QString::fromStdString(text))).first;
    }
    return it->second;
}

const QStaticText& staticTextIn(MetricsCache& c, FontEntry& e, const std::string& text) {
    auto it = e.texts.find(text);
    if (it == e.texts.end()) {
        c.makeRoomForText();
        QStaticText st(QString::fromStdString(text));
        st.setTextFormat(Qt::PlainText);
        st.setPerformanceHint(QStaticText::AggressiveCaching);
        // The text is prepared once with the identity transform in the layout-size font, and
        // reused for later draws.
        st.prepare(QTransform(), e.font);
        it = e.texts.emplace(text, std::move(st)).first;
    }
    return it->second;
}

QFont buildLayoutFont(const FontSpec& fontSpec) {
    // The shipped faces are known before the first font is resolved.
    loadBundledFonts();
    QStringList families;
    bool hinted = false;
    QFont font;
    // Splits the list on commas and strips a matching pair of quotes. The first generic name sets
    // the style hint and later generics are ignored. Real names keep their order, so "'Albert
    // Sans', serif, monospace" gives families ["Albert Sans"] with the Serif hint.
    for (const QString& raw : QString::fromStdString(fontSpec.family).split(',')) {
        QString name = raw.trimmed();
        if (name.size() >= 2 && (name.front() == '\'' || name.front() == '"') &&
            name.back() == name.front())
            name = name.mid(1, name.size() - 2).trimmed();
        if (name.isEmpty()) continue;
        if (isGeneric(name.toLower())) {
            if (!hinted) font.setStyleHint(hintFor(name.toLower()));
            hinted = true;
            continue;
        }
        families << name;
    }
    if (!families.isEmpty())
        font.setFamilies(families);
    else
        // The system's family for the style hint: an empty family would leave the choice to
        // font matching, which can land on any installed face (a maths font, say).
        font.setFamily(font.defaultFamily());
    font.setPixelSize(kLayoutPixelSize);
    // Qt's weights use the CSS 1–1000 scale, so the spec's weight is clamped to that range and
    // passed straight through.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(fontSpec.weight, 1, 1000)));
    font.setItalic(fontSpec.italic);
    return font;
}

} // namespace

QFont layoutFont(const FontSpec& fontSpec) {
    return cache().font(fontSpec);
}

double textAdvance(const FontSpec& fontSpec, const std::string& text) {
    // An empty text, or a pixel size that is zero, negative or NaN, returns 0 without touching the
    // cache. A width of 250 at 100 pixels becomes 45 at a pixel size of 18.
    if (text.empty() || !(fontSpec.pixelSize > 0)) return 0;
    MetricsCache& c = cache();
    return advanceIn(c, c.entry(fontSpec), text) * fontSpec.pixelSize / kLayoutPixelSize;
}

const QStaticText& layoutText(const FontSpec& fontSpec, const std::string& text) {
    MetricsCache& c = cache();
    return staticTextIn(c, c.entry(fontSpec), text);
}

LaidOutText laidOutText(const FontSpec& fontSpec, const std::string& text) {
    MetricsCache& c = cache();
    FontEntry& e = c.entry(fontSpec);
    const double advance = advanceIn(c, e, text);
    // The width is fetched before the static text. The result holds references to the entry's
    // font, which lives as long as the cache, and to a prepared text, which lasts until the text
    // cache next clears.
    return LaidOutText{e.font, e.vertical, advance, staticTextIn(c, e, text)};
}

double alphabeticOffset(const FontSpec& fontSpec, TextBaseline baseline) {
    // Alphabetic text and non-positive or NaN sizes need no offset.
    if (baseline == TextBaseline::Alphabetic || !(fontSpec.pixelSize > 0)) return 0;
    const LayoutMetrics m = layoutMetrics(fontSpec);
    const double k = fontSpec.pixelSize / kLayoutPixelSize;
    switch (baseline) {
    case TextBaseline::Middle:
        // Moves down by half of ascent minus descent. Ascent 95, descent 25 and size 20 give k 0.2
        // and an offset of 7.
        return (m.ascent - m.descent) / 2 * k;
    case TextBaseline::Top:
        return m.ascent * k;
    case TextBaseline::Bottom:
        return -m.descent * k;
    case TextBaseline::Alphabetic:
        break;
    }
    return 0;
}

const QPainterPath& layoutGlyphs(const FontSpec& fontSpec, const std::string& text) {
    MetricsCache& c = cache();
    const std::string fk = fontKey(fontSpec);
    std::string key = fk;
    key += '\x1e';
    key += text;
    auto it = c.glyphs.find(key);
    if (it == c.glyphs.end()) {
        // Past 5000 outlines the whole map is dropped.
        if (c.glyphs.size() > 5000) c.glyphs.clear(); // bounded; refilled as drawn
        QPainterPath path;
        // Winding fill keeps overlapping glyph contours solid.
        path.setFillRule(Qt::WindingFill);
        path.addText(QPointF(0, 0), c.font(fontSpec), QString::fromStdString(text));
        it = c.glyphs.emplace(std::move(key), std::move(path)).first;
    }
    return it->second;
}

std::string resolvedFamily(const FontSpec& fontSpec) {
    // QFontInfo reports the face Qt matched, which can differ from the requested names.
    return QFontInfo(layoutFont(fontSpec)).family().toStdString();
}

// Builds the list from the matched face first, then the other listed names that differ from it
// (ignoring case) and are not yet present, then one generic. Results are cached per fontKey, and
// the cache is dropped past 1000 entries. A name with any character other than letters, digits and
// '-' is quoted. For example, "'Albert Sans', ui-serif", matched to Albert Sans, gives "'Albert
// Sans', serif".
std::string portableFamilyList(const FontSpec& fontSpec) {
    MetricsCache& c = cache();
    const std::string key = fontKey(fontSpec);
    if (auto it = c.families.find(key); it != c.families.end()) return it->second;
    const QString picked = QString::fromStdString(resolvedFamily(fontSpec));
    const auto quoted = [](const QString& name) {
        for (QChar ch : name)
            if (!ch.isLetterOrNumber() && ch != '-') return "'" + name + "'";
        return name;
    };
    QStringList names;
    if (!picked.isEmpty()) names << quoted(picked);
    QString generic;
    for (const QString& raw : QString::fromStdString(fontSpec.family).split(',')) {
        QString name = raw.trimmed();
        if (name.size() >= 2 && (name.front() == '\'' || name.front() == '"') &&
            name.back() == name.front())
            name = name.mid(1, name.size() - 2).trimmed();
        // Names with quotes or other marks a family list cannot carry are left out.
        if (name.isEmpty() || name.contains('\'') || name.contains('"') || name.contains(';'))
            continue;
        const QString lower = name.toLower();
        if (isGeneric(lower)) {
            if (generic.isEmpty()) {
                // The interface generics have the classic ones as their portable form.
                generic = lower == "ui-serif"       ? "serif"
                          : lower == "ui-monospace" ? "monospace"
                          : lower == "ui-sans-serif" || lower == "system-ui" ||
                                  lower == "ui-rounded" || lower == "emoji" || lower == "math"
                              ? "sans-serif"
                              : lower;
            }
            continue;
        }
        if (name.compare(picked, Qt::CaseInsensitive) != 0 && !names.contains(quoted(name)))
            names << quoted(name);
    }
    // With no generic in the list, sans-serif closes it.
    names << (generic.isEmpty() ? QString("sans-serif") : generic);
    if (c.families.size() > 1000) c.families.clear();
    return c.families.emplace(key, names.join(", ").toStdString()).first->second;
}

LayoutMetrics layoutMetrics(const FontSpec& fontSpec) {
    return cache().entry(fontSpec).vertical;
}

// Starts from 14 pixels and sans-serif. Words are read until the first one whose "px" follows a
// digit. Before it, "italic" and "oblique" set italic, "bold" sets 700, and a number from 1 to
// 1000 sets the weight. "italic 600 17px Arial" gives italic, weight 600, 17 pixels and "Arial".
// Without a size word only the style words apply.
FontSpec parseCssFont(const std::string& css) {
    FontSpec fontSpec;
    fontSpec.pixelSize = 14;
    fontSpec.family = "sans-serif";
    std::size_t i = 0;
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (i < css.size()) {
        while (i < css.size() && space(css[i]))
            ++i;
        const std::size_t start = i;
        while (i < css.size() && !space(css[i]))
            ++i;
        if (start == i) break;
        const std::string word = css.substr(start, i - start);
        const std::size_t px = word.find("px");
        if (px != std::string::npos && px > 0 &&
            std::isdigit(static_cast<unsigned char>(word[px - 1]))) {
            // A size word that does not start with a number, such as "a5px", leaves the size at
            // 14.
            if (auto n = leadingNumber(word)) fontSpec.pixelSize = *n;
            // The family list is everything after the size.
            std::size_t b = i;
            while (b < css.size() && space(css[b]))
                ++b;
            std::size_t e = css.size();
            while (e > b && space(css[e - 1]))
                --e;
            // An empty rest keeps sans-serif.
            if (e > b) fontSpec.family = css.substr(b, e - b);
            return fontSpec;
        }
        if (word == "italic" || word == "oblique")
            fontSpec.italic = true;
        else if (word == "bold")
            fontSpec.weight = 700;
        else if (auto n = leadingNumber(word); n && *n >= 1 && *n <= 1000)
            fontSpec.weight = static_cast<int>(*n);
    }
    return fontSpec;
}

std::string cssFont(const FontSpec& fontSpec) {
    char size[32];
    // %g writes the shortest form, so 17 gives "17" and 17.5 gives "17.5". With a weight from 1 to
    // 1000, parseCssFont reads the result back to the same style, weight, size and family.
    std::snprintf(size, sizeof size, "%g", fontSpec.pixelSize);
    std::string out;
    if (fontSpec.italic) out += "italic ";
    out += std::to_string(fontSpec.weight) + " " + size + "px " + fontSpec.family;
    return out;
}

} // namespace bondscape
