#pragma once
// The state record the engine emits after every change: plain records grouped by what the
// window shows (the tool and its options, settings, view, styles, the selection, the open
// in-place editors, the chemistry summary, the history), and the change mask that says which
// groups differ from the record emitted before. JSON is made only at the edge (getState,
// scripts, reports) by toJson.
#include "engine/model/change.h"
#include "engine/summary/chem_summary.h"
#include "engine/model/document.h"
#include "engine/model/json.h"
#include "engine/model/selection.h"
#include "engine/model/settings.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bondscape {

// The active tool, what it has armed and the options of every tool.
struct ToolState {
    std::string tool = "select";
    std::string element = "O";
    // The tool whose menu owns a lone selection of one kind under the select tool, lit on the
    // rail (`charge`, `arrow`, `rxn`, `draw`; menuToolFor); else the tool itself.
    std::string menuTool = "select";
    // The tool whose options bar shows (barToolFor). Not part of the JSON record.
    std::string barTool = "select";
    std::string eraseMode = "point";
    bool eraseWhole = false;
    double eraseBrushR = 24;
    std::optional<std::string> fragMode;
    bool fragPalette = false;
    bool templateArmed = false;
    std::size_t userFragCount = 0;
    bool pickMode = false;
    std::optional<int> placeholderAssignId;
    std::string lassoMode = "box";
    int bondOrder = 1;
    std::optional<std::string> drawStereo;
    int draw3DStep = 0;
    int ringSize = 6;
    bool ringArom = true;
    std::string ring3d = "flat";
    bool aromCircle = false;
    std::string chargeMode = "plus";
    std::string arrowType = "curved";
    bool chainMode = false;
    int chainLen = 6;
    std::string bracketLabel = "n";
    std::string fillColor = "#ffd66b";
    bool operator==(const ToolState&) const = default;
};

// Drawing settings that hold for every tool.
struct DrawingSettingsState {
    double bondLen = 1.0;
    double ringBondLen = 1.0;
    bool snapOn = true;
    double snapAngle = 30;
    std::string snapGeometry = "120";
    bool weldOn = true;
    bool operator==(const DrawingSettingsState&) const = default;
};

struct ViewState {
    bool planes3DOn = false;
    bool gridOn = true;
    double zoom = 1;
    bool operator==(const ViewState&) const = default;
};

// What new items are drawn with.
struct StyleDefaultsState {
    Json defBondStyle = Json::object(); // style patches, as the document stores them
    Json defAtomStyle = Json::object();
    Json defArrowStyle = Json::object();
    std::optional<std::string> arrowColor;
    TextOptions textOpts;
    bool operator==(const StyleDefaultsState&) const = default;
};

// The look of the selection: one bond, one atom, or the common values of several atoms and
// the bonds between them (empty where they differ).
struct SelectionStyle {
    enum class Kind { None, Bond, Atom, Multi };
    Kind kind = Kind::None;
    // One bond.
    int order = 1;
    std::string stereo;
    // One atom.
    std::string el;
    std::string name;
    // Both, or the atoms' common value.
    std::optional<std::string> color;
    std::optional<std::string> font;
    std::optional<double> fontScale;
    std::optional<double> weight;
    std::optional<int> charge;
    // Bonds: one bond's or the common value of several.
    std::optional<std::string> bondColor; // a multi-selection's bonds (a bond's is `color`)
    std::optional<double> width;
    std::optional<std::string> lineStyle;
    std::optional<std::string> cap;
    std::optional<std::string> join;
    // Several atoms.
    std::size_t atomCount = 0;
    std::size_t bondCount = 0;
    bool operator==(const SelectionStyle&) const = default;
};

struct SelectedBondState {
    int a = 0;
    int b = 0;
    int order = 1;
    std::string stereo; // empty for a plain bond
    bool operator==(const SelectedBondState&) const = default;
};

