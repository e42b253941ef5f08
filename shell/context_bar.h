#pragma once
// The tool context bar above the drawing: a header with the icon and label of the tool whose
// options show (the engine's menu tool: the active tool, or in the Select tool the tool a lone
// selection belongs to), then that tool's options bar (shell/tools/). The options bar is made
// again when what decides its controls changes (the tool, what it has armed, the user's
// fragments, the kind of selection); otherwise each state record only refreshes its highlights
// and read-outs.
#include "shell/tools/options_bar.h"

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QHBoxLayout;
class QToolButton;

namespace bondscape {

class EngineBridge;
struct EngineState;
class InPlaceEditors;
class Stepper;
class StyleModel;
class StyleSlots;

class ContextBar : public QWidget {
    Q_OBJECT
public:
    // Follows the bridge's records from the start.
    ContextBar(EngineBridge& bridge, StyleModel& model, QWidget* parent = nullptr);
    void setEditors(InPlaceEditors* editors) { context_.editors = editors; }
    void setIconColor(const QColor& color);

    QString barTool() const { return barTool_; }
    QString headerText() const;
    // A control by its label or tooltip (the first match), and steppers by label.
    QToolButton* button(const QString& textOrTip) const;
    Stepper* stepper(const QString& label) const;
    QLineEdit* field(const QString& tip) const;
    StyleSlots* slots(const QString& category) const;
    QStringList groupLabels() const;
    int rebuildCount() const { return rebuilds_; }
    // The reaction symbols in their current order (picks move a symbol to the front).
    const QStringList& symbolOrder() const { return context_.symbolOrder; }
    void pickSymbol(const QString& type); // as the "More symbols" popout does
    // Refreshes style slots whose recents changed elsewhere.
    void refreshSlots();

Q_SIGNALS:
    void message(const QString& text);
    void libraryRequested();
    void templatesRequested();
    void periodicTableRequested(QWidget* anchor);
    void styleApplied(const QString& category);

private:
    // What decides the options bar's controls; a change makes the bar again.
    struct BuildKey {
        std::string bar;
        std::string tool;
        std::optional<std::string> fragMode;
        bool templateArmed = false;
        std::size_t userFragCount = 0;
        std::optional<int> bondOrder; // of the selected bond
        std::size_t atoms = 0;
        int arrows = 0;
        std::size_t texts = 0;
        bool bracket = false;
        bool atom = false;
        bool bondLen = false;
        int items = 0;
        std::string arrowType; // of the one selected arrow
        std::string curveKind; // of the one selected arrow
        std::string mode;      // the eraser's mode, the reaction tool's type, the element
        bool operator==(const BuildKey&) const = default;
    };
    BuildKey buildKey(const EngineState& state) const;
    void showState(const EngineState& state);
    void build(const EngineState& state);

    EngineBridge& bridge_;
    BarContext context_;
    QLabel* icon_ = nullptr;
    QLabel* label_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    OptionsBar* options_ = nullptr;
    QString barTool_;
    std::optional<BuildKey> key_;
    int rebuilds_ = 0;
    QColor iconColor_ = QColor(0x24, 0x26, 0x2b);
};

} // namespace bondscape
