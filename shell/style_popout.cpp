/*
 * Builds the floating picker for one style category, reports the chosen value through the picked
 * signal, then closes. The constructor looks the category up in the style model and lays out
 * controls by its kind: a six-column swatch grid with a colour dialog, recently used and sorted
 * numeric buttons with a typed entry, a font list filtered by a search field, or named option
 * rows. Every value button and the numeric entry end in choose, which emits and closes. A
 * file-scope guarded pointer tracks the latest popout, and building a new one closes any earlier
 * one.
 */
#include "shell/style_popout.h"

#include "shell/style_slots.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>

namespace bondscape {
namespace {

// The most recently built popout. QPointer turns null once that popout is destroyed, which
// WA_DeleteOnClose causes after it closes, so current() never hands out a dangling pointer.
QPointer<StylePopout> g_open;

} // namespace

// Any category missing from the table is titled with its own key, so an unknown key such as "foo"
// heads its popout "foo".
QString StylePopout::title(const QString& c) {
    static const std::map<QString, QString> titles = {
        {"bond-color", "line colour · history"},
        {"atom-color", "text colour · history"},
        {"bond-width", "bond weight · pt"},
        {"bond-line", "line style"},
        {"atom-size", "text size · pt"},
        {"atom-font", "font"},
        {"text-font", "font"},
        {"symbol-font", "font"},
        {"arrow-color", "arrow colour · history"},
        {"arrow-width", "arrow weight"},
        {"arrow-headscale", "arrowhead size"},
        {"arrow-headshape", "arrowhead shape"},
        {"arrow-line", "shaft line style"},
        {"text-color", "text colour · history"},
        {"text-size", "text size · px"},
        {"fill-color", "fill colour · history"},
    };
    auto it = titles.find(c);
    return it == titles.end() ? c : it->second;
}

// Example: an anchor left of 900 in a 1000-wide window gives x = min(900, 760) = 760, and an
// anchor left of 3 gives 8. For the vertical side, an anchor centred at y 100 in a 600-high window
// places the top at bottom()+1+8. The +1 is needed because QRect::bottom is one pixel inside the
// rectangle. An anchor centred at y 500 places the popout's bottom edge 8 pixels above the
// anchor's top.
QPoint StylePopout::placement(const QRect& anchor, const QSize& popout, const QSize& window) {
    const int x = std::max(8, std::min(anchor.left(), window.width() - 240));
    const bool upper = anchor.center().y() < window.height() / 2;
    const int y = upper ? anchor.bottom() + 1 + 8 : anchor.top() - 8 - popout.height();
    return {x, y};
}

StylePopout* StylePopout::current() {
    return g_open.data();
}

StylePopout::StylePopout(const StyleModel& model, const QString& category, double labelSize,
                         double typedStart, QWidget* parent)
    : QFrame(parent, Qt::Popup), model_(model), category_(category), labelSize_(labelSize) {
    // The earlier popout is closed before this one takes its place, so current() always names the
    // one on screen. The earlier one then deletes itself through WA_DeleteOnClose.
    if (g_open) g_open->close();
    g_open = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("stylePopout"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 10);
    column->setSpacing(6);
    auto* head = new QHBoxLayout;
    auto* heading = new QLabel(title(category), this);
    heading->setObjectName(QStringLiteral("popoutTitle"));
    head->addWidget(heading, 1);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    head->addWidget(close);
    column->addLayout(head);

    const StyleCategory* c = model.category(category);
    // For an unknown category the popout keeps only its heading and close button.
    if (!c) return;
    // Every value button gets the same look that the inline slots give it, and a click on it goes
    // to choose, which emits picked and closes.
    auto valueButton = [this, &model, category, labelSize](const QString& value) {
        auto* b = new QToolButton(this);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(26);
        decorateStyleButton(b, model, category, value, labelSize);
        connect(b, &QToolButton::clicked, this, [this, value] { choose(value); });
        return b;
    };

    switch (c->kind) {
    case StyleKind::Colour: {
        auto* grid = new QGridLayout;
        grid->setSpacing(2);
        int i = 0;
        for (const QString& v : c->recents) {
            // Six swatches per row, so the seventh recent lands at row 1, column 0.
            grid->addWidget(valueButton(v), i / 6, i % 6);
            ++i;
        }
        column->addLayout(grid);
        auto* custom = new QPushButton(QStringLiteral("Custom colour…"), this);
        connect(custom, &QPushButton::clicked, this, [this] {
            // The dialog is modal. An invalid colour means it was cancelled, and nothing is
            // picked. A valid choice is sent in #rrggbb form.
            const QColor chosen = QColorDialog::getColor(QColor(QStringLiteral("#3a63c0")), this,
                                                         QStringLiteral("Custom colour"));
            if (chosen.isValid()) choose(chosen.name(QColor::HexRgb));
        });
        column->addWidget(custom);
        break;
    }
    case StyleKind::Number: {
        // Sorts the recents by their numeric value, not by text, so "10" comes after "2". The list
        // is taken by value, so c->recents keeps its own order.
        auto sorted = [](QStringList list) {
            std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
                return a.toDouble() < b.toDouble();
            });
            return list;
        };
        // The recently used row keeps the model's order and appears only when that list has
        // entries. A divider separates it from the sorted row below.
        if (!c->used.isEmpty()) {
            auto* caption = new QLabel(QStringLiteral("recently used"), this);
            caption->setObjectName(QStringLiteral("cardCaption"));
            column->addWidget(caption);
            auto* row = new QHBoxLayout;
            for (const QString& v : c->used)
                row->addWidget(valueButton(v));
            row->addStretch(1);
            column->addLayout(row);
            auto* divider = new QFrame(this);
            divider->setFrameShape(QFrame::HLine);
            divider->setObjectName(QStringLiteral("popoutDivider"));
            column->addWidget(divider);
        }
        auto* row = new QHBoxLayout;
        for (const QString& v : sorted(c->recents))
            row->addWidget(valueButton(v));
        row->addStretch(1);
        column->addLayout(row);
        auto* entry = new QHBoxLayout;
        number_ = new QLineEdit(this);
        number_->setText(QString::number(typedStart));
        number_->setFixedWidth(70);
        number_->setToolTip(QStringLiteral("%1 … %2 %3").arg(c->min).arg(c->max).arg(c->unit));
        entry->addWidget(number_);
        if (!c->unit.isEmpty()) entry->addWidget(new QLabel(c->unit, this));
        auto* set = new QPushButton(QStringLiteral("Set"), this);
        // Set and Enter both go through submitNumber, so a typed value is clamped and snapped the
        // same way whichever is used.
        connect(set, &QPushButton::clicked, this, &StylePopout::submitNumber);
        connect(number_, &QLineEdit::returnPressed, this, &StylePopout::submitNumber);
        entry->addWidget(set);
        entry->addStretch(1);
        column->addLayout(entry);
        break;
    }
    case StyleKind::Font: {
        search_ = new QLineEdit(this);
        search_->setPlaceholderText(QStringLiteral("Search fonts…"));
        column->addWidget(search_);
        // The filter lambda keeps its own copy of these pointers. They stay valid while the
        // popout, which is their parent, exists.
        std::vector<QToolButton*> rows;
        for (const QString& v : c->recents) {
            QToolButton* b = valueButton(v);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            column->addWidget(b);
            rows.push_back(b);
        }
        connect(search_, &QLineEdit::textChanged, this, [rows](const QString& text) {
            for (QToolButton* b : rows)
                b->setVisible(text.isEmpty() || b->text().contains(text, Qt::CaseInsensitive));
        });
        break;
    }
    case StyleKind::Choice:
        for (const QString& v : c->recents) {
            QToolButton* b = valueButton(v);
            // An icon-only button, such as a dash sample, gains its option name beside the icon.
            // Other buttons have their text replaced by the full option name, including names that
            // decorateStyleButton shortens for arrowhead shapes.
            if (b->toolButtonStyle() == Qt::ToolButtonIconOnly) {
                b->setText(model.optionName(category, v));
                b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            } else {
                b->setText(model.optionName(category, v));
            }
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            column->addWidget(b);
        }
        break;
    }
}

StylePopout::~StylePopout() = default;

// Worked example with min 0.5, max 10 and step 0.25: typing " 3.13 " gives 3.13, the clamp keeps
// it, 3.13/0.25 = 12.52 rounds to 13, and the result is 3.25. For atom-size the snapped value is
// then divided by the label size and rounded to four decimals. So 34 with a label size of 17
// becomes 2, a scale rather than points.
void StylePopout::submitNumber() {
    const StyleCategory* c = model_.category(category_);
    if (!c || !number_) return;
    bool ok = false;
    const double typed = number_->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(typed)) return; // not a number: nothing happens
    double v = std::clamp(typed, c->min, c->max);
    v = std::floor(v / c->step + 0.5) * c->step;
    if (category_ == "atom-size") v = std::floor(v / labelSize_ * 10000 + 0.5) / 10000;
    choose(styleNumber(v));
}

// Emits before closing, so receivers get the value while the popout still exists. close then
// deletes it through WA_DeleteOnClose.
void StylePopout::choose(const QString& value) {
    Q_EMIT picked(value);
    close();
}

// Escape closes without picking anything. Every other key goes to QFrame's default handling.
void StylePopout::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace bondscape
