/*
 * Builds the status bar as a row of caption and value labels and keeps them current from the
 * engine bridge. State records refresh the tool, selection, heavy-atom count and zoom, while the
 * pointer signals update the cursor and last-press coordinates. Two free helpers format model
 * coordinates and name the selection, and the text getters read back what the labels show.
 */
#include "shell/status_bar.h"

#include "engine/facade/engine_state.h"
#include "shell/engine_bridge.h"
#include "shell/tool_descriptors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <cmath>

namespace bondscape {
namespace {

QString coordinate(double v) {
    // Assigning zero turns −0 into +0, since v == 0 holds for both; the check after formatting
    // catches small negatives such as −0.001, which round to −0.00.
    if (v == 0) v = 0; // -0 reads as 0
    QString text = QString::number(v, 'f', 2);
    if (text == "-0.00") text = QStringLiteral("0.00");
    // A leading blank takes the minus sign's place, so 1.25 reads " 1.25" and −1.25 reads "-1.25",
    // and the digits line up.
    return text.startsWith('-') ? text : QStringLiteral(" ") + text;
}

QLabel* field(QHBoxLayout* row, const QString& name, QWidget* parent) {
    auto* caption = new QLabel(name, parent);
    caption->setObjectName(QStringLiteral("statusCaption"));
    auto* value = new QLabel(parent);
    value->setObjectName(QStringLiteral("statusValue"));
    value->setTextFormat(Qt::PlainText);
    row->addWidget(caption);
    row->addWidget(value);
    row->addSpacing(14);
    return value;
}

} // namespace

QString modelCoordinates(double x, double y) {
    return coordinate(x) + QStringLiteral(", ") + coordinate(y) + QStringLiteral(" u");
}

QString selectionSummary(const EngineState& s) {
    // The engine's chemistry for the selection wins: a single atom shows as element and
    // hybridization, such as "C · sp3", otherwise a non-empty formula is shown. After that, a
    // bond, arrows, labels and a bracket are tried in that order.
    if (const auto& selected = s.chem->selected) {
        if (selected->oneAtom)
            return QString::fromStdString(selected->el) + QStringLiteral(" · ") +
                   QString::fromStdString(selected->electrons.hybridization);
        if (!selected->formulaStr.empty()) return QString::fromStdString(selected->formulaStr);
    }
    const SelectionState& sel = s.selection;
    if (sel.bond) return QStringLiteral("bond");
    std::size_t arrows = sel.arrowCount;
    // A selected arrow can come with a count of zero, so the flag alone still counts as one arrow.
    if (arrows == 0 && sel.arrow) arrows = 1;
    if (arrows > 0)
        return arrows == 1 ? QStringLiteral("arrow") : QStringLiteral("%1 arrows").arg(arrows);
    std::size_t texts = sel.textCount;
    if (texts == 0 && sel.text) texts = 1;
    if (texts > 0)
        return texts == 1 ? QStringLiteral("label") : QStringLiteral("%1 labels").arg(texts);
    if (sel.bracket) return QStringLiteral("bracket");
    return QStringLiteral("none");
}

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("statusBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(30);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(6);
    tool_ = field(row, QStringLiteral("Tool"), this);
    sel_ = field(row, QStringLiteral("Sel"), this);
    cursor_ = field(row, QStringLiteral("Cursor"), this);
    clicked_ = field(row, QStringLiteral("Clicked"), this);
    heavy_ = field(row, QStringLiteral("Heavy atoms"), this);
    zoom_ = field(row, QStringLiteral("Zoom"), this);
    row->addStretch(1);
    auto* version = new QLabel(this);
    // The version label is the only one read as rich text, so its number shows in bold; the value
    // labels use plain text, so engine strings are never read as markup.
    version->setText(QStringLiteral("Bondscape <b>%1</b>").arg(QLatin1String(kVersion)));
    version->setTextFormat(Qt::RichText);
    row->addWidget(version);
    cursor_->setText(QStringLiteral("—"));
    clicked_->setText(QStringLiteral("—"));
    // Coordinates change width as the pointer moves; a fixed width keeps the bar still.
    const int coordWidth =
        cursor_->fontMetrics().horizontalAdvance(QStringLiteral("-000.00, -000.00 u"));
    cursor_->setMinimumWidth(coordWidth);
    clicked_->setMinimumWidth(coordWidth);
}

void StatusBar::follow(EngineBridge& bridge) {
    bridge.follow(this, change::Tool | change::Selection | change::Chemistry | change::View,
                  [this](const EngineState& s) { showState(s); });
    // An empty optional puts back the dash shown at start-up.
    connect(&bridge, &EngineBridge::pointerMoved, this, [this](std::optional<QPointF> at) {
        cursor_->setText(at ? modelCoordinates(at->x(), at->y()) : QStringLiteral("—"));
    });
    connect(&bridge, &EngineBridge::pointerPressed, this,
            [this](QPointF at) { clicked_->setText(modelCoordinates(at.x(), at.y())); });
}

void StatusBar::showState(const EngineState& s) {
    tool_->setText(toolLabel(QString::fromStdString(s.tool.tool)));
    sel_->setText(selectionSummary(s));
    heavy_->setText(QString::number(s.chem->totals.heavy));
    // A zoom of 1.234 gives floor(123.4 + 0.5) = 123, shown as "123%".
    zoom_->setText(QString::number(std::floor(s.view.zoom * 100 + 0.5)) + '%');
}

QString StatusBar::toolText() const {
    return tool_->text();
}
QString StatusBar::selectionText() const {
    return sel_->text();
}
QString StatusBar::cursorText() const {
    return cursor_->text();
}
QString StatusBar::clickedText() const {
    return clicked_->text();
}
QString StatusBar::heavyText() const {
    return heavy_->text();
}
QString StatusBar::zoomText() const {
    return zoom_->text();
}

} // namespace bondscape
