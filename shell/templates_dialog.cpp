/*
 * Builds the templates dialog: a search field, a scrolling area of preview cards grouped by
 * origin, and a name field with a save button. Each rebuild gathers the built-in templates for the
 * engine's current bond length and the saved ones from the settings store. It filters them by name
 * and lays them out four to a row. Clicking a card asks the engine to arm its data and, when the
 * engine accepts, emits armed and closes the dialog. Saving, removing and renaming each write to
 * the settings store and then rebuild every card from scratch.
 */
#include "shell/templates_dialog.h"

#include "engine/facade/engine.h"
#include "engine/geometry/template_table.h"
#include "host/saved_templates.h"

#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

namespace bondscape {

namespace {

// Cards per grid row: card number n goes to row n / 4, column n % 4, so the sixth card (count 5)
// lands in row 1, column 1.
constexpr int kColumns = 4;
// Logical preview size. The pixmap is made twice this size with a device pixel ratio of 2, so it
// is painted at double resolution and still counts as 112×78.
const QSize kPreview(112, 78);

// Renders the engine's SVG for a template into a transparent icon, scaled to fit the preview box
// with its aspect ratio kept, and centred. An SVG the renderer cannot read leaves the icon blank
// but still full size. Example: a 200×100 drawing scales to 112×56 and is placed (78 − 56) / 2 =
// 11 units from the top.
QIcon preview(const Engine& engine, const Json& data) {
    QSvgRenderer svg(QByteArray::fromStdString(engine.renderTemplateSVG(data)));
    QPixmap pix(kPreview * 2);
    pix.setDevicePixelRatio(2);
    pix.fill(Qt::transparent);
    if (svg.isValid()) {
        QPainter p(&pix);
        QSizeF size = svg.defaultSize();
        size.scale(QSizeF(kPreview), Qt::KeepAspectRatio);
        svg.render(&p, QRectF(QPointF((kPreview.width() - size.width()) / 2,
                                      (kPreview.height() - size.height()) / 2),
                              size));
    }
    return QIcon(pix);
}

// One entry to show. savedIndex is set only for saved templates; it holds their position in the
// saved list, which the remove and rename actions pass back to the settings store.
struct Card {
    QString name;
    QString group;
    Json data;
    std::optional<std::size_t> savedIndex;
};

} // namespace

// Lays the widgets out top to bottom, then builds the first set of cards. The search field
// rebuilds on every text change, and both the save button and Enter in the name field save.
TemplatesDialog::TemplatesDialog(Engine& engine, SettingsStore& settings, QWidget* parent)
    : QDialog(parent), engine_(engine), settings_(settings) {
    setWindowTitle(QStringLiteral("Templates"));
    resize(640, 560);
    auto* column = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral(
        "Reuse a structure without redrawing it. Select a structure on the canvas, give it a "
        "name below, then save it. Click any saved card to place another copy."));
    intro->setWordWrap(true);
    column->addWidget(intro);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Search templates and 3D components…"));
    search_->setClearButtonEnabled(true);
    column->addWidget(search_);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget(scroll);
    gridColumn_ = new QVBoxLayout(holder);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    auto* row = new QHBoxLayout;
    name_ = new QLineEdit(this);
    name_->setPlaceholderText(QStringLiteral("Name the current canvas selection…"));
    name_->setMaxLength(kTemplateNameMax);
    save_ = new QPushButton(QStringLiteral("Save selected structure"), this);
    row->addWidget(name_, 1);
    row->addWidget(save_);
    column->addLayout(row);
    message_ = new QLabel(this);
    message_->setTextFormat(Qt::PlainText);
    column->addWidget(message_);
    connect(save_, &QPushButton::clicked, this, &TemplatesDialog::saveCurrent);
    connect(name_, &QLineEdit::returnPressed, this, &TemplatesDialog::saveCurrent);
    connect(search_, &QLineEdit::textChanged, this, &TemplatesDialog::rebuild);
    rebuild();
}

// When the engine reports null data, nothing is stored and only the message changes. Otherwise the
// template is saved under the typed name, and the message shows the name that saveTemplate returns
// rather than the typed text.
void TemplatesDialog::saveCurrent() {
    const Json captured = engine_.getTemplateData();
    if (captured.is_null()) {
        message_->setText(QStringLiteral("Draw or select something to save first"));
        return;
    }
    const QString used = saveTemplate(settings_, name_->text(), captured);
    name_->clear();
    message_->setText(QStringLiteral("Saved “%1”").arg(used));
    rebuild();
}

