#pragma once
// Regular rings dropped by the ring tool: on empty space, hanging off an atom (spiro), fused
// onto a bond, or re-typing an existing ring in place. A plan is computed from the pointer
// by pure functions, so the hover preview, the press preview, the drag and the commit show
// and build the same ring; materializeRing turns a plan into atoms and bonds.
#include "engine/chemistry/mol_graph.h"
#include "engine/model/document.h"
#include "engine/geometry/rings.h"
#include "engine/model/selection.h"
#include "engine/model/settings.h"
#include "engine/model/view_transform.h"

#include <optional>
#include <string>
#include <vector>

namespace bondscape {

// The ring tuning record: distances are multiples of bondLen except anchorSnap and deadZone
// (multiples of ringBondLen); angles in degrees.
struct RingTuning {
    double anchorSnap = 1.1;
    double hysteresis = 0.5;
    double fusionSearch = 0.6;
    double fusionRadial = 0.3;
    double attachWeld = 0.05;
    double fillsRadius = 0.4;
    double deadZone = 0;
    double centroidRadius = 2.4;
    double commitSnap = 0.1;
    double fusionTolAtom = 20;
    double fusionTolFree = 14;
    std::string sideAtMethod = "dot";     // dot, dist
    std::string idealAngleMethod = "gap"; // gap, centroid
    bool fusionAlignOn = true;
    std::string gridType = "mol-rel";            // mol-rel, global, none
    std::string anchorZoneMode = "ring-apothem"; // radial, ring-proj, ring-proj-add,
                                                 // ring-vertex, ring-apothem
};

// The record with its start values, in the order the tuning panel lists them.
Json defaultRingDbg();
// Whether a value suits the key (a number for distances and angles, one of the allowed
// modes for mode keys, a boolean for fusionAlignOn). Unknown keys never suit.
bool ringDbgValueFits(const std::string& key, const Json& value);
RingTuning ringTuningFrom(const Json& record);

struct RingVertex {
    double x = 0;
    double y = 0;
    std::optional<int> id; // an existing atom the vertex reuses
};

struct RingPlan {
    std::vector<RingVertex> verts;
    std::optional<int> hiAtom;
    std::optional<BondRef> hiBond;
    bool overlay = false;
};

struct RingAnchor {
    enum class Type { Free, Atom, Bond, Overlay };
    Type type = Type::Free;
    double x = 0, y = 0;                // free: the pivot
    double theta0 = 1.5707963267948966; // free and atom: orientation before any drag
    int id = 0;                         // atom
    BondRef bond;                       // bond
    std::vector<int> ids;               // overlay
    std::optional<int> viaAtom;         // the atom a corner or snap anchor came from
};

// What the ring functions read: the sheet, its graph and rings, the settings, the tuning
// record and the view.
struct RingContext {
    const Mol& mol;
    const MolGraph& graph;
    const std::vector<Ring>& smallRings; // uniqueRings(8)
    const std::vector<bool>& cycleBonds; // per bond: lies on a ring
    const EditSettings& settings;
    RingTuning tuning;
    ViewTransform view;
};

double ringCircumradius(int n, double edge);
double ringApothem(int n, double edge);

// Seeds (one or two positioned vertices) followed by new vertices, each the previous one
// rotated about the centre by sign x 2pi/n, until there are n.
std::vector<RingVertex> ringVerts(int n, Point center, std::vector<RingVertex> seeds, int sign);
RingPlan ringFreePlan(const RingContext& ctx, double x, double y, double theta);
RingPlan ringAtomPlan(const RingContext& ctx, int atomId, double theta);
// Fused onto the bond (position in mol.bonds); the pointer (model) decides between two
// sides that both re-create rings.
std::optional<RingPlan> ringPlanBond(const RingContext& ctx, int bond,
                                     std::optional<Point> pointer);
double ringIdealAngle(const RingContext& ctx, int atomId);
// The ring bond at a ring-corner atom that the model point points at, as a bond position.
std::optional<int> ringSideAt(const RingContext& ctx, int atomId, double mx, double my);
// The smallest existing ring of exactly ringSize atoms holding the model point.
std::optional<Ring> ringInsideAt(const RingContext& ctx, double mx, double my);
RingPlan ringOverlayPlan(const RingContext& ctx, const std::vector<int>& ids);
// The anchor of a press at the screen point.
RingAnchor ringAnchor(const RingContext& ctx, double px, double py);
double ringSnapAngle(const RingContext& ctx, const RingAnchor& anchor, double theta);
RingPlan attachJoins(const RingContext& ctx, RingPlan plan, const RingAnchor& anchor);
// The plan for an anchor and a screen point (press, drag and release).
std::optional<RingPlan> ringPlanDrag(const RingContext& ctx, const RingAnchor& anchor, double px,
                                     double py);

// The idle anchor lock: the atom the hover preview last anchored on.
struct RingAutoState {
    std::optional<int> lockedAtom;
};
struct RingAuto {
    RingAnchor anchor;
    std::optional<RingPlan> plan;
};
// The anchor (and plan) of the hover preview at the screen point. A press takes the same
// anchor by calling this with the same lock, so the ring it builds is the ring previewed.
RingAuto ringPlanAuto(const RingContext& ctx, RingAutoState& state, double px, double py);

std::optional<Point> localCloudCentroid(const RingContext& ctx, double x, double y,
                                        const std::vector<int>& exclude);
std::optional<Point> ringNeighborCentroid(const RingContext& ctx, int bond);
std::optional<int> nearestExisting(const Mol& mol, double x, double y, double radius,
                                   const std::vector<int>& exclude);
bool pointInPoly(double x, double y, const std::vector<Point>& poly);

// Commits a plan: reuses anchor atoms and atoms a vertex lands on, creates the rest, bonds
// the ring, lays its bond orders and records circle notation. Returns the ring's ids in
// plan order. The caller records history first.
std::vector<int> materializeRing(Mol& mol, const EditSettings& s, const RingTuning& t,
                                 const RingPlan& plan);

} // namespace bondscape
