#include "shell/context_bar.h"

#include "engine/engine.h"
#include "engine/operations.h"
#include "shell/engine_bridge.h"
#include "shell/icons.h"
#include "shell/inplace_editors.h"
#include "shell/state_fields.h"
#include "shell/style_model.h"
#include "shell/style_panel.h"
#include "shell/style_slots.h"
#include "shell/style_stepper.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>

namespace bondscape {
namespace {

bool has(const Json& s, const char* key) {
    return s.is_object() && s.contains(key) && !s[key].is_null();
}

int count(const Json& s, const char* key) {
    return static_cast<int>(stateNumber(s, key));
}

int selSetSize(const Json& s) {
    return s.contains("selSet") && s["selSet"].is_array() ? static_cast<int>(s["selSet"].size())
                                                          : 0;
}

// How many arrows are selected: the one arrow slot and the arrow group together.
int arrowCount(const Json& s) {
    return std::max(count(s, "selArrowCount"), has(s, "selArrow") ? 1 : 0);
}

int textCount(const Json& s) {
    return std::max(count(s, "selTextCount"), has(s, "selText") ? 1 : 0);
}

bool otherThanArrows(const Json& s) {
    return has(s, "selectedId") || has(s, "selBond") || selSetSize(s) > 0 || textCount(s) > 0 ||
           has(s, "selBracket") || has(s, "selCharge") || has(s, "selRadical");
}

bool otherThanTexts(const Json& s) {
    return has(s, "selectedId") || has(s, "selBond") || selSetSize(s) > 0 || arrowCount(s) > 0 ||
           has(s, "selBracket") || has(s, "selCharge") || has(s, "selRadical");
}

const std::map<QString, QString>& toolIcons() {
    static const std::map<QString, QString> icons = {
        {"select", "cursor"}, {"lasso", "cursor"},      {"draw", "bond"},
        {"atom", "atom"},     {"ring", "ring"},         {"mol3d", "mol3d"},
        {"charge", "charge"}, {"arrow", "arrow"},       {"rxn", "rxn"},
        {"eraser", "eraser"}, {"text", "text"},         {"bracket", "bracket"},
        {"fill", "fill"},     {"frag", "molecules"},    {"abbr", "molecules"},
        {"pan", "pan"},       {"template", "molecules"}};
    return icons;
}

const char* const kFragmentPresets[] = {"Me",  "Et",  "iPr", "tBu", "Ph", "Bn",  "OMe",
                                        "CF3", "NO2", "Ac",  "Boc", "Ts", "TMS", "R"};
const char* const kPlaceholderPresets[] = {"☐", "D", "A", "Nu", "E", "X", "Y", "L"};

QString chargeText(const Json& sel) {
    if (stateText(sel, "kind") != "atom" || !stateMember(sel, "charge").is_number())
        return QStringLiteral("—");
    const int q = sel["charge"].get<int>();
    return q > 0 ? QStringLiteral("+%1").arg(q) : QString::number(q);
}

} // namespace

QString contextBarTool(const Json& s, const std::string& selectedArrowType) {
    const QString tool = stateText(s, "tool");
    if (tool == "frag" || tool == "abbr") return QStringLiteral("molecules");
    if (tool != "select") return tool;
    const bool mark = has(s, "selCharge") || has(s, "selRadical");
    if (mark) return QStringLiteral("charge");
    if (arrowCount(s) == 1 && !otherThanArrows(s)) {
        if (isMechanismArrowType(selectedArrowType)) return QStringLiteral("arrow");
        if (isPointSymbolType(selectedArrowType)) return QStringLiteral("rxn");
    }
    if (textCount(s) > 0 && !otherThanTexts(s)) return QStringLiteral("text");
    return tool;
}

QString contextBarLabel(const QString& tool) {
    static const std::map<QString, QString> labels = {
        {"select", "Select"},  {"lasso", "Lasso"},         {"draw", "Draw bond"},
        {"atom", "Atom"},      {"ring", "Ring"},           {"mol3d", "3D molecule"},
        {"charge", "Charge"},  {"arrow", "Curly arrow"},   {"rxn", "Reaction symbols"},
        {"eraser", "Eraser"},  {"text", "Text"},           {"bracket", "Bracket"},
        {"fill", "Fill ring"}, {"molecules", "Molecules"}, {"template", "Template"},
        {"pan", "Pan"},        {"lone", "Lone pair"}};
    auto it = labels.find(tool);
    return it == labels.end() ? tool : it->second;
}

const std::vector<SymbolEntry>& symbolTable() {
    static const std::vector<SymbolEntry> table = [] {
        std::vector<SymbolEntry> t = {
            {"plus", "+", "Plus sign (between reactants / products)"},
            {"delta", "Δ", "Delta — heat"},
            {"hv", "hν", "h·nu — light / photochemical"},
            {"deg", "°", "Degrees (reaction temperature)"},
            {"dplus", "δ⁺", "Delta plus — partial positive charge"},
            {"dminus", "δ⁻", "Delta minus — partial negative charge"},
            {"ddagger", "‡", "Double dagger — transition state / activated complex"},
            {"oplus", "⊕", "Circled plus — cationic centre / charge symbol"},
            {"ominus", "⊖", "Circled minus — anionic centre / charge symbol"},
            {"reflux", "reflux", "Reflux"},
            {"rt", "rt", "Room temperature"},
            {"cat", "cat.", "Catalyst"},
            {"aq", "aq.", "Aqueous"},
            {"conc", "conc.", "Concentrated"},
            {"dil", "dil.", "Dilute"},
            {"excess", "excess", "Excess (reagent used in excess)"},
            {"gasup", "↑", "Gas evolved"},
            {"ppt", "↓", "Precipitate formed"},
            {"hplus", "H⁺", "H+ — acid catalysis"},
            {"ohminus", "OH⁻", "Hydroxide — base"},
            {"radical", "•", "Radical dot"}};
        const char* greek[][3] = {{"alpha", "α", "Alpha"},
                                  {"beta", "β", "Beta"},
                                  {"gamma", "γ", "Gamma"},
                                  {"delta", "δ", "Delta"},
                                  {"epsilon", "ε", "Epsilon"},
                                  {"zeta", "ζ", "Zeta"},
                                  {"eta", "η", "Eta"},
                                  {"theta", "θ", "Theta"},
                                  {"iota", "ι", "Iota"},
                                  {"kappa", "κ", "Kappa"},
                                  {"lambda", "λ", "Lambda"},
                                  {"mu", "μ", "Mu"},
                                  {"nu", "ν", "Nu"},
                                  {"xi", "ξ", "Xi"},
                                  {"omicron", "ο", "Omicron"},
                                  {"pi", "π", "Pi"},
                                  {"rho", "ρ", "Rho"},
                                  {"sigma", "σ", "Sigma"},
                                  {"tau", "τ", "Tau"},
                                  {"upsilon", "υ", "Upsilon"},
                                  {"phi", "φ", "Phi"},
                                  {"chi", "χ", "Chi"},
                                  {"psi", "ψ", "Psi"},
                                  {"omega", "ω", "Omega"},
                                  {"Gamma", "Γ", "Capital Gamma"},
                                  {"Theta", "Θ", "Capital Theta"},
                                  {"Lambda", "Λ", "Capital Lambda"},
                                  {"Xi", "Ξ", "Capital Xi"},
                                  {"Pi", "Π", "Capital Pi"},
                                  {"Sigma", "Σ", "Capital Sigma"},
                                  {"Upsilon", "Υ", "Capital Upsilon"},
                                  {"Phi", "Φ", "Capital Phi"},
                                  {"Psi", "Ψ", "Capital Psi"},
                                  {"Omega", "Ω", "Capital Omega"}};
        for (const auto& g : greek)
            t.push_back(
                {QStringLiteral("gr_") + g[0], QString::fromUtf8(g[1]), QString::fromUtf8(g[2])});
        const char* math[][3] = {{"pm", "±", "Plus or minus"},
                                 {"mp", "∓", "Minus or plus"},
                                 {"approx", "≈", "Approximately equal"},
                                 {"neq", "≠", "Not equal"},
                                 {"le", "≤", "Less than or equal"},
                                 {"ge", "≥", "Greater than or equal"},
                                 {"inf", "∞", "Infinity"}};
        for (const auto& m : math)
            t.push_back(
                {QStringLiteral("math_") + m[0], QString::fromUtf8(m[1]), QString::fromUtf8(m[2])});
        return t;
    }();
    return table;
}

ContextBar::ContextBar(EngineBridge& bridge, StyleModel& model, QWidget* parent)
    : QWidget(parent), engine_(bridge.engine()), model_(model) {
    setObjectName(QStringLiteral("contextBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(42);
    for (const auto& e : symbolTable())
        symbolOrder_ << e.type;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(6);
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("contextIcon"));
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("contextTitle"));
    row->addWidget(icon_);
    row->addWidget(label_);
    auto* rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("contextRule"));
    rule->setFixedSize(1, 22);
    row->addWidget(rule);
    row->addSpacing(4);
    content_ = new QWidget(this);
    row_ = new QHBoxLayout(content_);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(2);
    row->addWidget(content_, 1);
    // Read-outs follow committed edits, not each step of a drag.
    bridge.follow(this,
                  change::Tool | change::Settings | change::Styles | change::Selection |
                      change::History | change::Labels | change::Topology | change::Chemistry,
                  [this](const EngineState&) { showState(engine_.lastState()); });
}

