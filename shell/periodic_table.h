#pragma once
// The periodic-table picker: one cell per element of the periodic grid, coloured by its
// category, shown as a pop-over next to the button that asked for it.
#include <QFrame>
#include <QString>

class QAbstractButton;

namespace bondscape {

class PeriodicTablePopup : public QFrame {
    Q_OBJECT
public:
    explicit PeriodicTablePopup(QWidget* parent = nullptr);
    // Opens next to `anchor`: centred on it, below it in the upper half of the window and
    // above it otherwise, kept inside the window.
    void openNextTo(QWidget* anchor);
    QAbstractButton* cell(const QString& symbol) const;

Q_SIGNALS:
    // A cell was pressed; the pop-over has closed.
    void picked(const QString& symbol);
};

// Where the pop-over of `size` goes for an anchor rectangle inside a window rectangle (both in
// one coordinate system).
QPoint popupPosition(const QRect& anchor, const QSize& size, const QRect& window);

} // namespace bondscape
