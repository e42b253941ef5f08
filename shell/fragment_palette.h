#pragma once
// The fragment palette beside the tool rail: one button per built-in and saved substituent
// (Me, Et, Ph, CO2Me, …); pressing one arms it for the fragment tool. It is shown while the
// engine's palette flag is on and closing it hands back to the atom tool.
#include "engine/json.h"

#include <QFrame>
#include <QString>
#include <map>

class QAbstractButton;
class QGridLayout;

namespace bondscape {

class Engine;

class FragmentPalette : public QFrame {
    Q_OBJECT
public:
    FragmentPalette(Engine& engine, QWidget* parent);
    // Shows, hides and marks the armed label from the state record.
    void showState(const Json& state);
    QAbstractButton* button(const QString& label) const;

private:
    void rebuild();

    Engine& engine_;
    QGridLayout* grid_;
    std::map<QString, QAbstractButton*> buttons_;
    int userCount_ = -1;
};

} // namespace bondscape
