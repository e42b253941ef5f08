#pragma once
// Where a new bond goes: the open-space direction, the snapped direction toward the pointer,
// joining onto a nearby atom, and zig-zag chains. The bond tool's idle preview, press preview
// and commit all call the same plan function, so a preview never differs from its result.
#include "engine/chemistry/mol_graph.h"
#include "engine/model/document.h"
#include "engine/model/settings.h"
#include "engine/model/view_transform.h"

#include <optional>
#include <vector>

namespace bondscape {

// What every placement query reads: the sheet, its graph index, the settings and the view.
struct PlacementContext {
    const Mol& mol;
    const MolGraph& graph;
    const EditSettings& settings;
    ViewTransform view;
};

// The last angle the directed placement chose, for hysteresis.
struct DirectedAngleMemory {
    std::optional<int> atom;
    double angle = 0;
    void clear() { atom.reset(); }
};

// A bond preview: from an atom to a point, closing onto an existing atom when toAtomId is set.
struct BondPlan {
    int fromId = 0;
    Point to;
    std::optional<int> toAtomId;
};

// a - b wrapped into [-pi, pi].
double angDiff(double a, double b);

std::vector<double> neighborAngles(const PlacementContext& ctx, int id);
double openSpaceScore(const PlacementContext& ctx, int id, double ang);
double suggestAngle(const PlacementContext& ctx, int id);
Point suggestPos(const PlacementContext& ctx, int id);
double chainStartAngle(const PlacementContext& ctx, int id);

// Snapped angle from the atom toward the screen point; updates the memory.
double directedAngle(const PlacementContext& ctx, DirectedAngleMemory& mem, int id, double px,
                     double py, bool ortho);
Point directedPos(const PlacementContext& ctx, DirectedAngleMemory& mem, int id, double px,
                  double py, bool ortho);
Point dirTarget(const PlacementContext& ctx, DirectedAngleMemory& mem, int id, double px, double py,
                double len, bool ortho);
Point snapTarget(const PlacementContext& ctx, DirectedAngleMemory& mem, int id, double px,
                 double py, bool ortho);

// The nearest atom other than fromId strictly closer than radius (0.33 x bondLen when not
// given); ties keep the first in sheet order.
std::optional<int> nearJoin(const Mol& mol, const EditSettings& s, int fromId, Point pos,
                            std::optional<double> radius = std::nullopt);
BondPlan withJoin(const PlacementContext& ctx, BondPlan plan,
                  std::optional<double> radius = std::nullopt);
// Screen point optional: without one the bond goes the suggested way.
BondPlan bondTarget(const PlacementContext& ctx, DirectedAngleMemory& mem, int fromId,
                    std::optional<Point> pointer, bool ortho);
// The one plan of the bond tool's previews and commits.
BondPlan drawPlan(const PlacementContext& ctx, DirectedAngleMemory& mem, int srcId, double px,
                  double py, bool onIt, bool ortho);
std::optional<int> connectableBondAtom(int fromId, std::optional<int> candidate);
bool withinReach(const PlacementContext& ctx, int id, double mx, double my);

std::vector<int> fragmentOf(const MolGraph& g, int id);
bool connectedAvoiding(const MolGraph& g, int a, int b, int avoid);
bool inRing(const MolGraph& g, int id);

// Model points of an n-carbon zig-zag starting at the screen point (or at the anchor atom).
std::vector<Point> chainGhostPts(const PlacementContext& ctx, double px, double py,
                                 std::optional<double> n, double theta,
                                 std::optional<int> anchorId);
double snapChainAngle(const EditSettings& s, double theta);

// --- Document changes (the caller records history first) --------------------------------

// A carbon with the default atom style.
Atom newChainAtom(const EditSettings& s, int id, double x, double y);
// The bond tool's order and stereo for a new bond a-b, with the default bond style.
Bond newToolBond(const EditSettings& s, int a, int b);
// Stamps the default bond style; `exact` also removes fields the style leaves unset.
void applyDefaultBondStyle(Bond& bond, const Json& style, bool exact);

int growBond(Mol& mol, const EditSettings& s, int fromId, Point pos);
Bond& pushBond(Mol& mol, const EditSettings& s, int a, int b);
struct PlaceResult {
    int id;
    bool joined;
};
PlaceResult placeOrJoin(Mol& mol, const EditSettings& s, int fromId, Point pos);
// Lays single-bonded carbons on the points (skipping the first when it is startAtomId) and
// returns the chain's atom ids, first to last.
std::vector<int> layChain(Mol& mol, const EditSettings& s, const std::vector<Point>& pts,
                          std::optional<int> startAtomId);

// A chain press of the bond tool in chain mode.
struct ChainPress {
    Point anchor; // model point
    std::optional<int> atomId;
    double theta0 = 0;
};

} // namespace bondscape
