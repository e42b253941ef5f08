#include "shell/status_bar.h"

#include "shell/state_fields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <cmath>

namespace bondscape {
namespace {

QString coordinate(double v) {
    if (v == 0) v = 0; // -0 reads as 0
    QString text = QString::number(v, 'f', 2);
    if (text == "-0.00") text = QStringLiteral("0.00");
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

QString toolLabel(const QString& id) {
    static const std::pair<const char*, const char*> labels[] = {
        {"select", "Select"},     {"draw", "Draw bond"},       {"atom", "Atom"},
        {"ring", "Ring"},         {"mol3d", "3D molecule"},    {"charge", "Charge"},
        {"arrow", "Curly arrow"}, {"rxn", "Reaction symbols"}, {"eraser", "Eraser"},
        {"text", "Text"},         {"bracket", "Bracket"},      {"fill", "Fill ring"},
    };
    for (const auto& [tool, label] : labels)
        if (id == QLatin1String(tool)) return QString::fromUtf8(label);
    return id;
}

QString selectionSummary(const Json& s) {
    const Json chem = s.contains("chem") ? s["chem"] : Json();
    const Json selected = chem.is_object() && chem.contains("selected") ? chem["selected"] : Json();
    if (selected.is_object()) {
        if (selected.contains("el") && selected["el"].is_string())
            return stateText(selected, "el") + QStringLiteral(" · ") +
                   stateText(selected, "hybridization");
        if (!stateText(selected, "formulaStr").isEmpty()) return stateText(selected, "formulaStr");
    }
    if (s.contains("selBond") && !s["selBond"].is_null()) return QStringLiteral("bond");
    int arrows = static_cast<int>(stateNumber(s, "selArrowCount"));
    if (arrows == 0 && s.contains("selArrow") && !s["selArrow"].is_null()) arrows = 1;
    if (arrows > 0)
        return arrows == 1 ? QStringLiteral("arrow") : QStringLiteral("%1 arrows").arg(arrows);
    int texts = static_cast<int>(stateNumber(s, "selTextCount"));
    if (texts == 0 && s.contains("selText") && !s["selText"].is_null()) texts = 1;
    if (texts > 0)
        return texts == 1 ? QStringLiteral("label") : QStringLiteral("%1 labels").arg(texts);
    if (s.contains("selBracket") && !s["selBracket"].is_null()) return QStringLiteral("bracket");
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

void StatusBar::showState(const Json& s) {
    tool_->setText(toolLabel(stateText(s, "tool")));
    sel_->setText(selectionSummary(s));
    const Json chem = s.contains("chem") ? s["chem"] : Json();
    heavy_->setText(
        QString::number(static_cast<int>(chem.is_object() ? stateNumber(chem, "heavy") : 0)));
    zoom_->setText(QString::number(std::floor(stateNumber(s, "zoom") * 100 + 0.5)) + '%');
}

void StatusBar::showNotification(const QString& name, const Json& d) {
    const bool point = d.is_object() && d.contains("x") && d.contains("y") && d["x"].is_number() &&
                       d["y"].is_number();
    const QString where =
        point ? modelCoordinates(d["x"].get<double>(), d["y"].get<double>()) : QStringLiteral("—");
    if (name == QLatin1String("molvane-cursor"))
        cursor_->setText(where);
    else if (name == QLatin1String("molvane-click") && point)
        clicked_->setText(where);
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
