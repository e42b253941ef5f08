#pragma once
// The command palette: a search box over every registry command (disabled ones listed too),
// grouped by category; Enter or a click runs the active entry after closing.
#include <QFrame>
#include <QString>
#include <vector>

class QLineEdit;
class QListWidget;

namespace bondscape {

class CommandRegistry;

struct PaletteEntry {
    QString category;
    QString label;
    QString shortcut; // shown form, may be empty
    QString commandId;
};

// Registry entries in registry order; the category is the id's first part, capitalised.
std::vector<PaletteEntry> paletteEntries(const CommandRegistry& commands);
// Entries whose label + " " + category contains the trimmed, lower-cased query (all for an
// empty query), at most 100.
std::vector<PaletteEntry> filterPalette(const std::vector<PaletteEntry>& entries,
                                        const QString& query);

class CommandPalette : public QFrame {
    Q_OBJECT
public:
    CommandPalette(CommandRegistry& commands, QWidget* parent);
    void open();
    QLineEdit* input() const { return input_; }
    QListWidget* list() const { return list_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refilter();
    void runActive();
    void place();

    CommandRegistry& commands_;
    std::vector<PaletteEntry> entries_;
    std::vector<PaletteEntry> shown_;
    QLineEdit* input_;
    QListWidget* list_;
};

} // namespace bondscape
