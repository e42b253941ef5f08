/*
 * Holds the style categories offered by the style controls (colours, widths, line and head styles,
 * fonts and sizes), each with its presets, inline slots and recently used values, and turns a
 * chosen value into engine calls. The constructor registers the categories, and order_ keeps their
 * order. bumpStyleRecent moves a used value to the front, and reseedPalette swaps in a theme's
 * palette for the four colour categories. applyStyleAct writes a value to the defaults, the
 * selection or both, and marks reads state back as a subtle default value and a bold selection
 * value. Values are compared loosely through sameValue.
 */
#include "shell/style_model.h"

#include "engine/facade/engine.h"
#include "engine/themes/theme_record.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

// The theme creator's lists (dash styles, head shapes, fonts) as style options.
std::vector<StyleOption> optionsFrom(const std::vector<ThemeChoice>& choices) {
    std::vector<StyleOption> out;
    for (const ThemeChoice& c : choices)
        out.push_back({QString::fromUtf8(c.value), QString::fromUtf8(c.label)});
    return out;
}

const std::vector<StyleOption>& dashOptions() {
    // Built once on first use and kept for the program's life, so the returned references stay
    // valid.
    static const std::vector<StyleOption> v = optionsFrom(dashChoices());
    return v;
}

const std::vector<StyleOption>& headShapeOptions() {
    static const std::vector<StyleOption> v = optionsFrom(headChoices());
    return v;
}

QStringList valuesOf(const std::vector<StyleOption>& options) {
    QStringList out;
    for (const auto& o : options)
        out << o.value;
    return out;
}

// Text that is not a number, or that parses as infinite or NaN, is sent as JSON null rather than
// as a number.
Json number(const QString& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? Json(d) : Json(nullptr);
}

// Strings pass through and numbers go through styleNumber, so 2.40 and 2.4 read alike; null,
// booleans and objects read as empty.
QString jsonValue(const Json& v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_number()) return styleNumber(v.get<double>());
    return {};
}

QString field(const Json& o, const char* key) {
    return o.is_object() && o.contains(key) ? jsonValue(o[key]) : QString();
}

QString markText(const std::optional<std::string>& v) {
    return v ? QString::fromStdString(*v) : QString();
}

QString markText(const std::optional<double>& v) {
    return v ? styleNumber(*v) : QString();
}

// The selection's own value of a bond or atom style field, as the marks compare it.
QString selectedValue(const SelectionStyle& sel, const QString& id) {
    // A multi-kind selection keeps its bond colour apart from its atom colour, so bond-color reads
    // bondColor there and color otherwise.
    if (id == "bond-color")
        return markText(sel.kind == SelectionStyle::Kind::Multi ? sel.bondColor : sel.color);
    if (id == "bond-width") return markText(sel.width);
    if (id == "bond-line") return markText(sel.lineStyle);
    if (id == "bond-cap") return markText(sel.cap);
    if (id == "bond-join") return markText(sel.join);
    if (id == "atom-color") return markText(sel.color);
    if (id == "atom-size") return markText(sel.fontScale);
    if (id == "atom-weight") return markText(sel.weight);
    if (id == "atom-font") return markText(sel.font);
    return {};
}

QString textStyleValue(const TextStyleState& t, const QString& id) {
    if (id == "text-color") return markText(t.color);
    if (id == "text-size") return styleNumber(t.size);
    // Any id other than colour and size reads the font.
    return markText(t.font);
}

QString textOptionValue(const TextOptions& t, const QString& id) {
    if (id == "text-color") return markText(t.color);
    if (id == "text-size") return styleNumber(t.size);
    return markText(t.font);
}

} // namespace

QString styleNumber(double v) {
    if (!std::isfinite(v)) return {};
    // Rounds half up to four decimals, then strips trailing zeros and a dangling point: 2.40004
    // gives "2.4000", then "2.4", and 3 gives "3". Non-finite input gives empty text.
    QString s = QString::number(std::floor(v * 10000 + 0.5) / 10000, 'f', 4);
    while (s.contains('.') && (s.endsWith('0') || s.endsWith('.')))
        s.chop(1);
    return s == "-0" ? QStringLiteral("0") : s;
}

