#include "engine/render/grid.h"

#include "engine/model/numeric.h"
#include "engine/render/painter_surface.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace bondscape {
namespace {

// Lattice points beyond this many are not drawn: the view is absurdly large for its spacing.
constexpr double kMaxCells = 400000;

double explicitSize(const ThemeVars& theme) {
    const double size = theme.number("--mol-grid-size", 0);
    return size > 0 ? std::max(6.0, size) : 0;
}

double positiveMod(double v, double m) {
    const double r = std::fmod(v, m);
    return r < 0 ? r + m : r;
}

constexpr double kDotRadius = 1.1;

void dot(Surface& s, double x, double y) {
    s.beginPath();
    s.moveTo(x + kDotRadius, y);
    s.arc(x, y, kDotRadius, 0, 6.3, false);
    s.fill();
}

// Dots on a raster surface. Every row of the lattice holds the same dots at the same x, so a
// row is put together once for each of a few sub-pixel heights and copied onto every row at
// the nearest one; within a row each dot is a copy of one of a few dots drawn beforehand at
// sub-pixel offsets across (each off by at most 1/16 of a device pixel). Tens of thousands of
// small antialiased fills become at most 64 fills, some pixel copies and a few hundred image
// copies.
constexpr int kPhases = 8;

// The dot drawn at every sub-pixel offset, across and down, each when first wanted: stamp
// (i, j) is the square of `side` pixels at (i * side, j * side), its dot centred `pad` +
// i / kPhases pixels across and `pad` + j / kPhases down. A pan's strip wants only a few.
struct DotStamps {
    int pad = 0, side = 0;
    double ratio = 1;
    Rgba color;
    QImage sheet;
    bool drawn[kPhases][kPhases] = {};
    // Open while stamps are drawn (after the sheet, so it ends first).
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<PainterSurface> surface;

    DotStamps(const Rgba& c, double r)
        : pad(static_cast<int>(std::ceil(kDotRadius * r)) + 2), side(2 * pad + 1), ratio(r),
          color(c), sheet(kPhases * side, kPhases * side, QImage::Format_ARGB32_Premultiplied) {
        sheet.fill(Qt::transparent);
        sheet.setDevicePixelRatio(ratio);
    }

    void need(int i, int j) {
        if (drawn[i][j]) return;
        drawn[i][j] = true;
        if (!painter) {
            painter = std::make_unique<QPainter>(&sheet);
            surface = std::make_unique<PainterSurface>(*painter, sheet.width() / ratio,
                                                       sheet.height() / ratio);
            surface->setFillColor(color);
        }
        dot(*surface, (i * side + pad + static_cast<double>(i) / kPhases) / ratio,
            (j * side + pad + static_cast<double>(j) / kPhases) / ratio);
    }

