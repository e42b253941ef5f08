// The Atom bar: the element new atoms get, and the periodic table.
#include "engine/facade/engine.h"
#include "shell/tools/options_bar.h"
#include "shell/tools/tool_bars.h"

#include <QToolButton>

namespace bondscape {

void atomBar(OptionsBar& bar, const EngineState& s) {
    Engine& engine = bar.engine();
    bar.group(QStringLiteral("Element"));
    QStringList elements{"C", "H", "N", "O", "F", "S", "P", "Cl", "Br"};
    const QString current = QString::fromStdString(s.tool.element);
    // The armed element gets its own button when it is not one of the nine; for example, with Si
    // armed the bar shows ten element buttons.
    if (!current.isEmpty() && !elements.contains(current)) elements << current;
    for (const QString& el : elements) {
        const std::string symbol = el.toStdString();
        bar.add(
            el, el, [&bar, &engine, symbol] { bar.attempt([&] { engine.setElement(symbol); }); },
            [symbol](const EngineState& st) { return st.tool.element == symbol; });
    }
    // The Elements button has no click action and no lit predicate. Its only effect is the signal
    // below, which passes the button itself.
    QToolButton* table =
        bar.add(QStringLiteral("Elements"), QStringLiteral("Elements — periodic table"), {});
    QObject::connect(table, &QToolButton::clicked, &bar,
                     [&bar, table] { Q_EMIT bar.periodicTableRequested(table); });
    // The shared Snap and Weld groups end the bar.
    addSnapGroup(bar);
}

} // namespace bondscape
