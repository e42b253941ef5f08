/*
 * Builds pictures that carry their own sheet, and explains why a picture could not be drawn.
 * editablePicture takes the bytes from Engine::exportPicture and, for whole-sheet SVG and PNG,
 * embeds the snapshot from pictureSheetJson, which has empty history and future. pictureFailure
 * and largestPictureScale measure the same export scene without drawing it. They then ask the
 * raster limit helpers, using the same dpi-before-scale rule as the export.
 */
#include "engine/facade/engine_picture_export.h"

#include "engine/model/picture_document.h"
#include "engine/render/picture_export.h"

#include <cmath>

namespace bondscape {

std::string pictureSheetJson(const Engine& engine) {
    Json snapshot = engine.exportDoc();
    // A figure carries its drawing; a hundred earlier states of it would only bloat the file
    // and hand deleted work to whoever receives the picture.
    snapshot["history"] = Json::array();
    snapshot["future"] = Json::array();
    return snapshot.dump();
}

std::optional<std::string> editablePicture(const Engine& engine, PictureFormat format,
                                           const PictureOptions& options) {
    auto bytes = engine.exportPicture(format, options);
    // Failed draws and selection-only pictures pass through unchanged; only whole-sheet SVG and
    // PNG get the sheet embedded, and other formats fall to the last return.
    if (!bytes || options.selectionOnly) return bytes;
    if (format == PictureFormat::Svg) return embedInSvg(*bytes, pictureSheetJson(engine));
    if (format == PictureFormat::Png) return embedInPng(*bytes, pictureSheetJson(engine));
    return bytes;
}

namespace {

bool isRaster(PictureFormat format) {
    return format == PictureFormat::Png || format == PictureFormat::Tiff;
}

double rasterScale(const PictureOptions& options) {
    // A finite positive dpi overrides scale against a 96-dpi base, so 192 dpi gives scale 2; a
    // zero, negative or NaN dpi falls back to options.scale.
    return std::isfinite(options.dpi) && options.dpi > 0 ? options.dpi / 96 : options.scale;
}

// The picture's size, measured without drawing it.
PictureSize sizeOfPicture(const Engine& engine, const PictureOptions& options) {
    const Mol scene = exportScene(engine.mol(), engine.selection(), options.selectionOnly);
    return pictureSize(SvgExportInput{scene, engine.theme(), engine.fragments(),
                                      engine.renderOptions(), options.transparent});
}

} // namespace

std::string pictureFailure(const Engine& engine, PictureFormat format,
                           const PictureOptions& options) {
    std::string sentence = "Could not draw the picture.";
    // Only PNG and TIFF are checked against pixel limits, so vector formats get the bare sentence.
    if (!isRaster(format)) return sentence;
    const PictureSize size = sizeOfPicture(engine, options);
    if (auto problem = rasterSizeProblem(size.width, size.height, rasterScale(options)))
        sentence += " (" + *problem + ")";
    return sentence;
}

std::optional<double> largestPictureScale(const Engine& engine, const PictureOptions& options) {
    const PictureSize size = sizeOfPicture(engine, options);
    return largestRasterScale(size.width, size.height);
}

} // namespace bondscape
