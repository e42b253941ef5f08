#pragma once
// Printing the sheet: one page with the sheet's picture fitted inside the page margins and
// centred, through the system's print dialog.
#include <QString>

class QPrinter;
class QWidget;

namespace bondscape {

class Engine;

// Draws the sheet's picture on the printer's page. False (with the reason) when there is
// nothing to print or the picture cannot be drawn.
bool printSheet(const Engine& engine, QPrinter& printer, QString* error = nullptr);

} // namespace bondscape
