#pragma once
// Pictures for print: a PDF page drawn through the same scene drawing as every surface, and
// raster pictures that carry their resolution (PNG with a pHYs chunk, TIFF), as journals ask.
#include "engine/render/picture_export.h"

#include <optional>
#include <string>

namespace bondscape {

// The picture of pictureLayout on one PDF page of exactly its size (a picture pixel is
// 1/96 inch): vector paths, text as text in the embedded fonts. An empty 100 × 100 page for
// nothing; none when the document cannot be made.
std::optional<std::string> renderPdf(const SvgExportInput& in);

// The PNG with its resolution set: a pHYs chunk of `dpi` dots per inch (written per metre,
// rounded half up) right after the header, replacing any there was. Every other chunk is
// kept byte for byte. None when the bytes are not a PNG or the resolution is not positive.
std::optional<std::string> withPngResolution(const std::string& png, double dpi);

// The resolution a PNG's pHYs chunk gives, in dots per inch; none without one in metres.
std::optional<double> pngResolution(const std::string& png);

// A PNG picture as a baseline TIFF (RGB, or RGBA with unassociated alpha when the picture has
// transparency; PackBits rows) with `dpi` as its resolution. None when the PNG cannot be read.
std::optional<std::string> pngToTiff(const std::string& png, double dpi);

} // namespace bondscape