// Reads the titles back from the buttons named card. It returns an empty list before the first
// rebuild and never includes group headings, because those are labels.
QStringList TemplatesDialog::visibleCards() const {
    QStringList out;
    if (!grid_) return out;
    for (auto* b : grid_->findChildren<QToolButton*>(QStringLiteral("card")))
        out << b->text();
    return out;
}

void TemplatesDialog::rebuild() {
    if (grid_) {
        // The old cards may be the sender of this rebuild: they go once the event is over.
        grid_->hide();
        grid_->setParent(nullptr);
        grid_->deleteLater();
    }
    // The fresh container is inserted at index 0 of the scroll area's column, ahead of anything
    // else placed there.
    grid_ = new QWidget;
    auto* layout = new QVBoxLayout(grid_);
    layout->setContentsMargins(0, 0, 0, 0);
    gridColumn_->insertWidget(0, grid_);

    // Built-in cards come first, then saved ones in stored order. The built-ins depend on the
    // engine's current bond length, so they are generated again on every rebuild.
    std::vector<Card> cards;
    for (auto& t : builtinTemplates(engine_.getBondLength()))
        cards.push_back({QString::fromStdString(t.name), QString::fromStdString(t.group),
                         std::move(t.data), std::nullopt});
    const auto saved = savedTemplates(settings_);
    for (std::size_t i = 0; i < saved.size(); ++i)
        cards.push_back({saved[i].name, QStringLiteral("Saved templates"), saved[i].data, i});

    const QString query = search_->text().trimmed();
    QString group;
    QGridLayout* cells = nullptr;
    int count = 0;
    // Without a query, a new heading and grid start whenever the group changes. With a query,
    // cells is null only for the first match, so every match shares one untitled grid. Example: a
    // query matching one built-in card and one saved card puts both side by side in a single grid.
    for (const Card& card : cards) {
        if (!query.isEmpty() && !card.name.contains(query, Qt::CaseInsensitive)) continue;
        if (!cells || (card.group != group && query.isEmpty())) {
            group = card.group;
            if (query.isEmpty()) {
                auto* title = new QLabel(group, grid_);
                QFont f = title->font();
                f.setBold(true);
                title->setFont(f);
                layout->addWidget(title);
            }
            auto* box = new QWidget(grid_);
            cells = new QGridLayout(box);
            layout->addWidget(box);
            // Each new grid restarts at row 0, column 0.
            count = 0;
        }
        auto* cell = new QWidget(grid_);
        auto* stack = new QGridLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        auto* button = new QToolButton(cell);
        button->setObjectName(QStringLiteral("card"));
        button->setText(card.name);
        button->setToolTip(card.name);
        button->setIcon(preview(engine_, card.data));
        button->setIconSize(kPreview);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setFixedWidth(kPreview.width() + 24);
        stack->addWidget(button, 0, 0);
        // Copies are taken for the lambda because card lives in the local vector, which is gone
        // once rebuild returns.
        const Json cardData = card.data;
        const QString name = card.name;
        connect(button, &QToolButton::clicked, this, [this, cardData, name] {
            // The dialog closes only when the engine accepts the data; a refused template leaves
            // it open and emits nothing.
            if (engine_.armTemplate(cardData)) {
                Q_EMIT armed(name);
                accept();
            }
        });
        if (card.savedIndex) {
            // The index is fixed when the card is built. The rebuild after each remove or rename
            // keeps it in step with the store's order.
            const std::size_t index = *card.savedIndex;
            auto* remove = new QToolButton(cell);
            remove->setText(QStringLiteral("×"));
            remove->setToolTip(QStringLiteral("Remove"));
            remove->setAutoRaise(true);
            // The remove button shares the card button's cell, aligned to the top-right so the ×
            // sits over the preview's corner.
            stack->addWidget(remove, 0, 0, Qt::AlignTop | Qt::AlignRight);
            connect(remove, &QToolButton::clicked, this, [this, index] {
                removeTemplate(settings_, index);
                rebuild();
            });
            button->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(button, &QWidget::customContextMenuRequested, this, [this, index, name] {
                bool ok = false;
                const QString to =
                    QInputDialog::getText(this, QStringLiteral("Rename template"),
                                          QStringLiteral("Name"), QLineEdit::Normal, name, &ok);
                // A cancelled input dialog, or a rename the store refuses, leaves the cards as
                // they are.
                if (ok && renameTemplate(settings_, index, to)) rebuild();
            });
        }
        cells->addWidget(cell, count / kColumns, count % kColumns);
        ++count;
    }
    // cells stays null when no card exists or none passes the filter, so this label also appears
    // for a search with no matches.
    if (!cells) layout->addWidget(new QLabel(QStringLiteral("No templates yet."), grid_));
    // The trailing stretch keeps the cards packed at the top of the scroll area.
    layout->addStretch(1);
}

} // namespace bondscape
