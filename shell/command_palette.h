#pragma once
// The command palette: a search box over every registry command (disabled ones listed too),
// grouped by category; Enter or a click runs the active entry after closing.
#include <QFrame>
#include <QString>
#include <functional>
#include <vector>

class QLineEdit;
class QListWidget;
class QTimer;

namespace bondscape {

class CommandRegistry;
class NameSuggestions;

struct PaletteEntry {
    QString category;
    QString label;
    QString shortcut; // shown form, may be empty
    QString commandId;
    QString badge;
    QString detail;
    std::function<void()> action; // entries that are not registry commands
};

// The compound name a query asks PubChem about: the term of "add: molecule(s)/mol <term>",
// nothing for other "add:" queries, else the whole trimmed query.
QString paletteSearchTerm(const QString& query);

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
    // PubChem's name suggestions, and what choosing one does (arm the molecule by name).
    void setNameSuggestions(NameSuggestions* names, std::function<void(const QString&)> add);
    void open();
    QLineEdit* input() const { return input_; }
    QListWidget* list() const { return list_; }
    // Whether a PubChem name search is scheduled for the current query.
    bool nameSearchPending() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refilter();
    void showShown();
    void askNames();
    void runActive();
    void place();

    CommandRegistry& commands_;
    std::vector<PaletteEntry> entries_;
    std::vector<PaletteEntry> shown_;
    QLineEdit* input_;
    QListWidget* list_;
    NameSuggestions* names_ = nullptr;
    std::function<void(const QString&)> addMolecule_;
    QTimer* nameDelay_;
};

} // namespace bondscape
