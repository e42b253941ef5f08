/*
 * Splits PNG bytes into length-checked chunk views and builds new chunks with the CRC-32 PNG
 * carries over type and data. pngChunks walks on from the signature, each chunk taking its data
 * length plus 12 bytes; readBig32 and appendBig32 handle the big-endian length and CRC fields.
 */
#include "engine/model/png_chunks.h"

#include <array>

namespace bondscape {

namespace {

std::uint32_t crc32(std::string_view bytes) {
    // The lookup table is built once, on the first call.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (char ch : bytes)
        c = table[(c ^ static_cast<unsigned char>(ch)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

} // namespace

std::uint32_t readBig32(std::string_view s, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

void appendBig32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xff);
}

std::string pngChunk(std::string_view type, std::string_view data) {
    std::string body(type);
    body += data;
    std::string out;
    appendBig32(out, static_cast<std::uint32_t>(data.size()));
    out += body;
    appendBig32(out, crc32(body));
    return out;
}

std::optional<std::vector<PngChunk>> pngChunks(std::string_view png) {
    if (png.substr(0, kPngSignature.size()) != kPngSignature) return std::nullopt;
    std::vector<PngChunk> chunks;
    std::size_t at = kPngSignature.size();
    while (at < png.size()) {
        // Every chunk needs 12 bytes besides its data, so a shorter tail or a length running past
        // the end rejects the whole file. An empty IEND chunk occupies exactly 12 bytes.
        if (png.size() - at < 12) return std::nullopt;
        const std::uint64_t length = readBig32(png, at);
        if (length > png.size() - at - 12) return std::nullopt;
        const auto len = static_cast<std::size_t>(length);
        chunks.push_back(PngChunk{at, len + 12, png.substr(at + 4, 4), png.substr(at + 8, len)});
        at += len + 12;
    }
    if (chunks.empty() || chunks.front().type != "IHDR") return std::nullopt;
    return chunks;
}

} // namespace bondscape
