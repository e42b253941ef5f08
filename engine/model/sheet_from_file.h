#pragma once
// A sheet from a file's bytes, one reader for each kind of file: a Bondscape document, a
// molfile or the first record of an SDF file (at the file's coordinates), or an SVG or PNG
// picture that carries its drawing. Which reader a file gets is the file-format table's say
// (engine_file_formats.h).
#include "engine/model/document.h"

#include <optional>
#include <string>
#include <string_view>

namespace bondscape {

struct SheetRead {
    std::optional<SheetSnapshot> sheet;
    std::string error;       // one sentence when `sheet` is empty
    std::string detail;      // what is wrong and where, when the reader knows
    bool needsFit = false;   // a structure file has no view of its own
    bool isDocument = false; // a .bsc document (saving may write back to its path)

    // The sentence with its detail after it, for where the user reads the particulars:
    // "This is not a valid Bondscape .bsc document. (line 12: bond 7 refers to ...)".
    std::string message() const { return detail.empty() ? error : error + " (" + detail + ")"; }
};

// Each takes the whole file.
SheetRead sheetFromDocumentText(std::string_view text);
SheetRead sheetFromMolfile(std::string_view text);
SheetRead sheetFromSdf(std::string_view text); // the first record
SheetRead sheetFromPicture(std::string_view bytes);

// What a picture carries: a sheet snapshot or document (exports), or a structure record
// (copies), as a sheet; std::nullopt when the text is neither. `isRecord` says which it was.
std::optional<SheetSnapshot> sheetFromEmbedded(std::string_view json, bool* isRecord = nullptr,
                                               std::string* why = nullptr);

// What a picture carries as a structure clipboard record (a whole carried sheet becomes one),
// for pasting; std::nullopt when it carries nothing readable.
std::optional<Json> structureRecordFromEmbedded(std::string_view json);

} // namespace bondscape
