#pragma once
// Where an arrow end sits, and whether it still has something to sit on.
#include "engine/model/document.h"

#include <optional>

namespace bondscape {

// True while the anchor's target exists: the atom; both atoms of a bond anchor (the bond itself
// may have gone: the end then sits between the two atoms); a non-zero charge; lone pairs on the
// atom. A free anchor always resolves.
bool anchorResolves(const Mol& mol, const Anchor& anchor);

// The model point of an anchor: atom centre, bond midpoint, the point of a free end.
std::optional<Point> anchorPoint(const Mol& mol, const Anchor& anchor);

// Drops every arrow whose tail no longer resolves or, except for point symbols, whose head no
// longer resolves. Returns how many went.
int dropDanglingArrows(Mol& mol);

} // namespace bondscape
