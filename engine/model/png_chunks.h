#pragma once
// The chunk layer of PNG files: the signature, the chunk list with every length checked, and
// writing a chunk with its CRC. Pictures gain their resolution and their carried drawing here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bondscape {

inline constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

struct PngChunk {
    std::size_t start = 0; // of the length field
    std::size_t size = 0;  // length, type, data and CRC
    std::string_view type;
    std::string_view data;
};

// The chunks of a PNG, header first; none when it is not one or a chunk runs past the end.
std::optional<std::vector<PngChunk>> pngChunks(std::string_view png);

std::uint32_t readBig32(std::string_view s, std::size_t at);
void appendBig32(std::string& out, std::uint32_t v);
// A whole chunk: length, type, data and the CRC over type and data.
std::string pngChunk(std::string_view type, std::string_view data);

} // namespace bondscape
