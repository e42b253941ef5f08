#pragma once
// The single keys that pick a tool on the drawing surface (shown on the tool rail's buttons).
#include <optional>
#include <string>

namespace bondscape {

// The tool a plain key press (no Ctrl, Cmd or Alt) picks: "v" select, "b" bond, "a" atom,
// "r" ring, "d" 3D, "c" charge, "y" curly arrow, "x" reaction symbols, "e" eraser, "t" text,
// "k" bracket, "f" fill; either case. None for any other key.
std::optional<std::string> toolForKey(const std::string& key);

} // namespace bondscape
