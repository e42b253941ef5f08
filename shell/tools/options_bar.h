#pragma once
// One tool's options in the context bar: a row of labelled groups of buttons, steppers, style
// slots and fields, made by the tool's options-bar function (tool_bars.h) for one state record.
// Buttons light up and read-outs follow each later record without the row being made again.
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;
class QLineEdit;
class QToolButton;

namespace bondscape {

struct Arrow;
class Engine;
class EngineBridge;
struct EngineState;
class InPlaceEditors;
class Stepper;
class StyleModel;
class StyleSlots;

// What the options bars work with, owned by the context bar: the engine's bridge, the style
// model, the window's in-place editors (once they exist) and what the bars remember from one
// build to the next.
struct BarContext {
    BarContext(EngineBridge& b, StyleModel& m) : bridge(b), model(m) {}
    EngineBridge& bridge;
    StyleModel& model;
    InPlaceEditors* editors = nullptr;
    QStringList symbolOrder;      // the reaction symbols; a pick moves to the front
    QStringList recentFragments;  // most recent first
    QStringList userPlaceholders; // added with the Placeholders "+" button
    QString alignRef;             // "first", "last", "biggest", or empty for the overall edge
    // Runs a change and makes the bar again once after it, whether or not the change sent a
    // new state record (its controls changed with something only the bar keeps).
    std::function<void(const std::function<void()>&)> rebuildAfter;
};

class OptionsBar : public QWidget {
    Q_OBJECT
public:
    OptionsBar(BarContext& context, QWidget* parent = nullptr);

    BarContext& context() { return context_; }
    Engine& engine();
    // The last state record.
    const EngineState& state() const;
    // Runs an engine call; a refusal becomes a toast and reads as false.
    bool attempt(const std::function<void()>& call);

    // Builders, in the row's order. A group starts with a rule (but the first) and its label,
    // when it has one.
    void group(const QString& label);
    // A button; with `lit` it is checkable and checked while `lit` holds for the state record.
    QToolButton* add(const QString& text, const QString& tip, std::function<void()> click,
                     std::function<bool(const EngineState&)> lit = {});
    Stepper* addStepper(const QString& label, const QString& unit, double min, double max,
                        double step, std::function<std::optional<double>(const EngineState&)> read,
                        std::function<void(double)> apply);
    StyleSlots* addSlots(const QString& category);
    // A text field that takes focus only when clicked.
    QLineEdit* addField(const QString& tip, int width, int maxLength = 32767);
    // Another widget, and what refreshes it with each record.
    void addWidget(QWidget* widget);
    void addReadout(std::function<void(const EngineState&)> readout);
    // Ends the row: the controls keep to the left.
    void finish();

    // Sets the highlights and read-outs for a record.
    void refresh(const EngineState& state);
    void refreshSlots();

    // The first control with this text or tooltip, the stepper with this label, the field with
    // this tooltip, the slots of a category; the labels of the groups that have one.
    QToolButton* button(const QString& textOrTip) const;
    Stepper* stepper(const QString& label) const;
    QLineEdit* field(const QString& tip) const;
    StyleSlots* slots(const QString& category) const;
    QStringList groupLabels() const;

Q_SIGNALS:
    void message(const QString& text);
    void libraryRequested();
    void templatesRequested();
    void periodicTableRequested(QWidget* anchor);
    void styleApplied(const QString& category);

private:
    struct Lit {
        QToolButton* button;
        std::function<bool(const EngineState&)> on;
    };

    BarContext& context_;
    QHBoxLayout* row_ = nullptr;
    std::vector<Lit> lits_;
    std::vector<std::function<void(const EngineState&)>> readouts_;
    std::vector<std::pair<QString, Stepper*>> steppers_;
    std::vector<StyleSlots*> slots_;
    std::vector<QToolButton*> buttons_;
    std::vector<QLineEdit*> fields_;
    QStringList groups_;
};

// Groups several bars share.
// "Snap" (the switch and the 120° and 90° geometries) and "Weld".
void addSnapGroup(OptionsBar& bar);
// "Curve": the family of the one selected arrow, with the Angle stepper in arc mode, or (not
// for the selection) the family new curved arrows get.
void addCurveControls(OptionsBar& bar, bool forSelection);

// How many arrows are selected: the one arrow slot and the arrow group together.
int selectedArrowCount(const EngineState& state);
// The one selected arrow (the arrow slot, else a group of one), or null.
const Arrow* selectedArrow(const Engine& engine);
// Its type, or empty without one.
std::string selectedArrowType(const Engine& engine);

} // namespace bondscape
