#pragma once
// A sheet from a file's bytes, whatever kind of file it is: a Bondscape document, a molfile or
// the first record of an SDF file (at the file's coordinates), or an SVG or PNG picture that
// carries its drawing.
#include "engine/document.h"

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

// `extension` is the file's, lower case with its dot (".bsc"); bytes are the whole file.
SheetRead sheetFromFile(std::string_view bytes, std::string_view extension);

// The file kinds sheetFromFile reads.
bool isOpenableExtension(std::string_view extension);

// What a picture carries: a sheet snapshot or document (exports), or a structure record
// (copies), as a sheet; std::nullopt when the text is neither. `isRecord` says which it was.
std::optional<SheetSnapshot> sheetFromEmbedded(std::string_view json, bool* isRecord = nullptr,
                                               std::string* why = nullptr);

// What a picture carries as a structure clipboard record (a whole carried sheet becomes one),
// for pasting; std::nullopt when it carries nothing readable.
std::optional<Json> structureRecordFromEmbedded(std::string_view json);

} // namespace bondscape
