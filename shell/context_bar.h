#pragma once
// The tool context bar above the drawing: a header with the tool's icon and label, then the
// options and quick actions of the active tool, or in the Select tool of the kind of selection.
// The bar is rebuilt when what decides its controls changes (tool, armed fragment or template,
// user fragments, the selection); otherwise each state record only refreshes its highlights and
// read-outs.
#include "engine/json.h"

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QHBoxLayout;
class QToolButton;

namespace bondscape {

class Engine;
class EngineBridge;
class InPlaceEditors;
class Stepper;
class StyleModel;
class StyleSlots;

// Which bar shows for a state record: the active tool's, or in the Select tool the Charge bar
// (a mark alone is selected), the Curly arrow bar (one curly arrow alone), the Text bar (only
// texts) or the Reaction symbols bar (one point symbol alone). `selectedArrowType` is the type
// of the one selected arrow, if any.
QString contextBarTool(const Json& state, const std::string& selectedArrowType);
// The header's label for a bar tool.
QString contextBarLabel(const QString& tool);

// A reaction symbol: its type, glyph and tooltip.
struct SymbolEntry {
    QString type;
    QString glyph;
    QString tip;
};
const std::vector<SymbolEntry>& symbolTable();

class ContextBar : public QWidget {
    Q_OBJECT
public:
    // Follows the bridge's records from the start.
    ContextBar(EngineBridge& bridge, StyleModel& model, QWidget* parent = nullptr);
    void setEditors(InPlaceEditors* editors) { editors_ = editors; }
    void setIconColor(const QColor& color);

    // Rebuilds when what decides the controls changed, then refreshes the highlights.
    void showState(const Json& state);
    void renderCtx(const Json& state);
    void updateCtx(const Json& state);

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
    const QStringList& symbolOrder() const { return symbolOrder_; }
    void pickSymbol(const QString& type); // as the "More symbols" popout does
    // Refreshes style slots whose recents changed elsewhere.
    void refreshSlots();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void message(const QString& text);
    void libraryRequested();
    void templatesRequested();
    void periodicTableRequested(QWidget* anchor);
    void styleApplied(const QString& category);

private:
    struct Lit {
        QToolButton* button;
        std::function<bool(const Json&)> on;
    };
    QString rebuildKey(const Json& state) const;
    void clearContent();
    // Builders used while a bar is made.
    void group(const QString& label);
    QToolButton* add(const QString& text, const QString& tip, std::function<void()> click,
                     std::function<bool(const Json&)> lit = {});
    Stepper* addStepper(const QString& label, const QString& unit, double min, double max,
                        double step, std::function<std::optional<double>(const Json&)> read,
                        std::function<void(double)> apply);
    void addSlots(const QString& category);
    void addSnapGroup();
    void addEditTransform();
    void buildSelect(const Json& s);
    void buildLasso(const Json& s);
    void buildMolecules(const Json& s);
    void buildTemplate(const Json& s);
    void build3D(const Json& s);
    void buildAtom(const Json& s);
    void buildDraw(const Json& s);
    void buildRing(const Json& s);
    void buildCharge(const Json& s);
    void buildEraser(const Json& s);
    void buildFill(const Json& s);
    void buildCurly(const Json& s, bool selectedOnly);
    void buildReaction(const Json& s);
    void buildText(const Json& s);
    void buildBracket(const Json& s);
    void addCurveControls(bool forSelection);
    void openMoreSymbols(QToolButton* caret);
    Json op(const char* name, Json args = Json::array());
    // The type and curve family of the one selected arrow, or empty texts.
    std::pair<std::string, std::string> selectedArrowKind() const;

    Engine& engine_;
    StyleModel& model_;
    InPlaceEditors* editors_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* label_ = nullptr;
    QWidget* content_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    QString barTool_;
    QString key_;
    int rebuilds_ = 0;
    QColor iconColor_ = QColor(0x24, 0x26, 0x2b);
    std::vector<Lit> lits_;
    std::vector<std::function<void(const Json&)>> readouts_;
    std::vector<std::pair<QString, Stepper*>> steppers_;
    std::vector<StyleSlots*> slots_;
    std::vector<QToolButton*> buttons_;
    std::vector<QLineEdit*> fields_;
    QStringList groups_;
    QStringList symbolOrder_;
    QStringList recentFragments_;
    QStringList userPlaceholders_;
    QString alignRef_; // "first", "last", "biggest" or the overall edge
};

} // namespace bondscape