const std::vector<StyleOption>& defaultPaletteOptions() {
    static const std::vector<StyleOption> v = {
        {"#2c2a25", "Ink"},    {"#615d54", "Slate"}, {"#9c968a", "Stone"}, {"#b5462a", "Brick"},
        {"#c47a3d", "Amber"},  {"#7a8b5a", "Olive"}, {"#3f7a6d", "Teal"},  {"#3a6ea5", "Blue"},
        {"#5a5099", "Indigo"}, {"#8a4a7a", "Plum"},  {"#a83f3f", "Red"},   {"#cdbb95", "Sand"}};
    return v;
}

const std::vector<StyleOption>& fontOptions() {
    static const std::vector<StyleOption> v = optionsFrom(fontChoices());
    return v;
}

// A stack matching one of the known font choices gets that choice's name. Otherwise the first
// family of the comma list is used without its quotes, so "'My Font', serif" gives My Font.
QString fontName(const QString& stack) {
    for (const auto& o : fontOptions())
        if (o.value == stack) return o.name;
    QString first = stack.section(',', 0, 0).trimmed();
    first.remove('\'');
    first.remove('"');
    return first;
}

StyleModel::StyleModel() : palette_(defaultPaletteOptions()) {
    // Every category starts with its presets as its recents, so the inline slots show the first
    // presets until values are used.
    auto make = [](const char* id, StyleKind kind, int slots, std::vector<StyleOption> presets) {
        StyleCategory c;
        c.id = QString::fromLatin1(id);
        c.kind = kind;
        c.inlineSlots = slots;
        c.presets = std::move(presets);
        c.recents = valuesOf(c.presets);
        return c;
    };
    auto numeric = [&](const char* id, int slots, std::vector<StyleOption> presets, double min,
                       double max, double step, const char* unit) {
        StyleCategory c = make(id, StyleKind::Number, slots, std::move(presets));
        c.min = min;
        c.max = max;
        c.step = step;
        c.unit = QString::fromLatin1(unit);
        return c;
    };
    // The four colour categories share the current palette; reseedPalette later replaces it in
    // these same four.
    for (const char* id : {"bond-color", "atom-color", "arrow-color", "text-color"})
        add(make(id, StyleKind::Colour, 4, palette_));
    add(make("fill-color", StyleKind::Colour, 7,
             {{"none", "No fill — click a filled ring/region to clear it"},
              {"#ffd66b", "#ffd66b"},
              {"#ffb3a7", "#ffb3a7"},
              {"#bfe3a0", "#bfe3a0"},
              {"#a7d8ff", "#a7d8ff"},
              {"#d9b8f0", "#d9b8f0"},
              {"#d7ccc0", "#d7ccc0"}}));
    add(numeric("bond-width", 2,
                {{"1.6", "Thin"}, {"2.4", "Medium"}, {"3.4", "Bold"}, {"4.8", "Heavy"}}, 0.5, 12,
                0.1, "pt"));
    add(make("bond-line", StyleKind::Choice, 3, dashOptions()));
    StyleCategory cap = make("bond-cap", StyleKind::Choice, 3,
                             {{"round", "Round"}, {"butt", "Butt"}, {"square", "Square"}});
    // Cap, join and weight have popout turned off; their three presets fill their three inline
    // slots.
    cap.popout = false;
    add(cap);
    StyleCategory join = make("bond-join", StyleKind::Choice, 3,
                              {{"round", "Round"}, {"miter", "Miter"}, {"bevel", "Bevel"}});
    join.popout = false;
    add(join);
    add(numeric("atom-size", 2, {{"0.8", "S"}, {"1", "M"}, {"1.3", "L"}, {"1.6", "XL"}}, 6, 48, 1,
                "pt"));
    StyleCategory weight = make("atom-weight", StyleKind::Choice, 3,
                                {{"400", "Regular"}, {"600", "Medium"}, {"800", "Bold"}});
    weight.popout = false;
    add(weight);
    for (const char* id : {"atom-font", "text-font", "symbol-font"})
        add(make(id, StyleKind::Font, 1, fontOptions()));
    add(numeric("arrow-width", 2,
                {{"0.6", "Thin"}, {"1", "Medium"}, {"1.6", "Bold"}, {"2.2", "Heavy"}}, 0.2, 8, 0.1,
                "pt"));
    add(numeric("arrow-headscale", 2, {{"0.6", "S"}, {"1", "M"}, {"1.5", "L"}, {"2", "XL"}}, 0.2, 4,
                0.1, ""));
    add(make("arrow-headshape", StyleKind::Choice, 3, headShapeOptions()));
    add(make("arrow-line", StyleKind::Choice, 3, dashOptions()));
    add(numeric("text-size", 3,
                {{"12", "12"},
                 {"14", "14"},
                 {"16", "16"},
                 {"18", "18"},
                 {"24", "24"},
                 {"32", "32"},
                 {"48", "48"}},
                6, 96, 1, "px"));
}

