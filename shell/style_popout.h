#pragma once
// The one open popout of a style category: swatches and a custom colour, numbers with a typed
// entry, a searchable font list, or named rows. It closes on a press outside it, on its ×
// button, or after a pick.
#include "shell/style_model.h"

#include <QFrame>

class QLineEdit;

namespace bondscape {

class StylePopout : public QFrame {
    Q_OBJECT
public:
    // `typedStart` is the number field's initial value for numeric categories.
    StylePopout(const StyleModel& model, const QString& category, double labelSize,
                double typedStart, QWidget* parent = nullptr);
    ~StylePopout() override;

    static QString title(const QString& category);
    // Left edge at max(8, min(anchor left, view width − 240)); below the anchor in the upper
    // half of the window, else above it; 8 pixels from it.
    static QPoint placement(const QRect& anchor, const QSize& popout, const QSize& window);
    static StylePopout* current();

    QLineEdit* numberField() const { return number_; }
    QLineEdit* searchField() const { return search_; }
    // Applies the number field as Enter or "Set" do.
    void submitNumber();

Q_SIGNALS:
    void picked(const QString& value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(const QString& value);

    const StyleModel& model_;
    QString category_;
    double labelSize_ = 17;
    QLineEdit* number_ = nullptr;
    QLineEdit* search_ = nullptr;
};

} // namespace bondscape
