/*
 * Builds the Style panel: a horizontally scrolled strip of five cards (line, text, arrow,
 * geometry, charge and electrons) that mix StyleSlots rows backed by the StyleModel,
 * bold/italic/underline toggles, and Steppers, with a preview beside the controls of four of the
 * cards. Picks and toggles go to the engine at once, and theme steppers write theme variables. The
 * bridge calls showState whenever the selection, styles, tool, labels or topology change or a
 * theme is applied. showState computes each category's marks, lights the toggles, feeds the
 * previews with the marked values and re-reads every stepper. While a charge or radical is
 * selected, the charge size and spacing steppers edit that mark instead of the theme.
 */
#include "shell/style_panel.h"

#include "engine/facade/engine.h"
#include "shell/engine_bridge.h"
#include "shell/style_preview.h"
#include "shell/style_slots.h"
#include "shell/style_stepper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace bondscape {
namespace {

// Charge size is one of the two steppers that can act on a selected mark rather than on the theme.
bool isMarkScale(const ThemeStepper& s) {
    return QLatin1String(s.variable) == QLatin1String("--mol-charge-size");
}

// Charge spacing is the other stepper that can act on a selected mark.
bool isMarkSpacing(const ThemeStepper& s) {
    return QLatin1String(s.variable) == QLatin1String("--mol-charge-spacing");
}

// A selected charge or radical switches the scale and spacing steppers from the theme variable to
// the selected mark.
bool markSelected(const Engine& engine) {
    return engine.selection().charge.has_value() || engine.selection().radical.has_value();
}

// The selection's value wins over the value new items get: subtle "2" and bold "" give "2", while
// bold "3" gives "3". Both empty give an empty text, which putLook skips.
QString markedValue(const StyleMarks& m) {
    return m.bold.isEmpty() ? m.subtle : m.bold;
}

// An empty value leaves the key out, so the preview keeps its own default for it. Numeric keys are
// stored as doubles ("1.5" becomes 1.5), and the others as strings.
void putLook(Json& look, const char* key, const QString& value, bool numeric) {
    if (value.isEmpty()) return;
    if (numeric)
        look[key] = value.toDouble();
    else
        look[key] = value.toStdString();
}

} // namespace

// Function-local static, so its entries outlive every panel: themeStepper keeps pointers to them
// in themeSteppers_ and in its lambdas. showState reads entries 0, 1 and 3 by position for the
// geometry preview, so reordering this list changes what that preview shows.
const std::vector<ThemeStepper>& geometrySteppers() {
    static const std::vector<ThemeStepper> v = {
        {"Atom gap", "--mol-bond-margin", 0, 20, 1, 6, "px"},
        {"Double-bond gap", "--mol-bond-gap", 1, 10, 0.2, 3.4, "px"},
        {"Double-bond length", "--mol-double-length", 20, 100, 5, 55, "%"},
        {"Wedge width", "--mol-wedge-width", 1, 14, 0.5, 4.5, "px"},
        {"Wedge length", "--mol-wedge-length", 20, 100, 5, 100, "%"},
        {"Wedge taper", "--mol-wedge-taper", 0, 100, 5, 100, "%"}};
    return v;
}

// Also static for the same pointer reasons; its eight entries fill two grid columns of four in the
// charge card.
const std::vector<ThemeStepper>& chargeSteppers() {
    static const std::vector<ThemeStepper> v = {
        {"Charge spacing", "--mol-charge-spacing", 6, 32, 1, 16, "px"},
        {"Charge size", "--mol-charge-size", 40, 200, 10, 72, "%"},
        {"Charge weight", "--mol-charge-weight", 300, 900, 100, 700, ""},
        {"Partial-charge spacing", "--mol-partial-charge-spacing", 6, 32, 1, 16, "px"},
        {"Partial-charge size", "--mol-partial-charge-size", 40, 140, 5, 72, "%"},
        {"Lone-pair spacing", "--mol-lone-pair-spacing", 6, 32, 1, 15, "px"},
        {"Electron separation", "--mol-lone-pair-separation", 1, 7, 0.5, 2.5, "px"},
        {"Electron size", "--mol-electron-dot-size", 0.5, 4, 0.25, 1.5, "px"}};
    return v;
}

