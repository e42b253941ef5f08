// The Curly arrow bar: the barb of new curly arrows, or of the selected one, and its curve.
#include "engine/facade/engine.h"
#include "shell/tools/options_bar.h"
#include "shell/tools/tool_bars.h"

namespace bondscape {

void curlyArrowBar(OptionsBar& bar, const EngineState& s) {
    Engine& engine = bar.engine();
    bar.group(QStringLiteral("Barb"));
    const std::tuple<const char*, const char*, const char*> barbs[] = {
        {"curved", "⥀", "Electron pair — double-barbed"},
        {"doublecurly", "⇄", "Electron pair — double-headed curly arrow"},
        {"fishhook", "⇀", "Single electron — fishhook"}};
    for (const auto& [type, glyph, tip] : barbs) {
        const std::string t = type;
        // A selected curly arrow takes the barb; otherwise it is the one new arrows get.
        bar.add(
            QString::fromUtf8(glyph), QString::fromUtf8(tip),
            [&bar, &engine, t] {
                bar.attempt([&] {
                    // Decided on each click: if the selected arrow is a mechanism type, the patch
                    // restyles it; otherwise the type for new arrows changes.
                    if (isMechanismArrowType(selectedArrowType(engine))) {
                        Json patch = Json::object();
                        patch["type"] = t;
                        engine.styleSelectedArrow(patch);
                    } else {
                        engine.setArrowType(t);
                    }
                });
            },
            [&engine, t](const EngineState& st) {
                // Lighting follows the same rule as the click: with a mechanism arrow selected,
                // its own type lights, otherwise the tool's arrow type.
                const std::string selected = selectedArrowType(engine);
                return isMechanismArrowType(selected) ? selected == t : st.tool.arrowType == t;
            });
    }
    // Counted from the state at build time. Flip appears for any selected arrow, and the curve
    // controls only for exactly one mechanism arrow.
    const int arrows = selectedArrowCount(s);
    if (arrows > 0) {
        bar.group(QStringLiteral("Selected"));
        bar.add(QStringLiteral("⇄ Flip"), QStringLiteral("Flip bow direction"),
                [&bar, &engine] { bar.attempt([&] { engine.flipSelectedArrow(); }); });
        if (arrows == 1 && isMechanismArrowType(selectedArrowType(engine)))
            addCurveControls(bar, true);
    }
    addSnapGroup(bar);
}

} // namespace bondscape
