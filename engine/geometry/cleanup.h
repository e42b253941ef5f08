#pragma once
// Clean-up of drawn structures: snapping rings onto regular polygons (one ring at a time or a
// fused system by relaxation) and re-laying the bonds outside rings on the 120-degree zig-zag.
// The caller records history before any function here that changes the sheet.
#include "engine/chemistry/mol_graph.h"
#include "engine/model/document.h"
#include "engine/geometry/placement.h"
#include "engine/geometry/rings.h"
#include "engine/model/selection.h"
#include "engine/model/settings.h"

#include <functional>
#include <optional>
#include <vector>

namespace bondscape {

// Rings of 3..12 atoms can be made regular; larger loops stay as drawn.
inline constexpr int kMaxRegRing = 12;

// Which atoms a clean-up may move; every atom when empty.
using AtomScope = std::function<bool(int id)>;

// Ideal positions (in ring order) on the regular polygon of edge ringBondLen that best fits
// the ring's current positions. None for fewer than 3 or more than 12 atoms, or a missing atom.
std::optional<std::vector<Point>> ringTargets(const Mol& mol, const Ring& ids, double ringBondLen);

// Moves the ring's atoms onto their targets. With respectShared, atoms that also lie on
// another ring of at most 12 atoms stay put, the polygon turned and shifted to fit through
// them as closely as it can, and nothing moves when n-1 or more are held. True when an atom
// moved.
bool regularize(Mol& mol, const Ring& ids, bool respectShared, double ringBondLen);

// Tidies the ring the bond a-b has just closed (at most seven atoms, shared atoms held).
// Only while snapping is on.
bool regularizeAround(Mol& mol, const EditSettings& s, int a, int b);

// Regularizes every ring of 3..12 atoms through the atom, without holding shared atoms; for
// several atoms, the rings of each in turn (found over one graph: regularizing moves atoms
// and leaves the rings as they are).
bool regularizeRingsAt(Mol& mol, double ringBondLen, int id);
bool regularizeRingsAt(Mol& mol, double ringBondLen, const std::vector<int>& ids);

// Relaxes a set of rings together: each in-scope atom goes to the mean of what its rings
// want, then edge lengths are pulled toward ringBondLen (long bridge edges stay long).
void relaxRings(Mol& mol, const std::vector<Ring>& cycles, const AtomScope& inScope,
                double ringBondLen);

// The tidy direction (radians, model space) of one more bond at atom u, given the directions
// already fixed there and the bond's current direction.
double tidyAngleFor(const PlacementContext& ctx, int u, const std::vector<double>& fixedAngles,
                    double currentAngle);

// Re-places every in-scope bond that is not a ring edge of `cycles` at bondLen on the tidy
// directions, carrying whole branches rigidly. Ring atoms never move.
void tidyChains(Mol& mol, const EditSettings& s, const std::vector<Ring>& cycles,
                const AtomScope& inScope);

// "Tidy Structure": the multi-selection when there is one, else the whole sheet. Rings are
// relaxed, chains re-laid, a partly selected group is moved back onto where it was attached,
// and automatically placed radical and lone-pair marks are re-aimed. False (nothing changed)
// when no atom is in scope.
bool tidyStructure(Mol& mol, const Selection& sel, const EditSettings& s);

} // namespace bondscape
