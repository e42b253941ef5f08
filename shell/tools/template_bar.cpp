// The Template bar: the saved templates, and disarming the armed one.
#include "engine/facade/engine.h"
#include "shell/tools/options_bar.h"
#include "shell/tools/tool_bars.h"

namespace bondscape {

void templateBar(OptionsBar& bar, const EngineState& s) {
    Engine& engine = bar.engine();
    bar.group(QStringLiteral("Template"));
    bar.add(QStringLiteral("Browse"), QStringLiteral("Saved templates"),
            [&bar] { Q_EMIT bar.templatesRequested(); });
    if (s.tool.templateArmed)
        bar.add(QStringLiteral("Clear"), QStringLiteral("Disarm template"),
                [&bar, &engine] { bar.attempt([&] { engine.clearTemplate(); }); });
    addSnapGroup(bar);
}

} // namespace bondscape
