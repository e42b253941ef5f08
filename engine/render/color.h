#pragma once
// Colour notations read from documents, themes and settings. Only complete, valid notations
// are accepted (hex, rgb()/rgba(), hsl()/hsla(), oklch() and the named colours of CSS), so a
// colour string can never smuggle anything else into a picture: what is drawn or written is
// always the parsed value, never the text.
#include "engine/render/surface.h"

#include <optional>
#include <string>

namespace bondscape {

// Reads one colour notation (surrounding white space allowed); none when it is not valid.
// Hex forms: #rgb, #rgba, #rrggbb, #rrggbbaa (alpha last, as in CSS).
std::optional<Rgba> parseColor(const std::string& text);

// "#rrggbb" in lower case; the alpha is left out.
std::string colorHex(const Rgba& c);
// "#rrggbb" when opaque, else "rgba(r,g,b,a)" with a in at most three decimals.
std::string colorCss(const Rgba& c);

// Rec. 709 luminance 0.2126 R + 0.7152 G + 0.0722 B on channels 0..255.
double luminance(const Rgba& c);

} // namespace bondscape
