#pragma once
// The tool rail: one button per tool in rail order with its icon and key badge, and the
// Molecules button after the reaction tool. Buttons follow the engine state (the active tool,
// the armed element, bond, ring and fill colour) and the shortcut assignments.

#include <QColor>
#include <QToolButton>
#include <QWidget>
#include <map>

class QLabel;

namespace bondscape {

class CommandRegistry;
class Engine;
class EngineBridge;
struct EngineState;

class RailButton : public QToolButton {
    Q_OBJECT
public:
    explicit RailButton(QWidget* parent = nullptr);
    void setBadge(const QString& text);
    QString badge() const;
    // A small round swatch in a corner (the fill tool's colour); invalid hides it.
    void setSwatch(const QColor& color, bool crossed = false);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* badge_;
    QLabel* swatch_;
};

class ToolRail : public QWidget {
    Q_OBJECT
public:
    // Follows the bridge's records from the start.
    ToolRail(EngineBridge& bridge, CommandRegistry& commands, QWidget* parent = nullptr);

    void refreshShortcuts();
    void setIconColor(const QColor& color);
    RailButton* button(const QString& toolId) const; // "molecules" for the Molecules button

private:
    void showState(const EngineState& state);
    void updateIcons();

    EngineBridge& bridge_;
    Engine& engine_;
    CommandRegistry& commands_;
    std::map<QString, RailButton*> buttons_;
    QColor iconColor_ = QColor(0x33, 0x36, 0x3b);
    // The few fields of the state record the buttons show: a state record is not kept whole
    // (it carries the sheet's chemistry), and unchanged fields redraw nothing.
    struct Look {
        QString element = QStringLiteral("C");
        QString fill;
        QString bondIcon = QStringLiteral("bond");
        QString ringIcon = QStringLiteral("ring6");
        bool operator==(const Look&) const = default;
    };
    Look look_;
};

// The buttons of the rail in order: tool id (or "molecules"), icon name.
std::vector<std::pair<QString, QString>> railTools();

} // namespace bondscape
