#include "engine/render/frame.h"

#include "engine/document.h"
#include "engine/numeric.h"
#include "engine/render/atom_draw.h"
#include "engine/render/bond_draw.h"
#include "engine/render/grid.h"
#include "engine/render/painter_surface.h"

#include <QImage>
#include <QPainter>
#include <cmath>

namespace bondscape {

struct BackdropCache::Impl {
    QImage image;
    bool valid = false;
    double width = 0, height = 0, ratio = 0;
    Camera cam;
    double bondLen = 0;
    bool gridOn = false;
    const ThemeVars* theme = nullptr;
    std::uint64_t themeVersion = 0;
    int renders = 0;
};

BackdropCache::BackdropCache() : impl(std::make_unique<Impl>()) {}
BackdropCache::~BackdropCache() = default;
int BackdropCache::renders() const {
    return impl->renders;
}

namespace {

void drawBackdrop(Surface& s, const FrameInput& in) {
    s.save();
    s.clearRect(0, 0, s.width(), s.height());
    s.setFillColor(in.theme.color("--sheet", Rgba{255, 255, 255, 1}));
    s.fillRect(0, 0, s.width(), s.height());
    s.restore();
    if (in.opts.gridOn) drawGrid(s, in.theme, in.view, in.opts.bondLen);
}

// Copies the cached backdrop, drawing it afresh when anything it shows has changed.
bool drawCachedBackdrop(Surface& s, const FrameInput& in) {
    const double ratio = s.pixelRatio();
    if (!in.backdrop || !(ratio > 0)) return false;
    BackdropCache::Impl& c = *in.backdrop->impl;
    const double w = s.width(), h = s.height();
    const bool same = c.valid && c.width == w && c.height == h && c.ratio == ratio &&
                      c.cam.cx == in.view.cam.cx && c.cam.cy == in.view.cam.cy &&
                      c.cam.zoom == in.view.cam.zoom && c.bondLen == in.opts.bondLen &&
                      c.gridOn == in.opts.gridOn && c.theme == &in.theme &&
                      c.themeVersion == in.theme.version();
    if (!same) {
        const int pw = static_cast<int>(roundHalfUp(w * ratio));
        const int ph = static_cast<int>(roundHalfUp(h * ratio));
        if (pw <= 0 || ph <= 0 || pw > 16384 || ph > 16384) return false;
        if (c.image.width() != pw || c.image.height() != ph)
            c.image = QImage(pw, ph, QImage::Format_ARGB32_Premultiplied);
        if (c.image.isNull()) return false;
        c.image.setDevicePixelRatio(ratio);
        c.image.fill(Qt::transparent);
        {
            QPainter painter(&c.image);
            PainterSurface backdrop(painter, w, h);
            drawBackdrop(backdrop, in);
        }
        c.valid = true;
        c.width = w;
        c.height = h;
        c.ratio = ratio;
        c.cam = in.view.cam;
        c.bondLen = in.opts.bondLen;
        c.gridOn = in.opts.gridOn;
        c.theme = &in.theme;
        c.themeVersion = in.theme.version();
        ++c.renders;
    }
    s.save();
    s.clearRect(0, 0, w, h);
    s.setGlobalAlpha(1);
    s.drawImage(c.image, 0, 0, w, h);
    s.restore();
    return true;
}

} // namespace

void drawFrame(Surface& surface, const FrameInput& in) {
    const FrameStyle style = FrameStyle::resolve(in.theme, in.opts, in.view.cam.zoom);
    RenderContext ctx(in.mol, in.data, style, in.view, in.opts);
    ctx.sel = in.sel;
    ctx.provisionalVertex = in.provisionalVertex;

    if (!drawCachedBackdrop(surface, in)) drawBackdrop(surface, in);
    if (in.underlay) {
        surface.save();
        in.underlay(surface, ctx);
        surface.restore();
    }
    drawBondLayer(surface, ctx);
    if (in.opts.valenceWarnings) drawValenceWarnings(surface, ctx);
    drawAtomLayer(surface, ctx);
    if (in.overlay) {
        surface.save();
        in.overlay(surface, ctx);
        surface.restore();
    }
}

} // namespace bondscape
