/*
 * Cuts a scene out of a sheet, measures it and draws it into pictures: SVG text, PNG bytes painted
 * in bands, and PNG rasterised from SVG. exportScene picks what a selection keeps, and
 * exportBounds gives its model points. measuredBounds widens those points by what a transparent
 * probe drawing actually inks and by each text's whole block. layoutAround turns bounds into a
 * zoom-1 frame of 46 pixels per model unit plus a margin, and drawScene paints the layers into any
 * Surface. A PreparedPicture is built once per export and shared by the measuring pass and the
 * final pass, so both work from the same derived scene data and frame style.
 */
#include "engine/render/picture_export.h"

#include "engine/model/arrow_anchors.h"
#include "engine/model/clipboard_record.h"
#include "engine/model/numeric.h"
#include "engine/render/arrow_draw.h"
#include "engine/render/atom_draw.h"
#include "engine/render/bond_draw.h"
#include "engine/render/bracket_draw.h"
#include "engine/render/fill_draw.h"
#include "engine/render/painter_surface.h"
#include "engine/render/png_encoder.h"
#include "engine/render/qt_svg_text.h"
#include "engine/render/render_context.h"
#include "engine/render/scene_data.h"
#include "engine/render/svg_surface.h"
#include "engine/render/text_draw.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <future>
#include <set>

