/*
 * Builds the row of inline style buttons for one category, along with the helpers that give a
 * style value its button look. The row creates a button for each of the model's inline values,
 * decorates it through decorateStyleButton, and adds a caret when the category has a popout. Slot
 * clicks and popout picks both end in pick, which applies the value through the model and emits
 * applied. Only a popout pick also bumps the value in the recents and rebuilds the row. Marks
 * survive a rebuild because rebuild reapplies the last set it stored.
 */
#include "shell/style_slots.h"

#include "engine/facade/engine.h"
#include "shell/style_popout.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>
#include <cmath>

namespace bondscape {
namespace {

// The table matches the one the preview drawings use, so a slot icon and a preview of the same
// style show the same dashes.
QVector<qreal> dashPattern(const QString& style) {
    if (style == "dashed") return {2.6, 2.2};
    if (style == "dotted") return {0.1, 2.6};
    if (style == "dashdot") return {2.6, 1.6, 0.1, 1.6};
    if (style == "longdash") return {5.2, 2.6};
    if (style == "finedash") return {1.3, 1.3};
    if (style == "dashdotdot") return {2.6, 1.6, 0.1, 1.4, 0.1, 1.6};
    return {};
}

// "none" draws a white circle crossed by a diagonal stroke. Any other value is read as the fill
// colour, with a faint outline so that light colours still show an edge.
QIcon swatchIcon(const QString& value) {
    QPixmap pm(36, 36);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(5, 5, 26, 26);
    if (value == "none") {
        p.setPen(QPen(QColor(0x9c, 0x96, 0x8a), 2));
        p.setBrush(Qt::white);
        p.drawEllipse(r);
        p.setPen(QPen(QColor(0xa8, 0x3f, 0x3f), 2.4));
        p.drawLine(QPointF(10, 26), QPointF(26, 10));
    } else {
        p.setPen(QPen(QColor(0, 0, 0, 60), 1.4));
        p.setBrush(QColor(value));
        p.drawEllipse(r);
    }
    return QIcon(pm);
}

QIcon dashIcon(const QString& style, const QColor& ink) {
    QPixmap pm(64, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink, 3, Qt::SolidLine, Qt::RoundCap);
    if (const auto d = dashPattern(style); !d.isEmpty()) pen.setDashPattern(d);
    p.setPen(pen);
    p.drawLine(QPointF(6, 12), QPointF(58, 12));
    return QIcon(pm);
}

} // namespace

// An unchanged mark returns early and skips the repolish. Unpolish followed by polish makes
// style-sheet rules that select on the mark property take effect, which changing the property
// alone does not do.
void setButtonMark(QToolButton* b, const QString& mark) {
    if (b->property("mark").toString() == mark) return;
    b->setProperty("mark", mark);
    b->style()->unpolish(b);
    b->style()->polish(b);
}

// The tooltip and styleValue are set before the category check, so even a button of an unknown
// category carries its value for setMarks.
void decorateStyleButton(QToolButton* b, const StyleModel& model, const QString& category,
                         const QString& value, double labelSize) {
    const StyleCategory* c = model.category(category);
    const QString name = model.optionName(category, value);
    b->setToolTip(name);
    b->setProperty("styleValue", value);
    if (!c) return;
    switch (c->kind) {
    case StyleKind::Colour:
        b->setIcon(swatchIcon(value));
        b->setIconSize(QSize(18, 18));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setObjectName(QStringLiteral("styleSwatch"));
        break;
    case StyleKind::Font: {
        b->setText(fontName(value));
        QFont f = b->font();
        f.setFamily(fontName(value));
        b->setFont(f);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        break;
    }
    case StyleKind::Number:
        // atom-size values are scales of the label size and are shown as rounded points. For
        // example, 1.2 with a label size of 17 shows 20 (20.4 rounded).
        if (category == "atom-size")
            b->setText(QString::number(std::floor(value.toDouble() * labelSize + 0.5)));
        else if (category == "arrow-headscale")
            b->setText(name == value ? value : name);
        else
            b->setText(value);
        // When the option has a name of its own, the tooltip gives both as "name · value unit".
        // Otherwise it gives only the value and unit.
        b->setToolTip(name == value ? value + ' ' + c->unit : name + " · " + value + ' ' + c->unit);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        break;
    case StyleKind::Choice:
        if (category == "bond-line" || category == "arrow-line") {
            // A mid grey reads on light and dark paper alike.
            b->setIcon(dashIcon(value, QColor(0x8c, 0x8f, 0x96)));
            b->setIconSize(QSize(32, 12));
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        } else {
            // Arrowhead shape names are cut at the first spaced dash, so only their leading part
            // shows.
            b->setText(category == "arrow-headshape" ? name.section(QStringLiteral(" — "), 0, 0)
                                                     : name);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        break;
    }
}

StyleSlots::StyleSlots(StyleModel& model, Engine& engine, const QString& category, QWidget* parent)
    : QWidget(parent), model_(model), engine_(engine), category_(category) {
    setObjectName(QStringLiteral("styleSlots"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    rebuild();
}

// The label size comes from the theme variable --mol-atom-size, or 17 when it is unset, so
// atom-size buttons can show points.
void StyleSlots::rebuild() {
    auto* row = static_cast<QHBoxLayout*>(layout());
    for (QToolButton* b : buttons_)
        delete b;
    buttons_.clear();
    if (caret_) delete caret_;
    caret_ = nullptr;
    // shown_ records what was built, so refresh can tell whether the model's inline values have
    // since changed.
    shown_ = model_.inlineValues(category_);
    const double labelSize = engine_.theme().number("--mol-atom-size", 17);
    for (const QString& value : shown_) {
        auto* b = new QToolButton(this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        b->setMinimumHeight(26);
        decorateStyleButton(b, model_, category_, value, labelSize);
        connect(b, &QToolButton::clicked, this, [this, value] { pick(value, false); });
        row->addWidget(b);
        buttons_.push_back(b);
    }
    const StyleCategory* c = model_.category(category_);
    if (c && c->popout) {
        caret_ = new QToolButton(this);
        caret_->setObjectName(QStringLiteral("styleCaret"));
        caret_->setText(QStringLiteral("▾"));
        caret_->setToolTip(QStringLiteral("More…"));
        caret_->setFocusPolicy(Qt::NoFocus);
        caret_->setAutoRaise(true);
        connect(caret_, &QToolButton::clicked, this, [this] { openPopout(); });
        row->addWidget(caret_);
    }
    // The stored marks are cleared and passed back to setMarks, so the new buttons carry the same
    // bold or subtle marks as the old ones.
    const StyleMarks marks = marks_;
    marks_ = {};
    setMarks(marks);
}

void StyleSlots::refresh() {
    if (model_.inlineValues(category_) != shown_) rebuild();
}

void StyleSlots::setMarks(const StyleMarks& marks) {
    marks_ = marks;
    for (QToolButton* b : buttons_) {
        const QString v = b->property("styleValue").toString();
        QString mark;
        // bold takes precedence when a value matches both marks. A value matching neither gets an
        // empty mark, which clears any earlier one. Matching goes through StyleModel::sameValue
        // rather than plain string equality.
        if (!marks.bold.isEmpty() && StyleModel::sameValue(v, marks.bold))
            mark = QStringLiteral("bold");
        else if (!marks.subtle.isEmpty() && StyleModel::sameValue(v, marks.subtle))
            mark = QStringLiteral("subtle");
        setButtonMark(b, mark);
    }
}

// Returns null for an index outside the built buttons, including any negative index.
QToolButton* StyleSlots::slotButton(int i) const {
    return i >= 0 && i < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(i)]
                                                           : nullptr;
}

// Only a category with a caret opens a popout. The typed field starts at the label size for
// atom-size, at the text options' size (18 when missing) for text-size, and at 2 otherwise. For
// atom-size, typing the start value 17 with a label size of 17 submits a scale of 1.
StylePopout* StyleSlots::openPopout() {
    if (!caret_) return nullptr;
    const double labelSize = engine_.theme().number("--mol-atom-size", 17);
    double start = 2;
    if (category_ == "atom-size") start = labelSize;
    if (category_ == "text-size") start = engine_.getTextOpts().value("size", 18.0);
    // The popout is parented to the top-level window. The caret's rectangle is mapped into that
    // window, adjustSize fixes the popout's size so placement can put it above the anchor, and
    // mapToGlobal converts the result to the screen position a Qt::Popup is moved to.
    auto* pop = new StylePopout(model_, category_, labelSize, start, window());
    connect(pop, &StylePopout::picked, this, [this](const QString& v) { pick(v, true); });
    QWidget* top = window();
    const QRect anchor(caret_->mapTo(top, QPoint(0, 0)), caret_->size());
    pop->adjustSize();
    const QPoint at = StylePopout::placement(anchor, pop->size(), top->size());
    pop->move(top->mapToGlobal(at));
    pop->show();
    return pop;
}

// The model applies the value. A non-empty returned text is passed on as message, and applied is
// emitted in every case.
void StyleSlots::pick(const QString& value, bool fromPopout) {
    const QString text = model_.applyStyleAct(engine_, category_, value);
    if (fromPopout) {
        // Only popout picks promote the value, and the rebuild shows the new order. An inline
        // click leaves the row unchanged.
        model_.bumpStyleRecent(category_, value);
        rebuild();
    }
    if (!text.isEmpty()) Q_EMIT message(text);
    Q_EMIT applied(category_, value);
}

} // namespace bondscape
