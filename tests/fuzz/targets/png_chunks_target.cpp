// The chunk list of a PNG: every chunk lies inside the file, the list covers the file exactly,
// and a carried drawing goes in before the end chunk without disturbing the others.
#include "engine/model/picture_document.h"
#include "engine/model/png_chunks.h"
#include "fuzz/fuzz_targets.h"

namespace bondscape::fuzz {

int fuzzPngChunks(const std::uint8_t* data, std::size_t size) {
    const std::string_view png = asText(data, size);
    auto chunks = pngChunks(png);
    if (!chunks) return 0;
    std::string whole(kPngSignature);
    for (const PngChunk& c : *chunks) {
        FUZZ_CHECK(c.start + c.size <= png.size());
        FUZZ_CHECK(c.size == c.data.size() + 12);
        whole += png.substr(c.start, c.size);
    }
    FUZZ_CHECK(whole == png);

    const std::string with = embedInPng(png, "{}");
    auto after = pngChunks(with);
    FUZZ_CHECK(after);
    if (chunks->back().type == "IEND") {
        FUZZ_CHECK(after->size() == chunks->size() + 1);
        FUZZ_CHECK(after->back().type == "IEND");
    } else {
        FUZZ_CHECK(with == png);
    }
    return 0;
}

} // namespace bondscape::fuzz
