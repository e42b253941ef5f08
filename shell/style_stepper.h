#pragma once
// A stepper: a − button, an editable value and a + button. Steps and typed numbers are clamped
// to the range and rounded to two decimals before they are reported; text that is not a number
// is ignored.
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace bondscape {

struct StepperRange {
    double min = 0;
    double max = 0; // not above min: no upper limit
    double step = 1;
};

// The value a stepper reports for `v`: clamped to the range, rounded to two decimals.
double stepperValue(double v, const StepperRange& range);
// The stepper's text for a value: two decimals at most, without trailing zeros, or with
// exactly `decimals` when that is not negative.
QString stepperText(double v, int decimals = -1);

class Stepper : public QWidget {
    Q_OBJECT
public:
    Stepper(const QString& label, const QString& unit, StepperRange range,
            QWidget* parent = nullptr);

    // The shown value; none shows "—" and disables the stepper. A value the user is typing
    // into is left alone.
    void setValue(std::optional<double> value);
    std::optional<double> value() const { return value_; }
    void setDecimals(int decimals) { decimals_ = decimals; }
    void setRange(StepperRange range) { range_ = range; }
    const StepperRange& range() const { return range_; }
    void setTips(const QString& minus, const QString& plus);
    QLineEdit* field() const { return field_; }
    QToolButton* minusButton() const { return minus_; }
    QToolButton* plusButton() const { return plus_; }
    // Applies a typed text as Enter does (tests and the field's own signals).
    void commitText(const QString& text);

Q_SIGNALS:
    // A new value chosen by a step or typed; already clamped and rounded.
    void changed(double value);

private:
    void step(int direction);
    void show();

    StepperRange range_;
    std::optional<double> value_;
    int decimals_ = -1;
    QLabel* label_ = nullptr;
    QLineEdit* field_ = nullptr;
    QToolButton* minus_ = nullptr;
    QToolButton* plus_ = nullptr;
};

} // namespace bondscape
