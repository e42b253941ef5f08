#pragma once
// The one table of file formats: for each extension, how a file of it is read into a sheet,
// how the sheet is written as one, and what kind of file it is. The window's open, drop and
// export and the command-line tool's info, convert and run all decide by this table, so a
// format is added here once.
#include "engine/facade/engine.h"
#include "engine/model/sheet_from_file.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bondscape {

enum class FileKind {
    Document,  // the program's own document: the whole sheet, saved back to its path
    Structure, // connection tables (molfile, SDF records): structures at the file's coordinates
    Picture    // a picture of the sheet (SVG and PNG also carry the drawing)
};

// What a writer made: the file's bytes, or the sentence saying why there are none.
struct FileWrite {
    std::optional<std::string> bytes;
    std::string error;
};

struct FileFormat {
    std::string_view extension; // lower case, with its dot
    FileKind kind;
    std::string_view mime;
    bool binary;  // read as bytes; the others are UTF-8 text
    bool records; // a file of many structure records, read a record at a time
    std::optional<PictureFormat> picture;
    SheetRead (*read)(std::string_view bytes); // none: the program does not open it
    // Writes the whole sheet (or, for pictures, what `options` ask); none: not written.
    FileWrite (*write)(const Engine& engine, const PictureOptions& options);
};

// Every format, in a fixed order.
std::span<const FileFormat> fileFormats();

// The format of an extension with its dot, in any case (".MOL"); none for others.
const FileFormat* fileFormatFor(std::string_view extension);

// A path's extension in lower case with its dot (".mol"), or empty when its last name has none.
std::string extensionOf(std::string_view path);

// Whether the extension names a format that opens as a sheet.
bool isOpenableExtension(std::string_view extension);

// The sheet in a file, read as its extension says; a file of no known format is read as a
// Bondscape document, so what it is not comes out as that reader's sentence.
SheetRead sheetFromFile(std::string_view bytes, std::string_view extension);

} // namespace bondscape
