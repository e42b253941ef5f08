#pragma once
// Picture files of the sheet, for the window's export commands and the command-line tool: the
// file's extension names the format (.svg, .png, .tif or .tiff, .pdf) and the file is written
// whole or not at all.
#include "engine/engine.h"

#include <QString>

namespace bondscape {

// Whether the path's extension names a picture format.
bool isPictureFile(const QString& path);

// Writes the picture of the sheet (or of the selection) to `path`. Empty on success, else one
// sentence saying what failed.
QString writePictureFile(const Engine& engine, const QString& path, const PictureOptions& options);

} // namespace bondscape