// The value is resolved in this order: the selected mark's own scale or spacing, then the leading
// number of the theme's set value, then 13 for the bond margin, then the entry's shown default.
double themeStepperValue(const ThemeStepper& stepper, const Engine& engine) {
    if (markSelected(engine)) {
        const Json v = isMarkScale(stepper)     ? engine.getSelectedMarkScale()
                       : isMarkSpacing(stepper) ? engine.getSelectedMarkSpacing()
                                                : Json();
        // Only a numeric answer from the engine counts; anything else falls through to the theme
        // value.
        if (v.is_number()) return stepperValue(v.get<double>(), {-1e9, 1e9, 1});
    }
    if (const auto set = engine.theme().setValue(stepper.variable))
        if (const auto n = leadingNumber(*set)) return stepperValue(*n, {-1e9, 1e9, 1});
    // When the theme sets no value, the bond margin always shows 13 instead of its entry's
    // default.
    if (QLatin1String(stepper.variable) == QLatin1String("--mol-bond-margin")) return 13;
    return stepper.shownDefault;
}

// The value is first passed through stepperValue with this stepper's own min, max and step.
void applyThemeStepper(const ThemeStepper& stepper, Engine& engine, double value) {
    const double v = stepperValue(value, {stepper.min, stepper.max, stepper.step});
    // The theme is skipped only for scale or spacing with a charge or radical selected; every
    // other case writes the theme variable as text via stepperText.
    if (markSelected(engine) && isMarkScale(stepper)) {
        engine.setSelectedMarkScale(v);
        return;
    }
    if (markSelected(engine) && isMarkSpacing(stepper)) {
        engine.setSelectedMarkSpacing(v);
        return;
    }
    engine.setThemeVariable(stepper.variable, stepperText(v).toStdString());
    // Text measurements taken during this frame may predate the change: draw once more.
    QTimer::singleShot(0, [&engine] { engine.render(); });
}