namespace bondscape {
namespace {

// Atom, charge and lone-pair anchors are inside when their own id is kept, and bond anchors only
// when both ends are kept. Any other kind counts as outside, so an arrow ending on one is kept
// only when it is itself selected or everything is.
bool insideAtoms(const Anchor& an, const std::set<int>& ids) {
    if (an.kind == "atom" || an.kind == "charge" || an.kind == "lp") return ids.count(an.id) > 0;
    if (an.kind == "bond") return ids.count(an.a) && ids.count(an.b);
    return false;
}

// The attribute value of `name` inside the tag text; none when absent.
std::optional<std::string> attribute(const std::string& tag, const std::string& name) {
    // A match must start the tag or follow whitespace, so asking for "width" skips the tail of
    // "stroke-width=\"". An opening quote with no closing quote gives none rather than searching
    // further.
    std::size_t at = 0;
    while ((at = tag.find(name + "=\"", at)) != std::string::npos) {
        if (at > 0 && tag[at - 1] != ' ' && tag[at - 1] != '\n' && tag[at - 1] != '\t') {
            ++at;
            continue;
        }
        const std::size_t start = at + name.size() + 2;
        const std::size_t end = tag.find('"', start);
        if (end == std::string::npos) return std::nullopt;
        return tag.substr(start, end - start);
    }
    return std::nullopt;
}

} // namespace

// The whole sheet is copied with its images dropped. For a selection, the kept atom ids come from
// the first case that applies: the selected atom set (ids absent from the sheet fall away), then
// the whole molecule of a single selected atom, then the two ends of a selected bond that still
// exists. Otherwise the set is empty.
Mol exportScene(const Mol& sheet, const Selection& sel, bool selectionOnly) {
    if (!selectionOnly) {
        Mol m = sheet;
        m.images.clear();
        return m;
    }
    std::set<int> ids;
    if (!sel.atoms.empty()) {
        for (const Atom& a : sheet.atoms)
            if (sel.atoms.count(a.id)) ids.insert(a.id);
    } else if (sel.atom && sheet.atom(*sel.atom)) {
        for (int id : moleculeOf(sheet, *sel.atom))
            ids.insert(id);
    } else if (sel.bond && sheet.bondBetween(sel.bond->a, sel.bond->b)) {
        ids = {sel.bond->a, sel.bond->b};
    }
    // Only an atom-set selection covering every sheet atom counts as everything. A single atom
    // whose molecule fills the sheet does not count, because sel.atoms is then empty.
    const bool every =
        !sheet.atoms.empty() && ids.size() == sheet.atoms.size() && !sel.atoms.empty();

    // Of the sheet's own settings, only these three are carried over. Images are never copied into
    // the result.
    Mol m;
    m.listsPresent = sheet.listsPresent;
    m.extra = sheet.extra;
    m.aromCircleRings = sheet.aromCircleRings;
    for (const Atom& a : sheet.atoms)
        if (ids.count(a.id)) m.atoms.push_back(a);
    for (const Bond& b : sheet.bonds)
        if (ids.count(b.a) && ids.count(b.b)) m.bonds.push_back(b);

    if (every) {
        m.texts = sheet.texts;
    } else {
        // The selected text set wins, and the single selected text is used only when that set is
        // empty.
        std::set<int> textIds = sel.texts;
        if (textIds.empty() && sel.text) textIds.insert(*sel.text);
        for (const Text& t : sheet.texts)
            if (textIds.count(t.id)) m.texts.push_back(t);
    }

    // Arrows are chosen by their position in the sheet's list, not by an id. An unselected arrow
    // is still kept when both of its ends lie inside the kept atoms.
    std::set<int> arrowPos = sel.arrows;
    if (arrowPos.empty() && sel.arrow) arrowPos.insert(*sel.arrow);
    for (int i = 0; i < static_cast<int>(sheet.arrows.size()); ++i) {
        const Arrow& ar = sheet.arrows[static_cast<std::size_t>(i)];
        if (every || arrowPos.count(i) || (insideAtoms(ar.from, ids) && insideAtoms(ar.to, ids)))
            m.arrows.push_back(ar);
    }

    for (const Bracket& br : sheet.brackets) {
        bool take = every || (sel.bracket && *sel.bracket == br.id);
        // A bracket tied to atoms is kept if any one of them is kept. A bracket without atom ids
        // is kept when any copied atom lies in its box; the min/max calls order the corners, since
        // x0 may exceed x1.
        if (!take && br.atomIds) {
            take = std::any_of(br.atomIds->begin(), br.atomIds->end(),
                               [&](int id) { return ids.count(id) > 0; });
        } else if (!take) {
            const double x0 = std::min(br.x0, br.x1), x1 = std::max(br.x0, br.x1);
            const double y0 = std::min(br.y0, br.y1), y1 = std::max(br.y0, br.y1);
            for (const Atom& a : m.atoms)
                if (a.x >= x0 && a.x <= x1 && a.y >= y0 && a.y <= y1) take = true;
        }
        if (take) m.brackets.push_back(br);
    }

    for (const Fill& f : sheet.fills) {
        // A fill without ids is always kept. One with ids needs every id kept.
        bool take = every || !f.ids;
        if (!take)
            take = std::all_of(f.ids->begin(), f.ids->end(),
                               [&](int id) { return ids.count(id) > 0; });
        if (take) m.fills.push_back(f);
    }

    // An empty atom list would pass all_of, so it is checked first and such a component is never
    // kept.
    for (const Component3D& c : sheet.components3d)
        if (!c.atomIds.empty() && std::all_of(c.atomIds.begin(), c.atomIds.end(),
                                              [&](int id) { return ids.count(id) > 0; }))
            m.components3d.push_back(c);
    return m;
}

// The huge opposite sentinels give way to the first finite point. Non-finite coordinates and arrow
// ends whose anchor cannot be resolved are skipped, and fills add nothing. With no finite point at
// all the result is none.
std::optional<ModelBounds> exportBounds(const Mol& scene) {
    ModelBounds b{1e300, 1e300, -1e300, -1e300};
    bool any = false;
    const auto add = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        b.minX = std::min(b.minX, x);
        b.minY = std::min(b.minY, y);
        b.maxX = std::max(b.maxX, x);
        b.maxY = std::max(b.maxY, y);
        any = true;
    };
    for (const Atom& a : scene.atoms)
        add(a.x, a.y);
    for (const Text& t : scene.texts)
        add(t.x, t.y);
    for (const Arrow& ar : scene.arrows)
        for (const Anchor* end : {&ar.from, &ar.to})
            if (auto p = anchorPoint(scene, *end)) add(p->x, p->y);
    for (const Bracket& br : scene.brackets) {
        add(br.x0, br.y0);
        add(br.x1, br.y1);
    }
    if (!any) return std::nullopt;
    return b;
}

// For 100 × 100 this gives width, height and viewBox all in the same 100 × 100 pixels, with an
// empty body.
std::string emptySvg(int width, int height) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\">\n</svg>\n";
}

