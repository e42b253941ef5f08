#pragma once
// Pictures that carry what they show: SVG and PNG pictures of the whole sheet carry the sheet
// (without its undo history), so that opening or pasting them gives an editable drawing back.
#include "engine/facade/engine.h"

#include <optional>
#include <string>

namespace bondscape {

// The sheet snapshot a picture carries: everything but the undo and redo stacks.
std::string pictureSheetJson(const Engine& engine);

// The picture as Engine::exportPicture makes it; SVG and PNG pictures of the whole sheet also
// carry the sheet. std::nullopt when the picture cannot be drawn.
std::optional<std::string> editablePicture(const Engine& engine, PictureFormat format,
                                           const PictureOptions& options = {});

// What to tell the user when editablePicture gives nothing: "Could not draw the picture.",
// and after it, when the picture is too large, its size and the limits.
std::string pictureFailure(const Engine& engine, PictureFormat format,
                           const PictureOptions& options = {});
// The largest scale at which a raster picture of the sheet fits the limits, for advice.
std::optional<double> largestPictureScale(const Engine& engine, const PictureOptions& options);

} // namespace bondscape
