/*
 * Prints the sheet on one page. The engine's SVG export becomes a vector picture, which is scaled
 * to the printer's paintable area with its aspect ratio kept and centred there. Any failure
 * returns false and, when a string is given, leaves the reason in it.
 */
#include "shell/sheet_printing.h"

#include "engine/facade/engine.h"

#include <QPainter>
#include <QPrinter>
#include <QSvgRenderer>

namespace bondscape {

bool printSheet(const Engine& engine, QPrinter& printer, QString* error) {
    auto fail = [error](const char* text) {
        if (error) *error = QString::fromUtf8(text);
        return false;
    };
    if (engine.mol().empty()) return fail("There is nothing on the sheet to print.");
    // The vector picture keeps lines and labels sharp at the printer's resolution.
    QSvgRenderer picture(QByteArray::fromStdString(engine.exportSVG()));
    if (!picture.isValid()) return fail("Could not draw the picture.");
    QPainter painter;
    if (!painter.begin(&printer)) return fail("The printer could not be started.");
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    QSizeF size = picture.defaultSize();
    // A 400×200 picture on a 4000×6000 area becomes 4000×2000, with 2000 pixels left over, split
    // as 1000 above and 1000 below.
    size.scale(page.size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF(0, 0) + QPointF((page.width() - size.width()) / 2,
                                                (page.height() - size.height()) / 2),
                        size);
    picture.render(&painter, target);
    painter.end();
    return true;
}

} // namespace bondscape
