#pragma once
// The program's line icons (resources/icons/*.svg, 24 x 24, drawn in "currentColor"), tinted
// for the current text colour and rendered crisp at 1x and 2x.
#include <QColor>
#include <QIcon>
#include <QString>

namespace bondscape {

// Registers the window's resources (icons, the application icon); safe to call often.
void ensureShellResources();

// An empty icon for a name that has no file.
QIcon lineIcon(const QString& name, const QColor& color, int size = 24);

} // namespace bondscape
