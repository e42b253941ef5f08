// The Ring bar: ring presets, how aromatic rings are drawn, a custom size and the ring bond
// length.
#include "engine/facade/engine.h"
#include "shell/style_stepper.h"
#include "shell/tools/options_bar.h"
#include "shell/tools/tool_bars.h"

namespace bondscape {
namespace {

// Kekulé and Delocalised light for the aromatic rings in the selection (Kekulé when none has a
// circle, Delocalised when all do), else for what new aromatic rings get.
bool aromaticStyleLit(const EngineState& s, bool circle) {
    const int rings = s.selection.aromaticRingCount;
    const int circled = s.selection.aromaticCircleCount;
    if (rings > 0) return circle ? circled == rings : circled == 0;
    return s.tool.ringArom && s.tool.aromCircle == circle;
}

// With aromatic rings selected, converts them; otherwise the active one of the pair turns
// aromatic drawing off and the other one chooses its style.
void pickAromaticStyle(OptionsBar& bar, bool circle) {
    Engine& engine = bar.engine();
    const EngineState& s = bar.state();
    const bool convert = s.selection.aromaticRingCount > 0;
    const bool active = s.tool.ringArom && s.tool.aromCircle == circle;
    bar.attempt([&] {
        if (!convert && active) {
            engine.setAromatic(false);
            return;
        }
        engine.setAromatic(true);
        engine.setAromCircle(circle);
    });
}

} // namespace

void ringBar(OptionsBar& bar, const EngineState&) {
    Engine& engine = bar.engine();
    bar.group(QStringLiteral("Ring"));
    const std::tuple<int, bool, const char*, const char*> presets[] = {
        {6, false, "6", "6-membered ring"},
        {6, true, "⌬", "Benzene (aromatic)"},
        {5, false, "5", "5-membered ring"},
        {5, true, "5·ar", "5-membered aromatic"}};
    for (const auto& [size, arom, label, tip] : presets) {
        const int n = size;
        const bool a = arom;
        bar.add(
            QString::fromUtf8(label), QString::fromUtf8(tip),
            [&bar, &engine, n, a] {
                bar.attempt([&] {
                    engine.setRingSize(n);
                    engine.setAromatic(a);
                });
            },
            [n, a](const EngineState& st) {
                return st.tool.ringSize == n && st.tool.ringArom == a;
            });
    }
    bar.add(
        QStringLiteral("Kekulé"),
        QStringLiteral("Kekulé — draw new aromatic rings with alternating double bonds"),
        [&bar] { pickAromaticStyle(bar, false); },
        [](const EngineState& st) { return aromaticStyleLit(st, false); });
    bar.add(
        QStringLiteral("Delocalised"),
        QStringLiteral("Delocalised — new aromatic rings get an inscribed circle instead of double "
                       "bonds (existing rings are left as-is)"),
        [&bar] { pickAromaticStyle(bar, true); },
        [](const EngineState& st) { return aromaticStyleLit(st, true); });
    bar.group(QString());
    bar.addStepper(
        QStringLiteral("Custom"), QString(), 3, 8, 1,
        [](const EngineState& st) -> std::optional<double> { return st.tool.ringSize; },
        [&bar, &engine](double v) {
            bar.attempt([&] { engine.setRingSize(static_cast<int>(v)); });
        });
    Stepper* length = bar.addStepper(
        QStringLiteral("Length"), QStringLiteral("u"), 0.01, 0, 0.1,
        [](const EngineState& st) -> std::optional<double> { return st.settings.ringBondLen; },
        [&bar, &engine](double v) { bar.attempt([&] { engine.setRingBondLength(v); }); });
    length->setDecimals(2);
    addSnapGroup(bar);
}

} // namespace bondscape
