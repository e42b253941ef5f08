#pragma once
// The open fonts shipped inside the program, so that labels look the same on every machine:
// Albert Sans, the house label face, and Arimo, which has the metrics of Arial and stands in
// for Arial and Helvetica, the journal themes' faces, where those are not installed.
#include <string>
#include <vector>

namespace bondscape {

// Registers the shipped fonts with Qt once (later calls do nothing). Needs the application
// object; the text measurement calls it before it first resolves a font.
void loadBundledFonts();

// The families Qt reports for the shipped fonts, after loadBundledFonts.
std::vector<std::string> bundledFontFamilies();

} // namespace bondscape