    // Lays stamp (i, j) over `row` with its left edge at column `left` (source over).
    void put(QImage& row, int i, int j, int left) {
        need(i, j);
        for (int y = 0; y < side && y < row.height(); ++y) {
            const auto* src =
                reinterpret_cast<const QRgb*>(sheet.constScanLine(j * side + y)) + i * side;
            auto* dst = reinterpret_cast<QRgb*>(row.scanLine(y));
            for (int x = std::max(0, -left); x < side && left + x < row.width(); ++x) {
                const QRgb s = src[x];
                if (!s) continue;
                QRgb& d = dst[left + x];
                const int keep = 255 - qAlpha(s);
                const auto over = [&](int sc, int dc) { return sc + (dc * keep + 127) / 255; };
                d = qRgba(over(qRed(s), qRed(d)), over(qGreen(s), qGreen(d)),
                          over(qBlue(s), qBlue(d)), over(qAlpha(s), qAlpha(d)));
            }
        }
    }
};

// The device column where a dot's stamp starts and the stamp's offset across.
std::pair<int, int> stampAt(double deviceX, int pad) {
    double left = std::floor(deviceX);
    int phase = static_cast<int>(std::floor((deviceX - left) * kPhases + 0.5));
    if (phase == kPhases) phase = 0, left += 1;
    return {static_cast<int>(left) - pad, phase};
}

void drawDotRows(Surface& s, const Rgba& color, double x0, double y0, double sp, double W, double H,
                 double ratio, const GridArea& area) {
    const int iw = static_cast<int>(std::ceil(W * ratio));
    if (iw <= 0) return;
    std::optional<DotStamps> stamps;
    QImage rows[kPhases];
    const double xFirst = x0 + std::floor((area.x0 - kDotRadius - 1 - x0) / sp) * sp;
    const double yFirst = y0 + std::floor((area.y0 - kDotRadius - 1 - y0) / sp) * sp;
    for (double y = std::max(y0, yFirst); y <= std::min(H, area.y1 + kDotRadius + 1); y += sp) {
        if (!stamps) stamps.emplace(color, ratio);
        const int pad = stamps->pad;
        const auto [top, phase] = stampAt(y * ratio, 0);
        QImage& row = rows[phase];
        if (row.isNull()) {
            row = QImage(iw, stamps->side, QImage::Format_ARGB32_Premultiplied);
            row.fill(Qt::transparent);
            for (double x = std::max(x0, xFirst); x <= std::min(W, area.x1 + kDotRadius + 1);
                 x += sp) {
                const auto [left, across] = stampAt(x * ratio, pad);
                stamps->put(row, across, phase, left);
            }
            row.setDevicePixelRatio(ratio);
        }
        s.drawImage(row, 0, (top - pad) / ratio, iw / ratio, stamps->side / ratio);
    }
}

} // namespace

double gridSpacing(const ThemeVars& theme, const ViewTransform& view) {
    const double size = explicitSize(theme);
    return size > 0 ? size : view.scale() * 0.5;
}

double hexGridSide(const ThemeVars& theme, const ViewTransform& view, double bondLen) {
    const double size = explicitSize(theme);
    if (size > 0) return size;
    const double r = (std::isfinite(bondLen) && bondLen > 0 ? bondLen : 1) * view.scale();
    return std::max(6.0, r);
}

