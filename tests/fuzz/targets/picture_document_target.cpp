// A picture opened or pasted: whatever it carries is looked for, read as a sheet or a
// structure record, and what we embed comes back out unchanged.
#include "engine/model/document_format.h"
#include "engine/model/picture_document.h"
#include "engine/model/png_chunks.h"
#include "engine/model/sheet_from_file.h"
#include "fuzz/fuzz_targets.h"

namespace bondscape::fuzz {
namespace {

// The smallest PNG the chunk reader accepts: signature, header and end.
std::string tinyPng() {
    std::string png(kPngSignature);
    png += pngChunk("IHDR", std::string("\0\0\0\1\0\0\0\1\x08\x06\0\0\0", 13));
    png += pngChunk("IEND", "");
    return png;
}

} // namespace

int fuzzPictureDocument(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = asText(data, size);
    // SVG and PNG files have one reader, which looks for the carried text in either.
    const SheetRead read = sheetFromPicture(bytes);
    FUZZ_CHECK(read.sheet || !read.error.empty());
    // A sheet read from a file keeps every rule of the document, so it opens unchecked.
    if (read.sheet) FUZZ_CHECK(snapshotFromJson(snapshotToJson(*read.sheet)));
    if (auto carried = embeddedInPicture(bytes)) {
        (void)structureRecordFromEmbedded(*carried);
    }

    // The input as the text a picture carries: it comes back byte for byte.
    auto decoded = uriDecode(uriEncode(bytes));
    FUZZ_CHECK(decoded && *decoded == bytes);
    auto fromSvg = embeddedInSvg(embedInSvg("<svg width=\"1\" height=\"1\">\n</svg>\n", bytes));
    FUZZ_CHECK(fromSvg && *fromSvg == bytes);
    auto fromPng = embeddedInPng(embedInPng(tinyPng(), bytes));
    FUZZ_CHECK(fromPng && *fromPng == bytes);
    return 0;
}

} // namespace bondscape::fuzz
