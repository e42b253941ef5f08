#pragma once
// The pieces the arrow drawing files share, in screen pixels: one arrow's ink, cubic shafts,
// the heads with their shaft clip and the curly solver (arrow_heads.cpp), the point symbols
// (arrow_symbols.cpp) and the marks of a selected arrow (arrow_marks.cpp). Only those files
// and arrow_draw.cpp include it.
#include "engine/model/arrow_kind.h"
#include "engine/render/arrow_draw.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bondscape::arrow_parts {

// Screen vectors shorter than this (pixels) have no direction.
inline constexpr double kNoDirectionPx = 1e-9;

inline Point screenOf(const RenderContext& ctx, Point m) {
    return ctx.view.toScreen(m);
}

struct Cubic {
    Point p0, c1, c2, p1;
    Point at(double t) const { return cubicAt(p0, c1, c2, p1, t); }
};
void strokeCubics(Surface& s, const std::vector<Cubic>& cubics);

// One arrow's ink: its own colour, weight, head and dash over the theme's look; the accent for
// ghosts and selected arrows.
struct ArrowInk {
    Rgba col;
    double sc = 1;    // display scale
    double width = 1; // the arrow's weight multiplier
    double hs = 1;    // head scale
    std::string headShape;
    double bw = 0;     // bond width at this scale
    double shaftW = 0; // shaft width
    std::string dash;
    bool ghost = false;
    bool selected = false;
};
ArrowInk arrowInkOf(const RenderContext& ctx, const ArrowLook& look, const Arrow& ar, bool ghost,
                    bool selected);
// The shaft's pen: colour, width, butt caps, round joins, the dash (a ghost's own).
void setShaftPen(Surface& s, const ArrowInk& ink);
// Under a selected arrow, the path `trace` adds, wide and pale; nothing otherwise.
void palePath(Surface& s, const ArrowInk& ink, const std::function<void()>& trace);

// --- Heads (arrow_heads.cpp) ----------------------------------------------------------------
// Clips the shaft away within a recess of each filled head's tip, inside a save the caller
// restores; false when no clip was set.
bool clipArrowShaftForHeads(Surface& s, const std::vector<Point>& tips, double sc, double hs,
                            const std::string& style);
// The head axis at `end`, turned off a bond target's line; `cpt` follows the turned axis.
double clearHeadAxisFromBond(const RenderContext& ctx, Point end, Point& cpt, const Anchor& an,
                             double headLen);
// The shaft of a standard curly arrow and its solved head.
struct SolvedCurly {
    std::vector<Cubic> shaft; // from the tail to the head's base
    Point axis;               // head axis
    Point end;
    Point lastControl;
};
SolvedCurly solveCurly(const RenderContext& ctx, const Cubic& guide, double hs,
                       const std::optional<Point>& bondNormal, const std::vector<Point>& avoid);
// Unit normal of a bond anchor's line on screen; none for other anchors.
std::optional<Point> bondScreenNormal(const RenderContext& ctx, const Anchor& an);
// Atom centres a curly shaft keeps clear of: all but the atoms its ends stand on.
std::vector<Point> avoidedAtoms(const RenderContext& ctx, const Arrow& ar);

// --- Point symbols (arrow_symbols.cpp) ------------------------------------------------------
void drawPointSymbol(Surface& s, const RenderContext& ctx, const ArrowScene& scene,
                     const ArrowLook& look, const Arrow& ar, const ArrowInk& ink);

// --- Marks (arrow_marks.cpp) ----------------------------------------------------------------
// A closed circle path (not stroked or filled).
void discPath(Surface& s, Point c, double r);
// Handle marks of a selected arrow: end discs, the bow diamond, tangent levers.
void drawEndDisc(Surface& s, Point c, const Rgba& col);
void drawDiamond(Surface& s, Point c, double r, const Rgba& col);
void drawTangentHandle(Surface& s, Point end, Point h, const Rgba& col);
// The construction of a selected curly arrow, for the tuning panel.
void drawCurveOverlay(Surface& s, const RenderContext& ctx, const CurlyCurve& c);

} // namespace bondscape::arrow_parts
