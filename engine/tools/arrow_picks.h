#pragma once
// What arrow tools and arrow handles share: the frame's arrow geometry for a tool, the anchor
// under the pointer, the arrow under the pointer, and the arrow a tool is about to add.
#include "engine/model/document.h"
#include "engine/geometry/arrow_curve.h"
#include "engine/tools/tool_host.h"

#include <functional>
#include <optional>

namespace bondscape {

struct RenderContext;

// Runs `use` with the current frame's context, the arrow geometry it gives and the tuning.
void withArrowGeometry(
    const ToolHost& e,
    const std::function<void(const RenderContext&, const ArrowScene&, const ArrowTuning&)>& use);

// The anchor under a screen point: a charge sign, a lone-pair cluster, an atom or a bond when
// snapping is asked for and switched on; else a free anchor at the pointer's model point.
Anchor arrowAnchorAt(const ToolHost& e, const RenderContext& ctx, const ArrowScene& scene,
                     const ArrowTuning& t, Point screen, bool snap);

// The topmost arrow whose drawn path passes within `radius` pixels of the point.
std::optional<int> arrowAtScreen(const ToolHost& e, Point screen, double radius = 18);

// Fixes an arrow's automatic bow side into `bowSide`, so that moving it (or what is around it)
// cannot swing the arc over; mechanism arrows only, the others have no automatic side.
void pinBowSide(const ArrowScene& scene, const ArrowTuning& t, Arrow& ar);

// A new arrow takes the default arrow style: its colour (else the tool colour), head scale,
// width, head shape, line style and, for symbols, font; values equal to the plain look are left
// out.
void stampArrowStyle(const EditSettings& s, Arrow& ar);

} // namespace bondscape
