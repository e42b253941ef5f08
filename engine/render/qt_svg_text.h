#pragma once
// Qt's SVG renderer reads SVG Tiny: it ignores dominant-baseline, and it takes a whole
// font-family list for one family name, which matches nothing. Before it rasterises a
// picture, the text elements the recorder wrote are rewritten into what it reads: the
// baseline becomes a shift of y worked out from the font's ascent and descent exactly as the
// screen places text, and the family list becomes the family the screen's font matching
// picks. Other lines pass unchanged.
#include <string>

namespace bondscape {

std::string svgTextForQtRenderer(const std::string& svg);

} // namespace bondscape
