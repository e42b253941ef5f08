/*
 * Writes the sheet as a picture whose format is chosen by the path's extension, looked up with a
 * leading dot. For example, "out.svg" asks pictureFormatFor for ".svg". A failure returns one
 * sentence: an unknown format, the engine's rendering failure or the file write's own error.
 */
#include "src/picture_files.h"

#include "engine/engine_picture_export.h"
#include "src/file_io.h"

#include <QFileInfo>

namespace bondscape {
namespace {

std::optional<PictureFormat> formatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    // A path with no extension is not a picture file, so pictureFormatFor is never asked about a
    // bare ".".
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
    const auto bytes = editablePicture(engine, *format, options);
    if (!bytes) return QString::fromStdString(pictureFailure(engine, *format, options));
    return writeFileAtomically(path,
                               QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())));
}

} // namespace bondscape