void StyleModel::add(StyleCategory c) {
    // A repeated id leaves two entries in order_, while the map keeps only the last category.
    order_.push_back(c.id);
    categories_[c.id] = std::move(c);
}

const StyleCategory* StyleModel::category(const QString& id) const {
    auto it = categories_.find(id);
    return it == categories_.end() ? nullptr : &it->second;
}

QStringList StyleModel::inlineValues(const QString& id) const {
    const StyleCategory* c = category(id);
    // The first inlineSlots recents, fewer when recents is shorter, and an empty list for an
    // unknown id.
    return c ? c->recents.mid(0, c->inlineSlots) : QStringList();
}

// A matching preset's name wins; for a font category an unlisted stack is named through fontName;
// otherwise the raw value is shown.
QString StyleModel::optionName(const QString& id, const QString& value) const {
    if (const StyleCategory* c = category(id))
        for (const auto& o : c->presets)
            if (sameValue(o.value, value)) return o.name;
    if (const StyleCategory* c = category(id); c && c->kind == StyleKind::Font)
        return fontName(value);
    return value;
}

// Values are equal when the text matches ignoring case ("#FFF" and "#fff"), when both parse as
// numbers within 1e-9 ("1" and "1.0"), or when both are "#" colours Qt reads as the same RGBA
// ("#fff" and "#ffffff").
bool StyleModel::sameValue(const QString& a, const QString& b) {
    if (a.compare(b, Qt::CaseInsensitive) == 0) return true;
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (okA && okB) return std::abs(x - y) < 1e-9;
    if (a.startsWith('#') && b.startsWith('#')) {
        const QColor ca(a), cb(b);
        return ca.isValid() && cb.isValid() && ca.rgba() == cb.rgba();
    }
    return false;
}

// Moves the value to the front of both the used and recents lists, first removing any loosely
// equal copy, so each value appears once. Empty values and unknown ids are ignored.
void StyleModel::bumpStyleRecent(const QString& id, const QString& value) {
    auto it = categories_.find(id);
    if (it == categories_.end() || value.isEmpty()) return;
    StyleCategory& c = it->second;
    auto drop = [&value](QStringList& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&value](const QString& v) { return sameValue(v, value); }),
                   list.end());
    };
    drop(c.used);
    drop(c.recents);
    c.used.prepend(value);
    c.recents.prepend(value);
    if (c.kind != StyleKind::Colour) return;
    const auto isPreset = [&c](const QString& v) {
        return std::any_of(c.presets.begin(), c.presets.end(),
                           [&v](const StyleOption& o) { return sameValue(o.value, v); });
    };
    // Only colour lists are capped. While a list is above kColourCap, its last non-preset colour
    // is dropped from both lists, so presets are never pushed out; if only presets remain, the
    // loop stops even above the cap.
    while (c.recents.size() > kColourCap) {
        int last = -1;
        for (int i = static_cast<int>(c.recents.size()) - 1; i >= 0; --i)
            if (!isPreset(c.recents[i])) {
                last = i;
                break;
            }
        if (last < 0) break;
        c.used.removeAll(c.recents[last]);
        c.recents.removeAt(last);
    }
}

// Pairs each given colour with the default palette's name at the same position, taking at most
// twelve; an empty list changes nothing. The four colour categories then get the new palette as
// presets and recents and lose their used history.
void StyleModel::reseedPalette(const QStringList& twelveColours) {
    if (twelveColours.isEmpty()) return;
    const auto& names = defaultPaletteOptions();
    palette_.clear();
    for (int i = 0; i < twelveColours.size() && i < static_cast<int>(names.size()); ++i)
        palette_.push_back({twelveColours[i], names[static_cast<std::size_t>(i)].name});
    for (const char* id : {"bond-color", "atom-color", "arrow-color", "text-color"}) {
        StyleCategory& c = categories_[QString::fromLatin1(id)];
        c.presets = palette_;
        c.recents = valuesOf(palette_);
        c.used.clear();
    }
}

