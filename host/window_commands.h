#pragma once
// The window's commands as data: what each one is called, its default keys, its place in the
// menus, when it is offered, what marks it as checked and the engine operations it runs. The
// window registers them behind its menus, shortcuts and command palette; `bondscape-cli run`
// runs them by id through the same runner, so a script and a menu do the same thing.
//
// A command without steps is the window's own (a dialog, the clipboard, files, printing, the
// window's layout): the window supplies its code by id, and a script is refused it.
#include "engine/model/json.h"

#include <string>
#include <string_view>
#include <vector>

namespace bondscape {

class Engine;
struct EngineState;

// When a command is offered, read from the last state record.
enum class EnabledWhen { Always, Selection, NonEmptySheet, CanUndo, CanRedo, Never };

// What a toggle shows as its check mark: a flag of the state record, the window's own state
// (its panels), or nothing yet (a toggle this build does not offer).
enum class CheckedBy { NotAToggle, Grid, Snap, AromaticCircle, Window, Never };

// A step that runs only while the view is in a given state.
enum class StepWhen { Always, ZoomIsNotActual };

struct CommandStep {
    std::string operation = {}; // an engine operation by name
    Json args = Json::array();
    // Instead of an operation: a key press handed to the engine as the sheet would hand it
    // (Escape steps back out of whatever the engine holds, a drag included).
    std::string key = {};
    StepWhen when = StepWhen::Always;
};

// Where a command sits in the menu bar. Commands of one menu appear in table order, with a
// separator where the group changes; consecutive commands naming one submenu share it.
struct MenuPlace {
    std::string menu; // empty: reached by shortcut and the command palette only
    int group = 0;
    std::string submenu = {};
};

struct WindowCommand {
    std::string id;
    std::string label;
    std::string keys = {}; // default shortcut as key text, empty for none
    MenuPlace menu = {};
    std::vector<CommandStep> steps = {};
    EnabledWhen enabled = EnabledWhen::Always;
    CheckedBy checked = CheckedBy::NotAToggle;
    // The steps' operation gets the negation of the check mark (a switch set the other way).
    bool toggle = false;
    // Said when a step answers false, and when the command is not offered.
    std::string refusal = {};
};

// Every command in registry order: the menus' commands menu by menu, then those reached only
// by shortcut and the command palette.
const std::vector<WindowCommand>& windowCommands();
const WindowCommand* findWindowCommand(std::string_view id);

// The window supplies the code of a command without steps (one never offered needs none).
bool isWindowOnly(const WindowCommand& command);

// Anything selected: an atom, atom set, bond, arrow, text or bracket.
bool stateHasSelection(const EngineState& state);
bool commandEnabled(const WindowCommand& command, const EngineState& state);
// The check mark a state flag gives; false for commands not checked by the state record.
bool commandChecked(const WindowCommand& command, const EngineState& state);

struct CommandOutcome {
    bool ran = false;
    Json answer = nullptr;    // the last step's answer
    std::string refusal = {}; // why it did not run, when it did not
};

// Runs a command on the engine: a window-only or disabled command is refused with a sentence,
// as is one whose step answers false when the command has a refusal sentence. Throws what the
// operations throw (OperationError, engine refusals).
CommandOutcome runWindowCommand(Engine& engine, const WindowCommand& command);

} // namespace bondscape