namespace {

// What every pass over one picture shares: the scene's derived data and the frame style.
struct PreparedPicture {
    // The trailing 1 passed to FrameStyle::resolve applies to both passes alike, so measured sizes
    // match the drawn ones.
    explicit PreparedPicture(const SvgExportInput& in)
        : scene(in.scene, in.frags), style(FrameStyle::resolve(in.theme, in.opts, 1)) {}
    StandaloneScene scene;
    FrameStyle style;
};

RenderContext pictureContext(const SvgExportInput& in, const PreparedPicture& prepared,
                             const PictureLayout& layout) {
    return RenderContext(in.scene, prepared.scene.data, prepared.style,
                         ViewTransform{layout.width, layout.height, layout.cam}, in.opts);
}

// The picture's drawing in a context of its layout: its white ground unless transparent or
// already laid, then the scene layers (what lies wholly outside the context's cull is left
// out).
void drawScene(Surface& surface, const SvgExportInput& in, const RenderContext& ctx,
               bool groundLaid = false) {
    // The ground covers the view in surface coordinates. In a scaled raster band that is the whole
    // picture, clipped to the band by the device.
    const double W = ctx.view.width, H = ctx.view.height;
    if (!in.transparent && !groundLaid) {
        surface.setFillColor(Rgba{255, 255, 255, 1});
        surface.fillRect(0, 0, W, H);
    }
    drawFills(surface, ctx);
    drawBondLayer(surface, ctx);
    drawAtomLayer(surface, ctx);
    drawTexts(surface, ctx);
    drawBrackets(surface, ctx);
    // The arrow layer runs between save and restore, so nothing it changes on the surface outlives
    // this call.
    surface.save();
    drawArrowLayer(surface, ctx, in.theme, in.arrowTuning);
    surface.restore();
}

void drawScene(Surface& surface, const SvgExportInput& in, const PreparedPicture& prepared,
               const PictureLayout& layout) {
    drawScene(surface, in, pictureContext(in, prepared, layout));
}

// Zoom 1, centred: 30 pixels of margin on every side of the bounds whatever the screen shows.
PictureLayout layoutAround(const ModelBounds& b) {
    // Bounds spanning 0 to 2 on x give ceil(2 × 46 + 60) = 152 pixels wide, centred on x = 1.
    return PictureLayout{std::ceil((b.maxX - b.minX) * 46 + 60),
                         std::ceil((b.maxY - b.minY) * 46 + 60),
                         Camera{(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2, 1}};
}

std::optional<ModelBounds> measuredBounds(const SvgExportInput& in,
                                          const PreparedPicture& prepared) {
    const auto points = exportBounds(in.scene);
    if (!points) return std::nullopt;
    // The drawing measured, not recorded, around the points, on no ground; what it inks
    // widens them.
    const PictureLayout first = layoutAround(*points);
    // The probe copy is transparent so the white ground is not taken for ink. The meter only
    // collects the painted box and writes no document.
    SvgExportInput probe = in;
    probe.transparent = true;
    SvgSurface meter(first.width, first.height, SvgText::Elements, SvgKeep::PaintedBox);
    drawScene(meter, probe, prepared, first);
    ModelBounds b = *points;
    if (const auto ink = meter.paintedBox()) {
        // These invert the view transform, with model y growing upward and pixel y downward. That
        // is why the ink's pixel maxY gives model minY. With a width of 152 and cx 1, pixel 152
        // maps to 1 + 76 / 46 ≈ 2.65.
        const auto modelX = [&](double px) { return first.cam.cx + (px - first.width / 2) / 46; };
        const auto modelY = [&](double py) { return first.cam.cy - (py - first.height / 2) / 46; };
        b.minX = std::min(b.minX, modelX(ink->minX));
        b.maxX = std::max(b.maxX, modelX(ink->maxX));
        b.minY = std::min(b.minY, modelY(ink->maxY));
        b.maxY = std::max(b.maxY, modelY(ink->minY));
    }
    // Every text's whole block, not only its glyphs' ink: the advance widths of its lines
    // reach past the ink at both ends, and the picture must hold all of it.
    for (const Text& t : in.scene.texts) {
        // The block is a box centred on the text's anchor and turned by its rotation. Its pixel
        // corners are brought to model units by dividing by 46 and flipping y.
        const TextLayout l = textBlockLayout(t, prepared.style);
        const TurnedBox box{Point{0, 0}, l.width / 2, l.height / 2, t.rot.value_or(0)};
        for (const Point& c : box.corners()) {
            const double x = t.x + c.x / 46, y = t.y - c.y / 46;
            if (!std::isfinite(x) || !std::isfinite(y)) continue;
            b.minX = std::min(b.minX, x);
            b.maxX = std::max(b.maxX, x);
            b.minY = std::min(b.minY, y);
            b.maxY = std::max(b.maxY, y);
        }
    }
    return b;
}

std::optional<PictureLayout> measuredLayout(const SvgExportInput& in,
                                            const PreparedPicture& prepared) {
    const auto b = measuredBounds(in, prepared);
    if (!b) return std::nullopt;
    return layoutAround(*b);
}

} // namespace

void drawPicture(Surface& surface, const SvgExportInput& in, const PictureLayout& layout) {
    drawScene(surface, in, PreparedPicture(in), layout);
}

std::optional<ModelBounds> drawnBounds(const SvgExportInput& in) {
    return measuredBounds(in, PreparedPicture(in));
}

std::optional<PictureLayout> pictureLayout(const SvgExportInput& in) {
    return measuredLayout(in, PreparedPicture(in));
}

// A scene with nothing to measure reports 100 × 100, the same size renderSvg gives as an empty
// picture.
PictureSize pictureSize(const SvgExportInput& in) {
    const auto layout = pictureLayout(in);
    if (!layout) return PictureSize{100, 100};
    return PictureSize{layout->width, layout->height};
}

std::string renderSvg(const SvgExportInput& in, std::optional<PictureLayout>* layout) {
    // The out-parameter is cleared first, so an empty scene leaves it unset. It is filled only
    // after a real drawing.
    if (layout) layout->reset();
    const PreparedPicture prepared(in);
    const auto at = measuredLayout(in, prepared);
    if (!at) return emptySvg(100, 100);
    SvgSurface svg(at->width, at->height, in.text);
    drawScene(svg, in, prepared, *at);
    if (layout) *layout = *at;
    return svg.document();
}

std::optional<std::pair<double, double>> svgSize(const std::string& svg) {
    // Only the first <svg tag is read. A width or height that is missing, unparsable, zero,
    // negative or NaN gives none; the !(x > 0) form also rejects NaN.
    const std::size_t open = svg.find("<svg");
    if (open == std::string::npos) return std::nullopt;
    const std::size_t close = svg.find('>', open);
    if (close == std::string::npos) return std::nullopt;
    const std::string tag = svg.substr(open, close - open);
    const auto w = attribute(tag, "width"), h = attribute(tag, "height");
    if (!w || !h) return std::nullopt;
    const auto wn = leadingNumber(*w), hn = leadingNumber(*h);
    if (!wn || !hn || !(*wn > 0) || !(*hn > 0)) return std::nullopt;
    return std::make_pair(*wn, *hn);
}

namespace {

// Within the limits: a raster too large is refused rather than allocated.
bool withinRasterLimits(double pw, double ph) {
    // The per-side limit and the total-pixel limit must both hold.
    return pw <= kMaxRasterSide && ph <= kMaxRasterSide && pw * ph <= kMaxRasterPixels;
}

// This also demands at least one pixel a side. withinRasterLimits alone serves the early refusal,
// where a picture still too small may grow once measured.
bool rasterFits(double pw, double ph) {
    return pw >= 1 && ph >= 1 && withinRasterLimits(pw, ph);
}

// Pixels in one band of a raster painted in bands: a few megabytes.
constexpr int kRasterBandPixels = 1 << 20;

bool usableScale(double scale) {
    return std::isfinite(scale) && scale > 0;
}

// The image is encoded through Qt's PNG writer into memory. A failed save gives none.
std::optional<std::string> pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return std::nullopt;
    return bytes.toStdString();
}

QColor qcolorOf(const Rgba& c) {
    // Alpha is clamped to 0..1 before scaling, so 0.5 becomes 127.5 and rounds up to 128.
    return QColor(c.r, c.g, c.b, static_cast<int>(roundHalfUp(std::clamp(c.a, 0.0, 1.0) * 255)));
}

// An empty raster of the picture's size at `scale` with its painter scaled to picture pixels
// and the background laid; none when the size is outside the limits or cannot be allocated.
std::optional<QImage> rasterGround(double width, double height, double scale,
                                   const std::optional<Rgba>& background) {
    // The background is filled under the scaled painter, so it covers width × height picture
    // units. The painter is scoped to the if block and ends before the image is handed back.
    const double pw = roundHalfUp(width * scale), ph = roundHalfUp(height * scale);
    if (!rasterFits(pw, ph)) return std::nullopt;
    QImage image(static_cast<int>(pw), static_cast<int>(ph), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return std::nullopt;
    image.fill(Qt::transparent);
    if (background) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(scale, scale);
        painter.fillRect(QRectF(0, 0, width, height), qcolorOf(*background));
    }
    return image;
}

} // namespace

