/*
 * Provides the row-building kit shared by all tool options bars. group inserts separators and
 * captions, and add creates text buttons whose checked state comes from a predicate on the engine
 * state; addStepper, addSlots, addField and addReadout add other controls to the same row.
 * Predicated buttons and readouts are stored, so refresh can push each new EngineState to all of
 * them, and engine calls go through attempt to the bridge. The free functions add the shared Snap
 * and Weld groups, find the selected arrow, and add curve-kind controls.
 */
#include "shell/tools/options_bar.h"

#include "engine/facade/engine.h"
#include "shell/engine_bridge.h"
#include "shell/style_model.h"
#include "shell/style_slots.h"
#include "shell/style_stepper.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace bondscape {

// Zero margins and 2 px spacing. Controls are appended left to right in call order, and finish
// adds the closing stretch.
OptionsBar::OptionsBar(BarContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(2);
}

Engine& OptionsBar::engine() {
    return context_.bridge.engine();
}

const EngineState& OptionsBar::state() const {
    return context_.bridge.state();
}

bool OptionsBar::attempt(const std::function<void()>& call) {
    return context_.bridge.attempt(call);
}

// Every group except the first is preceded by a 1 px rule with 6 px on each side. An empty label
// still counts as a group: it gets a rule but no caption, and groupLabels leaves it out.
void OptionsBar::group(const QString& label) {
    if (!groups_.isEmpty()) {
        auto* rule = new QFrame(this);
        rule->setObjectName(QStringLiteral("contextRule"));
        rule->setFixedSize(1, 22);
        row_->addSpacing(6);
        row_->addWidget(rule);
        row_->addSpacing(6);
    }
    groups_ << label;
    if (label.isEmpty()) return;
    auto* l = new QLabel(label, this);
    l->setObjectName(QStringLiteral("contextGroup"));
    row_->addWidget(l);
}

