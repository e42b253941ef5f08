/*
 * Maps a one-character key name to a tool name, ignoring the case of letters; unknown keys give no
 * tool.
 */
#include "shell/tool_keys.h"

#include <map>

namespace bondscape {

std::optional<std::string> toolForKey(const std::string& key) {
    static const std::map<char, std::string> tools = {
        {'v', "select"}, {'b', "draw"},   {'a', "atom"},    {'r', "ring"},
        {'d', "mol3d"},  {'c', "charge"}, {'y', "arrow"},   {'x', "rxn"},
        {'e', "eraser"}, {'t', "text"},   {'k', "bracket"}, {'f', "fill"},
    };
    // Names longer than one character, such as "Shift", and empty names give no tool.
    if (key.size() != 1) return std::nullopt;
    char c = key[0];
    // Only ASCII capitals are folded, so "R" finds ring.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    auto it = tools.find(c);
    if (it == tools.end()) return std::nullopt;
    return it->second;
}

} // namespace bondscape