std::optional<std::string> rasterSizeProblem(double width, double height, double scale) {
    // Gives none both for an unusable scale and for a size that fits. Only an over-limit size gets
    // a message, stated in rounded pixels.
    if (!usableScale(scale)) return std::nullopt;
    const double pw = roundHalfUp(width * scale), ph = roundHalfUp(height * scale);
    if (rasterFits(pw, ph)) return std::nullopt;
    char text[256];
    std::snprintf(text, sizeof text,
                  "it would be %.0f × %.0f pixels; a picture may have at most %.0f pixels a side "
                  "and %.0f in all",
                  pw, ph, kMaxRasterSide, kMaxRasterPixels);
    return std::string(text);
}

// The limit bound is floored to hundredths and then lowered a hundredth at a time until the
// rounded pixel size fits. round(best × 100 − 1) / 100 keeps it on exact hundredths, so 2.37 steps
// to 2.36 without drifting. Below 0.01 it gives none.
std::optional<double> largestRasterScale(double width, double height) {
    if (!(width > 0) || !(height > 0)) return std::nullopt;
    // The bound from the limits, then down a hundredth at a time past rounding.
    double best = std::min({kMaxRasterSide / width, kMaxRasterSide / height,
                            std::sqrt(kMaxRasterPixels / (width * height))});
    best = std::floor(best * 100) / 100;
    while (best >= 0.01 && !rasterFits(roundHalfUp(width * best), roundHalfUp(height * best)))
        best = std::round(best * 100 - 1) / 100;
    if (best < 0.01) return std::nullopt;
    return best;
}