QToolButton* OptionsBar::add(const QString& text, const QString& tip, std::function<void()> click,
                             std::function<bool(const EngineState&)> lit) {
    auto* b = new QToolButton(this);
    b->setText(text);
    // An empty tip falls back to the button text.
    b->setToolTip(tip.isEmpty() ? text : tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(28); // as wide as its text: a long bar scrolls instead of clipping
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Only buttons with a predicate become checkable and get updated by refresh.
    if (lit) {
        b->setCheckable(true);
        lits_.push_back({b, lit});
    }
    connect(b, &QToolButton::clicked, this,
            [this, b, click = std::move(click), lit = std::move(lit)] {
                if (click) click();
                // A checkable button shows the engine's state, not its own toggle.
                if (lit) b->setChecked(lit(state()));
            });
    row_->addWidget(b);
    buttons_.push_back(b);
    return b;
}

Stepper* OptionsBar::addStepper(const QString& label, const QString& unit, double min, double max,
                                double step,
                                std::function<std::optional<double>(const EngineState&)> read,
                                std::function<void(double)> apply) {
    auto* st = new Stepper(label, unit, {min, max, step}, this);
    connect(st, &Stepper::changed, this, [apply = std::move(apply)](double v) { apply(v); });
    // The readout is stored, not run now, so a stepper shows a value only after the first refresh;
    // read may return nullopt.
    readouts_.push_back(
        [st, read = std::move(read)](const EngineState& s) { st->setValue(read(s)); });
    row_->addWidget(st);
    steppers_.push_back({label, st});
    return st;
}

StyleSlots* OptionsBar::addSlots(const QString& category) {
    Engine& engine = this->engine();
    auto* s = new StyleSlots(context_.model, engine, category, this);
    connect(s, &StyleSlots::message, this, &OptionsBar::message);
    connect(s, &StyleSlots::applied, this,
            [this](const QString& c, const QString&) { Q_EMIT styleApplied(c); });
    // On each refresh the slots reload. They then get marks computed from the category, the state,
    // the theme's atom font, and the selected arrow's style when any arrow is selected, or an
    // empty Json otherwise.
    readouts_.push_back([&engine, s](const EngineState& state) {
        s->refresh();
        const QString font = QString::fromStdString(engine.theme().value("--mol-atom-font"));
        const bool arrows = state.selection.arrow || state.selection.arrowCount > 0;
        s->setMarks(StyleModel::marks(s->category(), state,
                                      arrows ? engine.getSelectedArrowStyle() : Json(), font));
    });
    row_->addWidget(s);
    slots_.push_back(s);
    return s;
}

QLineEdit* OptionsBar::addField(const QString& tip, int width, int maxLength) {
    auto* f = new QLineEdit(this);
    f->setMaxLength(maxLength);
    f->setFixedWidth(width);
    f->setToolTip(tip);
    // ClickFocus lets the field take focus only when clicked.
    f->setFocusPolicy(Qt::ClickFocus);
    row_->addWidget(f);
    fields_.push_back(f);
    return f;
}

void OptionsBar::addWidget(QWidget* widget) {
    row_->addWidget(widget);
}

// Readouts run after the lit buttons in refresh, in the order they were added.
void OptionsBar::addReadout(std::function<void(const EngineState&)> readout) {
    readouts_.push_back(std::move(readout));
}

void OptionsBar::finish() {
    row_->addStretch(1);
}

// Predicates and readouts both see the same state, so a single call brings the whole bar up to
// date.
void OptionsBar::refresh(const EngineState& state) {
    for (const Lit& l : lits_)
        l.button->setChecked(l.on(state));
    for (const auto& r : readouts_)
        r(state);
}

void OptionsBar::refreshSlots() {
    for (StyleSlots* s : slots_)
        s->refresh();
}

// Returns the first button whose text or tooltip matches, or null if none does.
QToolButton* OptionsBar::button(const QString& textOrTip) const {
    for (QToolButton* b : buttons_)
        if (b->text() == textOrTip || b->toolTip() == textOrTip) return b;
    return nullptr;
}

Stepper* OptionsBar::stepper(const QString& label) const {
    for (const auto& [name, s] : steppers_)
        if (name == label) return s;
    return nullptr;
}

QLineEdit* OptionsBar::field(const QString& tip) const {
    for (QLineEdit* f : fields_)
        if (f->toolTip() == tip) return f;
    return nullptr;
}

StyleSlots* OptionsBar::slots(const QString& category) const {
    for (StyleSlots* s : slots_)
        if (s->category() == category) return s;
    return nullptr;
}

QStringList OptionsBar::groupLabels() const {
    QStringList out;
    for (const QString& g : groups_)
        if (!g.isEmpty()) out << g;
    return out;
}

// Snap and Weld each toggle by reading the engine's current value and writing its negation.
void addSnapGroup(OptionsBar& bar) {
    Engine& engine = bar.engine();
    bar.group(QStringLiteral("Snap"));
    bar.add(
        QStringLiteral("Snap"), QStringLiteral("Toggle snapping"),
        [&bar, &engine] { bar.attempt([&] { engine.setSnap(!engine.getSnap()); }); },
        [](const EngineState& s) { return s.settings.snapOn; });
    for (const char* geometry : {"120", "90"}) {
        const std::string g = geometry;
        bar.add(
            QString::fromStdString(g) + QStringLiteral("°"),
            g == "120" ? QStringLiteral("120° skeletal/polymer snapping")
                       : QStringLiteral("Adjacent 90° polymer snapping"),
            [&bar, &engine, g] { bar.attempt([&] { engine.setSnapGeometry(g); }); },
            [g](const EngineState& s) {
                // The geometry buttons are lit only while snapping is on, so turning snap off
                // unlights both 120° and 90°.
                return s.settings.snapOn && s.settings.snapGeometry == g;
            });
    }
    bar.group(QStringLiteral("Weld"));
    bar.add(
        QStringLiteral("Weld"), QStringLiteral("Weld — merge atoms dropped directly on each other"),
        [&bar, &engine] { bar.attempt([&] { engine.setWeld(!engine.getWeld()); }); },
        [](const EngineState& s) { return s.settings.weldOn; });
}

int selectedArrowCount(const EngineState& state) {
    const SelectionState& sel = state.selection;
    // A lone selected arrow may be reported through the arrow field while arrowCount is 0, so the
    // maximum gives 1 in that case. With arrowCount 3 the result is 3.
    return std::max(static_cast<int>(sel.arrowCount), sel.arrow ? 1 : 0);
}

const Arrow* selectedArrow(const Engine& engine) {
    const Selection& sel = engine.selection();
    std::optional<int> pos = sel.arrow;
    // Uses sel.arrow first, and otherwise the only member of sel.arrows when it holds exactly one.
    if (!pos && sel.arrows.size() == 1) pos = *sel.arrows.begin();
    const auto& arrows = engine.mol().arrows;
    // No position, or one outside the molecule's arrow list, gives null.
    if (!pos || *pos < 0 || *pos >= static_cast<int>(arrows.size())) return nullptr;
    return &arrows[static_cast<std::size_t>(*pos)];
}

std::string selectedArrowType(const Engine& engine) {
    const Arrow* a = selectedArrow(engine);
    // Empty when no single arrow is selected.
    return a ? a->type : std::string();
}

namespace {

std::string selectedCurveKind(const Engine& engine) {
    const Arrow* a = selectedArrow(engine);
    // An arrow with no curve kind counts as bow; the result is empty when no arrow is selected.
    return a ? a->curveKind.value_or("bow") : std::string();
}

} // namespace

// With forSelection set, the buttons patch the selected arrow and light by its kind; otherwise
// they set and show the default for new curved arrows. Only the tooltips and actions differ
// between the two.
void addCurveControls(OptionsBar& bar, bool forSelection) {
    Engine& engine = bar.engine();
    bar.group(QStringLiteral("Curve"));
    const std::tuple<const char*, const char*, const char*, const char*> kinds[] = {
        {"bow", "Bow", "Symmetric bow — drag the middle diamond",
         "New curved arrows bow symmetrically — drag the middle diamond"},
        {"radians", "Arc", "True circular arc — set an exact angle",
         "New curved arrows are a true circular arc — set an exact angle"},
        {"tangent", "Tangent", "Independent tangent handle at each end",
         "New curved arrows get an independent tangent handle at each end"}};
    for (const auto& [kind, label, selTip, newTip] : kinds) {
        const std::string k = kind;
        if (forSelection)
            bar.add(
                QString::fromUtf8(label), QString::fromUtf8(selTip),
                [&bar, &engine, k] {
                    Json patch = Json::object();
                    patch["curveKind"] = k;
                    bar.attempt([&] { engine.styleSelectedArrow(patch); });
                },
                [&engine, k](const EngineState&) { return selectedCurveKind(engine) == k; });
        else
            bar.add(
                QString::fromUtf8(label), QString::fromUtf8(newTip),
                [&bar, &engine, k] { bar.attempt([&] { engine.setDefaultCurveKind(k); }); },
                [&engine, k](const EngineState&) { return engine.getDefaultCurveKind() == k; });
    }
    // The angle stepper is built only when the selected arrow is an arc at build time, so it
    // appears or goes away only when the bar is rebuilt. It covers -170° to 170° in steps of 5.
    if (forSelection && selectedCurveKind(engine) == "radians") {
        bar.group(QStringLiteral("Angle"));
        bar.addStepper(
            QString(), QStringLiteral("°"), -170, 170, 5,
            [&engine](const EngineState&) -> std::optional<double> {
                const Json style = engine.getSelectedArrowStyle();
                // A style that is not an object, or has no numeric angleDeg, leaves the stepper
                // without a value.
                if (!style.is_object() || !style["angleDeg"].is_number()) return std::nullopt;
                // Rounds half up to whole degrees. For example, 37.5 becomes 38 and -37.5 becomes
                // -37.
                return std::floor(style["angleDeg"].get<double>() + 0.5);
            },
            [&bar, &engine](double v) {
                Json patch = Json::object();
                patch["angleDeg"] = v;
                bar.attempt([&] { engine.styleSelectedArrow(patch); });
            });
    }
}

} // namespace bondscape