void ContextBar::setIconColor(const QColor& color) {
    iconColor_ = color;
    const auto it = toolIcons().find(barTool_);
    if (it != toolIcons().end())
        icon_->setPixmap(lineIcon(it->second, iconColor_, 18).pixmap(18, 18));
}

QString ContextBar::headerText() const {
    return label_->text();
}

Json ContextBar::op(const char* name, Json args) {
    return callOperation(engine_, name, std::move(args));
}

std::pair<std::string, std::string> ContextBar::selectedArrowKind() const {
    const Selection& sel = engine_.selection();
    std::optional<int> pos = sel.arrow;
    if (!pos && sel.arrows.size() == 1) pos = *sel.arrows.begin();
    const auto& arrows = engine_.mol().arrows;
    if (!pos || *pos < 0 || *pos >= static_cast<int>(arrows.size())) return {};
    const Arrow& ar = arrows[static_cast<std::size_t>(*pos)];
    return {ar.type, ar.curveKind.value_or("bow")};
}

QString ContextBar::rebuildKey(const Json& s) const {
    const auto [type, curve] = selectedArrowKind();
    const QString bar = contextBarTool(s, type);
    QStringList parts{bar, stateText(s, "tool"), stateText(s, "fragMode"),
                      stateFlag(s, "templateArmed") ? "T" : "-",
                      QString::number(count(s, "userFragCount"))};
    // What is selected, by kind and count: the bars show groups for these.
    parts << (has(s, "selBond")
                  ? QString::number(static_cast<int>(stateNumber(s["selBond"], "order", 1)))
                  : QStringLiteral("-"));
    parts << QString::number(selSetSize(s)) << QString::number(arrowCount(s))
          << QString::number(textCount(s)) << (has(s, "selBracket") ? "B" : "-")
          << (has(s, "selectedId") ? "A" : "-") << (has(s, "selBondLen") ? "L" : "-")
          << QString::number(count(s, "selItemCount"));
    parts << QString::fromStdString(type) << QString::fromStdString(curve);
    // Controls that come and go with a mode.
    if (bar == "eraser") parts << stateText(s, "eraseMode");
    if (bar == "rxn") parts << stateText(s, "arrowType");
    if (bar == "atom") parts << stateText(s, "element");
    return parts.join('|');
}

void ContextBar::showState(const Json& state) {
    const QString key = rebuildKey(state);
    if (key != key_) renderCtx(state);
    updateCtx(state);
}