std::optional<std::string> renderPng(const SvgExportInput& in, double scale,
                                     const std::optional<Rgba>& background) {
    // An empty scene has no points and skips measuring. It becomes a 100 × 100 picture of the
    // background alone.
    if (!usableScale(scale)) return std::nullopt;
    const auto points = exportBounds(in.scene);
    if (points) {
        // The picture is at least as large as its points' layout: one already over the
        // limits is refused before anything is measured or drawn.
        const PictureLayout least = layoutAround(*points);
        // This uses withinRasterLimits rather than rasterFits, so a tiny scale is not refused
        // here. The full check follows once the measured size is known.
        if (!withinRasterLimits(roundHalfUp(least.width * scale),
                                roundHalfUp(least.height * scale)))
            return std::nullopt;
    }
    std::optional<PreparedPicture> prepared;
    std::optional<PictureLayout> layout;
    if (points) {
        prepared.emplace(in);
        layout = measuredLayout(in, *prepared);
        if (!layout) return std::nullopt;
    }
    // Nothing to show: a picture of the background alone.
    const double W = layout ? layout->width : 100, H = layout ? layout->height : 100;
    const double pw = roundHalfUp(W * scale), ph = roundHalfUp(H * scale);
    if (!rasterFits(pw, ph)) return std::nullopt;
    const int width = static_cast<int>(pw), height = static_cast<int>(ph);

    // The ground is one colour where it covers every pixel whole: laid by filling, not painted.
    const bool covered = W * scale >= pw && H * scale >= ph;
    // A white ground takes precedence over the background argument. When not covered, the white is
    // painted by drawScene itself and any background by the painter.
    const bool whiteGround = layout && !in.transparent;
    QColor ground(Qt::transparent);
    if (covered && whiteGround)
        ground = QColor(255, 255, 255);
    else if (covered && background)
        ground = qcolorOf(*background);

    // Painted and written a band of rows at a time: the band stays in the cache between
    // painting and writing, and a large picture is never held whole. While one band is
    // written (on a thread of its own), the next is painted into the other buffer.
    const int bandRows = std::clamp(kRasterBandPixels / width, 1, height);
    const int bands = (height + bandRows - 1) / bandRows;
    QImage buffers[2];
    // Only two buffers are ever allocated, and a single-band picture needs just one.
    for (int i = 0; i < std::min(bands, 2); ++i) {
        buffers[i] = QImage(width, bandRows, QImage::Format_ARGB32_Premultiplied);
        if (buffers[i].isNull()) return std::nullopt;
    }
    PngEncoder png(width, height, buffers[0].dotsPerMeterX(), buffers[0].dotsPerMeterY());
    // One frame for every band, each band drawing what reaches into it.
    std::optional<RenderContext> ctx;
    if (layout) ctx.emplace(pictureContext(in, *prepared, *layout));
    // The writing of the band last painted into each buffer; each waits for the one before
    // and lays the ground again behind it.
    const QRgb groundPixel = qPremultiply(ground.rgba());
    std::shared_future<void> writing[2];
    try {
        for (int k = 0; k < bands; ++k) {
            QImage& band = buffers[k % 2];
            // This buffer last held band k − 2; its writing must finish before it is painted over.
            if (writing[k % 2].valid()) writing[k % 2].get();
            const int top = k * bandRows, rows = std::min(bandRows, height - top);
            // Only the first use of each buffer is filled here. Later uses get their ground back
            // from the writer that encoded the band before.
            if (k < 2) band.fill(groundPixel);
            if (layout || (!covered && background)) {
                QPainter painter(&band);
                painter.setRenderHint(QPainter::Antialiasing, true);
                // Translating before scaling places pixel row top of the picture at row 0 of the
                // band.
                painter.translate(0, -top);
                painter.scale(scale, scale);
                if (!covered && background)
                    painter.fillRect(QRectF(0, 0, W, H), qcolorOf(*background));
                if (ctx) {
                    // The cull is the band's slice of the picture in unscaled units, so each band
                    // draws only what reaches into it. The PainterSurface still spans the full W ×
                    // H.
                    ctx->cull = RenderContext::Box{0, top / scale, W, (top + rows) / scale};
                    PainterSurface surface(painter, W, H);
                    drawScene(surface, in, *ctx, covered && whiteGround);
                }
            }
            auto* bits = reinterpret_cast<std::uint32_t*>(band.bits());
            const auto stride = static_cast<std::size_t>(band.bytesPerLine()) / 4;
            // A single band is encoded on this thread and no writer is started.
            if (bands == 1) {
                png.addRows(bits, stride, rows);
                break;
            }
            // The buffer is reused by band k + 2, so the writer resets it to the ground after
            // encoding. The last two bands are not reset.
            const bool again = k + 2 < bands;
            writing[k % 2] =
                std::async(std::launch::async, [&png, bits, stride, rows, again, groundPixel,
                                                size = band.sizeInBytes(),
                                                before = writing[(k + 1) % 2]] {
                    if (before.valid()) before.get();
                    png.addRows(bits, stride, rows);
                    if (again) std::fill_n(bits, static_cast<std::size_t>(size) / 4, groundPixel);
                }).share();
        }
        // Every writing must finish before finish() seals the PNG.
        for (auto& w : writing)
            if (w.valid()) w.get();
        return png.finish();
    } catch (const std::exception&) {
        // Out of memory or of threads: no picture. Writings still under way end first.
        for (auto& w : writing)
            if (w.valid()) w.wait();
        return std::nullopt;
    }
}

