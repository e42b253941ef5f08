#pragma once
// Every command of the window, in registry order: the menus' commands first, menu by menu,
// then those reached only by shortcut and the command palette.
#include "engine/json.h"

#include <QString>
#include <vector>

namespace bondscape {

class CommandRegistry;
class MainWindow;

void registerWindowCommands(CommandRegistry& registry, MainWindow& window);

// The menus: each entry is a command id, "-" for a separator or ">Title" opening a submenu
// that runs to the next "<".
struct MenuLayout {
    QString title;
    std::vector<QString> entries;
};
const std::vector<MenuLayout>& menuLayout();

// "sel": the engine state shows a selected atom, bond, arrow, text or bracket, or atom set.
bool stateHasSelection(const Json& state);

} // namespace bondscape
