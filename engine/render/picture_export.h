#pragma once
// Pictures of the sheet: the scene layers drawn once against the SVG recorder for the vector
// export, or painted straight into a raster for PNG, after one measuring pass (the recorder
// keeping only what the drawing inks) has fixed the picture's extent.
#include "engine/chemistry/fragments.h"
#include "engine/model/document.h"
#include "engine/geometry/arrow_curve.h"
#include "engine/render/render_style.h"
#include "engine/render/surface.h"
#include "engine/render/svg_surface.h"
#include "engine/render/theme_vars.h"
#include "engine/model/selection.h"

#include <optional>
#include <string>

namespace bondscape {

// What a picture shows: the whole sheet, or for a selection export the selected atoms (else
// the active atom's molecule, else the selected bond's atoms) with their bonds, texts,
// arrows, brackets and fills. Pictures never carry pasted images.
Mol exportScene(const Mol& sheet, const Selection& sel, bool selectionOnly);

struct ModelBounds {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};
// Bounds over atoms, text anchors, resolved arrow ends and bracket rectangles; none when the
// scene has none of them.
std::optional<ModelBounds> exportBounds(const Mol& scene);

struct SvgExportInput {
    const Mol& scene;
    const ThemeVars& theme;
    const FragmentRegistry& frags;
    RenderOptions opts;
    bool transparent = false;
    SvgText text = SvgText::Elements; // text elements, or glyph outlines
    ArrowTuning arrowTuning{};
};
// How a picture shows its scene: its size in pixels and the camera centring the scene.
struct PictureLayout {
    double width = 0, height = 0;
    Camera cam;
};

// What the picture of a scene covers, in model units: everything its drawing inks (labels
// with their hydrogens, charges, radicals, lone pairs, δ marks, wedges, line widths) together
// with the points of exportBounds, measured by drawing it once on a surface that records
// nothing. None when the scene has nothing.
std::optional<ModelBounds> drawnBounds(const SvgExportInput& in);
// The layout of a scene's picture: W = ceil(width × 46 + 60) by H likewise over drawnBounds,
// the scene drawn at zoom 1 and centred, so that at least 30 pixels of margin surround
// everything drawn. None for nothing.
std::optional<PictureLayout> pictureLayout(const SvgExportInput& in);

// The size of the picture of pictureLayout, in picture pixels: 100 × 100 for nothing.
struct PictureSize {
    double width = 0, height = 0;
};
PictureSize pictureSize(const SvgExportInput& in);

// The SVG document of pictureLayout, on a white ground unless transparent; an empty
// 100 × 100 picture for nothing.
// `layout`, when given, receives the layout the scene was drawn with (none for nothing).
std::string renderSvg(const SvgExportInput& in, std::optional<PictureLayout>* layout = nullptr);
// The picture's drawing on any surface of the layout's size: the white ground unless
// transparent, then the scene layers. The SVG is this drawing recorded.
void drawPicture(Surface& surface, const SvgExportInput& in, const PictureLayout& layout);
// An svg element of the given size with nothing in it.
std::string emptySvg(int width, int height);

// Width and height read back from an SVG document's svg element; none when unreadable.
std::optional<std::pair<double, double>> svgSize(const std::string& svg);

// The largest raster picture: pixels a side and in all (4 bytes each, so 256 MB).
inline constexpr double kMaxRasterSide = 16384;
inline constexpr double kMaxRasterPixels = 64.0 * 1024 * 1024;

// Why a picture of width × height picture pixels cannot be rasterised at `scale` when its
// size is the reason: "it would be 40046 × 1006 pixels; a picture may have at most 16384
// pixels a side and 67108864 in all". None when the size is within the limits.
std::optional<std::string> rasterSizeProblem(double width, double height, double scale);
// The largest scale, in hundredths and rounded down, at which a picture of that size fits the
// limits; none when it does not fit even at 0.01.
std::optional<double> largestRasterScale(double width, double height);

// The picture of pictureLayout painted at `scale` through the painter surface into PNG bytes:
// round(W·scale) × round(H·scale) pixels, on `background` unless it is none, then as the SVG
// shows it (its white ground unless transparent, the scene layers); only the background for
// nothing. None when the picture cannot be produced; one over the limits is refused before
// it is drawn, and before it is measured when its points alone are too far apart.
std::optional<std::string> renderPng(const SvgExportInput& in, double scale,
                                     const std::optional<Rgba>& background);

// An SVG document rasterised at `scale` into PNG bytes as Qt's SVG reader sees it:
// round(W·scale) × round(H·scale) pixels, on `background` unless it is none. None when it
// cannot be produced. What another reader of the exported SVG would show.
std::optional<std::string> rasterizeSvg(const std::string& svg, double scale,
                                        const std::optional<Rgba>& background);

// The picture files the export writes, and how.
enum class PictureFormat { Svg, Png, Pdf, Tiff };
struct PictureOptions {
    bool selectionOnly = false;
    bool transparent = false;
    bool textAsPaths = false; // SVG: every glyph as its outline, exact without the fonts
    double scale = 2;         // raster: pixels per picture pixel
    // Raster: the resolution written into the file, in dots per inch. When set the picture
    // keeps its printed size: scale = dpi / 96 (a picture pixel is 1/96 inch).
    double dpi = 0;
};
// The format a file name's extension (".svg", ".png", ".pdf", ".tif", ".tiff"; any case)
// asks for; none for others.
std::optional<PictureFormat> pictureFormatFor(const std::string& extension);

// "data:image/png;base64,…"
std::string pngDataUrl(const std::string& png);

} // namespace bondscape
