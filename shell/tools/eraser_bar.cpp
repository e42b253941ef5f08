// The Eraser bar: how the eraser takes things away, and the brush size.
#include "engine/facade/engine.h"
#include "shell/tools/options_bar.h"
#include "shell/tools/tool_bars.h"

namespace bondscape {

void eraserBar(OptionsBar& bar, const EngineState& s) {
    Engine& engine = bar.engine();
    bar.group(QStringLiteral("Mode"));
    const std::tuple<const char*, const char*, const char*> modes[] = {
        {"point", "Point", "Click an atom or bond to remove it"},
        {"brush", "Brush", "Drag an erasure circle over the structure"},
        {"lasso", "Lasso", "Draw a loop; everything inside is erased"}};
    // Exactly the mode equal to eraseMode is lit.
    for (const auto& [mode, label, tip] : modes) {
        const std::string m = mode;
        bar.add(
            QString::fromUtf8(label), QString::fromUtf8(tip),
            [&bar, &engine, m] { bar.attempt([&] { engine.setEraseMode(m); }); },
            [m](const EngineState& st) { return st.tool.eraseMode == m; });
    }
    // A separate toggle lit from eraseWhole. It stays on the bar in every mode, although its
    // tooltip speaks of point mode.
    bar.add(
        QStringLiteral("Whole molecule"),
        QStringLiteral("Point mode: erase the whole molecule in one click"),
        [&bar, &engine] { bar.attempt([&] { engine.setEraseWhole(!engine.getEraseWhole()); }); },
        [](const EngineState& st) { return st.tool.eraseWhole; });
    // The size stepper is built only when the bar is built in brush mode, so picking brush later
    // shows it only after a rebuild. It ranges from 8 to 64 px in steps of 4.
    if (s.tool.eraseMode != "brush") return;
    bar.group(QString());
    bar.addStepper(
        QStringLiteral("Size"), QStringLiteral("px"), 8, 64, 4,
        [](const EngineState& st) -> std::optional<double> { return st.tool.eraseBrushR; },
        [&bar, &engine](double v) { bar.attempt([&] { engine.setEraseBrushR(v); }); });
}

} // namespace bondscape
