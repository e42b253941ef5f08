#pragma once
// The one transient message line of the window: plain text at the bottom centre, hidden after
// a moment.
#include <QLabel>
#include <QTimer>

namespace bondscape {

inline constexpr int kToastMs = 2200;
inline constexpr int kLongToastMs = 2600;

class Toast : public QLabel {
    Q_OBJECT
public:
    explicit Toast(QWidget* parent);
    void showText(const QString& text, int ms = kToastMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QTimer hide_;
};

} // namespace bondscape
