// The 3D molecule bar: a way back to selecting, and the depth new bonds are drawn at.
#include "engine/facade/engine.h"
#include "shell/tools/options_bar.h"
#include "shell/tools/tool_bars.h"

namespace bondscape {

void mol3dBar(OptionsBar& bar, const EngineState&) {
    Engine& engine = bar.engine();
    bar.group(QStringLiteral("Select"));
    // These buttons have no lit predicate, so they are never checkable. Each one switches to the
    // select tool.
    bar.add(QStringLiteral("Regular"), QStringLiteral("Regular select"),
            [&bar, &engine] { bar.attempt([&] { engine.setTool("select"); }); });
    for (const char* mode : {"box", "lasso"}) {
        const std::string m = mode;
        bar.add(m == "box" ? QStringLiteral("Box") : QStringLiteral("Lasso"),
                m == "box" ? QStringLiteral("Box select") : QStringLiteral("Lasso select"),
                [&bar, &engine, m] {
                    bar.attempt([&] {
                        // The select tool is set before the box or lasso mode is applied.
                        engine.setTool("select");
                        engine.setLassoMode(m);
                    });
                });
    }
    bar.group(QStringLiteral("Depth"));
    const char* levels[] = {"Behind", "½ behind", "In plane", "½ in front", "In front"};
    for (int i = 0; i < 5; ++i) {
        // Index 0 to 4 maps to steps -2 to 2. For example, "In plane" is 0 and "In front" is 2.
        const int step = i - 2;
        bar.add(
            QString::fromUtf8(levels[i]), QString::fromUtf8(levels[i]),
            [&bar, &engine, step] { bar.attempt([&] { engine.setDraw3DStep(step); }); },
            [step](const EngineState& st) { return st.tool.draw3DStep == step; });
    }
}

} // namespace bondscape
