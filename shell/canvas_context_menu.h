#pragma once
// The drawing surface's context menu: what a secondary press offers for the object under the
// pointer (valence warning, expanding a superatom, the selection's commands, paste, select
// all). The pressed object is also copied into the engine's copy buffer.
#include <QPoint>

class QMenu;

namespace bondscape {

class MainWindow;

// Builds the menu for a secondary press at `at` (surface pixels); the caller shows it. The
// press itself selects what was pressed and copies it.
QMenu* buildCanvasContextMenu(MainWindow& window, QPoint at);

} // namespace bondscape
