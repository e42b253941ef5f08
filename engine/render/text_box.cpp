/*
 * Measures a free text's screen box by building its font at a fixed 100-pixel size, measuring each
 * line there and scaling by the wanted size over 100. Lines are 1.32 times the font size apart.
 */
#include "engine/render/text_box.h"

#include "engine/render/painter_surface.h"

#include <QFontMetricsF>
#include <QString>
#include <algorithm>

namespace bondscape {

TextBoxSize measureTextBox(const Text& text, double displayScale) {
    FontSpec fontSpec;
    if (text.font && *text.font) fontSpec.family = **text.font;
    fontSpec.pixelSize = 100;
    fontSpec.weight = text.bold.value_or(false) ? 700 : 400;
    fontSpec.italic = text.italic.value_or(false);
    QFontMetricsF fm(PainterSurface::toQFont(fontSpec));
    // With no size the text is 18 pixels before scaling. At display scale 2, fs is 36 and k is
    // 0.36, and three lines give a height of 3 × 1.32 × 36 = 142.56.
    const double fs = text.size.value_or(18) * displayScale;
    const double k = fs / 100;
    double widest = 0;
    const QStringList lines = QString::fromStdString(text.text).split('\n');
    for (const QString& line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line) * k);
    return TextBoxSize{widest, static_cast<double>(lines.size()) * 1.32 * fs};
}

} // namespace bondscape
