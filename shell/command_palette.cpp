/*
 * Builds and drives the command palette card. Entries are read from the registry on each opening,
 * filtered as the user types, and drawn as a list under bold, unselectable category headings. When
 * a query matches no command, a single-shot timer delays a name lookup whose results are appended
 * as entries that carry their own action. An application-wide event filter, installed on open and
 * removed on every path that hides the card, handles Escape, the arrow keys, Enter and clicks
 * outside the card. Running an entry hides the card first, then calls the entry's action, or the
 * registry command followed by a registry refresh.
 */
#include "shell/command_palette.h"

#include "shell/command_registry.h"
#include "shell/key_text.h"
#include "host/name_suggestions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace bondscape {

namespace {

// Extra item data roles. Qt::UserRole itself holds the entry's index into shown_, which showShown
// sets and runActive reads.
constexpr int kShortcutRole = Qt::UserRole + 1;
constexpr int kBadgeRole = Qt::UserRole + 2;
constexpr int kDetailRole = Qt::UserRole + 3;

// Label on the left, badge and detail after it, the shortcut at the right edge.
class EntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base delegate draws the label and selection first; the shortcut and the extra text are
    // drawn over them in the placeholder colour.
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(p, option, index);
        const QString shortcut = index.data(kShortcutRole).toString();
        // With no badge the extra text is just the detail; with a badge, the two are joined by two
        // spaces, e.g. "molecule  PubChem".
        const QString extra =
            index.data(kBadgeRole).toString().isEmpty()
                ? index.data(kDetailRole).toString()
                : index.data(kBadgeRole).toString() + "  " + index.data(kDetailRole).toString();
        p->save();
        p->setPen(option.palette.color(QPalette::PlaceholderText));
        const QRect r = option.rect.adjusted(8, 0, -10, 0);
        if (!shortcut.isEmpty()) p->drawText(r, Qt::AlignRight | Qt::AlignVCenter, shortcut);
        // The trimmed test skips drawing when badge and detail are both empty. A badge with no
        // detail is still drawn.
        if (!extra.trimmed().isEmpty()) {
            // The extra text starts 18 pixels past the label's width in the option's font, so it
            // moves right as the label gets longer.
            const int labelWidth =
                option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
            p->drawText(r.adjusted(labelWidth + 18, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        extra);
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Rows are at least 26 pixels tall, whatever height the style suggests.
        s.setHeight(std::max(s.height(), 26));
        return s;
    }
};

} // namespace

