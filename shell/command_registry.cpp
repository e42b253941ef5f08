/*
 * Keeps commands in insertion order, with an index by id, each paired with one QAction that the
 * registry owns. Shortcuts come from user assignments layered over defaults. An assignment, even
 * an empty one, wins; resetting removes it. Every shortcut change rewrites the affected action
 * texts and emits shortcutsChanged. Menu triggers and palette runs both go through execute
 * followed by refresh, which reads the enabled and checked marks back from the commands'
 * callbacks.
 */
#include "shell/command_registry.h"

#include "shell/key_text.h"

#include <stdexcept>

namespace bondscape {

CommandRegistry::CommandRegistry(QObject* parent) : QObject(parent) {}
CommandRegistry::~CommandRegistry() = default;

// A duplicate id throws before anything is built. The action is checkable only when the command
// has a checked callback. Each Entry sits on the heap, so the pointers in byId_ stay valid as
// entries_ grows.
QAction* CommandRegistry::add(Command command) {
    if (byId_.count(command.id)) throw std::logic_error("command registered twice");
    auto e = std::make_unique<Entry>();
    e->command = std::move(command);
    e->action = new QAction(this);
    e->action->setObjectName(e->command.id);
    e->action->setCheckable(bool(e->command.checked));
    const QString id = e->command.id;
    // Menus trigger through the action; the toggle state is the command's to decide, so the
    // action's own flip is undone by the refresh that follows.
    connect(e->action, &QAction::triggered, this, [this, id] {
        execute(id);
        refresh();
    });
    updateText(*e);
    byId_[id] = e.get();
    entries_.push_back(std::move(e));
    return entries_.back()->action;
}

CommandRegistry::Entry* CommandRegistry::entry(const QString& id) {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

const CommandRegistry::Entry* CommandRegistry::entry(const QString& id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

const Command* CommandRegistry::find(const QString& id) const {
    const Entry* e = entry(id);
    return e ? &e->command : nullptr;
}

QAction* CommandRegistry::action(const QString& id) const {
    const Entry* e = entry(id);
    return e ? e->action : nullptr;
}

std::vector<const Command*> CommandRegistry::commands() const {
    std::vector<const Command*> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_)
        out.push_back(&e->command);
    return out;
}

bool CommandRegistry::isEnabled(const QString& id) const {
    const Entry* e = entry(id);
    // A command with no enabled callback is always enabled; an unknown id never is.
    return e && (!e->command.enabled || e->command.enabled());
}

bool CommandRegistry::execute(const QString& id) {
    Entry* e = entry(id);
    // Returns false, without running anything, for an unknown id, a disabled command, or a command
    // with no run.
    if (!e || !isEnabled(id) || !e->command.run) return false;
    e->command.run();
    return true;
}

QString CommandRegistry::shortcutFor(const QString& id) const {
    // An assignment to an empty string means "no shortcut" and hides the default. Only a missing
    // assignment falls back to the default.
    auto it = assignments_.find(id);
    if (it != assignments_.end()) return it->second;
    const Entry* e = entry(id);
    return e ? e->command.defaultShortcut : QString();
}

const Command* CommandRegistry::commandForKey(const QString& keyText) const {
    if (keyText.isEmpty()) return nullptr;
    // Scans in registry order, so when two commands share a key text, the earlier one is returned.
    for (const auto& e : entries_) {
        const QString shortcut = shortcutFor(e->command.id);
        if (!shortcut.isEmpty() && sameKeyText(shortcut, keyText)) return &e->command;
    }
    return nullptr;
}

// Unknown ids and empty key texts are refused with no text. A reserved key is refused with the key
// text, and a clash with the other command's label. Re-assigning a command's own key passes,
// because its own entry is skipped. Success returns the default Assignment, with ok true.
CommandRegistry::Assignment CommandRegistry::assign(const QString& id, const QString& keyText) {
    if (!entry(id) || keyText.isEmpty()) return {false, QString()};
    if (isReservedKeyText(keyText)) return {false, QStringLiteral("Reserved: ") + keyText};
    for (const auto& e : entries_) {
        if (e->command.id == id) continue;
        const QString shortcut = shortcutFor(e->command.id);
        if (!shortcut.isEmpty() && sameKeyText(shortcut, keyText))
            return {false, QStringLiteral("Reserved: ") + e->command.label};
    }
    assignments_[id] = keyText;
    updateText(*entry(id));
    Q_EMIT shortcutsChanged();
    return {};
}

void CommandRegistry::clearShortcut(const QString& id) {
    Entry* e = entry(id);
    if (!e) return;
    // Stores an empty assignment rather than erasing it, so the default no longer applies.
    assignments_[id] = QString();
    updateText(*e);
    Q_EMIT shortcutsChanged();
}

void CommandRegistry::resetShortcut(const QString& id) {
    Entry* e = entry(id);
    // erase returns 0 when nothing was assigned; then nothing changes and no signal is emitted.
    if (!e || !assignments_.erase(id)) return;
    updateText(*e);
    Q_EMIT shortcutsChanged();
}

void CommandRegistry::setAssignments(std::map<QString, QString> assignments) {
    // Takes the whole map as given, with no reserved-key or clash checks, then rewrites every
    // action's text.
    assignments_ = std::move(assignments);
    for (auto& e : entries_)
        updateText(*e);
    Q_EMIT shortcutsChanged();
}

void CommandRegistry::updateText(Entry& e) const {
    // The shortcut is shown in the menu's shortcut column but never installed as a Qt
    // shortcut: the window's one dispatcher handles keys, so nothing fires twice.
    const QString shortcut = displayedKeyText(shortcutFor(e.command.id));
    // The tab puts the shortcut in the menu's shortcut column, e.g. label + "\t" + the displayed
    // key text.
    e.action->setText(shortcut.isEmpty() ? e.command.label : e.command.label + '\t' + shortcut);
}

void CommandRegistry::refresh() {
    for (auto& e : entries_) {
        e->action->setEnabled(!e->command.enabled || e->command.enabled());
        // Only toggles are re-marked. Their state comes from the command, which overrides the flip
        // QAction made when triggered.
        if (e->command.checked) e->action->setChecked(e->command.checked());
    }
}

} // namespace bondscape
