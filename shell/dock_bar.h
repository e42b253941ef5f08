#pragma once
// The dock under the drawing surface: quick elements and the periodic table, bond orders,
// stereo kinds, ring kinds, and at the right the zoom, pan, grid and view controls.

#include <QColor>
#include <QWidget>
#include <map>

class QAbstractButton;
class QLabel;
class QToolButton;

namespace bondscape {

class CommandRegistry;
class Engine;
class EngineBridge;
class PeriodicTablePopup;
struct EngineState;

class DockBar : public QWidget {
    Q_OBJECT
public:
    // Follows the bridge's records from the start.
    DockBar(EngineBridge& bridge, CommandRegistry& commands, QWidget* parent = nullptr);
    void refreshShortcuts();
    void setIconColor(const QColor& color);

    QToolButton* elementButton(const QString& symbol) const;
    QToolButton* button(const QString& name) const; // "bond-2", "stereo-wedge", "ring-benzene", …
    QToolButton* periodicButton() const { return periodic_; }
    PeriodicTablePopup* periodicTable() const { return table_; }
    QString zoomText() const;

Q_SIGNALS:
    void moleculesRequested();

private:
    void showState(const EngineState& state);
    QToolButton* addButton(const QString& name, const QString& icon, const QString& tip);
    void updateIcons();

    Engine& engine_;
    CommandRegistry& commands_;
    std::map<QString, QToolButton*> buttons_;
    std::map<QString, QString> icons_; // button name -> icon name
    QToolButton* periodic_ = nullptr;
    PeriodicTablePopup* table_ = nullptr;
    QLabel* zoom_ = nullptr;
    QColor iconColor_ = QColor(0x33, 0x36, 0x3b);
};

} // namespace bondscape
