/*
 * Draws the stored theme's proof sheet through a painter surface the size of the widget, then
 * outlines the sheet's box when a border colour has been set. setTheme copies the record and both
 * colours and schedules a repaint, and painting reads only those copies.
 */
#include "shell/theme_proof_view.h"

#include "engine/render/painter_surface.h"
#include "engine/themes/proof_sheet.h"

#include <QPainter>

namespace bondscape {

ThemeProofView::ThemeProofView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ThemeProofView::setTheme(const ThemeRecord& theme, const Rgba& ink, const Rgba& ground) {
    theme_ = theme;
    ink_ = ink;
    ground_ = ground;
    update();
}

void ThemeProofView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    {
        // The surface lives in its own scope, so it is gone before the same painter draws the
        // border.
        PainterSurface surface(p, width(), height());
        drawProofSheet(surface, theme_, ink_, ground_);
    }
    if (border_.isValid()) {
        const ProofSheetBox box;
        // k is the smaller of the two scale factors, so the whole box fits and is centred; a 132
        // by 229 box in a 264 by 229 widget gives k = 1 and a rect starting at x = 66.
        const double k = std::min(width() / box.w, height() / box.h);
        const QRectF r((width() - box.w * k) / 2, (height() - box.h * k) / 2, box.w * k, box.h * k);
        p.setPen(QPen(border_, 1.5));
        p.setBrush(Qt::NoBrush);
        // The rect is inset by half the 1.5 pen width so the whole stroke stays inside it.
        p.drawRect(r.adjusted(0.75, 0.75, -0.75, -0.75));
    }
}

} // namespace bondscape
