/*
 * Builds a grid pop-over with one tool button per non-empty slot of the periodic grid, each
 * showing the element's number above its symbol and tinted by its category. Pressing a cell hides
 * the pop-over and emits picked with that symbol. openNextTo sizes the frame to its contents and
 * places it with popupPosition, using global coordinates for both the anchor and its window. cell
 * finds a button again by its object name.
 */
#include "shell/periodic_table.h"

#include "engine/chemistry/elements.h"

#include <QGridLayout>
#include <QToolButton>
#include <algorithm>

namespace bondscape {
namespace {

QString categoryColor(std::string_view category) {
    static const std::pair<std::string_view, const char*> colors[] = {
        {"non", "#d8efd3"}, {"nob", "#dfe3f7"}, {"alk", "#f8d9d4"},  {"alkE", "#f9e6cc"},
        {"mtl", "#e5ecd0"}, {"hal", "#d2eef0"}, {"post", "#e3e3e3"}, {"lan", "#f2dced"},
        {"act", "#eedbe2"}, {"tm", "#f4efcf"},
    };
    // Linear search over the ten listed category codes; any other category, an empty one included,
    // gets the fallback colour.
    for (const auto& [c, color] : colors)
        if (c == category) return QString::fromLatin1(color);
    return QStringLiteral("#eeeeee");
}

} // namespace

QPoint popupPosition(const QRect& anchor, const QSize& size, const QRect& window) {
    const int right = window.x() + window.width();
    const int bottom = window.y() + window.height();
    // x centres the pop-over on the anchor and is then kept 16 pixels inside each side. The max
    // stops the upper bound falling below the lower one when the pop-over is wider than the
    // window, and then it sits 16 pixels from the left. Example: window at 0 with width 1000, size
    // 300, anchor centre 950 gives 800, clamped to 684.
    int x = anchor.x() + anchor.width() / 2 - size.width() / 2;
    x = std::clamp(x, window.x() + 16, std::max(window.x() + 16, right - 16 - size.width()));
    // An anchor in the upper half of the window gets the pop-over 10 pixels below it, any other 10
    // pixels above. y is then kept 8 pixels inside the window the same way x is.
    const bool upper = anchor.y() + anchor.height() / 2 < window.y() + window.height() / 2;
    int y = upper ? anchor.y() + anchor.height() + 10 : anchor.y() - 10 - size.height();
    y = std::clamp(y, window.y() + 8, std::max(window.y() + 8, bottom - 8 - size.height()));
    return {x, y};
}

PeriodicTablePopup::PeriodicTablePopup(QWidget* parent) : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("periodicTable"));
    setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(2);
    const PeriodicGrid& rows = periodicGrid();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        // Each grid row is read as 18 columns; an empty symbol is a gap and gets no button.
        for (int c = 0; c < 18; ++c) {
            const std::string_view symbol =
                rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (symbol.empty()) continue;
            const ElementInfo* info = elementInfo(symbol);
            auto* b = new QToolButton(this);
            const QString sym =
                QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size()));
            b->setObjectName(QStringLiteral("element-") + sym);
            // An element with no info still gets a cell, with 0 as its number and its symbol as
            // the tooltip.
            b->setText(QStringLiteral("%1\n%2").arg(info ? info->z : 0).arg(sym));
            b->setToolTip(info ? QString::fromUtf8(info->name.data(),
                                                   static_cast<qsizetype>(info->name.size()))
                               : sym);
            b->setFixedSize(34, 34);
            b->setStyleSheet(
                QStringLiteral("QToolButton{background:%1;color:#1d1f23;border:1px "
                               "solid rgba(0,0,0,0.10);border-radius:4px;font-size:10px;}"
                               "QToolButton:hover{border-color:#3f6ad8;}")
                    .arg(categoryColor(elementCategory(symbol))));
            // sym is captured by value, so each button emits its own symbol; hide runs before the
            // signal.
            connect(b, &QToolButton::clicked, this, [this, sym] {
                hide();
                Q_EMIT picked(sym);
            });
            grid->addWidget(b, r, c);
        }
    }
    grid->setRowMinimumHeight(7, 8); // the spacer row between the periods and the f-block
}

QAbstractButton* PeriodicTablePopup::cell(const QString& symbol) const {
    // Matches the object name set in the constructor, so a symbol with no cell gives null.
    return findChild<QAbstractButton*>(QStringLiteral("element-") + symbol);
}

void PeriodicTablePopup::openNextTo(QWidget* anchor) {
    // adjustSize runs first so that the size handed to popupPosition is the laid-out one.
    adjustSize();
    QWidget* window = anchor->window();
    const QRect windowRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    move(popupPosition(anchorRect, size(), windowRect));
    show();
}

} // namespace bondscape
