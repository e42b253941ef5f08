#pragma once
// Shortcut assignments: stored in the preference record's `shortcuts` member, and the
// Keyboard page where they are reassigned by pressing the new keys.
#include "shell/preference_record.h"

#include <QDialog>
#include <QPushButton>
#include <QString>
#include <map>

class QVBoxLayout;

namespace bondscape {

class CommandRegistry;
class SettingsStore;

// Unreadable records read as no assignments; other members of the record are kept on write.
std::map<QString, QString> loadShortcutAssignments(const SettingsStore& settings);
bool saveShortcutAssignments(SettingsStore& settings, const std::map<QString, QString>& map);

// The group a command is listed under on the Keyboard page.
QString shortcutGroup(const QString& commandId);

// The key button of one row: pressing it captures the next key press.
class KeyCaptureButton : public QPushButton {
    Q_OBJECT
public:
    explicit KeyCaptureButton(QWidget* parent = nullptr);
    void showShortcut(const QString& keyText);
    bool capturing() const { return capturing_; }

Q_SIGNALS:
    void captured(const QString& keyText); // empty: cancelled with Escape

protected:
    bool event(QEvent* event) override;

private:
    bool capturing_ = false;
    QString shown_;
};

// Preferences, opened on its Keyboard page: every command in its group with its key button,
// "×" (Clear) and "↺" (Reset). Changes apply at once; Save stores them, Cancel restores the
// assignments the dialog opened with.
class KeyboardSettingsDialog : public QDialog {
    Q_OBJECT
public:
    KeyboardSettingsDialog(CommandRegistry& commands, SettingsStore& settings,
                           QWidget* parent = nullptr);
    KeyCaptureButton* keyButton(const QString& commandId) const;

    void accept() override;
    void reject() override;

private:
    void refreshRows();

    CommandRegistry& commands_;
    SettingsStore& settings_;
    std::map<QString, QString> before_;
    std::map<QString, KeyCaptureButton*> keys_;
    std::map<QString, QWidget*> rows_;
};

} // namespace bondscape
