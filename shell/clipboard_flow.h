#pragma once
// Copy and paste between the sheet and the system clipboard. A copy puts the selection on the
// clipboard as pictures (PNG, SVG and HTML, each carrying the structure record) beside the
// record itself; a paste takes back a structure when the clipboard holds one (ours, another
// Bondscape's, or a picture that carries one), else places another program's picture as an
// image and its text as a label, else pastes what the engine itself copied last.
#include "engine/facade/engine.h"
#include "host/desktop_host.h"

#include <QPointF>
#include <QString>
#include <optional>

namespace bondscape {

struct FlowResult {
    bool ok = false;
    QString message; // for a toast when not ok (empty: nothing to say)
};

// What the window remembers of its last copy, to know its own picture when it comes back
// without a structure: the copied PNG's pixel fingerprint, and that of the image the system
// clipboard handed back right after the copy.
struct ClipboardMemory {
    QString copiedPixels;
    QString lastNative;
};

FlowResult copySelectionToClipboard(Engine& engine, DesktopHost& host,
                                    ClipboardMemory* memory = nullptr);
// At the screen point, or the view centre.
FlowResult pasteFromClipboard(Engine& engine, DesktopHost& host, std::optional<QPointF> at,
                              const ClipboardMemory* memory = nullptr);

} // namespace bondscape
