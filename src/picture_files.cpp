#include "src/picture_files.h"

#include "engine/engine_picture_export.h"
#include "engine/picture_document.h"
#include "src/file_io.h"

#include <QFileInfo>

namespace bondscape {
namespace {

std::optional<PictureFormat> formatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty()) return std::nullopt;
    return pictureFormatFor("." + suffix.toStdString());
}

} // namespace

bool isPictureFile(const QString& path) {
    return formatOf(path).has_value();
}

QString writePictureFile(const Engine& engine, const QString& path, const PictureOptions& options) {
    const auto format = formatOf(path);
    if (!format) return "Cannot write " + QFileInfo(path).fileName() + " as a picture.";
    auto bytes = engine.exportPicture(*format, options);
    if (!bytes) return "Could not draw the picture.";
    // Pictures of the whole sheet carry it, so that they open again as a drawing.
    if (!options.selectionOnly && *format == PictureFormat::Svg)
        bytes = embedInSvg(*bytes, pictureSheetJson(engine));
    else if (!options.selectionOnly && *format == PictureFormat::Png)
        bytes = embedInPng(*bytes, pictureSheetJson(engine));
    return writeFileAtomically(path,
                               QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())));
}

} // namespace bondscape
