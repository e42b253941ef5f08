#pragma once
// The proof sheet: caffeine and a specimen of every theme setting (inks, bond weight and cap,
// hand-drawn wobble, labels, grid, reaction arrow and head, text style, fill, double-bond gap,
// join, wedge and hash, symbols, label margin, element colours), drawn through the surface so
// that the Themes dialog, the theme creator and tests share one picture.
#include "engine/render/surface.h"
#include "engine/themes/theme_record.h"

namespace bondscape {

// The picture's own coordinates: the box (30, 8) to (154, 223).
struct ProofSheetBox {
    double x = 30, y = 8, w = 124, h = 215;
};

// Draws the sheet scaled to fit the surface's width and height, centred, on the ground colour
// (the theme's background when it has one). `ink` is used for every ink the theme leaves open.
void drawProofSheet(Surface& s, const ThemeRecord& theme, const Rgba& ink, const Rgba& ground);

// The preview ink and ground of a theme: #e8e6e0 on #1b1e22 for dark themes, else #17150f on
// #fbf9f4; the theme's own background wins for the ground.
Rgba proofSheetInk(const ThemeRecord& theme);
Rgba proofSheetGround(const ThemeRecord& theme);

} // namespace bondscape
