#pragma once
// Entry points of the drawing tools (bond and chain, atom, ring, fragment and abbreviation,
// template, charge, lone pairs and radicals) for the pointer frame. The frame handles panning,
// handles and the pick-a-molecule mode first and hands the rest of a drawing tool's input here.
#include <memory>

namespace bondscape {

class Engine;
class Gesture;
class Surface;
struct PointerEvent;
struct RenderContext;

// A primary press while a drawing tool is active: the gesture that will run until release,
// or null when the active tool is not a drawing tool or the press does nothing.
std::unique_ptr<Gesture> pressDrawingTool(Engine& engine, const PointerEvent& ev);

// Pointer movement with no gesture held: refresh the active tool's hover preview.
void hoverDrawingTool(Engine& engine, const PointerEvent& ev);

// Forget every hover preview and ghost (tool switch, Escape, the pointer leaving the surface).
void clearDrawingToolHover(Engine& engine);

// Screen-only cues of the drawing tools, drawn by the frame: beneath the bonds (the hovered
// bond's halo) and in the overlay layer (bond, ring and chain previews, atom, symbol and
// template ghosts).
void drawDrawingToolUnderlay(Surface& surface, const Engine& engine, const RenderContext& ctx);
void drawDrawingToolGhosts(Surface& surface, const Engine& engine, const RenderContext& ctx);

} // namespace bondscape
