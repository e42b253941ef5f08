#pragma once
// The side panel: the sheet's formula and mass, the selected atom, and one analysis card per
// molecule (formula, mass, heavy atoms, rings, placeholders, SMILES, name) with copy buttons.
#include "engine/summary/chem_summary.h"

#include <memory>

#include <QFrame>
#include <QString>
#include <vector>

class QLabel;
class QMimeData;
class QLineEdit;
class QScrollArea;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace bondscape {

class CompoundNames;
class Engine;
class EngineBridge;
struct EngineState;

// "C8H10N4O2" with subscript digits: "C₈H₁₀N₄O₂".
QString subscriptFormula(const QString& formula);
// The formula as rich text with <sub> counts; plain text (escaped) otherwise.
QString formulaHtml(const QString& formula);
// Mass with two decimals, "—" for none.
QString massText(double mw, int heavy);

class AnalysisCard : public QFrame {
    Q_OBJECT
public:
    AnalysisCard(EngineBridge& bridge, const MoleculeSummary& molecule, bool single,
                 QWidget* parent = nullptr);
    // The drag data type of a card being moved onto another.
    static constexpr const char* kDragType = "text/x-bondscape-analysis-card";
    // Moves the dragged card (its key in `dragged`) to this card's place; false when it is none.
    bool takeCard(const QMimeData& dragged);
    QString formulaText() const;
    QString massValue() const;
    QString smilesText() const;
    QString nameText() const;
    QString casText() const;
    QString smiles() const { return smilesValue_; }
    // The online name and CAS rows; null service: no rows.
    void showFacts(const CompoundNames* names);

Q_SIGNALS:
    void copied(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    EngineBridge& bridge_;
    Engine& engine_;
    int key_ = 0; // the molecule's key: its lowest atom id
    QPoint pressAt_;
    bool pressed_ = false;
    int firstAtom_ = -1;
    QLabel* formula_ = nullptr;
    QLabel* mass_ = nullptr;
    QLabel* smiles_ = nullptr;
    QLabel* iupac_ = nullptr;
    QLabel* cas_ = nullptr;
    QString smilesValue_;
};

class AnalysisPanel : public QFrame {
    Q_OBJECT
public:
    explicit AnalysisPanel(EngineBridge& bridge, QWidget* parent = nullptr);
    std::vector<AnalysisCard*> cards() const;
    QString sheetFormula() const;
    QString sheetMass() const;
    // Online names and CAS numbers: asked for only while on, through `names`.
    void setNameService(CompoundNames* names, bool available);
    void setOnline(bool on);
    bool online() const { return online_; }

Q_SIGNALS:
    void copied(const QString& text);
    void onlineToggled(bool on);

private:
    void showState(const EngineState& state);
    void rebuildCards(const std::vector<MoleculeSummary>& molecules);
    void lookUpNames();
    void refreshFacts();

    EngineBridge& bridge_;
    QLabel* formula_;
    QLabel* mass_;
    QLabel* counts_;
    QLabel* atom_;
    QVBoxLayout* cardColumn_;
    QScrollArea* scroll_;
    std::shared_ptr<const ChemistrySummary> shownChem_; // what the cards were built from
    CompoundNames* names_ = nullptr;
    bool online_ = false;
    QToolButton* onlineToggle_ = nullptr;
    QTimer* lookupDelay_ = nullptr;
};

} // namespace bondscape
