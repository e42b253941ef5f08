/*
 * Shows the current tool's icon and title beside an OptionsBar of tool-specific controls. On each
 * followed engine change, showState derives a BuildKey from the state. The bar is rebuilt only
 * when that key differs from the last one; otherwise the existing bar just refreshes its values. A
 * rebuild makes a new OptionsBar, forwards its signals, swaps it into the row and deletes the old
 * bar later. The shared context's rebuildAfter hook clears the key around a change, so that change
 * always ends in a rebuild.
 */
#include "shell/context_bar.h"

#include "engine/facade/engine.h"
#include "shell/engine_bridge.h"
#include "shell/icons.h"
#include "shell/tools/reaction_symbols.h"
#include "shell/tools/tool_bars.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace bondscape {

ContextBar::ContextBar(EngineBridge& bridge, StyleModel& model, QWidget* parent)
    : QWidget(parent), bridge_(bridge), context_{bridge, model} {
    setObjectName(QStringLiteral("contextBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(42);
    // The symbol order in the shared context follows symbolTable's order.
    for (const SymbolEntry& e : symbolTable())
        context_.symbolOrder << e.type;
    // Clearing key_ first makes the next showState rebuild. If the change already reached
    // showState through follow, key_ is set again and no second rebuild happens; otherwise the bar
    // is rebuilt here from the bridge's current state.
    context_.rebuildAfter = [this](const std::function<void()>& change) {
        key_.reset();
        change();
        if (!key_) showState(bridge_.state());
    };
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(10, 4, 10, 4);
    row_->setSpacing(6);
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("contextIcon"));
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("contextTitle"));
    row_->addWidget(icon_);
    row_->addWidget(label_);
    auto* rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("contextRule"));
    rule->setFixedSize(1, 22);
    row_->addWidget(rule);
    row_->addSpacing(4);
    // An empty placeholder with no signal connections. The first showState replaces it, since any
    // key differs from an empty key_.
    options_ = new OptionsBar(context_, this);
    row_->addWidget(options_, 1);
    // Read-outs follow committed edits, not each step of a drag.
    bridge.follow(this,
                  change::Tool | change::Settings | change::Styles | change::Selection |
                      change::History | change::Labels | change::Topology | change::Chemistry,
                  [this](const EngineState& s) { showState(s); });
}

// The colour is kept so build can redraw the next tool's icon with it. A tool with no icon clears
// the label.
void ContextBar::setIconColor(const QColor& color) {
    iconColor_ = color;
    const QString icon = optionsBarTool(barTool_).icon;
    if (!icon.isEmpty())
        icon_->setPixmap(lineIcon(icon, iconColor_, 18).pixmap(18, 18));
    else
        icon_->clear();
}

QString ContextBar::headerText() const {
    return label_->text();
}

// Gathers only what decides which controls the bar holds: tool, mode, selection counts and kinds,
// and the selected arrow's type and curve. A change to any other value leads to a refresh, not a
// rebuild.
ContextBar::BuildKey ContextBar::buildKey(const EngineState& s) const {
    const SelectionState& sel = s.selection;
    BuildKey k;
    k.bar = s.tool.barTool;
    k.tool = s.tool.tool;
    k.fragMode = s.tool.fragMode;
    k.templateArmed = s.tool.templateArmed;
    k.userFragCount = s.tool.userFragCount;
    if (sel.bond) k.bondOrder = sel.bond->order;
    k.atoms = sel.atoms.size();
    k.arrows = selectedArrowCount(s);
    // A single selected text counts as one even when textCount is zero: textCount 0 with text set
    // gives 1.
    k.texts = std::max<std::size_t>(sel.textCount, sel.text ? 1 : 0);
    k.bracket = sel.bracket.has_value();
    k.atom = sel.atom.has_value();
    k.bondLen = sel.bondLen.has_value();
    k.items = sel.itemCount;
    if (const Arrow* a = selectedArrow(bridge_.engine())) {
        k.arrowType = a->type;
        // An arrow with no curve kind counts as "bow", so it builds the same bar as one set to
        // "bow".
        k.curveKind = a->curveKind.value_or("bow");
    }
    // Controls that come and go with a mode.
    if (k.bar == "eraser") k.mode = s.tool.eraseMode;
    if (k.bar == "rxn") k.mode = s.tool.arrowType;
    if (k.bar == "atom") k.mode = s.tool.element;
    return k;
}

void ContextBar::showState(const EngineState& state) {
    // Rebuilds first, when the key changed, so the refresh below always reaches the current bar.
    if (BuildKey key = buildKey(state); key != key_) {
        key_ = std::move(key);
        build(state);
    }
    options_->refresh(state);
}

// rebuilds_ counts rebuilds. setIconColor redraws the icon for the new barTool_, and a tool with
// no fill gets a bar with no controls.
void ContextBar::build(const EngineState& state) {
    ++rebuilds_;
    barTool_ = QString::fromStdString(state.tool.barTool);
    const OptionsBarTool tool = optionsBarTool(barTool_);
    label_->setText(tool.label);
    setIconColor(iconColor_);
    auto* next = new OptionsBar(context_, this);
    connect(next, &OptionsBar::message, this, &ContextBar::message);
    connect(next, &OptionsBar::libraryRequested, this, &ContextBar::libraryRequested);
    connect(next, &OptionsBar::templatesRequested, this, &ContextBar::templatesRequested);
    connect(next, &OptionsBar::periodicTableRequested, this, &ContextBar::periodicTableRequested);
    connect(next, &OptionsBar::styleApplied, this, &ContextBar::styleApplied);
    if (tool.fill) tool.fill(*next, state);
    next->finish();
    // The old bar may be the sender of the click that led here: it goes once that returns.
    delete row_->replaceWidget(options_, next);
    options_->hide();
    options_->deleteLater();
    options_ = next;
}

void ContextBar::pickSymbol(const QString& type) {
    bondscape::pickSymbol(context_, type);
}

// The lookups go to whichever bar is current, so a pointer taken before a rebuild belongs to a bar
// already queued for deletion.
QToolButton* ContextBar::button(const QString& textOrTip) const {
    return options_->button(textOrTip);
}

Stepper* ContextBar::stepper(const QString& label) const {
    return options_->stepper(label);
}

QLineEdit* ContextBar::field(const QString& tip) const {
    return options_->field(tip);
}

StyleSlots* ContextBar::slots(const QString& category) const {
    return options_->slots(category);
}

QStringList ContextBar::groupLabels() const {
    return options_->groupLabels();
}

void ContextBar::refreshSlots() {
    options_->refreshSlots();
}

} // namespace bondscape