// A selected charge or radical mark: its atom, scale and orbit spacing.
struct SelectedMark {
    int atom = 0;
    double scale = 1;
    std::optional<double> spacing;
    bool operator==(const SelectedMark&) const = default;
};

struct TextStyleState {
    double size = 18;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::optional<std::string> color;
    std::optional<std::string> font;
    std::string align = "center";
    bool operator==(const TextStyleState&) const = default;
};

struct SelectionState {
    int aromaticRingCount = 0;
    int aromaticCircleCount = 0;
    SelectionStyle style;
    std::optional<int> atom;
    std::vector<int> atoms;
    std::optional<SelectedBondState> bond;
    std::optional<SelectedMark> charge;
    std::optional<SelectedMark> radical;
    std::optional<int> arrow;
    std::size_t arrowCount = 0;
    std::optional<double> bondLen; // the median bond length of the selection
    int itemCount = 0;
    std::optional<int> bracket;
    std::optional<std::string> bracketLabel;
    std::optional<int> text;
    std::size_t textCount = 0;
    std::optional<TextStyleState> textStyle;
    bool operator==(const SelectionState&) const = default;
};

// The in-place editors open over the sheet, with where they sit on the surface.
struct AtomLabelEditState {
    int id = 0;
    std::string label;
    double sx = 0;
    double sy = 0;
    bool operator==(const AtomLabelEditState&) const = default;
};

struct TextEditState {
    int id = -1; // -1 for a new text
    double sx = 0;
    double sy = 0;
    double fs = 18; // the font's pixel size on screen
    double size = 18;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::string color;
    double rot = 0;
    std::string align = "center";
    std::string text;
    double lineH = 0;
    std::string font;
    bool operator==(const TextEditState&) const = default;
};

struct BracketLabelEditState {
    int id = 0;
    std::string label;
    double sx = 0;
    double sy = 0;
    double rot = 0;
    bool operator==(const BracketLabelEditState&) const = default;
};

struct EditingState {
    std::optional<AtomLabelEditState> atomLabel;
    std::optional<TextEditState> text;
    std::optional<BracketLabelEditState> bracket;
    bool operator==(const EditingState&) const = default;
};

struct HistoryState {
    bool canUndo = false;
    bool canRedo = false;
    bool operator==(const HistoryState&) const = default;
};

struct EngineState {
    ToolState tool;
    DrawingSettingsState settings;
    ViewState view;
    StyleDefaultsState styles;
    SelectionState selection;
    EditingState editing;
    HistoryState history;
    bool isEmpty = true;
    // Shared with the engine's cache: a record emitted while the sheet stays the same keeps the
    // same summary.
    std::shared_ptr<const ChemistrySummary> chem = std::make_shared<const ChemistrySummary>();
};

// The groups of `after` that differ from `before`, as change kinds (change.h).
unsigned stateChanges(const EngineState& before, const EngineState& after);

// The tool whose menu owns the selection, lit on the rail: under the select tool, a lone charge
// or radical mark belongs to the charge tool, a lone curly arrow (or one without a type) to the
// arrow tool, another lone arrow to the reaction tool and a lone bond to the bond tool;
// otherwise the active tool.
std::string menuToolFor(const std::string& tool, const Selection& sel, const Mol& mol);

// The tool whose options bar shows: under the select tool, a charge or radical mark alone
// belongs to the charge tool, one curly arrow alone (or an arrow without a type) to the arrow
// tool, one point symbol alone to the reaction tool and texts alone to the text tool;
// everything else, a lone bond or reaction arrow included, keeps the select tool, whose bar
// edits them. Any other active tool is its own.
std::string barToolFor(const std::string& tool, const Selection& sel, const Mol& mol);

// The records of the open in-place editors, as `getEditing…` operations give them.
Json toJson(const AtomLabelEditState& edit);
Json toJson(const TextEditState& edit);
Json toJson(const BracketLabelEditState& edit);

// The state record of scripts, reports and `getState`-style callers.
Json toJson(const EngineState& state);

} // namespace bondscape