QString StyleModel::applyStyleAct(Engine& engine, const QString& id, const QString& value) {
    // For bonds and atoms, a multi-kind selection changes only the selection; otherwise the
    // default changes, and the selection changes too when it is of the matching kind.
    const SelectionStyle::Kind kind = engine.state().selection.style.kind;
    const bool multi = kind == SelectionStyle::Kind::Multi;
    const std::string v = value.toStdString();
    auto patch = [](const char* key, Json x) {
        Json p = Json::object();
        p[key] = std::move(x);
        return p;
    };

    static const std::map<QString, const char*> bondKeys = {{"bond-color", "color"},
                                                            {"bond-width", "width"},
                                                            {"bond-line", "lineStyle"},
                                                            {"bond-join", "join"},
                                                            {"bond-cap", "cap"}};
    static const std::map<QString, const char*> atomKeys = {{"atom-color", "color"},
                                                            {"atom-size", "fontScale"},
                                                            {"atom-weight", "weight"},
                                                            {"atom-font", "font"}};
    static const std::map<QString, const char*> arrowKeys = {
        {"arrow-color", "color"},         {"arrow-width", "width"},
        {"arrow-headscale", "headScale"}, {"arrow-headshape", "headShape"},
        {"arrow-line", "lineStyle"},      {"symbol-font", "font"}};
    const auto numeric = [&](const QString& cat) {
        const StyleCategory* c = category(cat);
        return c && c->kind == StyleKind::Number;
    };
    // Number categories and atom-weight are sent as JSON numbers, so "600" becomes 600.0; all
    // other values are sent as strings.
    const auto typed = [&](const QString& cat) { return numeric(cat) || cat == "atom-weight"; };

    if (auto it = bondKeys.find(id); it != bondKeys.end()) {
        const Json x = typed(id) ? number(value) : Json(v);
        if (!multi) {
            // The default leaves a round cap to the theme; a selected bond keeps it explicitly.
            const bool themeCap = id == "bond-cap" && value == "round";
            engine.setDefaultBondStyle(patch(it->second, themeCap ? Json(nullptr) : x));
        }
        if (kind == SelectionStyle::Kind::Bond || multi)
            engine.styleSelectedBond(patch(it->second, x));
        return {};
    }
    if (auto it = atomKeys.find(id); it != atomKeys.end()) {
        const Json x = typed(id) ? number(value) : Json(v);
        if (!multi) engine.setDefaultAtomStyle(patch(it->second, x));
        if (kind == SelectionStyle::Kind::Atom || multi)
            engine.styleSelectedAtom(patch(it->second, x));
        return {};
    }
    if (auto it = arrowKeys.find(id); it != arrowKeys.end()) {
        const Json x = typed(id) ? number(value) : Json(v);
        // Arrow styles always go to both the default and the selected arrow, whatever the
        // selection's kind.
        engine.setDefaultArrowStyle(patch(it->second, x));
        engine.styleSelectedArrow(patch(it->second, x));
        return {};
    }
    if (id == "text-color") {
        engine.setTextOpts(patch("color", v));
        return {};
    }
    if (id == "text-size") {
        // Text size is the only text option sent as a number; an unreadable size is sent as null.
        engine.setTextOpts(patch("size", number(value)));
        return {};
    }
    if (id == "text-font") {
        engine.setTextOpts(patch("font", v));
        return {};
    }
    if (id == "fill-color") {
        engine.setFillColor(v);
        return {};
    }
    // A bond order that is not an integer is ignored.
    if (id == "bond-order") {
        bool ok = false;
        const int order = value.toInt(&ok);
        if (ok) engine.setBondOrder(order);
        return {};
    }
    // Reset changes the selection when there is one and the defaults otherwise. It is the only act
    // that returns non-empty text.
    if (id == "reset") {
        if (engine.hasSelection())
            engine.resetSelectedStyle();
        else
            engine.resetDefaultStyle();
        return QStringLiteral("Style reset");
    }
    return {};
}

