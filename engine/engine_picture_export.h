#pragma once
// Pictures that carry what they show: the sheet's SVG and PNG exports with the sheet (without
// its undo history) embedded, and the copy pictures of a selection with its structure record,
// so that opening or pasting them gives an editable drawing back.
#include "engine/engine.h"

#include <optional>
#include <string>

namespace bondscape {

// The sheet snapshot a picture carries: everything but the undo and redo stacks.
std::string pictureSheetJson(const Engine& engine);

std::string editableSvg(const Engine& engine, bool transparent);
// PNG bytes; std::nullopt when the picture cannot be drawn.
std::optional<std::string> editablePng(const Engine& engine, double scale, bool transparent);

// The bytes of a "data:image/png;base64," address; std::nullopt for anything else.
std::optional<std::string> pngFromDataUrl(const std::string& url);

} // namespace bondscape
