/*
 * Fills the format table that the header declares. Each row pairs an extension with its kind, MIME
 * type, binary and records flags, picture format, reader and writer. Lookups compare a caller's
 * extension, in any case, against the lower-case extensions in the table. Reading a file of an
 * unknown extension, or of a format with no reader, falls back to the document reader.
 */
#include "engine/facade/engine_file_formats.h"

#include "engine/facade/engine_picture_export.h"

#include <algorithm>
#include <array>

namespace bondscape {
namespace {

FileWrite documentFile(const Engine& engine, const PictureOptions&) {
    return {engine.exportMolvane(), {}};
}

FileWrite molfileFile(const Engine& engine, const PictureOptions&) {
    FileWrite out;
    // exportMOL reports failure through the error string. The text becomes the bytes only when
    // that string stays empty.
    std::string text = engine.exportMOL(&out.error);
    if (out.error.empty()) out.bytes = std::move(text);
    return out;
}

// One record, closed as the format closes every record.
FileWrite sdfFile(const Engine& engine, const PictureOptions& options) {
    FileWrite out = molfileFile(engine, options);
    // The terminator is added only when the molfile writer produced bytes, so a failed molfile
    // stays a failure for SDF too.
    if (out.bytes) *out.bytes += "$$$$\n";
    return out;
}

template <PictureFormat F> FileWrite pictureFile(const Engine& engine, const PictureOptions& o) {
    FileWrite out;
    out.bytes = editablePicture(engine, F, o);
    // When editablePicture yields nothing, pictureFailure supplies the sentence explaining why.
    if (!out.bytes) out.error = pictureFailure(engine, F, o);
    return out;
}

using PF = PictureFormat;
constexpr FileKind kDoc = FileKind::Document, kCtab = FileKind::Structure, kPic = FileKind::Picture;

// Rows are matched in this order. ".tif" and ".tiff" both write TIFF. PDF and TIFF have no reader,
// so isOpenableExtension rejects them.
const std::array<FileFormat, 8> kFormats = {{
    {".bsc", kDoc, "application/json", false, false, std::nullopt, sheetFromDocumentText,
     documentFile},
    {".mol", kCtab, "chemical/x-mdl-molfile", false, false, std::nullopt, sheetFromMolfile,
     molfileFile},
    {".sdf", kCtab, "chemical/x-mdl-sdfile", false, true, std::nullopt, sheetFromSdf, sdfFile},
    {".svg", kPic, "image/svg+xml", false, false, PF::Svg, sheetFromPicture, pictureFile<PF::Svg>},
    {".png", kPic, "image/png", true, false, PF::Png, sheetFromPicture, pictureFile<PF::Png>},
    {".pdf", kPic, "application/pdf", true, false, PF::Pdf, nullptr, pictureFile<PF::Pdf>},
    {".tif", kPic, "image/tiff", true, false, PF::Tiff, nullptr, pictureFile<PF::Tiff>},
    {".tiff", kPic, "image/tiff", true, false, PF::Tiff, nullptr, pictureFile<PF::Tiff>},
}};

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::span<const FileFormat> fileFormats() {
    return kFormats;
}

const FileFormat* fileFormatFor(std::string_view extension) {
    for (const FileFormat& f : kFormats)
        if (std::equal(extension.begin(), extension.end(), f.extension.begin(), f.extension.end(),
                       [](char a, char b) { return lowerAscii(a) == b; }))
            return &f;
    return nullptr;
}

std::string extensionOf(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // Only '/' counts as a separator. A dot before the last slash belongs to a directory, so
    // "a.b/c" gives "" while "dir/x.Mol" gives ".mol".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string ext(path.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(), lowerAscii);
    return ext;
}

bool isOpenableExtension(std::string_view extension) {
    const FileFormat* f = fileFormatFor(extension);
    return f && f->read;
}

SheetRead sheetFromFile(std::string_view bytes, std::string_view extension) {
    const FileFormat* f = fileFormatFor(extension);
    // Unknown extensions and formats without a reader both go to the document reader, so its error
    // sentence describes the failure.
    return f && f->read ? f->read(bytes) : sheetFromDocumentText(bytes);
}

} // namespace bondscape