// Subtle is the stored default, or a built-in fallback when none is stored. Bold is the
// selection's own value, left empty when nothing of that kind is selected.
StyleMarks StyleModel::marks(const QString& id, const EngineState& state, const Json& arrowStyle,
                             const QString& labelFont) {
    StyleMarks m;
    const SelectionStyle& sel = state.selection.style;
    const SelectionStyle::Kind kind = sel.kind;
    const StyleDefaultsState& defaults = state.styles;
    const auto orElse = [](const QString& v, const QString& fallback) {
        return v.isEmpty() ? fallback : v;
    };

    if (id.startsWith("bond-")) {
        const char* key = id == "bond-color"   ? "color"
                          : id == "bond-width" ? "width"
                          : id == "bond-line"  ? "lineStyle"
                          : id == "bond-cap"   ? "cap"
                                               : "join";
        const QString plain = id == "bond-width"   ? QStringLiteral("2.4")
                              : id == "bond-line"  ? QStringLiteral("solid")
                              : id == "bond-color" ? QString()
                                                   : QStringLiteral("round");
        m.subtle = orElse(field(defaults.defBondStyle, key), plain);
        if (kind == SelectionStyle::Kind::Bond)
            m.bold = orElse(selectedValue(sel, id), id == "bond-width" ? plain : QString());
        if (kind == SelectionStyle::Kind::Multi) m.bold = selectedValue(sel, id);
        return m;
    }
    if (id.startsWith("atom-")) {
        const char* key = id == "atom-color"    ? "color"
                          : id == "atom-size"   ? "fontScale"
                          : id == "atom-weight" ? "weight"
                                                : "font";
        const QString plain = id == "atom-size"     ? QStringLiteral("1")
                              : id == "atom-weight" ? QStringLiteral("600")
                              : id == "atom-font"   ? labelFont
                                                    : QString();
        m.subtle = orElse(field(defaults.defAtomStyle, key), plain);
        if (kind == SelectionStyle::Kind::Atom || kind == SelectionStyle::Kind::Multi) {
            m.bold = selectedValue(sel, id);
            if (id == "atom-font" && kind == SelectionStyle::Kind::Atom && m.bold.isEmpty())
                m.bold = labelFont;
        }
        return m;
    }
    if (id.startsWith("arrow-") || id == "symbol-font") {
        const char* key = id == "arrow-color"       ? "color"
                          : id == "arrow-width"     ? "width"
                          : id == "arrow-headscale" ? "headScale"
                          : id == "arrow-headshape" ? "headShape"
                          : id == "arrow-line"      ? "lineStyle"
                                                    : "font";
        const QString plain = id == "arrow-width" || id == "arrow-headscale" ? QStringLiteral("1")
                              : id == "arrow-headshape" ? QStringLiteral("point")
                              : id == "arrow-line"      ? QStringLiteral("solid")
                              : id == "symbol-font"     ? labelFont
                                                        : QString();
        m.subtle = orElse(field(defaults.defArrowStyle, key), plain);
        // With no arrow colour in the default style, the separate arrowColor default is used.
        if (id == "arrow-color" && m.subtle.isEmpty()) m.subtle = markText(defaults.arrowColor);
        // Bold comes from the arrow style passed in rather than from state; a value that is not an
        // object, such as null, leaves bold empty.
        if (arrowStyle.is_object()) m.bold = orElse(field(arrowStyle, key), plain);
        return m;
    }
    if (id.startsWith("text-")) {
        const QString plain = id == "text-font" ? labelFont : QString();
        m.subtle = orElse(textOptionValue(defaults.textOpts, id), plain);
        // Subtle comes from the text options and bold from the selected text's style; for
        // text-font, each falls back to the label font.
        if (const auto& selText = state.selection.textStyle)
            m.bold = orElse(textStyleValue(*selText, id), plain);
        return m;
    }
    // Fill colour has only a subtle mark, the tool's current fill; any other unknown id gives two
    // empty marks.
    if (id == "fill-color") m.subtle = QString::fromStdString(state.tool.fillColor);
    return m;
}

} // namespace bondscape
