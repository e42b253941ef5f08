#pragma once
// A theme's proof sheet as a widget: the engine's proof-sheet picture drawn through the
// painter surface, in the box's proportions, with an optional border.
#include "engine/render/surface.h"
#include "engine/themes/theme_record.h"

#include <QColor>
#include <QWidget>

namespace bondscape {

class ThemeProofView : public QWidget {
public:
    explicit ThemeProofView(QWidget* parent = nullptr);

    void setTheme(const ThemeRecord& theme, const Rgba& ink, const Rgba& ground);
    const ThemeRecord& theme() const { return theme_; }
    void setBorder(const QColor& color) {
        border_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeRecord theme_;
    Rgba ink_;
    Rgba ground_;
    QColor border_;
};

} // namespace bondscape
