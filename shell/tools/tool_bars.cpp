/*
 * Maps a tool id to the context bar's header and fill function. An id with a descriptor takes its
 * label and icon from the descriptor and its fill from the bars table, or no fill if it isn't
 * listed there. Only when there is no descriptor does the armed table supply the header. Any other
 * id shows the id itself with no icon and an empty bar.
 */
#include "shell/tools/tool_bars.h"

#include "shell/tool_descriptors.h"

namespace bondscape {

OptionsBarTool optionsBarTool(const QString& toolId) {
    struct Bar {
        const char* id;
        OptionsBarFill fill;
    };
    static const Bar bars[] = {
        {"select", selectBar},    {"draw", drawBar},       {"atom", atomBar},
        {"ring", ringBar},        {"mol3d", mol3dBar},     {"charge", chargeBar},
        {"arrow", curlyArrowBar}, {"rxn", reactionBar},    {"eraser", eraserBar},
        {"text", textBar},        {"bracket", bracketBar}, {"fill", fillBar},
    };
    struct Armed {
        const char* id;
        const char* label;
        const char* icon;
        OptionsBarFill fill;
    };
    static const Armed armed[] = {
        {"frag", "Molecules", "molecules", moleculesBar},
        {"abbr", "Molecules", "molecules", moleculesBar},
        {"template", "Template", "molecules", templateBar},
        {"lone", "Lone pair", "lone", nullptr},
    };
    // The descriptor lookup comes first, so an id with a descriptor never reaches the armed table.
    if (const ToolDescriptor* tool = toolDescriptor(toolId)) {
        for (const Bar& b : bars)
            if (toolId == QLatin1String(b.id)) return {tool->label, tool->icon, b.fill};
        return {tool->label, tool->icon, nullptr};
    }
    for (const Armed& a : armed)
        if (toolId == QLatin1String(a.id))
            return {QString::fromLatin1(a.label), QString::fromLatin1(a.icon), a.fill};
    // For example, an unknown id "foo" yields label "foo", an empty icon and no fill.
    return {toolId, QString(), nullptr};
}

} // namespace bondscape
