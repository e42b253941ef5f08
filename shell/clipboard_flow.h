#pragma once
// Copy and paste between the sheet and the system clipboard. A copy puts the selection on the
// clipboard as pictures (PNG, SVG and HTML, each carrying the structure record) beside the
// record itself; a paste takes back a structure when the clipboard holds one (ours, another
// Bondscape's, or a picture that carries one) and otherwise pastes what the engine itself
// copied last.
#include "engine/engine.h"
#include "src/desktop_host.h"

#include <QPointF>
#include <QString>
#include <optional>

namespace bondscape {

struct FlowResult {
    bool ok = false;
    QString message; // for a toast when not ok (empty: nothing to say)
};

FlowResult copySelectionToClipboard(Engine& engine, DesktopHost& host);
// At the screen point, or the view centre.
FlowResult pasteFromClipboard(Engine& engine, DesktopHost& host, std::optional<QPointF> at);

} // namespace bondscape
