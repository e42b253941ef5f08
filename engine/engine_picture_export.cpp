#include "engine/engine_picture_export.h"

#include "engine/picture_document.h"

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
    if (!bytes || options.selectionOnly) return bytes;
    if (format == PictureFormat::Svg) return embedInSvg(*bytes, pictureSheetJson(engine));
    if (format == PictureFormat::Png) return embedInPng(*bytes, pictureSheetJson(engine));
    return bytes;
}

} // namespace bondscape
