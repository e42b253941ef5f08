#pragma once
// Pictures of the sheet: the SVG export runs the scene layers against the recording surface,
// and PNG pictures are that SVG rasterised.
#include "engine/chemistry/fragments.h"
#include "engine/document.h"
#include "engine/render/render_style.h"
#include "engine/render/surface.h"
#include "engine/render/theme_vars.h"
#include "engine/selection.h"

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
};
// How a picture shows its scene: its size in pixels and the camera centring the scene.
struct PictureLayout {
    double width = 0, height = 0;
    Camera cam;
};

// The SVG document: W = ceil(width × 46 + 60) by H likewise, the scene drawn at zoom 1 and
// centred, on a white ground unless transparent; an empty 100 × 100 picture for nothing.
// `layout`, when given, receives the layout the scene was drawn with (none for nothing).
std::string renderSvg(const SvgExportInput& in, std::optional<PictureLayout>* layout = nullptr);
// The picture's drawing on any surface of the layout's size: the white ground unless
// transparent, then the scene layers. The SVG is this drawing recorded.
void drawPicture(Surface& surface, const SvgExportInput& in, const PictureLayout& layout);
// An svg element of the given size with nothing in it.
std::string emptySvg(int width, int height);

// Width and height read back from an SVG document's svg element; none when unreadable.
std::optional<std::pair<double, double>> svgSize(const std::string& svg);

// The SVG rasterised at `scale` into PNG bytes: round(W·scale) × round(H·scale) pixels, on
// `background` unless it is none. None when the picture cannot be produced.
std::optional<std::string> rasterizeSvg(const std::string& svg, double scale,
                                        const std::optional<Rgba>& background);

// "data:image/png;base64,…"
std::string pngDataUrl(const std::string& png);

} // namespace bondscape
