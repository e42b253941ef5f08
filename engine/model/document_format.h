#pragma once
// The Bondscape document (.bsc) and the sheet snapshot record kept by tabs and recovery.
#include "engine/model/document.h"
#include "engine/model/json_text.h"

#include <optional>
#include <string>
#include <string_view>

namespace bondscape {

// The .bsc text: eight keys in a fixed order, two-space indent.
std::string documentText(const SheetSnapshot& sheet);

// Sheet snapshot record with both history stacks (what exportDoc hands to tabs).
Json snapshotToJson(const SheetSnapshot& sheet);

// Reads a sheet snapshot record or a parsed .bsc document. A missing `mol` gives an empty
// sheet; a `mol` that breaks any rule of the format is refused (std::nullopt, `why` says why
// and `where` leads to the value at fault).
std::optional<SheetSnapshot> snapshotFromJson(const Json& record, std::string* why = nullptr,
                                              JsonPath* where = nullptr);

// The largest document text read (and the largest history snapshot): 200 MB.
inline constexpr std::size_t kMaxDocumentBytes = 200'000'000;

struct OpenedText {
    std::optional<SheetSnapshot> sheet;
    std::string error;  // the user-facing sentence when `sheet` is empty
    std::string detail; // what is wrong and where: "line 12: bond 7 refers to atom 40, ..."
};

// Opens .bsc text: JSON, "format" "molvane", a `mol` that passes every check.
OpenedText openDocumentText(std::string_view text);

} // namespace bondscape
