// The Text bar: size, style, scripts, alignment, colour and font of new texts, or of the
// selected ones.
#include "engine/facade/engine.h"
#include "shell/inplace_editors.h"
#include "shell/tools/options_bar.h"
#include "shell/tools/tool_bars.h"

#include <QToolButton>

namespace bondscape {
namespace {

// The selected texts' style where texts are selected, else the options new texts get.
struct ShownTextStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::string align;
};

// A set selection.textStyle takes precedence over styles.textOpts. Both the click handlers and the
// checked-state callbacks read through this function, so each button shows and flips the same
// value.
ShownTextStyle shownTextStyle(const EngineState& s) {
    if (const auto& t = s.selection.textStyle) return {t->bold, t->italic, t->underline, t->align};
    const TextOptions& o = s.styles.textOpts;
    return {o.bold, o.italic, o.underline, o.align};
}

// Any key other than "bold" or "italic" reads underline. The callers here pass only the three keys
// of the toggles table.
bool textToggle(const ShownTextStyle& style, const std::string& key) {
    return key == "bold" ? style.bold : key == "italic" ? style.italic : style.underline;
}

// The superscript and subscript buttons convert the selection in the open text editor, or else
// switch the mode the next typed characters take.
void addScriptButton(OptionsBar& bar, const char* glyph, const QString& tip, ScriptMode mode) {
    BarContext& context = bar.context();
    bar.add(
        QString::fromUtf8(glyph), tip,
        [&context, mode] {
            InPlaceEditors* editors = context.editors;
            // With no editors the click does nothing. When applyScriptToSelection reports that it
            // converted a selection, the mode is left alone. Otherwise the click toggles the mode:
            // Superscript while in Superscript returns to None, and Superscript while in Subscript
            // switches straight to Superscript.
            if (!editors || editors->applyScriptToSelection(mode)) return;
            editors->setScriptMode(editors->scriptMode() == mode ? ScriptMode::None : mode);
        },
        [&context, mode](const EngineState&) {
            // The checked state comes from the editors' mode, not from the engine state, so the
            // argument is ignored. Without editors the button is never checked.
            return context.editors && context.editors->scriptMode() == mode;
        });
}

} // namespace

// The state argument is unused because every button reads the state through its own callbacks when
// it is clicked or refreshed.
void textBar(OptionsBar& bar, const EngineState&) {
    Engine& engine = bar.engine();
    bar.group(QStringLiteral("Size"));
    bar.addSlots(QStringLiteral("text-size"));
    bar.group(QStringLiteral("Style"));
    // Each entry holds the setTextOpts key, the button glyph and the tooltip.
    const std::tuple<const char*, const char*, const char*> toggles[] = {
        {"bold", "B", "Bold"}, {"italic", "I", "Italic"}, {"underline", "U", "Underline"}};
    for (const auto& [key, glyph, tip] : toggles) {
        // The key is held as a std::string captured by value, so each handler keeps its own key
        // after the loop moves on, and it can be compared with textToggle's string keys.
        const std::string k = key;
        QToolButton* b = bar.add(
            QString::fromLatin1(glyph), QString::fromLatin1(tip),
            [&bar, &engine, k] {
                Json options = Json::object();
                // The new value negates the shown one, read from bar.state() at click time rather
                // than from the state at fill time. For example, with bold text selected, clicking
                // B sends {"bold": false} and nothing else.
                options[k] = !textToggle(shownTextStyle(bar.state()), k);
                bar.attempt([&] { engine.setTextOpts(options); });
            },
            [k](const EngineState& st) { return textToggle(shownTextStyle(st), k); });
        QFont f = b->font();
        if (k == "bold") f.setBold(true);
        if (k == "italic") f.setItalic(true);
        if (k == "underline") f.setUnderline(true);
        b->setFont(f);
    }
    addScriptButton(bar, "x²",
                    QStringLiteral("Superscript — type while active, or select text to convert it "
                                   "(click again to un-superscript)"),
                    ScriptMode::Superscript);
    addScriptButton(bar, "x₂",
                    QStringLiteral("Subscript — type while active, or select text to convert it "
                                   "(click again to un-subscript)"),
                    ScriptMode::Subscript);
    bar.group(QStringLiteral("Align"));
    const std::tuple<const char*, const char*, const char*> aligns[] = {
        {"left", "⯇", "Align left"},
        {"center", "≡", "Align center"},
        {"right", "⯈", "Align right"},
        {"justify", "☰", "Justify"}};
    for (const auto& [align, glyph, tip] : aligns) {
        const std::string a = align;
        bar.add(
            QString::fromUtf8(glyph), QString::fromUtf8(tip),
            [&bar, &engine, a] {
                Json options = Json::object();
                // A button is checked when the shown align equals its key, so at most one of the
                // four is checked.
                options["align"] = a;
                bar.attempt([&] { engine.setTextOpts(options); });
            },
            [a](const EngineState& st) { return shownTextStyle(st).align == a; });
    }
    bar.group(QStringLiteral("Colour"));
    bar.addSlots(QStringLiteral("text-color"));
    bar.group(QStringLiteral("Font"));
    bar.addSlots(QStringLiteral("text-font"));
}

} // namespace bondscape