void ContextBar::clearContent() {
    lits_.clear();
    readouts_.clear();
    steppers_.clear();
    slots_.clear();
    buttons_.clear();
    fields_.clear();
    groups_.clear();
    while (QLayoutItem* item = row_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

void ContextBar::renderCtx(const Json& s) {
    ++rebuilds_;
    key_ = rebuildKey(s);
    const auto [type, curve] = selectedArrowKind();
    barTool_ = contextBarTool(s, type);
    label_->setText(contextBarLabel(barTool_));
    setIconColor(iconColor_);
    clearContent();
    const QString t = barTool_;
    const bool inSelect = stateText(s, "tool") == "select";
    if (t == "select")
        buildSelect(s);
    else if (t == "lasso")
        buildLasso(s);
    else if (t == "molecules")
        buildMolecules(s);
    else if (t == "template")
        buildTemplate(s);
    else if (t == "mol3d")
        build3D(s);
    else if (t == "atom")
        buildAtom(s);
    else if (t == "draw")
        buildDraw(s);
    else if (t == "ring")
        buildRing(s);
    else if (t == "charge")
        buildCharge(s);
    else if (t == "eraser")
        buildEraser(s);
    else if (t == "fill")
        buildFill(s);
    else if (t == "arrow")
        buildCurly(s, inSelect);
    else if (t == "rxn")
        buildReaction(s);
    else if (t == "text")
        buildText(s);
    else if (t == "bracket")
        buildBracket(s);
    row_->addStretch(1);
}

void ContextBar::updateCtx(const Json& s) {
    for (const Lit& l : lits_)
        if (l.on) l.button->setChecked(l.on(s));
    for (const auto& r : readouts_)
        r(s);
}

void ContextBar::group(const QString& label) {
    if (!groups_.isEmpty()) {
        auto* rule = new QFrame(content_);
        rule->setObjectName(QStringLiteral("contextRule"));
        rule->setFixedSize(1, 22);
        row_->addSpacing(6);
        row_->addWidget(rule);
        row_->addSpacing(6);
    }
    groups_ << label;
    if (label.isEmpty()) return;
    auto* l = new QLabel(label, content_);
    l->setObjectName(QStringLiteral("contextGroup"));
    row_->addWidget(l);
}

QToolButton* ContextBar::add(const QString& text, const QString& tip, std::function<void()> click,
                             std::function<bool(const Json&)> lit) {
    auto* b = new QToolButton(content_);
    b->setText(text);
    b->setToolTip(tip.isEmpty() ? text : tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(28); // as wide as its text: a long bar scrolls instead of clipping
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (lit) {
        b->setCheckable(true);
        lits_.push_back({b, std::move(lit)});
    }
    connect(b, &QToolButton::clicked, this, [this, b, click = std::move(click)] {
        if (click) click();
        // A checkable button shows the engine's state, not its own toggle.
        for (const Lit& l : lits_)
            if (l.button == b) b->setChecked(l.on(engine_.lastState()));
    });
    row_->addWidget(b);
    buttons_.push_back(b);
    return b;
}

Stepper* ContextBar::addStepper(const QString& label, const QString& unit, double min, double max,
                                double step, std::function<std::optional<double>(const Json&)> read,
                                std::function<void(double)> apply) {
    auto* st = new Stepper(label, unit, {min, max, step}, content_);
    connect(st, &Stepper::changed, this, [apply = std::move(apply)](double v) { apply(v); });
    readouts_.push_back([st, read = std::move(read)](const Json& s) { st->setValue(read(s)); });
    row_->addWidget(st);
    steppers_.push_back({label, st});
    return st;
}

void ContextBar::addSlots(const QString& category) {
    auto* s = new StyleSlots(model_, engine_, category, content_);
    connect(s, &StyleSlots::message, this, &ContextBar::message);
    connect(s, &StyleSlots::applied, this,
            [this](const QString& c, const QString&) { Q_EMIT styleApplied(c); });
    readouts_.push_back([this, s](const Json& state) {
        s->refresh();
        const QString font = QString::fromStdString(engine_.theme().value("--mol-atom-font"));
        const bool arrows = has(state, "selArrow") || count(state, "selArrowCount") > 0;
        s->setMarks(StyleModel::marks(s->category(), engine_.state(),
                                      arrows ? engine_.getSelectedArrowStyle() : Json(), font));
    });
    row_->addWidget(s);
    slots_.push_back(s);
}

void ContextBar::addSnapGroup() {
    group(QStringLiteral("Snap"));
    add(
        QStringLiteral("Snap"), QStringLiteral("Toggle snapping"),
        [this] { op("setSnap", Json::array({!engine_.getSnap()})); },
        [](const Json& s) { return stateFlag(s, "snapOn"); });
    add(
        QStringLiteral("120°"), QStringLiteral("120° skeletal/polymer snapping"),
        [this] { op("setSnapGeometry", Json::array({"120"})); },
        [](const Json& s) {
            return stateFlag(s, "snapOn") && stateText(s, "snapGeometry") == "120";
        });
    add(
        QStringLiteral("90°"), QStringLiteral("Adjacent 90° polymer snapping"),
        [this] { op("setSnapGeometry", Json::array({"90"})); },
        [](const Json& s) {
            return stateFlag(s, "snapOn") && stateText(s, "snapGeometry") == "90";
        });
    group(QStringLiteral("Weld"));
    add(
        QStringLiteral("Weld"), QStringLiteral("Weld — merge atoms dropped directly on each other"),
        [this] { op("setWeld", Json::array({!engine_.getWeld()})); },
        [](const Json& s) { return stateFlag(s, "weldOn"); });
}

void ContextBar::addEditTransform() {
    group(QStringLiteral("Edit"));
    add(QStringLiteral("Delete  ⌫"), QStringLiteral("Delete"), [this] { op("deleteSelected"); });
    add(QStringLiteral("Duplicate  ⌘D"), QStringLiteral("Duplicate"), [this] {
        const bool ok = op("duplicateSelection").get<bool>();
        Q_EMIT message(ok ? QStringLiteral("Duplicated selection")
                          : QStringLiteral("Lasso a selection to duplicate"));
    });
    group(QStringLiteral("Transform"));
    add(QStringLiteral("⟲"), QStringLiteral("Rotate counter-clockwise 15°"),
        [this] { op("rotateAll", Json::array({15})); });
    add(QStringLiteral("⟳"), QStringLiteral("Rotate clockwise 15°"),
        [this] { op("rotateAll", Json::array({-15})); });
    add(QStringLiteral("⇋"), QStringLiteral("Flip horizontal"),
        [this] { op("flip", Json::array({"h"})); });
    add(QStringLiteral("⇵"), QStringLiteral("Flip vertical"),
        [this] { op("flip", Json::array({"v"})); });
}

void ContextBar::addCurveControls(bool forSelection) {
    group(QStringLiteral("Curve"));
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
            add(
                QString::fromUtf8(label), QString::fromUtf8(selTip),
                [this, k] {
                    Json p = Json::object();
                    p["curveKind"] = k;
                    op("styleSelectedArrow", Json::array({p}));
                },
                [this, k](const Json&) { return selectedArrowKind().second == k; });
        else
            add(
                QString::fromUtf8(label), QString::fromUtf8(newTip),
                [this, k] { op("setDefaultCurveKind", Json::array({k})); },
                [this, k](const Json&) { return engine_.getDefaultCurveKind() == k; });
    }
    if (forSelection && selectedArrowKind().second == "radians") {
        group(QStringLiteral("Angle"));
        addStepper(
            QString(), QStringLiteral("°"), -170, 170, 5,
            [this](const Json&) -> std::optional<double> {
                const Json st = engine_.getSelectedArrowStyle();
                if (!st.is_object() || !st["angleDeg"].is_number()) return std::nullopt;
                return std::floor(st["angleDeg"].get<double>() + 0.5);
            },
            [this](double v) {
                Json p = Json::object();
                p["angleDeg"] = v;
                op("styleSelectedArrow", Json::array({p}));
            });
    }
}

void ContextBar::buildSelect(const Json& s) {
    group(QStringLiteral("Select with"));
    add(
        QStringLiteral("Box"), QStringLiteral("Box / marquee select (Shift+Q)"),
        [this] { op("setLassoMode", Json::array({"box"})); },
        [](const Json& st) { return stateText(st, "lassoMode") != "lasso"; });
    add(
        QStringLiteral("Lasso"), QStringLiteral("Freeform lasso (Q)"),
        [this] { op("setLassoMode", Json::array({"lasso"})); },
        [](const Json& st) { return stateText(st, "lassoMode") == "lasso"; });

    const bool bond = has(s, "selBond");
    if (bond) {
        group(QStringLiteral("Bond"));
        const char* names[] = {"Single", "Double", "Triple"};
        for (int n = 1; n <= 3; ++n)
            add(
                QString::fromLatin1(names[n - 1]), QString::fromLatin1(names[n - 1]) + " bond",
                [this, n] { op("setBondOrder", Json::array({n})); },
                [n](const Json& st) {
                    const Json& b = stateMember(st, "selBond");
                    return b.is_object() && stateNumber(b, "order") == n &&
                           stateText(b, "stereo").isEmpty();
                });
    }
    group(QStringLiteral("Stereo"));
    const std::tuple<const char*, const char*, const char*> stereos[] = {
        {"wedge", "Wedge", "Wedge (up)"},
        {"hash", "Hash", "Hash (down)"},
        {"wavy", "Wavy", "Wavy (undefined)"},
        {"dash", "Dashed", "Dashed bond (dashes along the bond)"},
        {"bold", "Bold", "Bold (thick) bond"}};
    for (const auto& [kind, label, tip] : stereos) {
        const std::string k = kind;
        add(
            QString::fromUtf8(label), QString::fromUtf8(tip),
            [this, k] {
                if (engine_.selection().bond) {
                    op("setStereo", Json::array({k}));
                    Q_EMIT message(QStringLiteral("Stereo: ") + QString::fromStdString(k));
                } else if (k == "wedge" || k == "hash") {
                    op("setTool", Json::array({"draw"}));
                    op("setDrawStereo", Json::array({k}));
                    Q_EMIT message(QStringLiteral("Click a bond to draw a ") +
                                   QString::fromStdString(k));
                } else {
                    Q_EMIT message(QStringLiteral("Select a bond first"));
                }
            },
            [k](const Json& st) {
                const Json& b = stateMember(st, "selBond");
                return b.is_object() && stateText(b, "stereo").toStdString() == k;
            });
    }
    add(QStringLiteral("⇄"), QStringLiteral("Flip stereo direction"), [this] {
        const Json& b = stateMember(engine_.lastState(), "selBond");
        const QString stereo = stateText(b, "stereo");
        if (stereo.isEmpty() || !op("flipStereoBond").get<bool>())
            Q_EMIT message(QStringLiteral("Click a stereo bond first"));
    });
    if (bond && stateNumber(s["selBond"], "order") == 2)
        add(QStringLiteral("⇄ π side"),
            QStringLiteral("Move the shortened π line to the opposite side"),
            [this] { op("flipSelectedPiSide"); });

    const int arrows = arrowCount(s);
    if (arrows > 0) {
        group(arrows > 1 ? QStringLiteral("Arrow (%1)").arg(arrows) : QStringLiteral("Arrow"));
        add(QStringLiteral("⇄ Flip"), QStringLiteral("Flip bow direction"),
            [this] { op("flipSelectedArrow"); });
        if (arrows == 1 && selectedArrowKind().first == "curvedrxn") addCurveControls(true);
    }
    if (has(s, "selBondLen")) {
        group(QString());
        addStepper(
            QStringLiteral("Bond len"), QStringLiteral("u"), 0.01, 0, 0.1,
            [](const Json& st) -> std::optional<double> {
                const Json& v = stateMember(st, "selBondLen");
                return v.is_number() ? std::optional<double>(v.get<double>()) : std::nullopt;
            },
            [this](double v) { op("setSelectionBondLength", Json::array({v})); });
        steppers_.back().second->setDecimals(2);
    }
    const int items = count(s, "selItemCount");
    if (items >= 2) {
        group(QStringLiteral("Align"));
        const std::pair<const char*, const char*> edges[] = {
            {"left", "Align left edges"},     {"hcenter", "Center horizontally"},
            {"right", "Align right edges"},   {"top", "Align tops"},
            {"vcenter", "Center vertically"}, {"bottom", "Align bottoms"}};
        const char* glyphs[] = {"⇤", "↔", "⇥", "⤒", "↕", "⤓"};
        int i = 0;
        for (const auto& [edge, tip] : edges) {
            const std::string e = edge;
            add(QString::fromUtf8(glyphs[i++]), QString::fromUtf8(tip), [this, e] {
                if (!op("alignSelection", Json::array({e, alignRef_.toStdString()})).get<bool>())
                    Q_EMIT message(QStringLiteral("Select 2+ items to align"));
            });
        }
        group(QStringLiteral("to"));
        for (const char* ref : {"first", "last", "biggest"}) {
            const QString r = QString::fromLatin1(ref);
            QString label = r;
            label[0] = label[0].toUpper();
            add(
                label, QStringLiteral("Align to the %1 item").arg(r),
                [this, r] { alignRef_ = alignRef_ == r ? QString() : r; },
                [this, r](const Json&) { return alignRef_ == r; });
        }
        if (items >= 3) {
            group(QStringLiteral("Distribute"));
            add(QStringLiteral("⇹"), QStringLiteral("Make horizontal gaps equal"), [this] {
                if (!op("distributeSelection", Json::array({"h"})).get<bool>())
                    Q_EMIT message(QStringLiteral("Select 3+ items to distribute"));
            });
            add(QStringLiteral("⤈"), QStringLiteral("Make vertical gaps equal"), [this] {
                if (!op("distributeSelection", Json::array({"v"})).get<bool>())
                    Q_EMIT message(QStringLiteral("Select 3+ items to distribute"));
            });
        }
    }
    if (has(s, "selBracket")) {
        group(QStringLiteral("Polymer n"));
        auto* f = new QLineEdit(content_);
        f->setToolTip(QStringLiteral("Repeat count — a number computes MW, or a letter like n"));
        f->setFixedWidth(60);
        f->setText(stateText(s, "selBracketLabel"));
        connect(f, &QLineEdit::editingFinished, this, [this, f] {
            op("setSelectedBracketLabel", Json::array({f->text().toStdString()}));
        });
        // Delete or Backspace on an empty or wholly selected field removes the bracket.
        f->installEventFilter(this);
        readouts_.push_back([f](const Json& st) {
            if (!f->hasFocus()) f->setText(stateText(st, "selBracketLabel"));
        });
        f->setFocusPolicy(Qt::ClickFocus);
        row_->addWidget(f);
        fields_.push_back(f);
    }
    addEditTransform();
    addSnapGroup();
    group(QStringLiteral("Arrange"));
    add(QStringLiteral("Front"), QStringLiteral("Bring to front"),
        [this] { Q_EMIT message(QStringLiteral("Brought selection to front")); });
    add(QStringLiteral("Back"), QStringLiteral("Send to back"),
        [this] { Q_EMIT message(QStringLiteral("Sent selection to back")); });
}

void ContextBar::buildLasso(const Json&) {
    group(QStringLiteral("Mode"));
    add(
        QStringLiteral("Lasso"), QStringLiteral("Freeform lasso"),
        [this] { op("setLassoMode", Json::array({"lasso"})); },
        [](const Json& st) { return stateText(st, "lassoMode") == "lasso"; });
    add(
        QStringLiteral("Box"), QStringLiteral("Box / marquee select"),
        [this] { op("setLassoMode", Json::array({"box"})); },
        [](const Json& st) { return stateText(st, "lassoMode") != "lasso"; });
    addEditTransform();
    addSnapGroup();
}

void ContextBar::buildMolecules(const Json&) {
    group(QStringLiteral("Fragments"));
    QStringList shown = recentFragments_;
    for (const char* p : kFragmentPresets)
        if (!shown.contains(QString::fromLatin1(p))) shown << QString::fromLatin1(p);
    for (const QString& label : shown.mid(0, 6)) {
        add(
            label, label,
            [this, label] {
                if (stateText(engine_.lastState(), "fragMode") == label) {
                    op("clearFragMode");
                    return;
                }
                op("setFragMode", Json::array({label.toStdString()}));
                recentFragments_.removeAll(label);
                recentFragments_.prepend(label);
            },
            [label](const Json& st) { return stateText(st, "fragMode") == label; });
    }
    add(QStringLiteral("+"), QStringLiteral("All fragments…"),
        [this] { Q_EMIT libraryRequested(); });
    group(QStringLiteral("Placeholders"));
    QStringList placeholders;
    for (const char* p : kPlaceholderPresets)
        placeholders << QString::fromUtf8(p);
    placeholders << userPlaceholders_;
    for (const QString& label : placeholders)
        add(
            label, label == "☐" ? QStringLiteral("Unassigned placeholder") : label,
            [this, label] { op("setAbbrMode", Json::array({label.toStdString()})); },
            [label](const Json& st) {
                return stateText(st, "tool") == "abbr" && stateText(st, "fragMode") == label;
            });
    add(QStringLiteral("+"), QStringLiteral("Add another placeholder"), [this] {
        bool ok = false;
        const QString label =
            QInputDialog::getText(this, QStringLiteral("Add placeholder"), QStringLiteral("Label"),
                                  QLineEdit::Normal, QString(), &ok)
                .trimmed();
        if (!ok || label.isEmpty()) return;
        if (!userPlaceholders_.contains(label)) userPlaceholders_ << label;
        key_.clear(); // the new placeholder shows at the next state record
        op("setAbbrMode", Json::array({label.toStdString()}));
    });
    group(QString());
    add(QStringLiteral("Browse"),
        QStringLiteral("Browse fragments, placeholders, templates and molecules"),
        [this] { Q_EMIT libraryRequested(); });
    addSnapGroup();
}

void ContextBar::buildTemplate(const Json& s) {
    group(QStringLiteral("Template"));
    add(QStringLiteral("Browse"), QStringLiteral("Saved templates"),
        [this] { Q_EMIT templatesRequested(); });
    if (stateFlag(s, "templateArmed"))
        add(QStringLiteral("Clear"), QStringLiteral("Disarm template"),
            [this] { op("clearTemplate"); });
    addSnapGroup();
}

void ContextBar::build3D(const Json&) {
    group(QStringLiteral("Select"));
    add(QStringLiteral("Regular"), QStringLiteral("Regular select"),
        [this] { op("setTool", Json::array({"select"})); });
    add(QStringLiteral("Box"), QStringLiteral("Box select"), [this] {
        op("setTool", Json::array({"select"}));
        op("setLassoMode", Json::array({"box"}));
    });
    add(QStringLiteral("Lasso"), QStringLiteral("Lasso select"), [this] {
        op("setTool", Json::array({"select"}));
        op("setLassoMode", Json::array({"lasso"}));
    });
    group(QStringLiteral("Depth"));
    const char* levels[] = {"Behind", "½ behind", "In plane", "½ in front", "In front"};
    for (int i = 0; i < 5; ++i) {
        const int step = i - 2;
        add(
            QString::fromUtf8(levels[i]), QString::fromUtf8(levels[i]),
            [this, step] { op("setDraw3DStep", Json::array({step})); },
            [step](const Json& st) { return stateNumber(st, "draw3DStep") == step; });
    }
}

void ContextBar::buildAtom(const Json& s) {
    group(QStringLiteral("Element"));
    QStringList elements{"C", "H", "N", "O", "F", "S", "P", "Cl", "Br"};
    const QString current = stateText(s, "element");
    if (!current.isEmpty() && !elements.contains(current)) elements << current;
    for (const QString& el : elements)
        add(
            el, el, [this, el] { op("setElement", Json::array({el.toStdString()})); },
            [el](const Json& st) { return stateText(st, "element") == el; });
    QToolButton* table =
        add(QStringLiteral("Elements"), QStringLiteral("Elements — periodic table"), {});
    connect(table, &QToolButton::clicked, this,
            [this, table] { Q_EMIT periodicTableRequested(table); });
    addSnapGroup();
}

void ContextBar::buildDraw(const Json&) {
    group(QStringLiteral("Order"));
    const char* names[] = {"Single", "Double", "Triple"};
    for (int n = 1; n <= 3; ++n)
        add(
            QString::fromLatin1(names[n - 1]), QString::fromLatin1(names[n - 1]) + " bond",
            [this, n] {
                op("setDrawStereo", Json::array({""}));
                op("setBondOrder", Json::array({n}));
            },
            [n](const Json& st) {
                return !has(st, "drawStereo") && stateNumber(st, "bondOrder", 1) == n;
            });
    group(QStringLiteral("Stereo"));
    const std::tuple<const char*, const char*, const char*> stereos[] = {
        {"wedge", "Wedge", "Wedge (up)"},
        {"hash", "Hash", "Hash (down)"},
        {"wavy", "Wavy", "Wavy (undefined)"},
        {"dash", "Dashed", "Dashed bond"},
        {"bold", "Bold", "Bold (thick) bond"}};
    for (const auto& [kind, label, tip] : stereos) {
        const std::string k = kind;
        add(
            QString::fromUtf8(label), QString::fromUtf8(tip),
            [this, k] { op("setDrawStereo", Json::array({k})); },
            [k](const Json& st) { return stateText(st, "drawStereo").toStdString() == k; });
    }
    group(QString());
    addStepper(
        QStringLiteral("Length"), QStringLiteral("u"), 0.01, 0, 0.1,
        [](const Json& st) -> std::optional<double> { return stateNumber(st, "bondLen", 1); },
        [this](double v) { op("setBondLength", Json::array({v})); });
    steppers_.back().second->setDecimals(2);
    addSnapGroup();
    group(QStringLiteral("Chain"));
    add(
        QStringLiteral("Chain"),
        QStringLiteral("Chain mode — press and drag just like a bond to lay a zig-zag chain"),
        [this] { op("setChainMode", Json::array({!engine_.getChainMode()})); },
        [](const Json& st) { return stateFlag(st, "chainMode"); });
    // The engine lays chains of 2 to 60 atoms; the stepper offers the same range.
    addStepper(
        QStringLiteral("n"), QStringLiteral("C"), 2, 60, 1,
        [](const Json& st) -> std::optional<double> { return stateNumber(st, "chainLen", 6); },
        [this](double v) { op("setChainLen", Json::array({v})); });
}

void ContextBar::buildRing(const Json&) {
    group(QStringLiteral("Ring"));
    const std::tuple<int, bool, const char*, const char*> presets[] = {
        {6, false, "6", "6-membered ring"},
        {6, true, "⌬", "Benzene (aromatic)"},
        {5, false, "5", "5-membered ring"},
        {5, true, "5·ar", "5-membered aromatic"}};
    for (const auto& [size, arom, label, tip] : presets) {
        const int n = size;
        const bool a = arom;
        add(
            QString::fromUtf8(label), QString::fromUtf8(tip),
            [this, n, a] {
                op("setRingSize", Json::array({n}));
                op("setAromatic", Json::array({a}));
            },
            [n, a](const Json& st) {
                return stateNumber(st, "ringSize", 6) == n && stateFlag(st, "ringArom") == a;
            });
    }
    const auto pairLit = [](const Json& st, bool circle) {
        const int rings = count(st, "selectedAromaticRingCount");
        const int circled = count(st, "selectedAromaticCircleCount");
        if (rings > 0) return circle ? circled == rings : circled == 0;
        return stateFlag(st, "ringArom") && stateFlag(st, "aromCircle") == circle;
    };
    const auto pairClick = [this](bool circle) {
        const Json& st = engine_.lastState();
        if (count(st, "selectedAromaticRingCount") > 0) {
            op("setAromatic", Json::array({true}));
            op("setAromCircle", Json::array({circle}));
            return;
        }
        const bool active = stateFlag(st, "ringArom") && stateFlag(st, "aromCircle") == circle;
        if (active) {
            op("setAromatic", Json::array({false}));
        } else {
            op("setAromatic", Json::array({true}));
            op("setAromCircle", Json::array({circle}));
        }
    };
    add(
        QStringLiteral("Kekulé"),
        QStringLiteral("Kekulé — draw new aromatic rings with alternating double bonds"),
        [pairClick] { pairClick(false); },
        [pairLit](const Json& st) { return pairLit(st, false); });
    add(
        QStringLiteral("Delocalised"),
        QStringLiteral("Delocalised — new aromatic rings get an inscribed circle instead of double "
                       "bonds (existing rings are left as-is)"),
        [pairClick] { pairClick(true); }, [pairLit](const Json& st) { return pairLit(st, true); });
    group(QString());
    addStepper(
        QStringLiteral("Custom"), QString(), 3, 8, 1,
        [](const Json& st) -> std::optional<double> { return stateNumber(st, "ringSize", 6); },
        [this](double v) { op("setRingSize", Json::array({static_cast<int>(v)})); });
    addStepper(
        QStringLiteral("Length"), QStringLiteral("u"), 0.01, 0, 0.1,
        [](const Json& st) -> std::optional<double> { return stateNumber(st, "ringBondLen", 1); },
        [this](double v) { op("setRingBondLength", Json::array({v})); });
    steppers_.back().second->setDecimals(2);
    addSnapGroup();
}

void ContextBar::buildCharge(const Json&) {
    group(QStringLiteral("Mode"));
    const std::tuple<const char*, const char*, const char*> modes[] = {
        {"plus", "+", "Increase formal charge by 1"},
        {"minus", "−", "Decrease formal charge by 1"},
        {"cplus", "⊕", "Cation, circled ⊕ (+1 per click)"},
        {"cminus", "⊖", "Anion, circled ⊖ (−1 per click)"},
        {"lone", "••", "Lone pair"},
        {"radical", "•", "Radical — single electron"}};
    auto modeButton = [this](const char* mode, const char* glyph, const char* tip) {
        const std::string m = mode;
        add(
            QString::fromUtf8(glyph), QString::fromUtf8(tip),
            [this, m] { op("setChargeMode", Json::array({m})); },
            [m](const Json& st) {
                return stateText(st, "tool") == "charge" &&
                       stateText(st, "chargeMode").toStdString() == m;
            });
    };
    for (const auto& [mode, glyph, tip] : modes)
        modeButton(mode, glyph, tip);
    group(QStringLiteral("Partial"));
    modeButton("dplus", "δ+", "Partial positive charge (δ+)");
    modeButton("dminus", "δ−", "Partial negative charge (δ−)");
    group(QStringLiteral("Charge value"));
    const std::pair<int, const char*> values[] = {
        {-3, "3−"}, {-2, "2−"}, {0, "0"}, {2, "2+"}, {3, "3+"}};
    for (const auto& [q, label] : values) {
        const int n = q;
        add(
            QString::fromUtf8(label), QStringLiteral("Set the selected atom's charge"),
            [this, n] {
                if (!op("setSelectedCharge", Json::array({n})).get<bool>())
                    Q_EMIT message(QStringLiteral("Select an atom first"));
            },
            [n](const Json& st) {
                const Json& sel = stateMember(st, "sel");
                return sel.is_object() && sel.value("kind", "") == "atom" &&
                       stateNumber(sel, "charge") == n;
            });
    }
    QToolButton* down = add(QStringLiteral("−"), QStringLiteral("Charge − 1"), [this] {
        if (!op("bumpSelectedCharge", Json::array({-1})).get<bool>())
            Q_EMIT message(QStringLiteral("Select an atom first"));
    });
    down->setObjectName(QStringLiteral("chargeDown"));
    auto* value = new QLabel(content_);
    value->setObjectName(QStringLiteral("chargeReadout"));
    value->setMinimumWidth(22);
    value->setAlignment(Qt::AlignCenter);
    row_->addWidget(value);
    readouts_.push_back(
        [value](const Json& st) { value->setText(chargeText(stateMember(st, "sel"))); });
    QToolButton* up = add(QStringLiteral("+"), QStringLiteral("Charge + 1"), [this] {
        if (!op("bumpSelectedCharge", Json::array({1})).get<bool>())
            Q_EMIT message(QStringLiteral("Select an atom first"));
    });
    up->setObjectName(QStringLiteral("chargeUp"));
    group(QString());
    const ThemeStepper* size = nullptr;
    for (const ThemeStepper& stepper : chargeSteppers())
        if (QLatin1String(stepper.variable) == QLatin1String("--mol-charge-size")) size = &stepper;
    addStepper(
        QStringLiteral("Symbol size"), QStringLiteral("%"), size->min, size->max, size->step,
        [this, size](const Json&) -> std::optional<double> {
            return themeStepperValue(*size, engine_);
        },
        [this, size](double v) { applyThemeStepper(*size, engine_, v); });
}

void ContextBar::buildEraser(const Json& s) {
    group(QStringLiteral("Mode"));
    const std::tuple<const char*, const char*, const char*> modes[] = {
        {"point", "Point", "Click an atom or bond to remove it"},
        {"brush", "Brush", "Drag an erasure circle over the structure"},
        {"lasso", "Lasso", "Draw a loop; everything inside is erased"}};
    for (const auto& [mode, label, tip] : modes) {
        const std::string m = mode;
        add(
            QString::fromUtf8(label), QString::fromUtf8(tip),
            [this, m] { op("setEraseMode", Json::array({m})); },
            [m](const Json& st) { return stateText(st, "eraseMode").toStdString() == m; });
    }
    add(
        QStringLiteral("Whole molecule"),
        QStringLiteral("Point mode: erase the whole molecule in one click"),
        [this] { op("setEraseWhole", Json::array({!engine_.getEraseWhole()})); },
        [](const Json& st) { return stateFlag(st, "eraseWhole"); });
    if (stateText(s, "eraseMode") == "brush") {
        group(QString());
        addStepper(
            QStringLiteral("Size"), QStringLiteral("px"), 8, 64, 4,
            [](const Json& st) -> std::optional<double> {
                return stateNumber(st, "eraseBrushR", 24);
            },
            [this](double v) { op("setEraseBrushR", Json::array({v})); });
    }
}

void ContextBar::buildFill(const Json&) {
    group(QStringLiteral("Fill"));
    addSlots(QStringLiteral("fill-color"));
}

void ContextBar::buildCurly(const Json& s, bool selectedOnly) {
    group(QStringLiteral("Barb"));
    const std::tuple<const char*, const char*, const char*> barbs[] = {
        {"curved", "⥀", "Electron pair — double-barbed"},
        {"doublecurly", "⇄", "Electron pair — double-headed curly arrow"},
        {"fishhook", "⇀", "Single electron — fishhook"}};
    for (const auto& [type, glyph, tip] : barbs) {
        const std::string t = type;
        add(
            QString::fromUtf8(glyph), QString::fromUtf8(tip),
            [this, t] {
                if (isMechanismArrowType(selectedArrowKind().first)) {
                    Json p = Json::object();
                    p["type"] = t;
                    op("styleSelectedArrow", Json::array({p}));
                } else {
                    op("setArrowType", Json::array({t}));
                }
            },
            [this, t](const Json& st) {
                const std::string sel = selectedArrowKind().first;
                return isMechanismArrowType(sel) ? sel == t
                                                 : stateText(st, "arrowType").toStdString() == t;
            });
    }
    const int arrows = arrowCount(s);
    if (arrows > 0) {
        group(QStringLiteral("Selected"));
        add(QStringLiteral("⇄ Flip"), QStringLiteral("Flip bow direction"),
            [this] { op("flipSelectedArrow"); });
        if (arrows == 1 && isMechanismArrowType(selectedArrowKind().first)) addCurveControls(true);
    }
    (void)selectedOnly;
    addSnapGroup();
}

void ContextBar::buildReaction(const Json& s) {
    const auto lit = [](const char* type) {
        const std::string t = type;
        return [t](const Json& st) { return stateText(st, "arrowType").toStdString() == t; };
    };
    const auto arm = [this](const char* type) {
        const std::string t = type;
        return [this, t] { op("setArrowType", Json::array({t})); };
    };
    group(QStringLiteral("Arrows"));
    add(QStringLiteral("→"), QStringLiteral("Forward reaction"), arm("forward"), lit("forward"));
    add(QStringLiteral("⇌"), QStringLiteral("Equilibrium"), arm("equil"), lit("equil"));
    add(QStringLiteral("↔"), QStringLiteral("Resonance"), arm("reson"), lit("reson"));
    add(QStringLiteral("⇒"), QStringLiteral("Retrosynthetic"), arm("retro"), lit("retro"));
    group(QStringLiteral("Curved"));
    add(QStringLiteral("↷"),
        QStringLiteral("Curved arrow (cyclic mechanisms / catalytic cycles) — bends, drag the "
                       "diamond to reshape"),
        arm("curvedrxn"), lit("curvedrxn"));
    add(QStringLiteral("⇝"), QStringLiteral("Photoreaction arrow — sinusoidal light wave"),
        arm("photon"), lit("photon"));
    if (stateText(s, "arrowType") == "curvedrxn") addCurveControls(false);
    group(QStringLiteral("Right-angle"));
    add(QStringLiteral("↳"), QStringLiteral("Right-angle (elbow) arrow"), arm("elbow"),
        lit("elbow"));
    add(QStringLiteral("⊐"), QStringLiteral("C-type arrow (right, down, then left)"), arm("utype"),
        lit("utype"));
    group(QStringLiteral("Symbols"));
    for (const QString& type : symbolOrder_.mid(0, 4)) {
        for (const auto& e : symbolTable())
            if (e.type == type) {
                const std::string t = type.toStdString();
                add(
                    e.glyph, e.tip, [this, t] { op("setArrowType", Json::array({t})); },
                    [t](const Json& st) { return stateText(st, "arrowType").toStdString() == t; });
            }
    }
    QToolButton* more = add(QStringLiteral("▾"), QStringLiteral("More symbols…"), {});
    connect(more, &QToolButton::clicked, this, [this, more] { openMoreSymbols(more); });
    const std::string selType = selectedArrowKind().first;
    const bool symbolSelected = !selType.empty() && isPointSymbolType(selType);
    const std::string armed = stateText(s, "arrowType").toStdString();
    if (symbolSelected || (!armed.empty() && isPointSymbolType(armed))) {
        group(QStringLiteral("Font"));
        addSlots(QStringLiteral("symbol-font"));
    }
    if (symbolSelected) {
        group(QStringLiteral("Label"));
        auto* f = new QLineEdit(content_);
        f->setMaxLength(24);
        f->setFixedWidth(90);
        f->setToolTip(QStringLiteral("Retype this symbol — any preset can be customised"));
        const auto current = [this]() {
            const Json st = engine_.getSelectedArrowStyle();
            if (st.is_object() && st["text"].is_string())
                return QString::fromStdString(st["text"].get<std::string>());
            const std::string type = selectedArrowKind().first;
            for (const auto& e : symbolTable())
                if (e.type.toStdString() == type) return e.glyph;
            return QString();
        };
        f->setText(current());
        connect(f, &QLineEdit::editingFinished, this, [this, f] {
            Json p = Json::object();
            p["text"] = f->text().toStdString();
            op("styleSelectedArrow", Json::array({p}));
        });
        readouts_.push_back([f, current](const Json&) {
            if (!f->hasFocus()) f->setText(current());
        });
        f->setFocusPolicy(Qt::ClickFocus);
        row_->addWidget(f);
        fields_.push_back(f);
    }
    addSnapGroup();
}

void ContextBar::pickSymbol(const QString& type) {
    symbolOrder_.removeAll(type);
    symbolOrder_.prepend(type);
    key_.clear(); // the inline symbols change
    op("setArrowType", Json::array({type.toStdString()}));
    if (key_.isEmpty()) renderCtx(engine_.lastState());
}

void ContextBar::openMoreSymbols(QToolButton* caret) {
    auto* pop = new QFrame(window(), Qt::Popup);
    pop->setAttribute(Qt::WA_DeleteOnClose);
    pop->setObjectName(QStringLiteral("stylePopout"));
    auto* grid = new QGridLayout(pop);
    grid->setSpacing(2);
    int i = 0;
    for (const QString& type : symbolOrder_.mid(4)) {
        for (const auto& e : symbolTable())
            if (e.type == type) {
                auto* b = new QToolButton(pop);
                b->setText(e.glyph);
                b->setToolTip(e.tip);
                b->setAutoRaise(true);
                b->setMinimumSize(34, 30);
                connect(b, &QToolButton::clicked, this, [this, pop, type] {
                    pop->close();
                    pickSymbol(type);
                });
                grid->addWidget(b, i / 8, i % 8);
                ++i;
            }
    }
    pop->adjustSize();
    pop->move(caret->mapToGlobal(QPoint(0, caret->height() + 8)));
    pop->show();
}

void ContextBar::buildText(const Json&) {
    group(QStringLiteral("Size"));
    addSlots(QStringLiteral("text-size"));
    group(QStringLiteral("Style"));
    const std::tuple<const char*, const char*, const char*> toggles[] = {
        {"bold", "B", "Bold"}, {"italic", "I", "Italic"}, {"underline", "U", "Underline"}};
    for (const auto& [key, glyph, tip] : toggles) {
        const std::string k = key;
        QToolButton* b = add(
            QString::fromLatin1(glyph), QString::fromLatin1(tip),
            [this, k] {
                const Json& st = engine_.lastState();
                const Json& selText = stateMember(st, "selTextStyle");
                const bool on = selText.is_object()
                                    ? stateFlag(selText, k.c_str())
                                    : stateFlag(stateMember(st, "textOpts"), k.c_str());
                Json o = Json::object();
                o[k] = !on;
                op("setTextOpts", Json::array({o}));
            },
            [k](const Json& st) {
                const Json& selText = stateMember(st, "selTextStyle");
                return selText.is_object() ? stateFlag(selText, k.c_str())
                                           : stateFlag(stateMember(st, "textOpts"), k.c_str());
            });
        QFont f = b->font();
        if (k == "bold") f.setBold(true);
        if (k == "italic") f.setItalic(true);
        if (k == "underline") f.setUnderline(true);
        b->setFont(f);
    }
    const auto script = [this](ScriptMode mode) {
        if (!editors_) return;
        if (editors_->applyScriptToSelection(mode)) return;
        editors_->setScriptMode(editors_->scriptMode() == mode ? ScriptMode::None : mode);
    };
    add(
        QStringLiteral("x²"),
        QStringLiteral("Superscript — type while active, or select text to convert it (click "
                       "again to un-superscript)"),
        [script] { script(ScriptMode::Superscript); },
        [this](const Json&) {
            return editors_ && editors_->scriptMode() == ScriptMode::Superscript;
        });
    add(
        QStringLiteral("x₂"),
        QStringLiteral("Subscript — type while active, or select text to convert it (click again "
                       "to un-subscript)"),
        [script] { script(ScriptMode::Subscript); },
        [this](const Json&) {
            return editors_ && editors_->scriptMode() == ScriptMode::Subscript;
        });
    group(QStringLiteral("Align"));
    const std::tuple<const char*, const char*, const char*> aligns[] = {
        {"left", "⯇", "Align left"},
        {"center", "≡", "Align center"},
        {"right", "⯈", "Align right"},
        {"justify", "☰", "Justify"}};
    for (const auto& [align, glyph, tip] : aligns) {
        const std::string a = align;
        add(
            QString::fromUtf8(glyph), QString::fromUtf8(tip),
            [this, a] {
                Json o = Json::object();
                o["align"] = a;
                op("setTextOpts", Json::array({o}));
            },
            [a](const Json& st) {
                const Json& selText = stateMember(st, "selTextStyle");
                const Json& src = selText.is_object() ? selText : stateMember(st, "textOpts");
                return stateText(src, "align").toStdString() == a;
            });
    }
    group(QStringLiteral("Colour"));
    addSlots(QStringLiteral("text-color"));
    group(QStringLiteral("Font"));
    addSlots(QStringLiteral("text-font"));
}

void ContextBar::buildBracket(const Json& s) {
    group(QStringLiteral("Label"));
    add(
        QStringLiteral("n"), QStringLiteral("n"),
        [this] { op("setBracketLabel", Json::array({"n"})); },
        [](const Json& st) { return stateText(st, "bracketLabel") == "n"; });
    // The engine reads an empty label as "n"; a blank one draws nothing.
    add(
        QStringLiteral("—"), QStringLiteral("No label"),
        [this] { op("setBracketLabel", Json::array({" "})); },
        [](const Json& st) { return stateText(st, "bracketLabel").trimmed().isEmpty(); });
    auto* f = new QLineEdit(content_);
    f->setMaxLength(6);
    f->setFixedWidth(60);
    f->setToolTip(QStringLiteral("Label of new brackets"));
    f->setText(stateText(s, "bracketLabel").trimmed());
    connect(f, &QLineEdit::editingFinished, this, [this, f] {
        if (!f->text().trimmed().isEmpty())
            op("setBracketLabel", Json::array({f->text().trimmed().toStdString()}));
    });
    f->setFocusPolicy(Qt::ClickFocus);
    row_->addWidget(f);
    fields_.push_back(f);
}

bool ContextBar::eventFilter(QObject* watched, QEvent* event) {
    auto* f = qobject_cast<QLineEdit*>(watched);
    if (f && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool whole = f->text().isEmpty() || f->selectedText() == f->text();
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && whole &&
            engine_.selection().bracket) {
            op("deleteSelected");
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QToolButton* ContextBar::button(const QString& textOrTip) const {
    for (QToolButton* b : buttons_)
        if (b->text() == textOrTip || b->toolTip() == textOrTip) return b;
    return nullptr;
}

Stepper* ContextBar::stepper(const QString& label) const {
    for (const auto& [name, s] : steppers_)
        if (name == label) return s;
    return nullptr;
}

QLineEdit* ContextBar::field(const QString& tip) const {
    for (QLineEdit* f : fields_)
        if (f->toolTip() == tip) return f;
    return nullptr;
}

StyleSlots* ContextBar::slots(const QString& category) const {
    for (StyleSlots* s : slots_)
        if (s->category() == category) return s;
    return nullptr;
}

QStringList ContextBar::groupLabels() const {
    QStringList out;
    for (const QString& g : groups_)
        if (!g.isEmpty()) out << g;
    return out;
}

void ContextBar::refreshSlots() {
    for (StyleSlots* s : slots_)
        s->refresh();
}

} // namespace bondscape