StylePanel::StylePanel(EngineBridge& bridge, StyleModel& model, QWidget* parent)
    : QWidget(parent), bridge_(bridge), engine_(bridge.engine()), model_(model) {
    setObjectName(QStringLiteral("stylePanel"));
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(4);
    // The two arrow buttons are the strip's scroll controls, since both scroll bars are turned off
    // below.
    auto* left = new QToolButton(this);
    left->setText(QStringLiteral("‹"));
    left->setToolTip(QStringLiteral("Scroll left"));
    left->setObjectName(QStringLiteral("panelScroll"));
    auto* right = new QToolButton(this);
    right->setText(QStringLiteral("›"));
    right->setToolTip(QStringLiteral("Scroll right"));
    right->setObjectName(QStringLiteral("panelScroll"));
    connect(left, &QToolButton::clicked, this, [this] { scrollBy(-1); });
    connect(right, &QToolButton::clicked, this, [this] { scrollBy(1); });
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("styleScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* strip = new QWidget(scroll_);
    strip->setObjectName(QStringLiteral("styleStrip"));
    auto* cards = new QHBoxLayout(strip);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(8);

    // 1. Line
    {
        // Each slotsRow call registers its StyleSlots in slots_, which showState walks. The
        // category id has to match a StyleModel category and the keys showState reads to build the
        // previews.
        auto* body = new QWidget;
        auto* grid = new QVBoxLayout(body);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(2);
        grid->addWidget(slotsRow(QStringLiteral("Color"), QStringLiteral("bond-color"), body));
        grid->addWidget(
            slotsRow(QStringLiteral("Weight (pt)"), QStringLiteral("bond-width"), body));
        grid->addWidget(slotsRow(QStringLiteral("Style"), QStringLiteral("bond-line"), body));
        grid->addWidget(slotsRow(QStringLiteral("Cap"), QStringLiteral("bond-cap"), body));
        grid->addWidget(slotsRow(QStringLiteral("Join"), QStringLiteral("bond-join"), body));
        // The preview is made a direct child of body so that card() can find it and move it beside
        // the controls.
        linePreview_ = new StylePreview(StylePreview::Kind::Line, body);
        cards->addWidget(card(QStringLiteral("Line"), body));
    }
    // 2. Text (atom labels)
    {
        auto* body = new QWidget;
        auto* grid = new QVBoxLayout(body);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(2);
        grid->addWidget(slotsRow(QStringLiteral("Color"), QStringLiteral("atom-color"), body));
        grid->addWidget(slotsRow(QStringLiteral("Size (pt)"), QStringLiteral("atom-size"), body));
        grid->addWidget(slotsRow(QStringLiteral("Weight"), QStringLiteral("atom-weight"), body));
        grid->addWidget(slotsRow(QStringLiteral("Font"), QStringLiteral("atom-font"), body));
        auto* style = new QWidget(body);
        auto* styleRow = new QHBoxLayout(style);
        styleRow->setContentsMargins(0, 0, 0, 0);
        styleRow->setSpacing(2);
        auto* caption = new QLabel(QStringLiteral("Style"), style);
        caption->setObjectName(QStringLiteral("styleRowLabel"));
        caption->setFixedWidth(74);
        styleRow->addWidget(caption);
        // Each entry holds a key, a glyph and a tooltip. The key is both the field sent to
        // setTextOpts and the textStyle_ key that showState compares with "bold" and "italic".
        const std::tuple<const char*, const char*, const char*> toggles[] = {
            {"bold", "B", "Bold (new text labels)"},
            {"italic", "I", "Italic"},
            {"underline", "U", "Underline"}};
        for (const auto& [key, glyph, tip] : toggles) {
            auto* b = new QToolButton(style);
            b->setText(QString::fromLatin1(glyph));
            b->setToolTip(QString::fromUtf8(tip));
            b->setCheckable(true);
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoRaise(true);
            b->setMinimumSize(26, 26);
            QFont f = b->font();
            if (QLatin1String(key) == QLatin1String("bold")) f.setBold(true);
            if (QLatin1String(key) == QLatin1String("italic")) f.setItalic(true);
            if (QLatin1String(key) == QLatin1String("underline")) f.setUnderline(true);
            b->setFont(f);
            const std::string k = key;
            // A click sends only the flag that changed, for example {"italic": true}, through
            // bridge_.attempt.
            connect(b, &QToolButton::clicked, this, [this, k](bool on) {
                Json o = Json::object();
                o[k] = on;
                bridge_.attempt([&] { engine_.setTextOpts(o); });
            });
            textStyle_[QString::fromLatin1(key)] = b;
            styleRow->addWidget(b);
        }
        styleRow->addStretch(1);
        grid->addWidget(style);
        labelPreview_ = new StylePreview(StylePreview::Kind::Label, body);
        cards->addWidget(card(QStringLiteral("Text"), body));
    }
    // 3. Arrow
    {
        auto* body = new QWidget;
        auto* grid = new QVBoxLayout(body);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(2);
        grid->addWidget(slotsRow(QStringLiteral("Color"), QStringLiteral("arrow-color"), body));
        grid->addWidget(
            slotsRow(QStringLiteral("Weight (pt)"), QStringLiteral("arrow-width"), body));
        grid->addWidget(
            slotsRow(QStringLiteral("Head size"), QStringLiteral("arrow-headscale"), body));
        grid->addWidget(slotsRow(QStringLiteral("Head"), QStringLiteral("arrow-headshape"), body));
        grid->addWidget(slotsRow(QStringLiteral("Style"), QStringLiteral("arrow-line"), body));
        arrowPreview_ = new StylePreview(StylePreview::Kind::Arrow, body);
        cards->addWidget(card(QStringLiteral("Arrow"), body));
    }
    // 4. Geometry
    {
        auto* body = new QWidget;
        auto* grid = new QGridLayout(body);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(2);
        // Bond length is not a theme stepper: showState fills it from the selection's bond length,
        // and edits change only the selection.
        bondLength_ =
            new Stepper(QStringLiteral("Bond length"), QStringLiteral("u"), {0.01, 0, 0.1}, body);
        bondLength_->setDecimals(2);
        connect(bondLength_, &Stepper::changed, this, [this](double v) {
            // Zero and negative values are ignored.
            if (v > 0) bridge_.attempt([&] { engine_.setSelectionBondLength(v); });
        });
        steppers_.push_back({QStringLiteral("Bond length"), bondLength_});
        grid->addWidget(bondLength_, 0, 0);
        // Grid slot 0 holds bond length, so the theme steppers start at 1 and go to row i % 4,
        // column i / 4. For i = 1 to 6 that gives rows 1, 2, 3, 0, 1, 2, with i from 4 on in
        // column 1.
        int i = 1;
        for (const ThemeStepper& stepper : geometrySteppers()) {
            grid->addWidget(themeStepper(stepper, body), i % 4, i / 4);
            ++i;
        }
        geometryPreview_ = new StylePreview(StylePreview::Kind::Geometry, body);
        cards->addWidget(card(QStringLiteral("Geometry"), body));
    }
    // 5. Charge and electrons
    {
        auto* body = new QWidget;
        auto* grid = new QGridLayout(body);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(2);
        // This card has no bond-length stepper, so placement starts at slot 0 and the eight charge
        // steppers fill rows 0 to 3 of columns 0 and 1.
        int i = 0;
        for (const ThemeStepper& stepper : chargeSteppers()) {
            grid->addWidget(themeStepper(stepper, body), i % 4, i / 4);
            ++i;
        }
        cards->addWidget(card(QStringLiteral("Charge and electrons"), body));
    }
    cards->addStretch(1);
    scroll_->setWidget(strip);

    auto* reset = new QToolButton(this);
    reset->setObjectName(QStringLiteral("styleReset"));
    reset->setText(QStringLiteral("Reset"));
    reset->setToolTip(QStringLiteral("Reset to default style"));
    reset->setFocusPolicy(Qt::NoFocus);
    // Reset goes through the model's "reset" act with an empty value; only a non-empty result,
    // such as "Style reset", is emitted as a message.
    connect(reset, &QToolButton::clicked, this, [this] {
        const QString text = model_.applyStyleAct(engine_, QStringLiteral("reset"), {});
        if (!text.isEmpty()) Q_EMIT message(text);
    });
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("Close the Style panel"));
    close->setObjectName(QStringLiteral("panelClose"));
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QToolButton::clicked, this, &StylePanel::closeRequested);
    row->addWidget(left);
    row->addWidget(scroll_, 1);
    row->addWidget(right);
    auto* side = new QVBoxLayout;
    side->addWidget(close, 0, Qt::AlignRight);
    side->addStretch(1);
    side->addWidget(reset);
    row->addLayout(side);
    setFixedHeight(186);
    // Marks follow the selection, the defaults and the tool; the selected arrow's look and the
    // steppers' theme variables change with edits of the sheet and with themes.
    bridge_.follow(
        this, change::Selection | change::Styles | change::Tool | change::Labels | change::Topology,
        [this](const EngineState& s) { showState(s); });
    // A theme change can alter the stepper values and the label font without any engine change
    // record, so the panel refreshes from the bridge's current state.
    connect(&bridge_, &EngineBridge::themeApplied, this, [this] { showState(bridge_.state()); });
}

