#pragma once
// A bar that scrolls sideways without a scroll bar when its controls do not fit, with two
// small arrow buttons at its ends that appear only while there is more to show that way.
#include <QWidget>

class QScrollArea;
class QToolButton;

namespace bondscape {

class OverflowBar : public QWidget {
    Q_OBJECT
public:
    OverflowBar(QWidget* content, QWidget* parent = nullptr);
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QScrollArea* area() const { return area_; }
    // Recomputes which arrow buttons show (after scrolling, resizing or content changes).
    void updateButtons();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scrollBy(int dx);

    QScrollArea* area_;
    QToolButton* previous_;
    QToolButton* next_;
};

} // namespace bondscape
