#pragma once
// The status bar: active tool, selection, cursor and last press positions, heavy atoms, zoom
// and the version.

#include <QString>
#include <QWidget>

class QLabel;

namespace bondscape {

class EngineBridge;
struct EngineState;

inline constexpr const char* kVersion = "0.4.14";

// " 1.25, -0.50 u": two decimals, a blank before a non-negative number.
QString modelCoordinates(double x, double y);
// The selection as the status bar names it ("C · sp3", "C6H6", "bond", "3 arrows", "label",
// "bracket", "none").
QString selectionSummary(const EngineState& state);

class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
    // Shows the tool, selection, heavy atoms and zoom of every record, and where the pointer is.
    void follow(EngineBridge& bridge);

    QString toolText() const;
    QString selectionText() const;
    QString cursorText() const;
    QString clickedText() const;
    QString heavyText() const;
    QString zoomText() const;

private:
    void showState(const EngineState& state);

    QLabel* tool_;
    QLabel* sel_;
    QLabel* cursor_;
    QLabel* clicked_;
    QLabel* heavy_;
    QLabel* zoom_;
};

} // namespace bondscape