// Wraps a body in a titled frame. Any preview that is a direct child of body is moved to sit
// beside it.
QWidget* StylePanel::card(const QString& title, QWidget* body) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("styleCard"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(10, 6, 10, 8);
    column->setSpacing(4);
    auto* head = new QHBoxLayout;
    auto* caption = new QLabel(title, frame);
    caption->setObjectName(QStringLiteral("styleCardTitle"));
    head->addWidget(caption);
    head->addStretch(1);
    column->addLayout(head);
    auto* content = new QHBoxLayout;
    content->setSpacing(10);
    content->addWidget(body);
    // The card's preview sits beside its controls.
    for (auto* preview : body->findChildren<StylePreview*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Reparenting to the frame keeps the preview out of the body widget while the layout
        // places it to the right of the controls.
        preview->setParent(frame);
        content->addWidget(preview, 0, Qt::AlignTop);
    }
    column->addLayout(content);
    column->addStretch(1);
    return frame;
}

// The caption width of 74 px matches the B/I/U row's caption, so all rows in a card line up.
QWidget* StylePanel::slotsRow(const QString& label, const QString& category, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto* caption = new QLabel(label, w);
    caption->setObjectName(QStringLiteral("styleRowLabel"));
    caption->setFixedWidth(74);
    row->addWidget(caption);
    auto* s = new StyleSlots(model_, engine_, category, w);
    connect(s, &StyleSlots::message, this, &StylePanel::message);
    // Only the category is forwarded; the applied value is dropped.
    connect(s, &StyleSlots::applied, this,
            [this](const QString& c, const QString&) { Q_EMIT styleApplied(c); });
    row->addWidget(s);
    row->addStretch(1);
    slots_.push_back(s);
    return w;
}

