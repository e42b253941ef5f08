// The Draw bond bar: the order and stereo of new bonds, their length, snapping and chains.
#include "engine/facade/engine.h"
#include "shell/style_stepper.h"
#include "shell/tools/options_bar.h"
#include "shell/tools/tool_bars.h"

namespace bondscape {

void drawBar(OptionsBar& bar, const EngineState&) {
    Engine& engine = bar.engine();
    bar.group(QStringLiteral("Order"));
    const char* names[] = {"Single", "Double", "Triple"};
    for (int n = 1; n <= 3; ++n)
        bar.add(
            QString::fromLatin1(names[n - 1]), QString::fromLatin1(names[n - 1]) + " bond",
            [&bar, &engine, n] {
                // The stereo is cleared first because an armed stereo overrides the order, both
                // for the lit check below and for the rail's bond icon.
                bar.attempt([&] {
                    engine.setDrawStereo("");
                    engine.setBondOrder(n);
                });
            },
            // An armed stereo style draws single bonds whatever the order.
            [n](const EngineState& st) { return !st.tool.drawStereo && st.tool.bondOrder == n; });
    bar.group(QStringLiteral("Stereo"));
    const std::tuple<const char*, const char*, const char*> stereos[] = {
        {"wedge", "Wedge", "Wedge (up)"},
        {"hash", "Hash", "Hash (down)"},
        {"wavy", "Wavy", "Wavy (undefined)"},
        {"dash", "Dashed", "Dashed bond"},
        {"bold", "Bold", "Bold (thick) bond"}};
    for (const auto& [kind, label, tip] : stereos) {
        // Each stereo button lights when the armed stereo equals its kind, and at that point no
        // order button is lit.
        const std::string k = kind;
        bar.add(
            QString::fromUtf8(label), QString::fromUtf8(tip),
            [&bar, &engine, k] { bar.attempt([&] { engine.setDrawStereo(k); }); },
            [k](const EngineState& st) { return st.tool.drawStereo == k; });
    }
    bar.group(QString());
    Stepper* length = bar.addStepper(
        QStringLiteral("Length"), QStringLiteral("u"), 0.01, 0, 0.1,
        [](const EngineState& st) -> std::optional<double> { return st.settings.bondLen; },
        [&bar, &engine](double v) { bar.attempt([&] { engine.setBondLength(v); }); });
    // Two decimals show the bond length to hundredths.
    length->setDecimals(2);
    // The Snap and Weld groups sit between the length stepper and the chain controls.
    addSnapGroup(bar);
    bar.group(QStringLiteral("Chain"));
    // Toggles by reading the engine's chain mode and writing its negation. The lit state comes
    // from st.tool.chainMode.
    bar.add(
        QStringLiteral("Chain"),
        QStringLiteral("Chain mode — press and drag just like a bond to lay a zig-zag chain"),
        [&bar, &engine] { bar.attempt([&] { engine.setChainMode(!engine.getChainMode()); }); },
        [](const EngineState& st) { return st.tool.chainMode; });
    // The engine lays chains of 2 to 60 atoms; the stepper offers the same range.
    bar.addStepper(
        QStringLiteral("n"), QStringLiteral("C"), 2, 60, 1,
        [](const EngineState& st) -> std::optional<double> { return st.tool.chainLen; },
        [&bar, &engine](double v) { bar.attempt([&] { engine.setChainLen(v); }); });
}

} // namespace bondscape
