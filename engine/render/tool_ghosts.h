#pragma once
// Screen-only cues of the drawing tools: the hovered bond's halo, the bond, ring and chain
// previews, the atom ghost and the template ghost. Sizes are fixed pixels unless noted; the
// colour is the theme's accent. None of this is part of a picture or hit-tested.
#include "engine/chemistry/fragments.h"
#include "engine/geometry/placement.h"
#include "engine/geometry/ring_templates.h"
#include "engine/render/render_context.h"
#include "engine/render/surface.h"

#include <optional>
#include <string>
#include <vector>

namespace bondscape {

// Where the atom, fragment or abbreviation tool would place its symbol.
struct AtomGhost {
    Point at; // model point
    std::optional<int> replaces;
    std::optional<std::string> label; // the armed fragment label, else the element is drawn
};

// A wide translucent stroke between the bond's atom centres.
void drawHlBond(Surface& s, const RenderContext& ctx, const BondRef& bond);
// Dashed line from the start atom to `end` (model), a dot where a new atom goes or a ring
// around the atom it would bond to.
void drawBondPreview(Surface& s, const RenderContext& ctx, const BondPlan& plan, Point end);
// The ring's dashed outline through `verts` (model; the animated positions), dots on new
// vertices (all of them when it overlays a ring), and the pivot atom or fused bond marked at
// their real positions.
void drawRingPreview(Surface& s, const RenderContext& ctx, const RingPlan& plan,
                     const std::vector<Point>& verts);
// Dashed zig-zag through the model points with a dot at each (two points or more).
void drawChainGhost(Surface& s, const RenderContext& ctx, const std::vector<Point>& pts);
// The symbol (element or fragment label) at the ghost point, ringed when it replaces an atom.
void drawAtomGhost(Surface& s, const RenderContext& ctx, const AtomGhost& ghost,
                   const std::string& symbol);
// The template's bonds and atoms in the accent colour at 55 % opacity, centred on `at`.
void drawTemplateGhost(Surface& s, const RenderContext& ctx, const Json& tpl, Point at,
                       const FragmentRegistry& frags);

} // namespace bondscape
