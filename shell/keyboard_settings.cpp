/*
 * Reads and writes shortcut assignments as the `shortcuts` member of the JSON preference record,
 * sorts command ids into the page's groups, and builds the Keyboard page. Each row's
 * KeyCaptureButton emits captured with a key text once a non-modifier key is pressed, or with an
 * empty text on a bare Escape. The dialog passes that text to CommandRegistry::assign and then
 * redraws every button from the registry. Changes reach the registry at once: before_ keeps the
 * assignments from construction so reject can put them back, and accept writes the registry's
 * current assignments to the settings store.
 */
#include "shell/keyboard_settings.h"

#include "shell/command_registry.h"
#include "shell/key_text.h"
#include "host/settings_store.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace bondscape {

// A missing or non-object `shortcuts` member reads as an empty object, so the loop adds nothing.
// Entries whose value is not a string are skipped one by one, so a bad entry drops only itself and
// not its neighbours.
std::map<QString, QString> loadShortcutAssignments(const SettingsStore& settings) {
    std::map<QString, QString> out;
    const QJsonObject shortcuts =
        preferenceRecord(settings).value(QStringLiteral("shortcuts")).toObject();
    for (auto it = shortcuts.begin(); it != shortcuts.end(); ++it)
        if (it.value().isString()) out[it.key()] = it.value().toString();
    return out;
}

// The record is parsed fresh from the stored text so that its other members survive. If that text
// is not a JSON object, the record starts empty and is written back holding only `shortcuts`. The
// `shortcuts` object itself is rebuilt from the map rather than merged, so ids missing from the
// map vanish from storage. The result is whatever setValue reports.
bool saveShortcutAssignments(SettingsStore& settings, const std::map<QString, QString>& map) {
    const QString key = QString::fromLatin1(kPreferencesKey);
    QJsonObject record = QJsonDocument::fromJson(settings.value(key, QString()).toUtf8()).object();
    QJsonObject shortcuts;
    for (const auto& [id, keys] : map)
        shortcuts.insert(id, keys);
    record.insert(QStringLiteral("shortcuts"), shortcuts);
    return settings.setValue(
        key, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
}

// Prefixes are tested in this order. For example "ring.benzene" gives "Drawing Tools",
// "structure.clean" gives "Editing", and an id matching no prefix, such as "help.about", falls to
// "Application". The returned strings are the exact names the dialog's group list compares
// against.
QString shortcutGroup(const QString& id) {
    auto starts = [&id](const char* prefix) { return id.startsWith(QLatin1String(prefix)); };
    if (starts("file.")) return QStringLiteral("Files");
    if (starts("edit.") || starts("structure.")) return QStringLiteral("Editing");
    if (starts("view.")) return QStringLiteral("View & Navigation");
    if (starts("tool.") || starts("element.") || starts("ring."))
        return QStringLiteral("Drawing Tools");
    if (starts("canvas.") || starts("insert.")) return QStringLiteral("Canvas Actions");
    return QStringLiteral("Application");
}

// A click switches the button into capture mode and takes focus, so the following key events reach
// event(). The previous caption stays in shown_, which Escape puts back.
KeyCaptureButton::KeyCaptureButton(QWidget* parent) : QPushButton(parent) {
    setObjectName(QStringLiteral("keyButton"));
    connect(this, &QPushButton::clicked, this, [this] {
        capturing_ = true;
        setText(QStringLiteral("Press keys…"));
        setFocus();
    });
}

void KeyCaptureButton::showShortcut(const QString& keyText) {
    // shown_ keeps this caption so that a cancelled capture can restore it without asking the
    // registry again.
    shown_ = keyText.isEmpty() ? QStringLiteral("Unassigned") : displayedKeyText(keyText);
    setText(shown_);
}

bool KeyCaptureButton::event(QEvent* e) {
    // While capturing, every key (Tab and Escape included) belongs to the capture.
    if (capturing_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
        e->accept();
        // Accepting ShortcutOverride stops window-level shortcuts from taking the press, so it
        // arrives here as a KeyPress.
        if (e->type() == QEvent::ShortcutOverride) return true;
        auto* key = static_cast<QKeyEvent*>(e);
        // Only a bare Escape cancels. Shift+Escape or Ctrl+Escape go on to keyText and can be
        // captured like any other key.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            capturing_ = false;
            setText(shown_);
            Q_EMIT captured(QString());
            return true;
        }
        const QString text = keyText(*key);
        if (text.isEmpty()) return true; // a lone modifier: keep listening
        // The caption is not reset here. The receiver either redraws it through showShortcut or
        // puts a refusal in its place. capturing_ is already false when the signal goes out, so
        // the dialog's reject no longer sees a capture.
        capturing_ = false;
        Q_EMIT captured(text);
        return true;
    }
    return QPushButton::event(e);
}

