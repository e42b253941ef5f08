// The Charge bar: what a click puts on an atom, the selected atom's charge, and the size of the
// charge symbols (the selected mark's own while one is selected).
#include "engine/facade/engine.h"
#include "shell/style_panel.h"
#include "shell/tools/options_bar.h"
#include "shell/tools/tool_bars.h"

#include <QLabel>
#include <QToolButton>

namespace bondscape {
namespace {

// The selected atom's charge as the read-out shows it: +n, n, 0, or a dash without one atom.
QString atomChargeText(const SelectionStyle& sel) {
    // Zero prints as 0 with no sign, and negatives keep QString::number's minus sign. For example,
    // 2 gives +2 and -2 gives -2.
    if (sel.kind != SelectionStyle::Kind::Atom || !sel.charge) return QStringLiteral("—");
    const int q = *sel.charge;
    return q > 0 ? QStringLiteral("+%1").arg(q) : QString::number(q);
}

// A mode button is lit only while the charge tool itself is active and its mode matches, so
// switching to another tool unlights all of them.
void addChargeMode(OptionsBar& bar, const char* mode, const char* glyph, const char* tip) {
    Engine& engine = bar.engine();
    const std::string m = mode;
    bar.add(
        QString::fromUtf8(glyph), QString::fromUtf8(tip),
        [&bar, &engine, m] { bar.attempt([&] { engine.setChargeMode(m); }); },
        [m](const EngineState& st) { return st.tool.tool == "charge" && st.tool.chargeMode == m; });
}

// Changes the selected atom's charge; says so when no atom is selected.
void changeAtomCharge(OptionsBar& bar, bool bump, int value) {
    // With bump set, value is added to the selected atom's charge; otherwise the charge is set to
    // value. changed stays false unless the engine call reports a change, and a false result shows
    // the hint.
    Engine& engine = bar.engine();
    bool changed = false;
    bar.attempt([&] {
        changed = bump ? engine.bumpSelectedCharge(value) : engine.setSelectedCharge(value);
    });
    if (!changed) Q_EMIT bar.message(QStringLiteral("Select an atom first"));
}

} // namespace

void chargeBar(OptionsBar& bar, const EngineState&) {
    Engine& engine = bar.engine();
    bar.group(QStringLiteral("Mode"));
    addChargeMode(bar, "plus", "+", "Increase formal charge by 1");
    addChargeMode(bar, "minus", "−", "Decrease formal charge by 1");
    addChargeMode(bar, "cplus", "⊕", "Cation, circled ⊕ (+1 per click)");
    addChargeMode(bar, "cminus", "⊖", "Anion, circled ⊖ (−1 per click)");
    addChargeMode(bar, "lone", "••", "Lone pair");
    addChargeMode(bar, "radical", "•", "Radical — single electron");
    bar.group(QStringLiteral("Partial"));
    addChargeMode(bar, "dplus", "δ+", "Partial positive charge (δ+)");
    addChargeMode(bar, "dminus", "δ−", "Partial negative charge (δ−)");
    bar.group(QStringLiteral("Charge value"));
    // ±1 is not offered here because the − and + buttons below step by one. Each preset is lit
    // when an atom is selected with exactly that charge.
    const std::pair<int, const char*> values[] = {
        {-3, "3−"}, {-2, "2−"}, {0, "0"}, {2, "2+"}, {3, "3+"}};
    for (const auto& [q, label] : values) {
        const int n = q;
        bar.add(
            QString::fromUtf8(label), QStringLiteral("Set the selected atom's charge"),
            [&bar, n] { changeAtomCharge(bar, false, n); },
            [n](const EngineState& st) {
                const SelectionStyle& sel = st.selection.style;
                // An atom with no charge set compares unequal to every value, so even the 0 button
                // stays dark for it.
                return sel.kind == SelectionStyle::Kind::Atom && sel.charge == n;
            });
    }
    QToolButton* down = bar.add(QStringLiteral("−"), QStringLiteral("Charge − 1"),
                                [&bar] { changeAtomCharge(bar, true, -1); });
    down->setObjectName(QStringLiteral("chargeDown"));
    // The read-out sits between the − and + buttons. A readout updates it on each refresh, so it
    // has no lit predicate.
    auto* value = new QLabel(&bar);
    value->setObjectName(QStringLiteral("chargeReadout"));
    value->setMinimumWidth(22);
    value->setAlignment(Qt::AlignCenter);
    bar.addWidget(value);
    bar.addReadout(
        [value](const EngineState& st) { value->setText(atomChargeText(st.selection.style)); });
    QToolButton* up = bar.add(QStringLiteral("+"), QStringLiteral("Charge + 1"),
                              [&bar] { changeAtomCharge(bar, true, 1); });
    up->setObjectName(QStringLiteral("chargeUp"));
    // An empty group adds a separator with no caption.
    bar.group(QString());
    for (const ThemeStepper& size : chargeSteppers()) {
        // Only the stepper for --mol-charge-size is taken from chargeSteppers; if none matches, no
        // size control appears.
        if (QLatin1String(size.variable) != QLatin1String("--mol-charge-size")) continue;
        bar.addStepper(
            QStringLiteral("Symbol size"), QStringLiteral("%"), size.min, size.max, size.step,
            [&engine, &size](const EngineState&) -> std::optional<double> {
                return themeStepperValue(size, engine);
            },
            [&engine, &size](double v) { applyThemeStepper(size, engine, v); });
    }
}

} // namespace bondscape
