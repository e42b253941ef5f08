#pragma once
// Every tool of the window described once: the rail, the status bar, the command table, the
// menus and the context bar all read their label, icon and key from here.
#include <QString>
#include <vector>

namespace bondscape {

struct ToolDescriptor {
    QString id;        // the engine's tool id
    QString label;     // the tool's name: status bar, rail tooltip, options bar
    QString menuLabel; // its entry in the Insert menu and the command palette
    QString icon;      // line icon (icons.h)
    QString key;       // default shortcut of the `tool.<id>` command, empty for none
    bool onRail = true;
    bool inInsertMenu = false;
};

// In rail order.
const std::vector<ToolDescriptor>& toolDescriptors();
// The descriptor of a tool id, or null.
const ToolDescriptor* toolDescriptor(const QString& id);
// The tool's label, or its id when it has no descriptor.
QString toolLabel(const QString& id);

} // namespace bondscape
