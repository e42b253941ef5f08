#pragma once
// The style model behind the Style panel and the tools' style slots: one category per control
// with its presets, its inline slots and the values offered and used in this run; applying a
// picked value to the engine, promoting it, and the marks that show the value new items get
// and the value of the selection.
#include "engine/model/json.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace bondscape {

class Engine;
struct EngineState;

enum class StyleKind {
    Colour, // swatches, a custom colour in the popout
    Number, // values in numeric order, a typed number in the popout
    Font,   // a searchable list of font stacks
    Choice, // named options with their own icons
};

struct StyleOption {
    QString value;
    QString name;
};

struct StyleCategory {
    QString id;
    StyleKind kind = StyleKind::Choice;
    int inlineSlots = 1;
    bool popout = true; // cap, join and weight show every option inline
    std::vector<StyleOption> presets;
    QStringList recents; // the order values are offered in; starts as the presets
    QStringList used;    // picked from the popout, newest first
    // Typed numbers.
    double min = 0;
    double max = 0;
    double step = 1;
    QString unit;
};

// Colour lists keep the 12 presets and this many values in all.
inline constexpr int kColourCap = 18;

// The default palette: twelve colours with positional names.
const std::vector<StyleOption>& defaultPaletteOptions();
// Font stacks offered for labels, texts and symbols.
const std::vector<StyleOption>& fontOptions();
// The display name of a font stack (its first family when it is not in the list).
QString fontName(const QString& stack);

// The two tiers of marks on a category's buttons: the value new items get and the value of the
// current selection (empty when there is none to mark).
struct StyleMarks {
    QString subtle;
    QString bold;
};

class StyleModel {
public:
    StyleModel();

    const StyleCategory* category(const QString& id) const;
    const std::vector<QString>& categoryIds() const { return order_; }
    QStringList inlineValues(const QString& id) const; // the first N recents
    QString optionName(const QString& id, const QString& value) const;
    const std::vector<StyleOption>& palette() const { return palette_; }

    // Applies a picked value to the engine, by the kind of the current selection; returns the
    // message to show ("Style reset"), or an empty text.
    QString applyStyleAct(Engine& engine, const QString& id, const QString& value);
    // Moves a value picked from a popout to the front of the offered and used lists; colour
    // lists then drop their oldest values that are not presets beyond kColourCap.
    void bumpStyleRecent(const QString& id, const QString& value);
    // A theme's twelve colours become the palette; the colour categories start over with them.
    void reseedPalette(const QStringList& twelveColours);

    // For a category: which values to mark, from the engine's state record, the selected
    // arrow's style (getSelectedArrowStyle, or null) and the document's label font.
    static StyleMarks marks(const QString& id, const EngineState& state, const Json& arrowStyle,
                            const QString& labelFont);
    // The same value written two ways ("3.40" and "3.4", "#ABC" and "#abc") compares equal.
    static bool sameValue(const QString& a, const QString& b);

private:
    void add(StyleCategory c);
    std::map<QString, StyleCategory> categories_;
    std::vector<QString> order_;
    std::vector<StyleOption> palette_;
};

// A number as the style lists keep it: at most four decimals, no trailing zeros.
QString styleNumber(double v);

} // namespace bondscape
