#pragma once
// Templates: the built-in ones and the user's saved ones as cards with previews; a click arms
// one for the next click on the sheet. The current selection (or drawing) is saved under a
// name; saved cards can be renamed and removed.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace bondscape {

class Engine;
class SettingsStore;

class TemplatesDialog : public QDialog {
    Q_OBJECT
public:
    TemplatesDialog(Engine& engine, SettingsStore& settings, QWidget* parent);

    QLineEdit* nameField() const { return name_; }
    QLineEdit* searchField() const { return search_; }
    QLabel* messageLabel() const { return message_; }
    // Saves the selection (or the whole drawing) under the name field's text.
    void saveCurrent();
    // The visible card titles, in order (group titles excluded).
    QStringList visibleCards() const;

Q_SIGNALS:
    void armed(const QString& name);

private:
    void rebuild();

    Engine& engine_;
    SettingsStore& settings_;
    QLineEdit* search_;
    QLineEdit* name_;
    QPushButton* save_;
    QLabel* message_;
    QWidget* grid_ = nullptr;
    QVBoxLayout* gridColumn_;
};

} // namespace bondscape
