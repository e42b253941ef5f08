#pragma once
// Pictures that stay editable: an SVG or PNG picture written by the program carries the JSON
// of what it shows (the sheet snapshot of an export, the structure record of a copy), so that
// opening or pasting the picture gives the structure back. SVG keeps it percent-encoded in a
// metadata element right after the opening svg tag; PNG in an uncompressed iTXt chunk with the
// keyword "bondscape". Readers check every length and ignore data above the size limit.
#include <optional>
#include <string>
#include <string_view>

namespace bondscape {

inline constexpr std::size_t kEmbeddedMaxBytes = 50'000'000;

// The text with every byte other than A-Z a-z 0-9 - _ . ! ~ * ' ( ) written as %XX.
std::string uriEncode(std::string_view text);
// Undoes uriEncode; std::nullopt for a malformed escape.
std::optional<std::string> uriDecode(std::string_view text);

// The SVG with the metadata element inserted (unchanged when it has no svg tag).
std::string embedInSvg(std::string_view svg, std::string_view json);
std::optional<std::string> embeddedInSvg(std::string_view svg);

// The PNG with the iTXt chunk inserted before its end chunk (unchanged when it is not a PNG).
std::string embedInPng(std::string_view png, std::string_view json);
std::optional<std::string> embeddedInPng(std::string_view png);

bool looksLikePng(std::string_view bytes);
bool looksLikeSvg(std::string_view bytes);
// The embedded JSON text of an SVG or PNG picture, if it carries one.
std::optional<std::string> embeddedInPicture(std::string_view bytes);

} // namespace bondscape
