#pragma once
// Registers every window command (host/window_commands.h) with the window's registry: the
// commands with engine steps run through the shared runner, whose refusals become toasts;
// the window's own commands (dialogs, the clipboard, files, printing, its panels) get their
// code here, by id.

namespace bondscape {

class CommandRegistry;
class MainWindow;

void registerWindowCommands(CommandRegistry& registry, MainWindow& window);

} // namespace bondscape