std::optional<std::string> rasterizeSvg(const std::string& svg, double scale,
                                        const std::optional<Rgba>& background) {
    // The size is checked before the SVG is parsed, so an over-large picture costs no rendering.
    const auto size = svgSize(svg);
    if (!size || !usableScale(scale) ||
        !rasterFits(roundHalfUp(size->first * scale), roundHalfUp(size->second * scale)))
        return std::nullopt;
    // Text placed and fonted in the SVG's own terms would come out elsewhere than on screen.
    QSvgRenderer renderer(QByteArray::fromStdString(svgTextForQtRenderer(svg)));
    if (!renderer.isValid()) return std::nullopt;
    auto image = rasterGround(size->first, size->second, scale, background);
    if (!image) return std::nullopt;
    {
        QPainter painter(&*image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.scale(scale, scale);
        renderer.render(&painter, QRectF(0, 0, size->first, size->second));
    }
    return pngBytes(*image);
}

std::optional<PictureFormat> pictureFormatFor(const std::string& extension) {
    // The extension includes its dot and is compared case-insensitively, so ".TIFF" and ".tif"
    // both give Tiff.
    std::string e = extension;
    std::transform(e.begin(), e.end(), e.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (e == ".svg") return PictureFormat::Svg;
    if (e == ".png") return PictureFormat::Png;
    if (e == ".pdf") return PictureFormat::Pdf;
    if (e == ".tif" || e == ".tiff") return PictureFormat::Tiff;
    return std::nullopt;
}

// The bytes are base64-encoded whole behind the PNG data-URL prefix.
std::string pngDataUrl(const std::string& png) {
    return "data:image/png;base64," + QByteArray::fromStdString(png).toBase64().toStdString();
}

} // namespace bondscape
