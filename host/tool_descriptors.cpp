/*
 * Holds the fixed table of drawing tools and finds a tool by id. The table is built on the first
 * call and lives for the rest of the program, and the lookup functions scan it in order.
 */
#include "host/tool_descriptors.h"

namespace bondscape {

const std::vector<ToolDescriptor>& toolDescriptors() {
    // id, label, menu label, icon, key, on the rail, in the Insert menu
    static const std::vector<ToolDescriptor> tools = {
        {"select", "Select", "Select", "cursor", "V", true, false},
        {"draw", "Draw bond", "Bond", "bond", "B", true, true},
        {"atom", "Atom", "Atom", "atom", "A", true, true},
        {"ring", "Ring", "Ring", "ring", "R", true, true},
        {"mol3d", "3D molecule", "3D Molecule", "mol3d", "D", true, true},
        {"charge", "Charge", "Charge", "charge", "Shift+C", true, true},
        {"arrow", "Curly arrow", "Curly Arrow", "arrow", "Y", true, true},
        {"rxn", "Reaction symbols", "Reaction Symbols", "rxn", "X", true, true},
        {"eraser", "Eraser", "Eraser", "eraser", "E", true, false},
        {"text", "Text", "Text", "text", "T", true, true},
        {"bracket", "Bracket", "Bracket", "bracket", "K", true, true},
        {"fill", "Fill ring", "Fill", "fill", "F", true, false},
        {"pan", "Pan", "Pan", "pan", "", false, false},
    };
    return tools;
}

const ToolDescriptor* toolDescriptor(const QString& id) {
    // A linear scan returns the first matching id; an unknown id gives nullptr.
    for (const ToolDescriptor& t : toolDescriptors())
        if (t.id == id) return &t;
    return nullptr;
}

QString toolLabel(const QString& id) {
    const ToolDescriptor* t = toolDescriptor(id);
    // An unknown id is returned unchanged as its own label, so "zoom" gives "zoom".
    return t ? t->label : id;
}

} // namespace bondscape
