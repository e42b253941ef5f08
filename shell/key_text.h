#pragma once
// The canonical text of a key press ("Ctrl+Shift+S", "Delete", "+", "F11") that shortcuts are
// stored and compared as, and the form menus and tooltips show it in.
#include <QString>

class QKeyEvent;

namespace bondscape {

// "Ctrl" (Ctrl or Command), then "Alt", then "Shift" unless the key is "+", "_" or "?", then
// the key: "Space" for the space bar, one character in upper case, else the key's own name.
// Empty for a lone modifier key and for keys that have no text or name.
QString keyText(const QKeyEvent& event);

// Key texts compare without regard to letter case.
bool sameKeyText(const QString& a, const QString& b);

// Key texts that can never be assigned.
bool isReservedKeyText(const QString& text);

// The shown form: blanks around every joining "+", and "Cmd" for "Ctrl" on macOS.
QString displayedKeyText(const QString& text);

} // namespace bondscape
