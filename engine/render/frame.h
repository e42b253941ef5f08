#pragma once
// One complete frame of the sheet: the background, the grid, then the scene layers in their
// fixed order. Every frame is drawn from the document and the theme alone.
#include "engine/render/render_context.h"
#include "engine/render/surface.h"
#include "engine/render/theme_vars.h"
#include "engine/view_transform.h"

#include <functional>
#include <memory>
#include <optional>

namespace bondscape {

struct Mol;

// The sheet colour and grid of the last frame, kept as a picture while the view size, camera,
// theme and grid switch stay the same: most frames (hover, selection, edits) only copy it.
class BackdropCache {
public:
    BackdropCache();
    ~BackdropCache();
    BackdropCache(const BackdropCache&) = delete;
    BackdropCache& operator=(const BackdropCache&) = delete;
    // How many times the picture was drawn afresh.
    int renders() const;

    struct Impl;
    std::unique_ptr<Impl> impl;
};

struct FrameInput {
    const Mol& mol;
    const ThemeVars& theme;
    ViewTransform view;
    const SceneData& data; // synced to `mol` by the caller
    RenderOptions opts;
    MarkSelection sel;
    std::optional<int> provisionalVertex;
    BackdropCache* backdrop = nullptr; // raster surfaces only; none draws the backdrop directly
    // The screen's interaction cues, never part of a picture: hover halos beneath the bonds,
    // and the overlay layer (selection, previews, ghosts, lasso) over everything.
    std::function<void(Surface&, const RenderContext&)> underlay;
    std::function<void(Surface&, const RenderContext&)> overlay;
};

// Background (--sheet), grid when on, the underlay, bonds, valence warnings when shown, atoms,
// then the overlay.
void drawFrame(Surface& surface, const FrameInput& in);

} // namespace bondscape
