/*
 * Moves the program's JSON into and out of picture files. For SVG, a metadata element holding the
 * uriEncode'd JSON is spliced in right after the opening svg tag. For PNG, an iTXt chunk built by
 * pngChunk is placed before the final chunk. The readers undo each path and give std::nullopt when
 * the carrier is absent, malformed or over kEmbeddedMaxBytes; embeddedInPicture picks the reader
 * by the first bytes.
 */
#include "engine/model/picture_document.h"

#include "engine/model/png_chunks.h"

#include <cstdint>

namespace bondscape {

namespace {

// The iTXt keyword; readers match it together with its zero terminator.
constexpr std::string_view kKeyword = "bondscape";
constexpr std::string_view kMetadataOpen =
    R"(<metadata id="bondscape-document" data-encoding="uri">)";
constexpr std::string_view kMetadataClose = "</metadata>";

} // namespace

// Escapes each byte on its own with upper-case digits, so '{' becomes %7B and a two-byte UTF-8
// letter becomes two escapes.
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

// Bytes other than '%' pass through, so text uriEncode would have escaped still decodes. Hex
// digits may be either case ("%7b" gives '{'). A '%' with fewer than two following characters or a
// non-hex digit fails the whole text.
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
    std::size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return std::string(svg);
    std::size_t end = svg.find('>', open);
    if (end == std::string_view::npos) return std::string(svg);
    if (svg[end - 1] == '/') return std::string(svg); // an empty svg has no room for children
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
    // Each decoded byte takes at most three encoded characters, so longer text cannot decode
    // within the limit and is refused before decoding.
    if (close == std::string_view::npos || close - from > kEmbeddedMaxBytes * 3)
        return std::nullopt;
    auto text = uriDecode(svg.substr(from, close - from));
    if (!text || text->size() > kEmbeddedMaxBytes) return std::nullopt;
    return text;
}

std::string embedInPng(std::string_view png, std::string_view json) {
    auto chunks = pngChunks(png);
    // pngChunks never yields an empty list, so back() always has a chunk; a list not ending in
    // IEND leaves the picture as it came.
    if (!chunks || chunks->back().type != "IEND") return std::string(png);
    std::string text(kKeyword);
    // Keyword, then: not compressed, compression method, no language tag, no translation.
    text += std::string_view("\0\0\0\0\0", 5);
    text += json;
    const std::size_t end = chunks->back().start;
    std::string out(png.substr(0, end));
    out += pngChunk("iTXt", text);
    out += png.substr(end);
    return out;
}

std::optional<std::string> embeddedInPng(std::string_view png) {
    auto chunks = pngChunks(png);
    if (!chunks) return std::nullopt;
    for (const PngChunk& c : *chunks) {
        if (c.type != "iTXt") continue;
        std::string_view d = c.data;
        // Worked through: the data is "bondscape", a zero, four more zeros, then the JSON. This
        // line matches the keyword and its zero. Below, the flag and method bytes are dropped,
        // then two empty zero-terminated fields, leaving the JSON.
        if (d.substr(0, kKeyword.size() + 1) != std::string_view("bondscape\0", 10)) continue;
        d.remove_prefix(kKeyword.size() + 1);
        if (d.size() < 2 || d[0] != '\0') continue; // compressed text is not ours
        d.remove_prefix(2);
        bool whole = true;
        for (int skip = 0; skip < 2 && whole; ++skip) { // language tag, translated keyword
            const std::size_t nul = d.find('\0');
            whole = nul != std::string_view::npos;
            if (whole) d.remove_prefix(nul + 1);
        }
        // A chunk failing any check is skipped and the next iTXt tried; the first that passes
        // wins.
        if (whole && d.size() <= kEmbeddedMaxBytes) return std::string(d);
    }
    return std::nullopt;
}

bool looksLikePng(std::string_view bytes) {
    return bytes.substr(0, kPngSignature.size()) == kPngSignature;
}

bool looksLikeSvg(std::string_view bytes) {
    // Only the first 4096 bytes are searched, so a large file is never scanned end to end.
    const std::size_t head = std::min<std::size_t>(bytes.size(), 4096);
    return bytes.substr(0, head).find("<svg") != std::string_view::npos;
}

std::optional<std::string> embeddedInPicture(std::string_view bytes) {
    // PNG is tested first; the SVG reader only sees bytes without the PNG signature.
    if (looksLikePng(bytes)) return embeddedInPng(bytes);
    if (looksLikeSvg(bytes)) return embeddedInSvg(bytes);
    return std::nullopt;
}

} // namespace bondscape
