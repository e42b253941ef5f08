// The Reaction symbols bar: reaction arrows of every shape, the reaction symbols (four inline,
// the rest in a popout), the symbols' font and the selected symbol's own text.
#include "engine/facade/engine.h"
#include "shell/engine_bridge.h"
#include "shell/tools/options_bar.h"
#include "shell/tools/reaction_symbols.h"
#include "shell/tools/tool_bars.h"

#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

namespace bondscape {
namespace {

// The type is captured by value so both lambdas keep it after the caller's string is gone; the
// button stays lit while the state record's armed arrow type equals it, and the bar and engine are
// held by reference, so both must outlive the button.
void addArrowType(OptionsBar& bar, const char* glyph, const QString& tip, const std::string& type) {
    Engine& engine = bar.engine();
    bar.add(
        QString::fromUtf8(glyph), tip,
        [&bar, &engine, type] { bar.attempt([&] { engine.setArrowType(type); }); },
        [type](const EngineState& st) { return st.tool.arrowType == type; });
}

// The symbols after the first four, as glyph cells under the caret.
void openMoreSymbols(BarContext& context, QToolButton* caret) {
    // A Qt::Popup frame on the caret's window that deletes itself on close, so each press of the
    // caret builds a fresh popout from the current symbolOrder, and clicking outside it closes it.
    auto* pop = new QFrame(caret->window(), Qt::Popup);
    pop->setAttribute(Qt::WA_DeleteOnClose);
    pop->setObjectName(QStringLiteral("stylePopout"));
    auto* grid = new QGridLayout(pop);
    grid->setSpacing(2);
    int i = 0;
    // Only the symbols past the four inline ones. A type with no table entry is skipped without
    // taking a cell, and cells fill eight to a row: the tenth shown symbol (i = 9) lands at row 1,
    // column 1.
    for (const QString& type : context.symbolOrder.mid(4)) {
        const SymbolEntry* e = symbolEntry(type);
        if (!e) continue;
        auto* b = new QToolButton(pop);
        b->setText(e->glyph);
        b->setToolTip(e->tip);
        b->setAutoRaise(true);
        b->setMinimumSize(34, 30);
        // The type is copied because mid() returns a temporary list. The popout closes before
        // pickSymbol reorders symbolOrder and rebuilds the bar, and the context is held by
        // reference, so it must outlive the popout.
        QObject::connect(b, &QToolButton::clicked, pop, [&context, pop, type] {
            pop->close();
            pickSymbol(context, type);
        });
        grid->addWidget(b, i / 8, i % 8);
        ++i;
    }
    pop->adjustSize();
    // The popup is top-level, so it is placed in global coordinates, 8 pixels below the caret's
    // bottom edge.
    pop->move(caret->mapToGlobal(QPoint(0, caret->height() + 8)));
    pop->show();
}

// The selected symbol's text: its own, else its glyph.
QString symbolText(const Engine& engine) {
    // Empty when there is no single selected arrow. The arrow's own text wins over the table
    // glyph, and a type missing from the table also gives empty.
    const Arrow* a = selectedArrow(engine);
    if (!a) return QString();
    if (a->text) return QString::fromStdString(*a->text);
    const SymbolEntry* e = symbolEntry(QString::fromStdString(a->type));
    return e ? e->glyph : QString();
}

// Shown only for a selected point symbol, with room for 24 characters. The field commits when
// editing finishes by sending a patch whose only key is "text". Its read-out rewrites it from the
// engine on each record, but never while it has focus, so typing is not overwritten mid-edit.
void addSymbolLabel(OptionsBar& bar) {
    Engine& engine = bar.engine();
    bar.group(QStringLiteral("Label"));
    QLineEdit* f =
        bar.addField(QStringLiteral("Retype this symbol — any preset can be customised"), 90, 24);
    f->setText(symbolText(engine));
    QObject::connect(f, &QLineEdit::editingFinished, &bar, [&bar, &engine, f] {
        Json patch = Json::object();
        patch["text"] = f->text().toStdString();
        bar.attempt([&] { engine.styleSelectedArrow(patch); });
    });
    bar.addReadout([f, &engine](const EngineState&) {
        if (!f->hasFocus()) f->setText(symbolText(engine));
    });
}

} // namespace

// Which groups appear depends on the record s the bar is built from; refresh only relights buttons
// and reruns read-outs, so the conditional groups change only when the bar is built again.
void reactionBar(OptionsBar& bar, const EngineState& s) {
    Engine& engine = bar.engine();
    bar.group(QStringLiteral("Arrows"));
    addArrowType(bar, "→", QStringLiteral("Forward reaction"), "forward");
    addArrowType(bar, "⇌", QStringLiteral("Equilibrium"), "equil");
    addArrowType(bar, "↔", QStringLiteral("Resonance"), "reson");
    addArrowType(bar, "⇒", QStringLiteral("Retrosynthetic"), "retro");
    bar.group(QStringLiteral("Curved"));
    addArrowType(bar, "↷",
                 QStringLiteral("Curved arrow (cyclic mechanisms / catalytic cycles) — bends, "
                                "drag the diamond to reshape"),
                 "curvedrxn");
    addArrowType(bar, "⇝", QStringLiteral("Photoreaction arrow — sinusoidal light wave"), "photon");
    // The curve controls for new arrows are built only while the curved reaction arrow is the
    // armed type.
    if (s.tool.arrowType == "curvedrxn") addCurveControls(bar, false);
    bar.group(QStringLiteral("Right-angle"));
    addArrowType(bar, "↳", QStringLiteral("Right-angle (elbow) arrow"), "elbow");
    addArrowType(bar, "⊐", QStringLiteral("C-type arrow (right, down, then left)"), "utype");
    bar.group(QStringLiteral("Symbols"));
    // The first four of symbolOrder become inline buttons (mid copes with fewer than four).
    // Because pickSymbol moves a pick to the front, a symbol picked from the popout is inline
    // after the rebuild, and the old fourth moves into the popout.
    for (const QString& type : bar.context().symbolOrder.mid(0, 4))
        if (const SymbolEntry* e = symbolEntry(type)) {
            const std::string t = type.toStdString();
            bar.add(
                e->glyph, e->tip,
                [&bar, &engine, t] { bar.attempt([&] { engine.setArrowType(t); }); },
                [t](const EngineState& st) { return st.tool.arrowType == t; });
        }
    // The caret gets no click through add; it is connected separately because openMoreSymbols
    // needs the button itself as the popout's anchor.
    QToolButton* more = bar.add(QStringLiteral("▾"), QStringLiteral("More symbols…"), {});
    QObject::connect(more, &QToolButton::clicked, &bar,
                     [&bar, more] { openMoreSymbols(bar.context(), more); });
    // The Font slots show when either the selected arrow or the armed type is a point symbol; the
    // Label field needs an actual selected one.
    const std::string selected = selectedArrowType(engine);
    const bool symbolSelected = !selected.empty() && isPointSymbolType(selected);
    const std::string& armed = s.tool.arrowType;
    if (symbolSelected || (!armed.empty() && isPointSymbolType(armed))) {
        bar.group(QStringLiteral("Font"));
        bar.addSlots(QStringLiteral("symbol-font"));
    }
    if (symbolSelected) addSymbolLabel(bar);
    addSnapGroup(bar);
}

// removeAll then prepend leaves exactly one copy at the front, even for a type that was not in the
// list: picking dplus from [plus, delta, hv, deg, dplus] gives [dplus, plus, delta, hv, deg].
// rebuildAfter builds the bar again even when the engine already had this type armed.
void pickSymbol(BarContext& context, const QString& type) {
    context.symbolOrder.removeAll(type);
    context.symbolOrder.prepend(type);
    Engine& engine = context.bridge.engine();
    context.rebuildAfter(
        [&] { context.bridge.attempt([&] { engine.setArrowType(type.toStdString()); }); });
}

} // namespace bondscape