// A query without an "add:" prefix passes through trimmed. With the prefix, only the molecule
// forms yield a term: "Add: mol  caffeine" gives "caffeine", while "add: ring" gives an empty
// string. An empty term fails the three-character test in refilter, so no lookup starts.
QString paletteSearchTerm(const QString& query) {
    const QString q = query.trimmed();
    static const QRegularExpression add(QStringLiteral("^add\\s*:"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (!add.match(q).hasMatch()) return q;
    static const QRegularExpression molecule(
        QStringLiteral("^add\\s*:\\s*(molecules|molecule|mol)\\s*(.+)$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = molecule.match(q);
    return m.hasMatch() ? m.captured(2).trimmed() : QString();
}

// The category is the id up to its first dot with the first letter upper-cased, so "view.sidebar"
// gives "View"; an id with no dot uses the whole id. Badge, detail and action stay empty, so these
// entries run through the registry.
std::vector<PaletteEntry> paletteEntries(const CommandRegistry& commands) {
    std::vector<PaletteEntry> out;
    for (const Command* c : commands.commands()) {
        QString category = c->id.section('.', 0, 0);
        if (!category.isEmpty()) category[0] = category[0].toUpper();
        out.push_back(
            {category, c->label, displayedKeyText(commands.shortcutFor(c->id)), c->id, {}, {}, {}});
    }
    return out;
}

std::vector<PaletteEntry> filterPalette(const std::vector<PaletteEntry>& entries,
                                        const QString& query) {
    const QString q = query.trimmed().toLower();
    std::vector<PaletteEntry> out;
    for (const PaletteEntry& e : entries) {
        // The cap only applies to a non-empty query, and it is checked before each push, so at
        // most 100 matches are kept. An empty query lists every entry.
        if (out.size() >= 100 && !q.isEmpty()) break;
        // A plain substring test on the label, a space and the category. For label "Sidebar" in
        // category "View", "bar v" matches but "view side" does not.
        if (q.isEmpty() || (e.label + ' ' + e.category).toLower().contains(q)) out.push_back(e);
    }
    return out;
}

// The card starts hidden. The list never takes focus, so keys stay in the line edit, where
// eventFilter reads them. Hovering moves the current row, and a click runs the item that was
// clicked.
CommandPalette::CommandPalette(CommandRegistry& commands, QWidget* parent)
    : QFrame(parent), commands_(commands) {
    setObjectName(QStringLiteral("commandPalette"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    input_ = new QLineEdit(this);
    input_->setPlaceholderText(QStringLiteral("Type a command…"));
    list_ = new QListWidget(this);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setMouseTracking(true);
    list_->setItemDelegate(new EntryDelegate(list_));
    nameDelay_ = new QTimer(this);
    nameDelay_->setSingleShot(true);
    // The 280 ms single-shot timer debounces name lookups: each refilter stops it, and may start
    // it again.
    nameDelay_->setInterval(280);
    connect(nameDelay_, &QTimer::timeout, this, &CommandPalette::askNames);
    column->addWidget(input_);
    column->addWidget(list_);
    connect(input_, &QLineEdit::textChanged, this, &CommandPalette::refilter);
    connect(list_, &QListWidget::itemEntered, this,
            [this](QListWidgetItem* item) { list_->setCurrentItem(item); });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        list_->setCurrentItem(item);
        runActive();
    });
    input_->installEventFilter(this);
    hide();
}

void CommandPalette::setNameSuggestions(NameSuggestions* names,
                                        std::function<void(const QString&)> add) {
    names_ = names;
    addMolecule_ = std::move(add);
}

bool CommandPalette::nameSearchPending() const {
    return nameDelay_->isActive();
}

// Needs a parent widget. The card is centred horizontally, 90 pixels from the top, and at most
// 620×440. In a 500×400 parent it becomes 460×280 at x 20.
void CommandPalette::place() {
    QWidget* p = parentWidget();
    const int w = std::min(620, p->width() - 40);
    const int h = std::min(440, p->height() - 120);
    setGeometry((p->width() - w) / 2, 90, w, h);
}

// Re-reads the registry on every opening, so changed commands and shortcuts show up. Clearing the
// box only emits textChanged when it had text, so the explicit refilter covers a box that was
// already empty.
void CommandPalette::open() {
    entries_ = paletteEntries(commands_);
    input_->clear();
    refilter();
    place();
    show();
    raise();
    input_->setFocus();
    // The application-wide filter lets clicks and Escape anywhere in the window reach eventFilter
    // while the card is open.
    qApp->installEventFilter(this);
}

void CommandPalette::refilter() {
    // Stops a pending lookup and cancels one in flight, so a reply for an older query is not
    // waited on.
    nameDelay_->stop();
    if (names_) names_->cancel();
    const QString query = input_->text().trimmed();
    static const QRegularExpression add(QStringLiteral("^add\\s*:"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Without the insert catalogue an "add:" query lists no commands.
    shown_ =
        add.match(query).hasMatch() ? std::vector<PaletteEntry>{} : filterPalette(entries_, query);
    showShown();
    // Only a search that names no command may become a question to PubChem, and only with an
    // address set: "zoom" or "save" never leave the machine.
    const QString term = paletteSearchTerm(query);
    // Besides an empty list, a lookup needs suggestions that are set and available, a molecule
    // callback, and a term of at least three characters. "caf" qualifies; "ca" does not.
    if (names_ && names_->available() && addMolecule_ && term.size() >= 3 && shown_.empty())
        nameDelay_->start();
}

void CommandPalette::askNames() {
    // The query text is captured when asking. The callback drops the reply if the box has changed
    // since, so a late answer to an old query is ignored.
    const QString asked = input_->text();
    const QString term = paletteSearchTerm(asked);
    names_->ask(term, [this, asked](const QStringList& found, bool ok) {
        if (input_->text() != asked) return;
        // A failed lookup appends an "offline" entry whose action does nothing, so choosing it
        // only closes the palette.
        if (!ok) {
            shown_.push_back({QStringLiteral("Add"),
                              QStringLiteral("Molecule search unavailable"),
                              {},
                              {},
                              QStringLiteral("offline"),
                              QStringLiteral("Check your connection"),
                              [] {}});
        }
        for (const QString& name : found) {
            const QString label = QStringLiteral("Add: Molecule — ") + name;
            // Names whose label is already listed are skipped, so a name repeated in one reply
            // adds a single entry.
            if (std::any_of(shown_.begin(), shown_.end(),
                            [&](const PaletteEntry& e) { return e.label == label; }))
                continue;
            shown_.push_back({QStringLiteral("Add"),
                              label,
                              {},
                              {},
                              QStringLiteral("molecule"),
                              QStringLiteral("PubChem"),
                              [this, name] { addMolecule_(name); }});
        }
        showShown();
    });
}

// Rebuilds the list from shown_. A heading is inserted whenever an entry's category differs from
// the previous entry's, so the name entries appended by askNames get their own "Add" heading.
void CommandPalette::showShown() {
    list_->clear();
    QString category;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const PaletteEntry& e = shown_[i];
        if (e.category != category) {
            category = e.category;
            auto* heading = new QListWidgetItem(category, list_);
            heading->setFlags(Qt::NoItemFlags);
            QFont f = heading->font();
            f.setBold(true);
            heading->setFont(f);
        }
        auto* item = new QListWidgetItem(e.label, list_);
        item->setData(Qt::UserRole, static_cast<int>(i));
        item->setData(kShortcutRole, e.shortcut);
        item->setData(kBadgeRole, e.badge);
        item->setData(kDetailRole, e.detail);
        // Disabled commands stay listed and selectable, drawn in the placeholder colour; execute
        // does nothing for them.
        if (!e.commandId.isEmpty() && !commands_.isEnabled(e.commandId))
            item->setForeground(palette().color(QPalette::PlaceholderText));
    }
    if (shown_.empty()) {
        auto* none = new QListWidgetItem(QStringLiteral("No matching command"), list_);
        none->setFlags(Qt::NoItemFlags);
    }
    // Selects the first enabled row, skipping headings and the "No matching command" line. When
    // there is none, no row is current.
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->flags() & Qt::ItemIsEnabled) {
            list_->setCurrentRow(i);
            break;
        }
}

void CommandPalette::runActive() {
    QListWidgetItem* item = list_->currentItem();
    // Headings and placeholder lines fail the enabled test. The stored index is range-checked
    // against shown_ before use.
    if (!item || !(item->flags() & Qt::ItemIsEnabled)) return;
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || index >= static_cast<int>(shown_.size())) return;
    // A copy, so the entry and its action stay valid whatever running it does to shown_.
    const PaletteEntry entry = shown_[static_cast<std::size_t>(index)];
    hide();
    qApp->removeEventFilter(this);
    if (names_) names_->cancel();
    if (entry.action) {
        entry.action();
        return;
    }
    commands_.execute(entry.commandId);
    // Refreshing after execute resyncs the actions' enabled and checked marks, as the menu path in
    // the registry does.
    commands_.refresh();
}

bool CommandPalette::eventFilter(QObject* watched, QEvent* event) {
    // While the card is hidden, the application-wide filter passes every event through untouched.
    if (!isVisible()) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        // A press outside the card closes it.
        auto* w = qobject_cast<QWidget*>(watched);
        // Only presses in this card's own window count, and not presses on the card or its
        // children, so a click on the list is kept. The press is always passed on.
        if (w && w->window() == window() && w != this && !isAncestorOf(w)) {
            hide();
            qApp->removeEventFilter(this);
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys aimed at other widgets are left alone, except Escape inside this window, which closes
    // the card and is consumed.
    if (watched != input_) {
        // Escape anywhere in the window closes the palette too.
        auto* w = qobject_cast<QWidget*>(watched);
        if (key->key() != Qt::Key_Escape || !w || w->window() != window()) return false;
        if (names_) names_->cancel();
        hide();
        qApp->removeEventFilter(this);
        return true;
    }
    // Moves the current row in the direction dir to the next enabled row, skipping headings. At
    // either end the current row stays put, with no wrap-around.
    auto step = [this](int dir) {
        for (int row = list_->currentRow() + dir; row >= 0 && row < list_->count(); row += dir)
            if (list_->item(row)->flags() & Qt::ItemIsEnabled) {
                list_->setCurrentRow(row);
                return;
            }
    };
    switch (key->key()) {
    case Qt::Key_Escape:
        if (names_) names_->cancel();
        hide();
        qApp->removeEventFilter(this);
        return true;
    case Qt::Key_Down:
        step(1);
        return true;
    case Qt::Key_Up:
        step(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        runActive();
        return true;
    // Other keys go on to the line edit, so typing still edits the query.
    default:
        return false;
    }
}

} // namespace bondscape
