/*
 * Implements a labelled minus, field and plus number control, plus the clamping and formatting it
 * uses. The buttons step the held value by the range's step, and finishing an edit commits the
 * typed text. Both paths go through stepperValue, redraw through show and emit changed. An empty
 * value disables all three controls and shows a dash. setValue is ignored while the field has
 * focus and unsaved edits.
 */
#include "shell/style_stepper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace bondscape {

double stepperValue(double v, const StepperRange& range) {
    if (!std::isfinite(v)) return range.min;
    double out = std::max(v, range.min);
    if (range.max > range.min) out = std::min(out, range.max);
    return std::floor(out * 100 + 0.5) / 100;
}

// With negative decimals the value is rounded to two places, then trailing zeros and a bare point
// are removed: 2.50 shows 2.5 and 3.00 shows 3. A result of "-0" is shown as 0.
QString stepperText(double v, int decimals) {
    if (decimals >= 0) return QString::number(v, 'f', decimals);
    QString s = QString::number(std::floor(v * 100 + 0.5) / 100, 'f', 2);
    while (s.contains('.') && (s.endsWith('0') || s.endsWith('.')))
        s.chop(1);
    return s == "-0" ? QStringLiteral("0") : s;
}

Stepper::Stepper(const QString& label, const QString& unit, StepperRange range, QWidget* parent)
    : QWidget(parent), range_(range) {
    setObjectName(QStringLiteral("stepper"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    if (!label.isEmpty()) {
        label_ = new QLabel(label, this);
        label_->setObjectName(QStringLiteral("stepperLabel"));
        row->addWidget(label_);
    }
    minus_ = new QToolButton(this);
    minus_->setText(QStringLiteral("−"));
    minus_->setFocusPolicy(Qt::NoFocus);
    minus_->setFixedSize(22, 24);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("stepperField"));
    field_->setAlignment(Qt::AlignCenter);
    field_->setFixedWidth(52);
    // Typed into only when clicked: focus leaving a closed dialog must not land here.
    field_->setFocusPolicy(Qt::ClickFocus);
    plus_ = new QToolButton(this);
    plus_->setText(QStringLiteral("+"));
    plus_->setFocusPolicy(Qt::NoFocus);
    plus_->setFixedSize(22, 24);
    row->addWidget(minus_);
    row->addWidget(field_);
    row->addWidget(plus_);
    if (!unit.isEmpty()) {
        auto* u = new QLabel(unit, this);
        u->setObjectName(QStringLiteral("stepperUnit"));
        row->addWidget(u);
    }
    connect(minus_, &QToolButton::clicked, this, [this] { step(-1); });
    connect(plus_, &QToolButton::clicked, this, [this] { step(1); });
    // Only a modified field commits, so focus leaving an untouched field emits nothing.
    connect(field_, &QLineEdit::editingFinished, this, [this] {
        if (field_->isModified()) commitText(field_->text());
    });
    show();
}

void Stepper::setTips(const QString& minus, const QString& plus) {
    minus_->setToolTip(minus);
    plus_->setToolTip(plus);
}

void Stepper::setValue(std::optional<double> value) {
    if (field_->hasFocus() && field_->isModified()) return; // the user is typing
    value_ = value;
    show();
}

void Stepper::show() {
    const bool has = value_.has_value();
    minus_->setEnabled(has);
    plus_->setEnabled(has);
    field_->setEnabled(has);
    const QString text = has ? stepperText(*value_, decimals_) : QStringLiteral("—");
    if (field_->text() != text) field_->setText(text);
    // Clearing the modified flag after every redraw marks the field as untouched, and both the
    // editingFinished handler and setValue test that flag.
    field_->setModified(false);
}

// Does nothing while no value is held. Example with step 0.5 at 9.8 in a 0 to 10 range: 10.3 is
// clamped to 10.
void Stepper::step(int direction) {
    if (!value_) return;
    const double next = stepperValue(*value_ + direction * range_.step, range_);
    value_ = next;
    show();
    Q_EMIT changed(next);
}

void Stepper::commitText(const QString& text) {
    bool ok = false;
    QString t = text.trimmed();
    // Accepts the "−" sign the minus button shows as well as the ASCII hyphen.
    t.replace(QStringLiteral("−"), QStringLiteral("-"));
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        show(); // not a number: the shown value stays
        return;
    }
    const double next = stepperValue(v, range_);
    value_ = next;
    show();
    Q_EMIT changed(next);
}

} // namespace bondscape
