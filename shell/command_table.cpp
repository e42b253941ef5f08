/*
 * Turns the shared window command table into registry commands for one window. Each table entry
 * becomes a Command whose enabled and checked callbacks read the engine state when asked.
 * Window-only entries take their code from a by-id map of MainWindow calls. Entries with engine
 * steps run runWindowCommand inside the bridge's attempt, and any refusal text is shown as a long
 * toast. Registration throws std::logic_error when the table and the map disagree in either
 * direction, so the two must be changed together.
 */
#include "shell/command_table.h"

#include "engine/facade/engine.h"
#include "shell/command_registry.h"
#include "shell/desktop_bridge.h"
#include "shell/engine_bridge.h"
#include "shell/main_window.h"
#include "shell/sheet_canvas.h"
#include "shell/toast.h"
#include "host/window_commands.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace bondscape {
namespace {

// The code of a command the window runs itself, and its check mark when the window's state
// gives it.
struct WindowAction {
    std::function<void()> run;
    std::function<bool()> checked = {};
};

// Every lambda holds the window by reference, so the commands must not outlive it. Several ids
// share code, e.g. "file.import" and "insert.structure" both open the lookup. Only "view.style"
// and "view.sidebar" give a check mark.
std::map<std::string, WindowAction, std::less<>> windowActions(MainWindow& w) {
    return {
        {"file.new", {[&w] { w.newSheet(); }}},
        {"file.open", {[&w] { w.bridge().open(); }}},
        {"file.save", {[&w] { w.bridge().save(false); }}},
        {"file.saveAs", {[&w] { w.bridge().save(true); }}},
        {"file.saveAll", {[&w] { w.bridge().saveAll(); }}},
        {"file.import", {[&w] { w.showLookup(); }}},
        {"file.exportSvg", {[&w] { w.bridge().exportSheet(ExportKind::Svg); }}},
        {"file.exportPng", {[&w] { w.bridge().exportSheet(ExportKind::Png); }}},
        {"file.exportMol", {[&w] { w.bridge().exportSheet(ExportKind::Mol); }}},
        {"file.pageSetup", {[&w] { w.pageSetup(); }}},
        {"file.print", {[&w] { w.printSheet(); }}},
        {"file.exit", {[&w] { w.requestExit(); }}},
        {"edit.cut", {[&w] { w.copySelection(true); }}},
        {"edit.copy", {[&w] { w.copySelection(false); }}},
        {"edit.paste", {[&w] { w.paste(); }}},
        {"edit.preferences", {[&w] { w.showShortcutSettings(); }}},
        {"view.style", {[&w] { w.toggleStylePanel(); }, [&w] { return w.stylePanelShown(); }}},
        {"view.sidebar", {[&w] { w.toggleSidebar(); }, [&w] { return w.sidebarShown(); }}},
        {"view.themes", {[&w] { w.showThemes(); }}},
        {"view.commandPalette", {[&w] { w.showPalette(); }}},
        {"view.fullscreen", {[&w] { w.toggleFullScreen(); }}},
        {"insert.library", {[&w] { w.showTemplates(); }}},
        {"insert.structure", {[&w] { w.showLookup(); }}},
        {"insert.3d", {[&w] { w.showTemplates(); }}},
        {"structure.abbreviation", {[&w] { w.createAbbreviation(false); }}},
        {"structure.fragment", {[&w] { w.createAbbreviation(true); }}},
        {"help.shortcuts", {[&w] { w.showShortcutSettings(); }}},
        {"help.about", {[&w] { w.showAbout(); }}},
    };
}

} // namespace

void registerWindowCommands(CommandRegistry& r, MainWindow& w) {
    Engine& engine = w.canvas()->engine();
    EngineBridge& bridge = w.engineBridge();
    auto actions = windowActions(w);
    for (const WindowCommand& c : windowCommands()) {
        Command command{QString::fromStdString(c.id),
                        QString::fromStdString(c.label),
                        QString::fromStdString(c.keys),
                        {},
                        {},
                        {}};
        // These callbacks hold references to c and engine, so the table from windowCommands() and
        // the engine must outlive the registry.
        if (c.enabled != EnabledWhen::Always)
            command.enabled = [&engine, &c] { return commandEnabled(c, engine.state()); };
        if (c.checked != CheckedBy::NotAToggle)
            command.checked = [&engine, &c] { return commandChecked(c, engine.state()); };
        // Each window action is used once and then erased, so whatever remains after the loop is
        // code the table never claims.
        if (isWindowOnly(c)) {
            auto action = actions.find(c.id);
            if (action == actions.end())
                throw std::logic_error("the window has no code for command " + c.id);
            command.run = std::move(action->second.run);
            // Only toggles checked by the window take the window's state; engine toggles keep the
            // callback set above.
            if (c.checked == CheckedBy::Window) command.checked = std::move(action->second.checked);
            actions.erase(action);
        } else if (!c.steps.empty()) {
            command.run = [&engine, &bridge, &w, &c] {
                CommandOutcome outcome;
                // outcome is filled only if attempt ran the lambda, so a refusal is toasted only
                // when done is true.
                const bool done = bridge.attempt([&] { outcome = runWindowCommand(engine, c); });
                if (done && !outcome.refusal.empty())
                    w.toast()->showText(QString::fromStdString(outcome.refusal), kLongToastMs);
            };
        }
        r.add(std::move(command));
    }
    if (!actions.empty())
        throw std::logic_error("the window has code for command " + actions.begin()->first +
                               ", which the table does not run in the window");
}

} // namespace bondscape
