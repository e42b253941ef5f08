#pragma once
// The fragment palette beside the tool rail: one button per built-in and saved substituent
// (Me, Et, Ph, CO2Me, …); pressing one arms it for the fragment tool. It is shown while the
// engine's palette flag is on and closing it hands back to the atom tool.

#include <QFrame>
#include <QString>
#include <cstddef>
#include <map>

class QAbstractButton;
class QGridLayout;

namespace bondscape {

class Engine;
class EngineBridge;
struct EngineState;

class FragmentPalette : public QFrame {
    Q_OBJECT
public:
    // Shown while the engine's palette flag is on, with the armed label marked.
    FragmentPalette(EngineBridge& bridge, QWidget* parent);
    QAbstractButton* button(const QString& label) const;

private:
    void showState(const EngineState& state);
    void rebuild();

    EngineBridge& bridge_;
    Engine& engine_;
    QGridLayout* grid_;
    std::map<QString, QAbstractButton*> buttons_;
    std::size_t userCount_ = 0;
};

} // namespace bondscape
