#pragma once
// Fonts and text measurement shared by every surface: a font description maps to one Qt
// font, and advance widths come from Qt's font metrics, so the SVG recorder spaces labels
// exactly as the screen does.
#include "engine/render/surface.h"

#include <QFont>
#include <QPainterPath>
#include <QStaticText>
#include <string>

namespace bondscape {

// Fonts are laid out at this pixel size and scaled to the wanted one, because Qt takes whole
// pixel sizes only.
inline constexpr int kLayoutPixelSize = 100;

// The Qt font for a description at kLayoutPixelSize. The family is a CSS-style list
// ("'Albert Sans', sans-serif"); generic names become style hints.
QFont layoutFont(const FontSpec& fontSpec);

// Advance width of `text` in logical pixels. Widths are cached by font and text, since the
// same few labels are measured over and over in every frame.
double textAdvance(const FontSpec& fontSpec, const std::string& text);

// Ascent and descent of the font at kLayoutPixelSize (cached).
struct LayoutMetrics {
    double ascent = 0;
    double descent = 0;
};
LayoutMetrics layoutMetrics(const FontSpec& fontSpec);

// How far below the y given for a baseline the alphabetic baseline lies, in logical pixels
// at the font's size: where every surface puts text for each baseline.
double alphabeticOffset(const FontSpec& fontSpec, TextBaseline baseline);

// The glyph outlines of `text` at kLayoutPixelSize, the left end of its alphabetic baseline
// at the origin (cached). Their bounding box is the ink of the text.
const QPainterPath& layoutGlyphs(const FontSpec& fontSpec, const std::string& text);

// The family list a portable picture names: the family the text was measured with (what Qt's
// font matching picked, a real face name), the other names of the list, and a generic
// fallback: "'Albert Sans', sans-serif".
std::string portableFamilyList(const FontSpec& fontSpec);
// The family Qt's font matching picks for the description.
std::string resolvedFamily(const FontSpec& fontSpec);

// The laid-out text at kLayoutPixelSize, kept for drawing the same label again (cached).
const QStaticText& layoutText(const FontSpec& fontSpec, const std::string& text);

// Everything drawing one text needs, at kLayoutPixelSize, from one look-up (cached): the font,
// its ascent and descent, the advance width and the laid-out text.
struct LaidOutText {
    const QFont& font;
    LayoutMetrics vertical;
    double advance = 0;
    const QStaticText& text;
};
LaidOutText laidOutText(const FontSpec& fontSpec, const std::string& text);

// Reads a CSS font shorthand such as "italic 600 17px Arial": optional style and weight
// words, a pixel size, then the family list (the rest of the text).
FontSpec parseCssFont(const std::string& css);
// The shorthand of a description: "[italic ]WEIGHT SIZEpx FAMILY".
std::string cssFont(const FontSpec& fontSpec);

} // namespace bondscape
