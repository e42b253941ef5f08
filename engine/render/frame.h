#pragma once
// One complete frame of the sheet: the background, the grid, then the scene layers in their
// fixed order. Every frame is drawn from the document and the theme alone.
#include "engine/geometry/arrow_curve.h"
#include "engine/render/layer_cache.h"
#include "engine/render/render_context.h"
#include "engine/render/surface.h"
#include "engine/render/theme_vars.h"
#include "engine/model/view_transform.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace bondscape {

struct Mol;
class MolGraph;
class ImageCache;

// How a held drag divides the scene, by atom position: molecules it does not touch stay as
// drawn when it began, molecules it carries whole move as one picture, and molecules it bends
// (some atoms moving, some not) are drawn afresh every frame.
enum ScenePart : std::uint8_t { kStillPart = 0, kCarriedPart = 1, kBentPart = 2 };
struct ScenePartition {
    std::vector<std::uint8_t> parts; // per atom position
    std::uint64_t serial = 0;        // a new drag, a new partition
    int anchor = -1;                 // a carried atom: where it is places the carried picture
    bool anyCarried = false, anyBent = false;
};

// Divides the sheet for a drag that translates the atoms with these ids; the serial is left
// for the caller to set.
ScenePartition partitionScene(const MolGraph& graph, const std::vector<int>& movingIds);

// The pictures a screen frame is made of (raster surfaces only): the sheet colour and grid,
// the still part of the scene and the part a drag carries.
struct FrameCache {
    LayerCache backdrop;
    LayerCache still;
    LayerCache carried;
};

struct FrameInput {
    const Mol& mol;
    const ThemeVars& theme;
    ViewTransform view;
    const SceneData& data; // synced to `mol` by the caller
    RenderOptions opts;
    MarkSelection sel;
    std::optional<int> provisionalVertex;
    FrameCache* cache = nullptr; // screen frames only; pictures are drawn directly
    // The document revision the scene is drawn from; during a drag, the one it began at (the
    // drag moves only atoms the partition does not count as still).
    std::uint64_t sceneRevision = 0;
    const ScenePartition* partition = nullptr;
    // The screen's interaction cues, never part of a picture: hover halos beneath the bonds,
    // and the overlay layer (selection, previews, ghosts, lasso) over everything.
    std::function<void(Surface&, const RenderContext&)> underlay;
    std::function<void(Surface&, const RenderContext&)> overlay;
    // Arrows: the positions drawn selected, and the tuning their curves follow.
    std::set<int> selectedArrows{};
    ArrowTuning arrowTuning{};
    // Decoded pasted pictures (screen frames); none draws no pictures.
    const ImageCache* images = nullptr;
};

// Background (--sheet), grid when on, pictures, fills, the underlay, bonds, valence warnings
// when shown, atoms, texts, brackets, arrows and reaction symbols, then the overlay.
void drawFrame(Surface& surface, const FrameInput& in);

} // namespace bondscape