// The initial value is read here, before any showState, so a stepper is right even if the panel
// never refreshes. p points into a static list and stays valid for the lambda's lifetime.
Stepper* StylePanel::themeStepper(const ThemeStepper& stepper, QWidget* parent) {
    auto* s = new Stepper(QString::fromUtf8(stepper.label), QString::fromUtf8(stepper.unit),
                          {stepper.min, stepper.max, stepper.step}, parent);
    s->setValue(themeStepperValue(stepper, engine_));
    const ThemeStepper* p = &stepper;
    connect(s, &Stepper::changed, this, [this, p](double v) { applyThemeStepper(*p, engine_, v); });
    steppers_.push_back({QString::fromUtf8(stepper.label), s});
    themeSteppers_.push_back({p, s});
    return s;
}

// Linear search over the registered rows; returns null when no row has that category.
StyleSlots* StylePanel::slots(const QString& category) const {
    for (StyleSlots* s : slots_)
        if (s->category() == category) return s;
    return nullptr;
}

// Returns the first stepper registered under that label ("Bond length" or a ThemeStepper label),
// or null.
Stepper* StylePanel::stepper(const QString& label) const {
    for (const auto& [name, s] : steppers_)
        if (name == label) return s;
    return nullptr;
}

QToolButton* StylePanel::textStyleButton(const QString& which) const {
    auto it = textStyle_.find(which);
    return it == textStyle_.end() ? nullptr : it->second;
}

// The step is the larger of 240 px and 70% of the viewport width: a 500 px viewport scrolls 350, a
// 300 px one scrolls 240. QScrollBar clamps the result to its range.
void StylePanel::scrollBy(int direction) {
    QScrollBar* bar = scroll_->horizontalScrollBar();
    const int by = std::max(240, static_cast<int>(scroll_->viewport()->width() * 0.7));
    bar->setValue(bar->value() + direction * by);
}

void StylePanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showState(bridge_.state()); // records that came while hidden were not shown
}

void StylePanel::refreshSlots() {
    for (StyleSlots* s : slots_)
        s->refresh();
}

