/*
 * Stores a document's JSON inside a picture file and reads it back out. In an SVG the JSON goes in
 * as URI-encoded text in a metadata element placed right after the opening svg tag. In a PNG it
 * goes in as an uncompressed iTXt text chunk under the keyword kKeyword, inserted just before the
 * IEND chunk. The embed functions return the picture unchanged when they find no place for the
 * text. The readers return nullopt on malformed input or on text longer than kEmbeddedMaxBytes,
 * and embeddedInPicture sniffs the bytes to pick a reader, trying PNG first.
 */
#include "engine/picture_document.h"

#include <array>
#include <cstdint>

namespace bondscape {

namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kKeyword = "bondscape";
constexpr std::string_view kMetadataOpen =
    R"(<metadata id="bondscape-document" data-encoding="uri">)";
constexpr std::string_view kMetadataClose = "</metadata>";

// Bytewise table-driven CRC, the checksum a PNG chunk carries over its type and data; the
// 256-entry table is built once, on the first call, by a function-local static.
std::uint32_t crc32(std::string_view bytes) {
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

// Appends v as four bytes, most significant first, the byte order of PNG length and CRC fields.
void putBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xff));
}

// Reads four bytes at `at` as a big-endian value; the caller must ensure at + 4 ≤ s.size().
std::uint32_t readBigEndian(std::string_view s, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

struct Chunk {
    std::size_t start; // offset of the length field
    std::string_view type;
    std::string_view data;
};

// Calls `f` for each well-formed chunk; stops at the first malformed one or when f says so.
template <class F> void walkChunks(std::string_view png, F f) {
    // Chunks begin right after the signature, and each needs 12 fixed bytes (length, type, CRC)
    // besides its data, so a shorter tail ends the walk. The length test subtracts from the
    // remaining size so that a huge declared length cannot overflow a sum.
    std::size_t at = kPngSignature.size();
    while (at + 12 <= png.size()) {
        const std::uint32_t len = readBigEndian(png, at);
        if (len > png.size() - at - 12) return;
        Chunk c{at, png.substr(at + 4, 4), png.substr(at + 8, len)};
        if (!f(c)) return;
        at += 12 + std::size_t{len};
    }
}

} // namespace

// Keeps ASCII letters, digits and the nine marks -_.!~*'() and writes every other byte as % plus
// two uppercase hex digits, so a space becomes %20 and a two-byte UTF-8 character becomes six
// characters. '<', '&' and '%' are always escaped, so the text cannot end the metadata element
// early.
std::string uriEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') ||
                           std::string_view("-_.!~*'()").find(ch) != std::string_view::npos;
        if (plain) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// Reverses uriEncode but accepts either hex case. A '%' without two hex digits after it, as in a
// trailing "%4" or in "%G1", fails the whole decode. Example: "%2f" gives 2·16 + 15 = 47, a single
// byte.
std::optional<std::string> uriDecode(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = digit(text[i + 1]), lo = digit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return out;
}

std::string embedInSvg(std::string_view svg, std::string_view json) {
    // Only the first "<svg" is used, and its tag ends at the next '>'; with no such tag the
    // picture comes back as it was.
    std::size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return std::string(svg);
    std::size_t end = svg.find('>', open);
    if (end == std::string_view::npos) return std::string(svg);
    if (svg[end - 1] == '/') return std::string(svg); // an empty svg has no room for children
    // The metadata becomes the first child, right after the opening tag, and the rest of the file
    // is copied in behind it.
    std::string out(svg.substr(0, end + 1));
    out += kMetadataOpen;
    out += uriEncode(json);
    out += kMetadataClose;
    out += svg.substr(end + 1);
    return out;
}

std::optional<std::string> embeddedInSvg(std::string_view svg) {
    const std::size_t open = svg.find(kMetadataOpen);
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t from = open + kMetadataOpen.size();
    const std::size_t close = svg.find(kMetadataClose, from);
    // Every decoded byte takes at most three encoded characters, so encoded text over three times
    // the limit is refused before decoding; the decoded length is then checked exactly.
    if (close == std::string_view::npos || close - from > kEmbeddedMaxBytes * 3)
        return std::nullopt;
    auto text = uriDecode(svg.substr(from, close - from));
    if (!text || text->size() > kEmbeddedMaxBytes) return std::nullopt;
    return text;
}

bool looksLikePng(std::string_view bytes) {
    return bytes.substr(0, kPngSignature.size()) == kPngSignature;
}

bool looksLikeSvg(std::string_view bytes) {
    // Only the first 4096 bytes are searched, so a long prologue before the svg tag leaves the
    // file unrecognized.
    const std::size_t head = std::min<std::size_t>(bytes.size(), 4096);
    return bytes.substr(0, head).find("<svg") != std::string_view::npos;
}

std::string embedInPng(std::string_view png, std::string_view json) {
    if (!looksLikePng(png)) return std::string(png);
    std::optional<std::size_t> iend;
    // Records the offset of IEND and stops there; a malformed chunk before it leaves iend empty,
    // and the PNG is returned unchanged.
    walkChunks(png, [&](const Chunk& c) {
        if (c.type == "IEND") iend = c.start;
        return !iend;
    });
    if (!iend) return std::string(png);
    // Type and data are built together because the CRC covers both, while the length field counts
    // only the data, hence body.size() - 4 below. After the keyword and its NUL come the
    // compression flag and method, then the empty language tag and translated keyword, each ended
    // by a NUL.
    std::string body = "iTXt";
    body += kKeyword;
    body.push_back('\0');
    body.push_back('\0'); // not compressed
    body.push_back('\0'); // compression method
    body.push_back('\0'); // no language tag
    body.push_back('\0'); // no translated keyword
    body += json;
    // The new chunk is spliced in just before IEND, and every other chunk keeps its place.
    std::string out(png.substr(0, *iend));
    putBigEndian(out, static_cast<std::uint32_t>(body.size() - 4));
    out += body;
    putBigEndian(out, crc32(body));
    out += png.substr(*iend);
    return out;
}

std::optional<std::string> embeddedInPng(std::string_view png) {
    if (!looksLikePng(png)) return std::nullopt;
    std::optional<std::string> found;
    walkChunks(png, [&](const Chunk& c) {
        // Returning false ends the walk, so chunks other than iTXt are passed over until IEND.
        if (c.type != "iTXt") return c.type != "IEND";
        std::string_view d = c.data;
        // Matches the keyword together with its NUL terminator, so a longer keyword that starts
        // the same way is not taken.
        if (d.substr(0, kKeyword.size() + 1) != std::string_view("bondscape\0", 10)) return true;
        d.remove_prefix(kKeyword.size() + 1);
        if (d.size() < 2 || d[0] != '\0') return true; // compressed text is not ours
        // Skips the compression flag and the compression method bytes.
        d.remove_prefix(2);
        for (int skip = 0; skip < 2; ++skip) { // language tag, translated keyword
            const std::size_t nul = d.find('\0');
            if (nul == std::string_view::npos) return true;
            d.remove_prefix(nul + 1);
        }
        // The first chunk with this keyword ends the search even when its text is over the limit;
        // in that case the result stays empty.
        if (d.size() <= kEmbeddedMaxBytes) found = std::string(d);
        return false;
    });
    return found;
}

std::optional<std::string> embeddedInPicture(std::string_view bytes) {
    if (looksLikePng(bytes)) return embeddedInPng(bytes);
    if (looksLikeSvg(bytes)) return embeddedInSvg(bytes);
    return std::nullopt;
}

} // namespace bondscape
