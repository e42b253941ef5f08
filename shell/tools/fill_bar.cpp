// The Fill ring bar: the fill colours.
#include "shell/tools/options_bar.h"
#include "shell/tools/tool_bars.h"

namespace bondscape {

void fillBar(OptionsBar& bar, const EngineState&) {
    bar.group(QStringLiteral("Fill"));
    bar.addSlots(QStringLiteral("fill-color"));
}

} // namespace bondscape