// Every path into the panel's display ends here: the constructor's bridge subscription,
// themeApplied and showEvent.
void StylePanel::showState(const EngineState& state) {
    if (isHidden()) return; // brought up to date when it opens
    // The arrow style is fetched only when arrows are selected; otherwise marks receive a null
    // Json.
    const bool arrows = state.selection.arrow || state.selection.arrowCount > 0;
    const Json arrowStyle = arrows ? engine_.getSelectedArrowStyle() : Json();
    const QString labelFont = QString::fromStdString(engine_.theme().value("--mol-atom-font"));
    std::map<QString, StyleMarks> marks;
    for (StyleSlots* s : slots_) {
        // Each row is refreshed before its marks are set, and the marks are kept by category for
        // the previews below.
        s->refresh();
        const StyleMarks m = StyleModel::marks(s->category(), state, arrowStyle, labelFont);
        s->setMarks(m);
        // operator[] below yields empty marks for any category missing here, so putLook then
        // leaves that key out.
        marks[s->category()] = m;
    }
    // B/I/U: lit by the selected text, else by the text options.
    const std::optional<TextStyleState>& selText = state.selection.textStyle;
    const TextOptions& opts = state.styles.textOpts;
    for (const auto& [key, b] : textStyle_) {
        const auto lit = [&key](bool bold, bool italic, bool underline) {
            return key == "bold" ? bold : key == "italic" ? italic : underline;
        };
        // With text selected, a button's check follows the selection; otherwise it follows the
        // text options. The mark is bold when the selected text has the style and subtle when only
        // the options have it. For example, selected plain text with bold options gives an
        // unchecked B with a subtle mark.
        const bool own = selText && lit(selText->bold, selText->italic, selText->underline);
        const bool def = lit(opts.bold, opts.italic, opts.underline);
        b->setChecked(selText ? own : def);
        setButtonMark(b, own ? QStringLiteral("bold") : def ? QStringLiteral("subtle") : QString());
    }
    Json line = Json::object();
    putLook(line, "color", markedValue(marks["bond-color"]), false);
    putLook(line, "width", markedValue(marks["bond-width"]), true);
    putLook(line, "lineStyle", markedValue(marks["bond-line"]), false);
    putLook(line, "cap", markedValue(marks["bond-cap"]), false);
    putLook(line, "join", markedValue(marks["bond-join"]), false);
    linePreview_->setLook(line);
    Json label = Json::object();
    putLook(label, "color", markedValue(marks["atom-color"]), false);
    putLook(label, "fontScale", markedValue(marks["atom-size"]), true);
    putLook(label, "weight", markedValue(marks["atom-weight"]), true);
    putLook(label, "font", markedValue(marks["atom-font"]), false);
    labelPreview_->setLook(label);
    Json arrow = Json::object();
    putLook(arrow, "color", markedValue(marks["arrow-color"]), false);
    putLook(arrow, "width", markedValue(marks["arrow-width"]), true);
    putLook(arrow, "headScale", markedValue(marks["arrow-headscale"]), true);
    putLook(arrow, "headShape", markedValue(marks["arrow-headshape"]), false);
    putLook(arrow, "lineStyle", markedValue(marks["arrow-line"]), false);
    arrowPreview_->setLook(arrow);

    // Bond length comes straight from the selection record, not from the theme.
    bondLength_->setValue(state.selection.bondLen);
    // Every theme stepper is re-read, so selection changes swap the charge scale and spacing
    // between a mark's value and the theme's.
    for (const auto& [stepper, s] : themeSteppers_)
        s->setValue(themeStepperValue(*stepper, engine_));
    Json geometry = Json::object();
    // Entries 0, 1 and 3 are the atom gap, the double-bond gap and the wedge width, resolved the
    // same way as their steppers.
    geometry["margin"] = themeStepperValue(geometrySteppers()[0], engine_);
    geometry["gap"] = themeStepperValue(geometrySteppers()[1], engine_);
    geometry["wedge"] = themeStepperValue(geometrySteppers()[3], engine_);
    geometryPreview_->setLook(geometry);
}

} // namespace bondscape