void drawGrid(Surface& s, const ThemeVars& theme, const ViewTransform& view, double bondLen,
              std::optional<GridArea> area) {
    const double W = view.width, H = view.height;
    const double ox = W / 2 - view.cam.cx * view.scale();
    const double oy = H / 2 + view.cam.cy * view.scale();
    if (!std::isfinite(ox) || !std::isfinite(oy) || !(W > 0) || !(H > 0)) return;
    const std::string style = theme.value("--mol-grid-style");
    Rgba color = theme.color("--mol-grid", Rgba{0, 0, 0, 0.05});
    // The grid lies right on the sheet colour. Over an opaque sheet its lines are drawn in the
    // colour they blend to: the same pixels, without the slow translucent line rasterising.
    const Rgba sheet = theme.color("--sheet", Rgba{255, 255, 255, 1});
    if (style != "dot" && color.a < 1 && sheet.a >= 1) {
        const auto mix = [&](int g, int b) {
            return static_cast<int>(roundHalfUp(g * color.a + b * (1 - color.a)));
        };
        color = Rgba{mix(color.r, sheet.r), mix(color.g, sheet.g), mix(color.b, sheet.b), 1};
    }

    s.save();
    s.setStrokeColor(color);
    s.setFillColor(color);
    s.setLineWidth(1);
    s.setLineDash({});
    s.setGlobalAlpha(1);
    s.beginPath();

    const double sp = gridSpacing(theme, view);
    const bool lattice = style == "dot" || style == "cross" || style == "lines" ||
                         style == "ruled" || style == "isometric";
    if (lattice && (!(sp > 0) || !std::isfinite(sp) || (W / sp + 2) * (H / sp + 2) > kMaxCells)) {
        s.restore();
        return;
    }
    const double x0 = positiveMod(ox, sp), y0 = positiveMod(oy, sp);

    if (style == "dot" && s.pixelRatio() > 0) {
        drawDotRows(s, color, x0, y0, sp, W, H, s.pixelRatio(),
                    area.value_or(GridArea{0, 0, W, H}));
    } else if (style == "dot") {
        // Each dot is its own small fill: one huge path of thousands of circles is far
        // slower to fill than the same circles one by one.
        for (double y = y0; y <= H; y += sp)
            for (double x = x0; x <= W; x += sp)
                dot(s, x, y);
    } else if (style == "cross") {
        for (double y = y0; y <= H; y += sp)
            for (double x = x0; x <= W; x += sp) {
                s.moveTo(x - 2.4, y);
                s.lineTo(x + 2.4, y);
                s.moveTo(x, y - 2.4);
                s.lineTo(x, y + 2.4);
            }
        s.stroke();
    } else if (style == "lines" || style == "ruled") {
        if (style == "lines")
            for (double x = x0; x <= W; x += sp) {
                s.moveTo(x, 0);
                s.lineTo(x, H);
            }
        for (double y = y0; y <= H; y += sp) {
            s.moveTo(0, y);
            s.lineTo(W, y);
        }
        s.stroke();
    } else if (style == "isometric") {
        // Three families of lines through the anchor. The lines that can touch the view are
        // found from its corners, so the grid has no gaps however far the view is panned.
        const double reach = W + H;
        for (double deg : {0.0, 60.0, 120.0}) {
            const double a = toRadians(deg);
            const double dx = std::cos(a), dy = std::sin(a);
            const double nx = -dy, ny = dx;
            double kMin = 1e300, kMax = -1e300;
            for (double cx : {0.0, W})
                for (double cy : {0.0, H}) {
                    const double k = ((cx - ox) * nx + (cy - oy) * ny) / sp;
                    kMin = std::min(kMin, k);
                    kMax = std::max(kMax, k);
                }
            for (double k = std::floor(kMin) - 1; k <= std::ceil(kMax) + 1; k += 1) {
                const double bx = ox + nx * k * sp, by = oy + ny * k * sp;
                // The point of the line nearest the view centre.
                const double t = (W / 2 - bx) * dx + (H / 2 - by) * dy;
                const double mx = bx + dx * t, my = by + dy * t;
                s.moveTo(mx - dx * reach, my - dy * reach);
                s.lineTo(mx + dx * reach, my + dy * reach);
            }
        }
        s.stroke();
    } else {
        // Honeycomb of flat-topped hexagons whose edges follow snapped 60/120 degree bonds.
        const double R = hexGridSide(theme, view, bondLen);
        const double colStep = 1.5 * R, rowStep = R * std::sqrt(3.0);
        if ((W / colStep + 4) * (H / rowStep + 4) > kMaxCells) {
            s.restore();
            return;
        }
        const double c0 = std::floor(-ox / colStep) - 1, c1 = std::ceil((W - ox) / colStep) + 1;
        for (double col = c0; col <= c1; col += 1) {
            const double shift = std::fmod(std::abs(col), 2.0) == 1 ? rowStep / 2 : 0;
            const double cx = ox + col * colStep;
            const double r0 = std::floor((-oy - shift) / rowStep) - 1;
            const double r1 = std::ceil((H - oy - shift) / rowStep) + 1;
            for (double row = r0; row <= r1; row += 1) {
                const double cy = oy + shift + row * rowStep;
                for (int i = 0; i < 6; ++i) {
                    const double a1 = kPi / 3 * i, a2 = kPi / 3 * (i + 1);
                    s.moveTo(cx + R * std::cos(a1), cy + R * std::sin(a1));
                    s.lineTo(cx + R * std::cos(a2), cy + R * std::sin(a2));
                }
            }
        }
        s.stroke();
    }
    s.restore();
}

} // namespace bondscape
