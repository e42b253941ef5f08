/*
 * Builds the window's command table once and runs its commands on the engine. commandTable lists
 * the menu commands menu by menu, adds tool commands built from the tool descriptors, and ends
 * with the commands reached only by shortcut and the palette. windowCommands caches that table in
 * a function-local static. commandEnabled and commandChecked read the engine's state record.
 * runWindowCommand uses both before it runs each step, either through callOperation or as a key
 * press to the engine.
 */
#include "host/window_commands.h"

#include "engine/facade/engine.h"
#include "engine/facade/engine_state.h"
#include "engine/facade/operations.h"
#include "host/tool_descriptors.h"

#include <stdexcept>

namespace bondscape {
namespace {

// An empty submenu puts the command straight into the menu. Commands with equal menu and group
// stay in one block.
MenuPlace placeIn(std::string menu, int group, std::string submenu = {}) {
    return MenuPlace{std::move(menu), group, std::move(submenu)};
}

// Args default to an empty JSON array, so runWindowCommand can push a toggle's value onto it.
CommandStep opStep(std::string operation, Json args = Json::array()) {
    return CommandStep{std::move(operation), std::move(args)};
}

// `tool.<id>`: the tool's command label and key come from its descriptor.
WindowCommand toolCommand(const ToolDescriptor& tool, MenuPlace place) {
    // For example, the descriptor "ring" gives the id "tool.ring" with one step, setTool ["ring"].
    // The label and key are copied from menuLabel and key.
    return WindowCommand{"tool." + tool.id.toStdString(),
                         tool.menuLabel.toStdString(),
                         tool.key.toStdString(),
                         std::move(place),
                         {opStep("setTool", Json::array({tool.id.toStdString()}))}};
}

// A literal id with no descriptor throws std::logic_error, and the first windowCommands() call
// lets it through.
WindowCommand toolCommand(const char* id, MenuPlace place) {
    const ToolDescriptor* tool = toolDescriptor(QString::fromLatin1(id));
    if (!tool) throw std::logic_error(std::string("no tool descriptor for ") + id);
    return toolCommand(*tool, std::move(place));
}

// Table order is menu order. Each menu's commands must stay together, in group order, for the
// separators and shared submenus to come out right.
std::vector<WindowCommand> commandTable() {
    using E = EnabledWhen;
    using C = CheckedBy;
    // Entries with no steps and an offered state, such as file.new or edit.paste, are window-only:
    // the window supplies their code. Designated initializers must name fields in declaration
    // order.
    std::vector<WindowCommand> t = {
        // File
        {"file.new", "New Sheet", "Ctrl+N", placeIn("File", 0)},
        {"file.open", "Open…", "Ctrl+O", placeIn("File", 0)},
        // One sheet per window: closing the only sheet is never offered.
        {.id = "file.close",
         .label = "Close Sheet",
         .keys = "Ctrl+W",
         .menu = placeIn("File", 0),
         .enabled = E::Never},
        {"file.save", "Save", "Ctrl+S", placeIn("File", 1)},
        {"file.saveAs", "Save As…", "Ctrl+Shift+S", placeIn("File", 1)},
        {"file.saveAll", "Save All", "", placeIn("File", 1)},
        {"file.import", "Import Structure…", "", placeIn("File", 2)},
        {"file.exportSvg", "Export SVG", "", placeIn("File", 2, "Export")},
        {"file.exportPng", "Export PNG", "", placeIn("File", 2, "Export")},
        {"file.exportMol", "Export MOL", "", placeIn("File", 2, "Export")},
        {"file.pageSetup", "Page Setup…", "", placeIn("File", 3)},
        {.id = "file.print",
         .label = "Print…",
         .keys = "Ctrl+P",
         .menu = placeIn("File", 3),
         .enabled = E::NonEmptySheet},
        {"file.exit", "Exit", "", placeIn("File", 4)},

        // Edit
        {.id = "edit.undo",
         .label = "Undo",
         .keys = "Ctrl+Z",
         .menu = placeIn("Edit", 0),
         .steps = {opStep("undo")},
         .enabled = E::CanUndo},
        {.id = "edit.redo",
         .label = "Redo",
         .keys = "Ctrl+Shift+Z",
         .menu = placeIn("Edit", 0),
         .steps = {opStep("redo")},
         .enabled = E::CanRedo},
        {.id = "edit.cut",
         .label = "Cut",
         .keys = "Ctrl+X",
         .menu = placeIn("Edit", 1),
         .enabled = E::Selection},
        {.id = "edit.copy",
         .label = "Copy",
         .keys = "Ctrl+C",
         .menu = placeIn("Edit", 1),
         .enabled = E::Selection},
        {"edit.paste", "Paste", "Ctrl+V", placeIn("Edit", 1)},
        {"edit.pastePlace", "Paste in Place", "", placeIn("Edit", 1), {opStep("pasteInPlace")}},
        {.id = "edit.duplicate",
         .label = "Duplicate",
         .keys = "Ctrl+D",
         .menu = placeIn("Edit", 1),
         .steps = {opStep("duplicateSelection")},
         .enabled = E::Selection},
        {.id = "edit.delete",
         .label = "Delete",
         .keys = "Delete",
         .menu = placeIn("Edit", 1),
         .steps = {opStep("deleteSelected")},
         .enabled = E::Selection},
        {.id = "edit.selectAll",
         .label = "Select All",
         .keys = "Ctrl+A",
         .menu = placeIn("Edit", 2),
         .steps = {opStep("selectAll")},
         .enabled = E::NonEmptySheet},
        {.id = "edit.deselect",
         .label = "Deselect",
         .menu = placeIn("Edit", 2),
         .steps = {opStep("clearSelection")},
         .enabled = E::Selection},
        {.id = "edit.invert",
         .label = "Invert Selection",
         .menu = placeIn("Edit", 2),
         .steps = {opStep("invertSelection")},
         .enabled = E::NonEmptySheet},
        {"edit.preferences", "Preferences…", "Ctrl+,", placeIn("Edit", 3)},

        // View
        {"view.zoomIn", "Zoom In", "+", placeIn("View", 0), {opStep("zoomIn")}},
        {"view.zoomOut", "Zoom Out", "-", placeIn("View", 0), {opStep("zoomOut")}},
        // At 100% the view stays where it is.
        {"view.actual",
         "Actual Size",
         "0",
         placeIn("View", 0),
         {CommandStep{.operation = "resetView", .when = StepWhen::ZoomIsNotActual}}},
        {.id = "view.fitDrawing",
         .label = "Fit Drawing",
         .menu = placeIn("View", 0),
         .steps = {opStep("fitDrawing")},
         .enabled = E::NonEmptySheet},
        {.id = "view.fitSelection",
         .label = "Fit Selection",
         .menu = placeIn("View", 0),
         .steps = {opStep("fitSelection")},
         .enabled = E::Selection},
        {.id = "view.grid",
         .label = "Show Grid",
         .keys = "G",
         .menu = placeIn("View", 1),
         .steps = {opStep("setGrid")},
         .checked = C::Grid,
         .toggle = true},
        {.id = "view.snap",
         .label = "Snap",
         .menu = placeIn("View", 1),
         .steps = {opStep("setSnap")},
         .checked = C::Snap,
         .toggle = true},
        {.id = "view.style",
         .label = "Style Panel",
         .menu = placeIn("View", 2),
         .checked = C::Window},
        {.id = "view.sidebar",
         .label = "Sidebar",
         .menu = placeIn("View", 2),
         .checked = C::Window},
        // The document tabs come with the tab strip.
        {.id = "view.tabs",
         .label = "Expanded Tabs",
         .menu = placeIn("View", 2),
         .enabled = E::Never,
         .checked = C::Never},
        {"view.themes", "Themes…", "", placeIn("View", 3)},
        {"view.commandPalette", "Command Palette…", "Ctrl+K", placeIn("View", 3)},
        {"view.fullscreen", "Full Screen", "F11", placeIn("View", 3)},

        // Insert
        {"insert.library", "Insert Library…", "/", placeIn("Insert", 0)},
        {"insert.structure", "Structure from SMILES / IUPAC / CAS…", "", placeIn("Insert", 0)},
        {"insert.3d", "3D Components…", "", placeIn("Insert", 0)},
    };
    // These nine tools go into Insert group 1 in the order listed here, not rail order.
    // toolCommand throws if any of them has no descriptor.
    for (const char* tool :
         {"atom", "draw", "ring", "mol3d", "charge", "text", "arrow", "rxn", "bracket"})
        t.push_back(toolCommand(tool, placeIn("Insert", 1)));

    // Structure: the bond and stereo entries arm the bond tool with what they name.
    auto bondOrder = [](int n) {
        // Three steps, in order. For example, bondOrder(2) runs setTool ["draw"], then
        // setDrawStereo with an empty string, then setBondOrder [2].
        return std::vector<CommandStep>{opStep("setTool", Json::array({"draw"})),
                                        opStep("setDrawStereo", Json::array({""})),
                                        opStep("setBondOrder", Json::array({n}))};
    };
    // Stereo entries arm the draw tool and set only the stereo kind. They send no setBondOrder.
    auto stereo = [](const char* kind) {
        return std::vector<CommandStep>{opStep("setTool", Json::array({"draw"})),
                                        opStep("setDrawStereo", Json::array({kind}))};
    };
    // The bond-order and stereo entries share group 0 and split into two submenus. The transforms
    // below form group 1.
    const MenuPlace order = placeIn("Structure", 0, "Bond Order");
    const MenuPlace stereochemistry = placeIn("Structure", 0, "Stereochemistry");
    const MenuPlace arrange = placeIn("Structure", 1);
    // A whole-sheet transform, offered only while the sheet is not empty. Each takes exactly one
    // step.
    auto whole = [&arrange](std::string id, std::string label, CommandStep step) {
        return WindowCommand{.id = std::move(id),
                             .label = std::move(label),
                             .menu = arrange,
                             .steps = {std::move(step)},
                             .enabled = E::NonEmptySheet};
    };
    // The edge text goes into the id and label as is: "left" gives "structure.align.left",
    // labelled "Align left". The step sends the edge plus an empty second argument. The refusal
    // text replaces "Select something first." when nothing is selected, and it is also returned
    // when alignSelection answers false.
    auto align = [](std::string edge) {
        return WindowCommand{.id = "structure.align." + edge,
                             .label = "Align " + edge,
                             .menu = placeIn("Structure", 1, "Align"),
                             .steps = {opStep("alignSelection", Json::array({edge, ""}))},
                             .enabled = E::Selection,
                             .refusal = "Select 2+ items to align"};
    };
    // Like align: the refusal both replaces the generic sentence and is reported when
    // distributeSelection answers false. The axis is passed through as "h" or "v".
    auto distribute = [&arrange](std::string id, std::string label, const char* axis) {
        return WindowCommand{.id = std::move(id),
                             .label = std::move(label),
                             .menu = arrange,
                             .steps = {opStep("distributeSelection", Json::array({axis}))},
                             .enabled = E::Selection,
                             .refusal = "Select 3+ items to distribute"};
    };
    // Besides the Structure menu, this list also carries the Help menu, so Help comes after
    // Structure in the table.
    const std::vector<WindowCommand> structure = {
        {"structure.bond1", "Single Bond", "1", order, bondOrder(1)},
        {"structure.bond2", "Double Bond", "2", order, bondOrder(2)},
        {"structure.bond3", "Triple Bond", "", order, bondOrder(3)},
        {"structure.wedge", "Wedge (Up)", "", stereochemistry, stereo("wedge")},
        {"structure.hash", "Hash (Down)", "", stereochemistry, stereo("hash")},
        {"structure.wavy", "Wavy", "", stereochemistry, stereo("wavy")},
        {"structure.bold", "Bold", "", stereochemistry, stereo("bold")},
        whole("structure.tidy", "Tidy Structure", opStep("tidyStructure")),
        whole("structure.rotateLeft", "Rotate 90° Left", opStep("rotateAll", Json::array({-90}))),
        whole("structure.rotateRight", "Rotate 90° Right", opStep("rotateAll", Json::array({90}))),
        whole("structure.flipH", "Flip Horizontal", opStep("flip", Json::array({"h"}))),
        whole("structure.flipV", "Flip Vertical", opStep("flip", Json::array({"v"}))),
        align("left"),
        align("hcenter"),
        align("right"),
        align("top"),
        align("vcenter"),
        align("bottom"),
        distribute("structure.distH", "Distribute Horizontally", "h"),
        distribute("structure.distV", "Distribute Vertically", "v"),
        {.id = "structure.aromatic",
         .label = "Aromatic Circle Display",
         .menu = placeIn("Structure", 2),
         .steps = {opStep("setAromCircle")},
         .checked = C::AromaticCircle,
         .toggle = true},
        {.id = "structure.abbreviation",
         .label = "Create Abbreviation…",
         .menu = placeIn("Structure", 2),
         .enabled = E::Selection},
        {.id = "structure.fragment",
         .label = "Create Fragment…",
         .menu = placeIn("Structure", 2),
         .enabled = E::Selection},

        // Help. The update service and the tuning panel are not part of this build.
        {"help.shortcuts", "Keyboard Shortcuts…", "Ctrl+Alt+K", placeIn("Help", 0)},
        {.id = "help.updates",
         .label = "Check for Updates…",
         .menu = placeIn("Help", 1),
         .enabled = E::Never},
        {.id = "help.debug",
         .label = "Debug",
         .menu = placeIn("Help", 2),
         .enabled = E::Never,
         .checked = C::Never},
        {"help.about", "About Bondscape", "", placeIn("Help", 3)},
    };
    // Appended after the Insert tools, so the menu commands stay ahead of the shortcut-only ones.
    t.insert(t.end(), structure.begin(), structure.end());

    // Reached by shortcut and the palette only: the tools the Insert menu leaves out, in rail
    // order, the common elements and ring sizes (each arms its tool too) and the selection
    // gestures.
    for (const ToolDescriptor& tool : toolDescriptors())
        if (!tool.inInsertMenu) t.push_back(toolCommand(tool, {}));
    // The key is the symbol itself. For example, element("O", "Oxygen") gives id "element.O" with
    // key "O" and runs setElement ["O"]. The empty MenuPlace keeps it out of every menu.
    auto element = [](std::string symbol, std::string label) {
        return WindowCommand{"element." + symbol,
                             std::move(label),
                             symbol,
                             {},
                             {opStep("setElement", Json::array({symbol}))}};
    };
    t.push_back(element("C", "Carbon"));
    t.push_back(element("O", "Oxygen"));
    t.push_back(element("N", "Nitrogen"));
    t.push_back(element("H", "Hydrogen"));
    // Makes ring.size5 through ring.size8, with keys "5" to "8". Each runs setRingSize with its n.
    for (int n = 5; n <= 8; ++n)
        t.push_back(WindowCommand{"ring.size" + std::to_string(n),
                                  std::to_string(n) + "-membered Ring",
                                  std::to_string(n),
                                  {},
                                  {opStep("setRingSize", Json::array({n}))}});
    // Q and Shift+Q switch between free and box lasso, through the same operation with a different
    // mode.
    t.push_back({"canvas.lasso",
                 "Lasso Selection",
                 "Q",
                 {},
                 {opStep("setLassoMode", Json::array({"free"}))}});
    t.push_back({"canvas.boxSelect",
                 "Box Selection",
                 "Shift+Q",
                 {},
                 {opStep("setLassoMode", Json::array({"box"}))}});
    // The only command whose step is a key press: runWindowCommand hands Escape to engine.key and
    // leaves the answer null.
    t.push_back({"canvas.cancel", "Cancel / Deselect", "Escape", {}, {{.key = "Escape"}}});
    return t;
}

// A command's own refusal sentence comes first. Always and Never fall through to a label sentence,
// such as "Close Sheet is not available."
std::string disabledSentence(const WindowCommand& c) {
    if (!c.refusal.empty()) return c.refusal;
    switch (c.enabled) {
    case EnabledWhen::Selection:
        return "Select something first.";
    case EnabledWhen::NonEmptySheet:
        return "The sheet is empty.";
    case EnabledWhen::CanUndo:
        return "There is nothing to undo.";
    case EnabledWhen::CanRedo:
        return "There is nothing to redo.";
    case EnabledWhen::Always:
    case EnabledWhen::Never:
        break;
    }
    return c.label + " is not available.";
}

// Only a JSON boolean false counts. A null, number or object answer never sets off a command's
// refusal.
bool answeredFalse(const Json& answer) {
    return answer.is_boolean() && !answer.get<bool>();
}

} // namespace

// The function-local static is built on the first call and reused after that. The returned
// reference stays valid for the rest of the program.
const std::vector<WindowCommand>& windowCommands() {
    static const std::vector<WindowCommand> table = commandTable();
    return table;
}

// A linear scan: if two entries shared an id, the first would win. Returns null when no command
// has the id.
const WindowCommand* findWindowCommand(std::string_view id) {
    for (const WindowCommand& c : windowCommands())
        if (c.id == id) return &c;
    return nullptr;
}

// A stepless command that is never offered (file.close, help.updates) is not window-only.
// runWindowCommand therefore refuses it with disabledSentence rather than "needs the window".
bool isWindowOnly(const WindowCommand& command) {
    return command.steps.empty() && command.enabled != EnabledWhen::Never;
}

// True if any single selected object or any count is present. An empty record selects nothing.
bool stateHasSelection(const EngineState& state) {
    const SelectionState& s = state.selection;
    return s.atom || !s.atoms.empty() || s.bond || s.arrow || s.arrowCount > 0 || s.text ||
           s.textCount > 0 || s.bracket;
}

// The return after the switch makes a value outside the enum count as disabled.
bool commandEnabled(const WindowCommand& command, const EngineState& state) {
    switch (command.enabled) {
    case EnabledWhen::Always:
        return true;
    case EnabledWhen::Selection:
        return stateHasSelection(state);
    case EnabledWhen::NonEmptySheet:
        return !state.isEmpty;
    case EnabledWhen::CanUndo:
        return state.history.canUndo;
    case EnabledWhen::CanRedo:
        return state.history.canRedo;
    case EnabledWhen::Never:
        return false;
    }
    return false;
}

// Commands checked by Window always get false here: the window reads its own panels for them.
bool commandChecked(const WindowCommand& command, const EngineState& state) {
    switch (command.checked) {
    case CheckedBy::Grid:
        return state.view.gridOn;
    case CheckedBy::Snap:
        return state.settings.snapOn;
    case CheckedBy::AromaticCircle:
        return state.tool.aromCircle;
    case CheckedBy::NotAToggle:
    case CheckedBy::Window:
    case CheckedBy::Never:
        break;
    }
    return false;
}

CommandOutcome runWindowCommand(Engine& engine, const WindowCommand& command) {
    // Window-only is tested before enabled, so a stepless command gets "<label> needs the window."
    // whatever the state.
    if (isWindowOnly(command)) return {false, nullptr, command.label + " needs the window."};
    if (!commandEnabled(command, engine.state()))
        return {false, nullptr, disabledSentence(command)};
    // A toggle sets the switch against the mark it showed when the command started.
    const bool mark = commandChecked(command, engine.state());
    CommandOutcome out{true};
    for (const CommandStep& step : command.steps) {
        // With Actual Size at zoom 1, its only step is skipped. The command still reports ran,
        // with a null answer.
        if (step.when == StepWhen::ZoomIsNotActual && engine.getZoom() == 1) continue;
        if (!step.key.empty()) {
            KeyEvent press;
            press.key = step.key;
            engine.key(press);
            // A key press yields no answer, so one left by an earlier step is cleared.
            out.answer = nullptr;
            continue;
        }
        Json args = step.args;
        // For example, with the grid showing the mark is true, so setGrid gets [false] and the
        // grid turns off.
        if (command.toggle) args.push_back(!mark);
        out.answer = callOperation(engine, step.operation, args);
        // Earlier steps are not undone. The outcome carries the false answer and the refusal, with
        // ran false.
        if (!command.refusal.empty() && answeredFalse(out.answer))
            return {false, out.answer, command.refusal};
    }
    // The answer is whatever the last step that ran produced.
    return out;
}

} // namespace bondscape
