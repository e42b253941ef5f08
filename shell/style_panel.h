#pragma once
// The Style panel along the bottom of the window: in one horizontally scrolling row the Line,
// Text, Arrow, Geometry and Charge cards, then "Reset" and a close button. Slots restyle the
// selection and the defaults through the style model; the document-wide steppers edit theme
// variables on the document root.
#include "engine/model/json.h"
#include "shell/style_model.h"

#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QScrollArea;
class QToolButton;

namespace bondscape {

class Engine;
class EngineBridge;
class Stepper;
struct EngineState;
class StyleSlots;
class StylePreview;

// One document-wide stepper: its label, theme variable, range, step, shown default and unit.
struct ThemeStepper {
    const char* label;
    const char* variable;
    double min;
    double max;
    double step;
    double shownDefault;
    const char* unit;
};
const std::vector<ThemeStepper>& geometrySteppers();
const std::vector<ThemeStepper>& chargeSteppers();
// The value a document-wide stepper shows: the variable's, else the shown default ("Atom gap"
// unset draws by the fixed 13-pixel rule, so it shows 13).
double themeStepperValue(const ThemeStepper& stepper, const Engine& engine);
// Sets the variable to the clamped value, or (for "Charge spacing" and "Charge size" while a
// charge or radical mark is selected) that mark's own spacing or scale; redraws.
void applyThemeStepper(const ThemeStepper& stepper, Engine& engine, double value);

class StylePanel : public QWidget {
    Q_OBJECT
public:
    // Follows the bridge's records while shown.
    StylePanel(EngineBridge& bridge, StyleModel& model, QWidget* parent = nullptr);
    // Refreshes the slots of a category whose recents changed elsewhere.
    void refreshSlots();

    StyleSlots* slots(const QString& category) const;
    Stepper* stepper(const QString& label) const;
    QToolButton* textStyleButton(const QString& which) const; // "bold", "italic", "underline"
    QScrollArea* scrollArea() const { return scroll_; }
    void scrollBy(int direction); // −1 left, +1 right

Q_SIGNALS:
    void message(const QString& text);
    void closeRequested();
    void styleApplied(const QString& category);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showState(const EngineState& state);
    QWidget* card(const QString& title, QWidget* body);
    QWidget* slotsRow(const QString& label, const QString& category, QWidget* parent);
    Stepper* themeStepper(const ThemeStepper& stepper, QWidget* parent);

    EngineBridge& bridge_;
    Engine& engine_;
    StyleModel& model_;
    QScrollArea* scroll_ = nullptr;
    std::vector<StyleSlots*> slots_;
    std::vector<std::pair<QString, Stepper*>> steppers_;
    std::vector<std::pair<const ThemeStepper*, Stepper*>> themeSteppers_;
    Stepper* bondLength_ = nullptr;
    std::map<QString, QToolButton*> textStyle_;
    StylePreview* linePreview_ = nullptr;
    StylePreview* labelPreview_ = nullptr;
    StylePreview* arrowPreview_ = nullptr;
    StylePreview* geometryPreview_ = nullptr;
};

} // namespace bondscape