// before_ is copied from the registry before any row can change it; it is what reject restores.
KeyboardSettingsDialog::KeyboardSettingsDialog(CommandRegistry& commands, SettingsStore& settings,
                                               QWidget* parent)
    : QDialog(parent), commands_(commands), settings_(settings), before_(commands.assignments()) {
    setWindowTitle(QStringLiteral("Preferences"));
    setObjectName(QStringLiteral("preferencesDialog"));
    resize(720, 620);
    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Keyboard"), this);
    heading->setObjectName(QStringLiteral("dialogHeading"));
    column->addWidget(heading);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    auto* rows = new QVBoxLayout(page);
    const QString groups[] = {"Files",         "Editing",        "View & Navigation",
                              "Drawing Tools", "Canvas Actions", "Application"};
    for (const QString& group : groups) {
        auto* title = new QLabel(group, page);
        title->setObjectName(QStringLiteral("groupHeading"));
        rows->addWidget(title);
        // The command list is scanned once for each group, so each group lists its commands in
        // registry order.
        for (const Command* c : commands_.commands()) {
            if (shortcutGroup(c->id) != group) continue;
            auto* row = new QWidget(page);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(8, 0, 0, 0);
            auto* label = new QLabel(c->label, row);
            label->setTextFormat(Qt::PlainText);
            auto* key = new KeyCaptureButton(row);
            key->setMinimumWidth(170);
            auto* clear = new QToolButton(row);
            clear->setText(QStringLiteral("×"));
            clear->setToolTip(QStringLiteral("Clear"));
            auto* reset = new QToolButton(row);
            reset->setText(QStringLiteral("↺"));
            reset->setToolTip(QStringLiteral("Reset"));
            line->addWidget(label, 1);
            line->addWidget(key);
            line->addWidget(clear);
            line->addWidget(reset);
            rows->addWidget(row);
            // The id is copied out of the command so that the lambdas below capture a value rather
            // than the Command pointer.
            const QString id = c->id;
            keys_[id] = key;
            rows_[id] = row;
            connect(key, &KeyCaptureButton::captured, this,
                    [this, id, key, row](const QString& text) {
                        // The conflict mark is cleared on every capture, a cancel included, so an
                        // earlier refusal's mark goes away.
                        row->setProperty("conflict", false);
                        if (text.isEmpty()) return;
                        CommandRegistry::Assignment a = commands_.assign(id, text);
                        // On a refusal only this row changes: the button shows the registry's
                        // reason until the next refresh, and no other row is touched.
                        if (!a.ok) {
                            key->setText(a.refusal);
                            row->setProperty("conflict", true);
                            return;
                        }
                        // Every row is redrawn from the registry, not only this one, so all
                        // buttons show what the registry holds after the assignment.
                        refreshRows();
                    });
            connect(clear, &QToolButton::clicked, this, [this, id] {
                commands_.clearShortcut(id);
                refreshRows();
            });
            connect(reset, &QToolButton::clicked, this, [this, id] {
                commands_.resetShortcut(id);
                refreshRows();
            });
        }
    }
    rows->addStretch(1);
    scroll->setWidget(page);
    column->addWidget(scroll, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // The first fill of every button, which also sets each one's shown_ caption.
    refreshRows();
}

KeyCaptureButton* KeyboardSettingsDialog::keyButton(const QString& id) const {
    auto it = keys_.find(id);
    // Returns nullptr for an id that has no row.
    return it == keys_.end() ? nullptr : it->second;
}

void KeyboardSettingsDialog::refreshRows() {
    for (const auto& [id, key] : keys_)
        key->showShortcut(commands_.shortcutFor(id));
}

void KeyboardSettingsDialog::accept() {
    // The registry already holds every change made on the page, so saving its current assignments
    // stores them all.
    saveShortcutAssignments(settings_, commands_.assignments());
    QDialog::accept();
}

void KeyboardSettingsDialog::reject() {
    for (const auto& [id, key] : keys_)
        if (key->capturing()) return; // Escape ends the capture, not the dialog
    // Restores the opening assignments, which undoes every assign, clear and reset made on the
    // page in one step.
    commands_.setAssignments(before_);
    QDialog::reject();
}

} // namespace bondscape
