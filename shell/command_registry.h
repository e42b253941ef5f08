#pragma once
// The window's commands by stable id: what menus, shortcuts, the tool rail's tooltips and the
// command palette all read. Each command has one QAction, made once; its shortcut is the
// user's assignment when there is one (empty = none), else its default.
#include <QAction>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace bondscape {

struct Command {
    QString id;
    QString label;
    QString defaultShortcut;       // a key text, empty for none
    std::function<void()> run;     // runs only while enabled
    std::function<bool()> enabled; // none: always enabled
    std::function<bool()> checked; // none: the command is not a toggle
};

class CommandRegistry : public QObject {
    Q_OBJECT
public:
    explicit CommandRegistry(QObject* parent = nullptr);
    ~CommandRegistry() override;

    // Adds a command at the end of the registry order; a second command of one id is a
    // programming error (std::logic_error).
    QAction* add(Command command);
    const Command* find(const QString& id) const;
    QAction* action(const QString& id) const;
    std::vector<const Command*> commands() const; // registry order

    bool isEnabled(const QString& id) const;
    // Runs the command if it exists and is enabled; true when it ran.
    bool execute(const QString& id);

    QString shortcutFor(const QString& id) const;
    // The first command, in registry order, whose shortcut is this key text.
    const Command* commandForKey(const QString& keyText) const;

    // Assigning a key that another command already has, or a reserved key, is refused with
    // the text the key button shows: "Reserved: " + that command's label (or the key text).
    struct Assignment {
        bool ok = true;
        QString refusal;
    };
    Assignment assign(const QString& id, const QString& keyText);
    void clearShortcut(const QString& id); // assigns "no shortcut"
    void resetShortcut(const QString& id); // the default applies again
    const std::map<QString, QString>& assignments() const { return assignments_; }
    void setAssignments(std::map<QString, QString> assignments);

    // Recomputes every action's enabled and checked marks (after each engine change).
    void refresh();

Q_SIGNALS:
    void shortcutsChanged();

private:
    struct Entry {
        Command command;
        QAction* action = nullptr;
    };
    void updateText(Entry& e) const;
    Entry* entry(const QString& id);
    const Entry* entry(const QString& id) const;

    std::vector<std::unique_ptr<Entry>> entries_;
    std::map<QString, Entry*> byId_;
    std::map<QString, QString> assignments_;
};

} // namespace bondscape
