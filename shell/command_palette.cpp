#include "shell/command_palette.h"

#include "shell/command_registry.h"
#include "shell/key_text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace bondscape {

std::vector<PaletteEntry> paletteEntries(const CommandRegistry& commands) {
    std::vector<PaletteEntry> out;
    for (const CommandSpec* c : commands.commands()) {
        QString category = c->id.section('.', 0, 0);
        if (!category.isEmpty()) category[0] = category[0].toUpper();
        out.push_back({category, c->label, displayedKeyText(commands.shortcutFor(c->id)), c->id});
    }
    return out;
}

std::vector<PaletteEntry> filterPalette(const std::vector<PaletteEntry>& entries,
                                        const QString& query) {
    const QString q = query.trimmed().toLower();
    std::vector<PaletteEntry> out;
    for (const PaletteEntry& e : entries) {
        if (out.size() >= 100 && !q.isEmpty()) break;
        if (q.isEmpty() || (e.label + ' ' + e.category).toLower().contains(q)) out.push_back(e);
    }
    return out;
}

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

void CommandPalette::place() {
    QWidget* p = parentWidget();
    const int w = std::min(620, p->width() - 40);
    const int h = std::min(440, p->height() - 120);
    setGeometry((p->width() - w) / 2, 90, w, h);
}

void CommandPalette::open() {
    entries_ = paletteEntries(commands_);
    input_->clear();
    refilter();
    place();
    show();
    raise();
    input_->setFocus();
    qApp->installEventFilter(this);
}

void CommandPalette::refilter() {
    shown_ = filterPalette(entries_, input_->text());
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
        auto* item = new QListWidgetItem(
            e.shortcut.isEmpty() ? e.label : e.label + "    " + e.shortcut, list_);
        item->setData(Qt::UserRole, static_cast<int>(i));
        if (!commands_.isEnabled(e.commandId))
            item->setForeground(palette().color(QPalette::PlaceholderText));
    }
    if (shown_.empty()) {
        auto* none = new QListWidgetItem(QStringLiteral("No matching command"), list_);
        none->setFlags(Qt::NoItemFlags);
    }
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->flags() & Qt::ItemIsEnabled) {
            list_->setCurrentRow(i);
            break;
        }
}

void CommandPalette::runActive() {
    QListWidgetItem* item = list_->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsEnabled)) return;
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || index >= static_cast<int>(shown_.size())) return;
    const QString id = shown_[static_cast<std::size_t>(index)].commandId;
    hide();
    qApp->removeEventFilter(this);
    commands_.execute(id);
    commands_.refresh();
}

bool CommandPalette::eventFilter(QObject* watched, QEvent* event) {
    if (!isVisible()) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        // A press outside the card closes it.
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == window() && w != this && !isAncestorOf(w)) {
            hide();
            qApp->removeEventFilter(this);
        }
        return false;
    }
    if (watched != input_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto step = [this](int dir) {
        for (int row = list_->currentRow() + dir; row >= 0 && row < list_->count(); row += dir)
            if (list_->item(row)->flags() & Qt::ItemIsEnabled) {
                list_->setCurrentRow(row);
                return;
            }
    };
    switch (key->key()) {
    case Qt::Key_Escape:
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
    default:
        return false;
    }
}

} // namespace bondscape
