#pragma once
// Every tool described once: the rail, the status bar, the window's commands and menus, the
// command-line tool's `tool.<id>` commands and the context bar all read their label, icon and
// key from here.
#include <QString>
#include <vector>

namespace bondscape {

struct ToolDescriptor {
    QString id;        // the engine's tool id
    QString label;     // the tool's name: status bar, rail tooltip, options bar
    QString menuLabel; // its `tool.<id>` command: the Insert menu and the command palette
    QString icon;      // line icon (shell/icons.h)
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
