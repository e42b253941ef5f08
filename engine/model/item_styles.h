#pragma once
// The own styles of bonds, atoms and arrows: patches merged into the default styles and into
// items, with the canonical rule that a value equal to the theme's normal look is not stored,
// so the item keeps following the theme.
#include "engine/model/document.h"
#include "engine/model/json.h"

#include <initializer_list>

namespace bondscape {

// Merges a patch into a default style: a string, a positive number or a boolean is stored, a
// null, an empty string or anything else removes the key. Keys outside `allowed` are ignored.
// True when the style changed.
bool patchDefaultStyle(Json& style, const Json& patch, std::initializer_list<const char*> allowed);

// Applies a patch to one item; true when the item changed. Bonds: `color`, `width`, `lineStyle`
// (`solid` removes), `cap`, `join` (stored as given, so a theme's cap can be overridden).
// Atoms: `color`, `fontScale` (1 removes), `weight` (600 removes), `font`.
bool patchBondStyle(Bond& bond, const Json& patch);
bool patchAtomStyle(Atom& atom, const Json& patch);

// Arrows: the style fields and `type` (only among the curly kinds), `curveKind` and `bow`.
// The bow of a radians arrow set from an angle needs the chord, which the caller measures:
// patchArrowStyle leaves `angleDeg` alone.
bool patchArrowStyle(Arrow& arrow, const Json& patch);

// The sagitta and side of an arc of `angleDeg` (clamped to -170..170) over a chord, and the
// included angle an arc's bow makes over it.
struct ArcBow {
    double bow = 0;
    int side = 1;
};
ArcBow arcBowForAngle(double angleDeg, double chord);
double arcAngleForBow(double bow, int side, double chord);

// Style fields an item loses on reset; true when it had any.
bool clearBondStyle(Bond& bond);
bool clearAtomStyle(Atom& atom);
bool clearArrowStyle(Arrow& arrow);

} // namespace bondscape
