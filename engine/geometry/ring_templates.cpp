/*
 * Turns pointer positions into ring previews and commits them to the sheet. ringPlanAuto and
 * ringAnchor map the pointer to an anchor: a free point, an atom, a bond, or an existing ring to
 * overlay. ringPlanDrag turns that anchor into a RingPlan of vertices, some tied to existing atom
 * ids, and applies angle snapping and welding on the way. materializeRing writes a plan into the
 * Mol by reusing or creating atoms, adding bonds and setting aromaticity. RingAutoState carries a
 * locked atom between pointer moves, and a JSON tuning record, checked against the allowed modes,
 * supplies the tolerances.
 */
#include "engine/geometry/ring_templates.h"

#include "engine/geometry/aromaticity.h"
#include "engine/geometry/kekule.h"
#include "engine/geometry/placement.h"
#include "engine/model/numeric.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

namespace bondscape {
namespace {

// Gives the allowed values for each string-valued tuning key. Any other key, including the numeric
// and boolean ones, gets the empty list, so a string value never validates for those keys.
const std::vector<std::string>& modesOf(const std::string& key) {
    static const std::vector<std::string> none;
    static const std::vector<std::string> side = {"dot", "dist"};
    static const std::vector<std::string> ideal = {"gap", "centroid"};
    static const std::vector<std::string> grid = {"mol-rel", "global", "none"};
    static const std::vector<std::string> zone = {"radial", "ring-proj", "ring-proj-add",
                                                  "ring-vertex", "ring-apothem"};
    if (key == "sideAtMethod") return side;
    if (key == "idealAngleMethod") return ideal;
    if (key == "gridType") return grid;
    if (key == "anchorZoneMode") return zone;
    return none;
}

Point atomPoint(const Atom& a) {
    return {a.x, a.y};
}

// Resolves the id through the graph's position index. The result is null for an unknown id, and
// callers treat that case either as the point (0,0) or as a failed plan.
const Atom* atomById(const RingContext& ctx, int id) {
    int pos = ctx.graph.indexOf(id);
    return pos < 0 ? nullptr : &ctx.graph.atomAt(pos);
}

// Clamps the ring size to at least 3, so a setting of 2 still draws a triangle and the sin(pi/n)
// and tan(pi/n) divisions keep a proper polygon.
int ringSizeOf(const RingContext& ctx) {
    return std::max(3, ctx.settings.ringSize);
}

// The nearest atom strictly within the screen radius of the model point.
std::optional<int> atomUnder(const RingContext& ctx, Point m, double radiusPx) {
    // Divides by the view scale to turn the screen radius into model units: 14 px at scale 2
    // searches 7 units.
    return nearestExisting(ctx.mol, m.x, m.y, radiusPx / ctx.view.scale(), {});
}

// The nearest bond (position) whose segment passes strictly within the screen radius.
std::optional<int> bondUnder(const RingContext& ctx, Point m, double radiusPx) {
    // Converts the radius to model units the same way as atomUnder. Because bestD starts at r,
    // only bonds strictly closer than r can win.
    const double r = radiusPx / ctx.view.scale();
    std::optional<int> best;
    double bestD = r;
    for (int b = 0; b < ctx.graph.bondCount(); ++b) {
        // Skips bond positions whose graph end is negative.
        if (ctx.graph.endA(b) < 0) continue;
        const Atom& a = ctx.graph.atomAt(ctx.graph.endA(b));
        const Atom& c = ctx.graph.atomAt(ctx.graph.endB(b));
        const double ex = c.x - a.x, ey = c.y - a.y;
        const double len2 = ex * ex + ey * ey;
        // Projects the pointer onto the bond and clamps t to [0,1], so the distance is measured to
        // the nearest point of the segment rather than the infinite line. A zero-length bond
        // measures to its end A.
        double t = len2 > 0 ? ((m.x - a.x) * ex + (m.y - a.y) * ey) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double d = std::hypot(a.x + ex * t - m.x, a.y + ey * t - m.y);
        // The comparison is strict, so on equal distances the earlier bond position is kept.
        if (d < bestD) {
            bestD = d;
            best = b;
        }
    }
    return best;
}

std::vector<Point> polygonOf(const RingPlan& plan) {
    std::vector<Point> poly;
    for (const auto& v : plan.verts)
        poly.push_back({v.x, v.y});
    return poly;
}

// Inside the polygon and not on its outline: an atom a ring vertex lands on is not covered.
bool strictlyInside(Point p, const std::vector<Point>& poly) {
    if (!pointInPoly(p.x, p.y, poly)) return false;
    // Rejects points within 1e-6 of any edge segment, so a point lying on a vertex or an edge
    // counts as outside even when pointInPoly said inside.
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Point& a = poly[i];
        const Point& b = poly[(i + 1) % poly.size()];
        const double ex = b.x - a.x, ey = b.y - a.y, len2 = ex * ex + ey * ey;
        const double t =
            len2 > 0 ? std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / len2, 0.0, 1.0) : 0;
        if (std::hypot(a.x + ex * t - p.x, a.y + ey * t - p.y) < 1e-6) return false;
    }
    return true;
}

// Computes the area with the shoelace sum. The absolute value makes the result independent of
// winding: a unit square gives 1 either way.
double polygonArea(const std::vector<Point>& poly) {
    double s = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Point& p = poly[i];
        const Point& q = poly[(i + 1) % poly.size()];
        s += p.x * q.y - q.x * p.y;
    }
    return std::abs(s) / 2;
}

// At a ring corner the edge the pointer points at, else the atom with its growth direction.
RingAnchor anchorAtAtom(const RingContext& ctx, int atomId, Point m) {
    RingAnchor a;
    // viaAtom is set even when the result becomes a bond anchor, so that ringPlanAuto can still
    // lock the atom the pointer started from.
    a.viaAtom = atomId;
    if (auto side = ringSideAt(ctx, atomId, m.x, m.y)) {
        const Bond& bd = ctx.mol.bonds[static_cast<std::size_t>(*side)];
        a.type = RingAnchor::Type::Bond;
        a.bond = {bd.a, bd.b};
        return a;
    }
    // An id that no longer resolves gives an atom anchor at the origin.
    const Atom* at = atomById(ctx, atomId);
    a.type = RingAnchor::Type::Atom;
    a.id = atomId;
    a.x = at ? at->x : 0;
    a.y = at ? at->y : 0;
    // theta0 is the direction ringPlanDrag uses while the pointer is still inside the dead zone.
    a.theta0 = ringIdealAngle(ctx, atomId);
    return a;
}

// How far a ring hung off the atom at its ideal angle reaches toward the pointer.
double ringProjection(const RingContext& ctx, const Atom& atom, Point m) {
    // Builds the ring that would hang off the atom at its ideal angle and measures how far it
    // reaches toward the pointer.
    const int n = ringSizeOf(ctx);
    const double edge = ctx.settings.ringBondLen;
    const double R = ringCircumradius(n, edge);
    const double d = dist(m, atomPoint(atom));
    const double ux = d > 0 ? (m.x - atom.x) / d : 0, uy = d > 0 ? (m.y - atom.y) / d : 0;
    const double th = ringIdealAngle(ctx, atom.id);
    double best = 0.25 * edge;
    for (int i = 0; i < n; ++i) {
        // Vertex i lies at the centre (R along th from the atom) plus R at angle th+pi+2pi*i/n.
        // The offset from the atom is therefore R*(cos th + cos a), and for i=0 it is zero, which
        // is the atom itself.
        const double a = th + kPi + i * 2 * kPi / n;
        const double ox = R * (std::cos(th) + std::cos(a)), oy = R * (std::sin(th) + std::sin(a));
        // Keeps the largest extent along the pointer direction, never less than a quarter edge. A
        // pointer exactly on the atom gives a zero unit vector and so the 0.25*edge floor.
        best = std::max(best, ox * ux + oy * uy);
    }
    return best;
}

// The nearest atom whose snap zone holds the pointer.
std::optional<int> snapZoneAtom(const RingContext& ctx, Point m) {
    // Tests each atom's snap zone according to anchorZoneMode and keeps the nearest atom whose
    // zone holds the pointer.
    const RingTuning& t = ctx.tuning;
    const int n = ringSizeOf(ctx);
    const double edge = ctx.settings.ringBondLen;
    const double r = t.anchorSnap * edge;
    std::vector<Point> trial;
    // In ring-vertex mode, one trial ring is placed at the pointer facing up (pi/2), and an atom
    // counts when any trial vertex lies within r of it.
    if (t.anchorZoneMode == "ring-vertex")
        for (const auto& v : ringFreePlan(ctx, m.x, m.y, kPi / 2).verts)
            trial.push_back({v.x, v.y});
    std::optional<int> best;
    double bestD = 0;
    for (const auto& a : ctx.mol.atoms) {
        const double d = dist(m, atomPoint(a));
        // A pointer exactly on an atom returns that atom at once, whatever the mode.
        if (d == 0) return a.id;
        bool inside;
        if (t.anchorZoneMode == "radial") {
            inside = d < r;
        } else if (t.anchorZoneMode == "ring-proj") {
            inside = d < t.anchorSnap * ringProjection(ctx, a, m);
        } else if (t.anchorZoneMode == "ring-proj-add") {
            inside = d < r + std::max(0.0, ringProjection(ctx, a, m) - edge);
        } else if (t.anchorZoneMode == "ring-vertex") {
            inside = std::any_of(trial.begin(), trial.end(),
                                 [&](Point v) { return dist(v, atomPoint(a)) < r; });
        } else {
            // Used for "ring-apothem" and any unmatched mode: the radial reach plus the apothem.
            // With n=6 and edge 1, an anchorSnap of 0.5 gives 0.5+0.866.
            inside = d < r + ringApothem(n, edge);
        }
        if (inside && (!best || d < bestD)) {
            best = a.id;
            bestD = d;
        }
    }
    return best;
}

std::string modeOr(const Json& rec, const char* key, const std::string& fallback) {
    auto it = rec.find(key);
    // Falls back when the key is missing, the value is not a string, or the value is not among the
    // allowed values for that key.
    if (it == rec.end() || !it->is_string()) return fallback;
    const auto& allowed = modesOf(key);
    std::string v = *it;
    return std::find(allowed.begin(), allowed.end(), v) != allowed.end() ? v : fallback;
}

} // namespace

// --- Tuning record -----------------------------------------------------------------------

Json defaultRingDbg() {
    // The keys and JSON types here come from a default RingTuning. ringDbgValueFits reuses this
    // record as its schema.
    const RingTuning t;
    Json r = Json::object();
    r["anchorSnap"] = t.anchorSnap;
    r["hysteresis"] = t.hysteresis;
    r["fusionSearch"] = t.fusionSearch;
    r["fusionRadial"] = t.fusionRadial;
    r["attachWeld"] = t.attachWeld;
    r["fillsRadius"] = t.fillsRadius;
    r["deadZone"] = t.deadZone;
    r["centroidRadius"] = t.centroidRadius;
    r["commitSnap"] = t.commitSnap;
    r["fusionTolAtom"] = t.fusionTolAtom;
    r["fusionTolFree"] = t.fusionTolFree;
    r["sideAtMethod"] = t.sideAtMethod;
    r["idealAngleMethod"] = t.idealAngleMethod;
    r["fusionAlignOn"] = t.fusionAlignOn;
    r["gridType"] = t.gridType;
    r["anchorZoneMode"] = t.anchorZoneMode;
    return r;
}

bool ringDbgValueFits(const std::string& key, const Json& value) {
    // Builds the defaults once. A key absent from them is rejected, and the default's JSON type
    // decides the check: a boolean needs a boolean, a number needs a finite number, and anything
    // else needs a string allowed for that key.
    static const Json defaults = defaultRingDbg();
    auto it = defaults.find(key);
    if (it == defaults.end()) return false;
    if (it->is_boolean()) return value.is_boolean();
    if (it->is_number()) return value.is_number() && std::isfinite(value.get<double>());
    const auto& allowed = modesOf(key);
    return value.is_string() &&
           std::find(allowed.begin(), allowed.end(), value.get<std::string>()) != allowed.end();
}

RingTuning ringTuningFrom(const Json& rec) {
    RingTuning t;
    // A non-object record gives all defaults. Each field is read on its own, so one bad value does
    // not disturb the others.
    if (!rec.is_object()) return t;
    t.anchorSnap = numberOr(rec, "anchorSnap", t.anchorSnap);
    t.hysteresis = numberOr(rec, "hysteresis", t.hysteresis);
    t.fusionSearch = numberOr(rec, "fusionSearch", t.fusionSearch);
    t.fusionRadial = numberOr(rec, "fusionRadial", t.fusionRadial);
    t.attachWeld = numberOr(rec, "attachWeld", t.attachWeld);
    t.fillsRadius = numberOr(rec, "fillsRadius", t.fillsRadius);
    t.deadZone = numberOr(rec, "deadZone", t.deadZone);
    t.centroidRadius = numberOr(rec, "centroidRadius", t.centroidRadius);
    t.commitSnap = numberOr(rec, "commitSnap", t.commitSnap);
    t.fusionTolAtom = numberOr(rec, "fusionTolAtom", t.fusionTolAtom);
    t.fusionTolFree = numberOr(rec, "fusionTolFree", t.fusionTolFree);
    t.sideAtMethod = modeOr(rec, "sideAtMethod", t.sideAtMethod);
    t.idealAngleMethod = modeOr(rec, "idealAngleMethod", t.idealAngleMethod);
    // fusionAlignOn changes only for a real boolean; any other type keeps the default.
    if (auto it = rec.find("fusionAlignOn"); it != rec.end() && it->is_boolean())
        t.fusionAlignOn = *it;
    t.gridType = modeOr(rec, "gridType", t.gridType);
    t.anchorZoneMode = modeOr(rec, "anchorZoneMode", t.anchorZoneMode);
    return t;
}

// --- Geometry of regular rings ------------------------------------------------------------

double ringCircumradius(int n, double edge) {
    // R = edge/(2 sin(pi/n)). For n=6, R equals the edge; for n=4, R is the edge divided by sqrt
    // 2.
    return edge / (2 * std::sin(kPi / n));
}
double ringApothem(int n, double edge) {
    // The apothem is the distance from the centre to an edge midpoint: edge/(2 tan(pi/n)), about
    // 0.866 for n=6 and edge 1.
    return edge / (2 * std::tan(kPi / n));
}

// Seeds stay as the first vertices. Each added vertex is the previous one rotated by 2pi/n about
// the centre, and sign picks the turning direction. Empty seeds give an empty result, and n or
// more seeds are returned unchanged.
std::vector<RingVertex> ringVerts(int n, Point center, std::vector<RingVertex> seeds, int sign) {
    std::vector<RingVertex> verts = std::move(seeds);
    while (!verts.empty() && static_cast<int>(verts.size()) < n) {
        const RingVertex& last = verts.back();
        Point p = rotateAbout({last.x, last.y}, center, sign * 2 * kPi / n);
        verts.push_back({p.x, p.y, std::nullopt});
    }
    return verts;
}

RingPlan ringFreePlan(const RingContext& ctx, double x, double y, double theta) {
    const int n = ringSizeOf(ctx);
    const double R = ringCircumradius(n, ctx.settings.ringBondLen);
    RingPlan plan;
    // Puts the centre R away from (x,y) along theta, so the start point is vertex 0 and the ring
    // extends in direction theta. For n=6, edge 1, origin start and theta 0, the centre is (1,0).
    plan.verts =
        ringVerts(n, {x + R * std::cos(theta), y + R * std::sin(theta)}, {{x, y, std::nullopt}}, 1);
    return plan;
}

RingPlan ringAtomPlan(const RingContext& ctx, int atomId, double theta) {
    const Atom* a = atomById(ctx, atomId);
    RingPlan plan = ringFreePlan(ctx, a ? a->x : 0, a ? a->y : 0, theta);
    // For an unknown atom the plan sits at the origin with no ids and no highlight.
    if (a) {
        plan.verts[0].id = atomId;
        plan.hiAtom = atomId;
    }
    return plan;
}

std::optional<RingPlan> ringPlanBond(const RingContext& ctx, int bond,
                                     std::optional<Point> pointer) {
    // Rejects out-of-range positions and bonds whose graph end is negative, as well as zero-length
    // bonds below.
    if (bond < 0 || bond >= ctx.graph.bondCount() || ctx.graph.endA(bond) < 0) return std::nullopt;
    const Bond& bd = ctx.mol.bonds[static_cast<std::size_t>(bond)];
    const Atom& A = ctx.graph.atomAt(ctx.graph.endA(bond));
    const Atom& B = ctx.graph.atomAt(ctx.graph.endB(bond));
    const Point M{(A.x + B.x) / 2, (A.y + B.y) / 2};
    const double ex = B.x - A.x, ey = B.y - A.y, L = std::hypot(ex, ey);
    if (L < 1e-9) return std::nullopt;
    const int n = ringSizeOf(ctx);
    // A ring fused with snapping on keeps its own edge length; the bond keeps its atoms.
    const double s = ctx.settings.snapOn && !bd.component3d ? ctx.settings.ringBondLen : L;
    // Centres the seeds on the bond midpoint, s apart, carrying A's and B's ids. With a bond of
    // length 1.2 and s=1, each seed sits 0.1 inside its end.
    const RingVertex s1{M.x - ex / L * s / 2, M.y - ey / L * s / 2, A.id};
    const RingVertex s2{M.x + ex / L * s / 2, M.y + ey / L * s / 2, B.id};
    // The unit normal points to the left of A->B. Side 1 builds the ring on that side and side -1
    // on the other.
    const Point nA{-ey / L, ex / L};

    auto planFor = [&](double side) {
        const Point c{M.x + side * nA.x * ringApothem(n, s), M.y + side * nA.y * ringApothem(n, s)};
        Point p = rotateAbout({s1.x, s1.y}, c, 2 * kPi / n);
        // Picks the turning direction for which rotating s1 by +2pi/n lands nearer s2, so that
        // ringVerts continues past s2 instead of walking back toward s1.
        const int sign = dist(p, {s2.x, s2.y}) < dist(p, {s1.x, s1.y}) ? 1 : -1;
        RingPlan plan;
        plan.verts = ringVerts(n, c, {s1, s2}, sign);
        plan.hiBond = BondRef{bd.a, bd.b};
        return plan;
    };
    const RingPlan planA = planFor(1), planB = planFor(-1);
    const double fills = ctx.tuning.fillsRadius * ctx.settings.bondLen;

    // True when every vertex maps to an existing atom (its own id or the nearest within fills) and
    // every consecutive pair is distinct and bonded, meaning the ring already exists on that side.
    auto duplicates = [&](const RingPlan& plan) {
        std::vector<int> ids;
        for (const auto& v : plan.verts) {
            std::optional<int> id = v.id ? v.id : nearestExisting(ctx.mol, v.x, v.y, fills, {});
            if (!id) return false;
            ids.push_back(*id);
        }
        for (std::size_t i = 0; i < ids.size(); ++i) {
            int u = ids[i], w = ids[(i + 1) % ids.size()];
            if (u == w || ctx.graph.bondBetween(ctx.graph.indexOf(u), ctx.graph.indexOf(w)) < 0)
                return false;
        }
        return true;
    };
    // Counts atoms, other than the plan's own ids, that would lie strictly inside the new ring.
    auto covered = [&](const RingPlan& plan) {
        std::set<int> own;
        for (const auto& v : plan.verts)
            if (v.id) own.insert(*v.id);
        const auto poly = polygonOf(plan);
        int count = 0;
        for (const auto& a : ctx.mol.atoms)
            if (!own.count(a.id) && strictlyInside({a.x, a.y}, poly)) ++count;
        return count;
    };
    // Starts from the bond's ends and uses the shortest cycle through the bond when there is one.
    // gapsFilled excludes these atoms so the bond's own ring never counts as a filled gap.
    std::vector<int> ownRing{A.id, B.id};
    {
        CycleFinder finder(ctx.graph);
        if (auto r = finder.shortestCycleOfBond(bond)) ownRing = *r;
    }
    // Counts free vertices that land near an atom outside that ring, that is, places where the new
    // ring would fuse.
    auto gapsFilled = [&](const RingPlan& plan) {
        std::vector<int> exclude = ownRing;
        exclude.push_back(A.id);
        exclude.push_back(B.id);
        int count = 0;
        for (const auto& v : plan.verts)
            if (!v.id && nearestExisting(ctx.mol, v.x, v.y, fills, exclude)) ++count;
        return count;
    };

    // Tries the criteria in order: avoid re-creating a ring, then follow the pointer side when
    // both sides would re-create one, then fewer covered atoms, then more filled gaps, then the
    // side away from nearby atoms, and finally planA.
    const bool dupA = duplicates(planA), dupB = duplicates(planB);
    if (dupA != dupB) return dupA ? planB : planA;
    // A bond between two rings re-creates a ring either way; counting covered atoms or
    // filled gaps would then always favour one ring, so the pointer decides first.
    if (dupA && dupB && pointer)
        return (pointer->x - M.x) * nA.x + (pointer->y - M.y) * nA.y >= 0 ? planA : planB;
    const int covA = covered(planA), covB = covered(planB);
    if (covA != covB) return covA < covB ? planA : planB;
    const int fillA = gapsFilled(planA), fillB = gapsFilled(planB);
    if (fillA != fillB) return fillA > fillB ? planA : planB;
    std::optional<Point> ref = localCloudCentroid(ctx, M.x, M.y, {A.id, B.id});
    if (!ref) ref = ringNeighborCentroid(ctx, bond);
    // When the reference point lies on the normal's positive side, the other side is chosen. With
    // no reference point at all, planA is returned.
    if (ref && (ref->x - M.x) * nA.x + (ref->y - M.y) * nA.y > 0) return planB;
    return planA;
}

double ringIdealAngle(const RingContext& ctx, int atomId) {
    const Atom* a = atomById(ctx, atomId);
    // An unknown atom, or one with no neighbour directions, faces straight up (pi/2).
    if (!a) return kPi / 2;
    PlacementContext pc{ctx.mol, ctx.graph, ctx.settings, ctx.view};
    std::vector<double> dirs = neighborAngles(pc, atomId);
    if (dirs.empty()) return kPi / 2;
    if (ctx.tuning.idealAngleMethod == "centroid") {
        // In centroid mode the ring points away from the weighted local centroid. If there is no
        // centroid, or it sits on the atom, the code falls back to gap bisection.
        if (auto c = localCloudCentroid(ctx, a->x, a->y, {atomId}))
            if (dist(*c, atomPoint(*a)) > 0) return std::atan2(a->y - c->y, a->x - c->x);
    }
    // Normalises the directions to [0,2pi) so that sorting and the wrap-around gap work.
    for (double& d : dirs) {
        d = std::fmod(d, 2 * kPi);
        if (d < 0) d += 2 * kPi;
    }
    std::sort(dirs.begin(), dirs.end());
    if (dirs.size() == 1) return dirs[0] + kPi;
    double bestGap = -1, best = 0;
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        // The last gap wraps through 2pi. For neighbours at 0 and pi/2, the gaps are pi/2 and
        // 3pi/2, so the result is pi/2+3pi/4=5pi/4.
        const double gap =
            i + 1 < dirs.size() ? dirs[i + 1] - dirs[i] : dirs[0] + 2 * kPi - dirs[i];
        if (gap > bestGap) {
            bestGap = gap;
            best = dirs[i] + gap / 2;
        }
    }
    return best;
}

std::optional<int> ringSideAt(const RingContext& ctx, int atomId, double mx, double my) {
    const int pos = ctx.graph.indexOf(atomId);
    if (pos < 0) return std::nullopt;
    const Atom& a = ctx.graph.atomAt(pos);
    const double dx = mx - a.x, dy = my - a.y, dl = std::hypot(dx, dy);
    // A pointer exactly on the atom has no direction, so no side is chosen.
    if (dl == 0) return std::nullopt;
    const bool byDistance = ctx.tuning.sideAtMethod == "dist";
    std::optional<int> best;
    double bestScore = 0, bestCos = 0;
    for (const auto& n : ctx.graph.neighbors(pos)) {
        // Only bonds flagged as cycle bonds are candidates, so a chain bond never becomes a corner
        // edge.
        if (!ctx.cycleBonds[static_cast<std::size_t>(n.bond)]) continue;
        const Atom& o = ctx.graph.atomAt(n.atom);
        const double hx = (o.x - a.x) / 2, hy = (o.y - a.y) / 2, hl = std::hypot(hx, hy);
        if (hl == 0) continue;
        // Uses the half-bond vector, so in "dist" mode the score is the pointer's distance to the
        // bond midpoint. Ties keep the first neighbour.
        const double cosine = (hx * dx + hy * dy) / (hl * dl);
        // Larger is better: the cosine itself, or the nearness of the bond's midpoint.
        const double score = byDistance ? -std::hypot(a.x + hx - mx, a.y + hy - my) : cosine;
        if (!best || score > bestScore) {
            best = n.bond;
            bestScore = score;
            bestCos = cosine;
        }
    }
    // A pointer in the open face (not on the chosen edge's side) asks for a spiro ring.
    if (best && bestCos <= 0) return std::nullopt;
    return best;
}

std::optional<Ring> ringInsideAt(const RingContext& ctx, double mx, double my) {
    const int n = ringSizeOf(ctx);
    std::vector<Ring> larger;
    // The cached small rings stop at 8 atoms, so for larger ring sizes the rings of that size are
    // computed on each call.
    const std::vector<Ring>* rings = &ctx.smallRings;
    if (n > 8) {
        larger = uniqueRings(ctx.graph, n);
        rings = &larger;
    }
    std::optional<Ring> best;
    double bestArea = 0;
    for (const Ring& r : *rings) {
        if (static_cast<int>(r.size()) != n) continue;
        std::vector<Point> poly;
        for (int id : r)
            poly.push_back(atomPoint(*atomById(ctx, id)));
        // Among rings of exactly the current size that contain the point, the one with the
        // smallest area wins.
        if (!pointInPoly(mx, my, poly)) continue;
        const double area = polygonArea(poly);
        if (!best || area < bestArea) {
            best = r;
            bestArea = area;
        }
    }
    return best;
}

RingPlan ringOverlayPlan(const RingContext& ctx, const std::vector<int>& ids) {
    RingPlan plan;
    // Unknown ids are dropped, and ringPlanDrag rejects the plan when that makes it shorter than
    // the id list.
    plan.overlay = true;
    for (int id : ids)
        if (const Atom* a = atomById(ctx, id)) plan.verts.push_back({a->x, a->y, id});
    return plan;
}

RingAnchor ringAnchor(const RingContext& ctx, double px, double py) {
    const Point m = ctx.view.toModel(px, py);
    RingAnchor free;
    free.x = m.x;
    free.y = m.y;
    // With both snap and weld off, the anchor is always the free pointer position.
    if (!ctx.settings.snapOn && !ctx.settings.weldOn) return free;
    const std::optional<int> atomHit = atomUnder(ctx, m, 14);
    // An atom within 14 px takes precedence, and a bond within 13 px is only looked for when no
    // atom is hit.
    const std::optional<int> bondHit = atomHit ? std::nullopt : bondUnder(ctx, m, 13);
    if (!atomHit && !bondHit) {
        // An existing ring enclosing the pointer becomes an overlay only when neither an atom nor
        // a bond is hit.
        if (auto ring = ringInsideAt(ctx, m.x, m.y)) {
            RingAnchor a;
            a.type = RingAnchor::Type::Overlay;
            a.ids = *ring;
            return a;
        }
    }
    if (bondHit) {
        const Bond& bd = ctx.mol.bonds[static_cast<std::size_t>(*bondHit)];
        RingAnchor a;
        a.type = RingAnchor::Type::Bond;
        a.bond = {bd.a, bd.b};
        return a;
    }
    if (atomHit) return anchorAtAtom(ctx, *atomHit, m);
    // With snap on, an atom whose snap zone holds the pointer anchors the ring even without a
    // direct hit.
    if (ctx.settings.snapOn && !ctx.mol.atoms.empty())
        if (auto near = snapZoneAtom(ctx, m)) return anchorAtAtom(ctx, *near, m);
    return free;
}

// Works in two stages. Fusion alignment first rotates the ring so a free vertex lands on a nearby
// atom. Failing that, grid snapping applies; for example, a 15° step turns 22.6° into 30°.
double ringSnapAngle(const RingContext& ctx, const RingAnchor& anchor, double theta) {
    const bool onAtom = anchor.type == RingAnchor::Type::Atom;
    const Atom* pivotAtom = onAtom ? atomById(ctx, anchor.id) : nullptr;
    const Point pivot = pivotAtom ? atomPoint(*pivotAtom) : Point{anchor.x, anchor.y};
    const RingTuning& t = ctx.tuning;
    if (t.fusionAlignOn && ctx.settings.weldOn) {
        const RingPlan plan = pivotAtom ? ringAtomPlan(ctx, anchor.id, theta)
                                        : ringFreePlan(ctx, pivot.x, pivot.y, theta);
        const double tol = (pivotAtom ? t.fusionTolAtom : t.fusionTolFree) * kDeg;
        const double search = t.fusionSearch * ctx.settings.bondLen;
        const double radial = t.fusionRadial * ctx.settings.bondLen;
        std::vector<int> exclude;
        if (pivotAtom) exclude.push_back(anchor.id);
        std::optional<double> best;
        for (const auto& v : plan.verts) {
            const Point vp{v.x, v.y};
            const double vr = dist(vp, pivot);
            // Skips vertices already bound to an atom and the vertex at the pivot itself.
            if (v.id || vr < 1e-9) continue;
            auto near = nearestExisting(ctx.mol, v.x, v.y, search, exclude);
            if (!near) continue;
            const Point ap = atomPoint(*atomById(ctx, *near));
            // Requires the atom to lie about as far from the pivot as the vertex does, so that a
            // rotation alone can bring the vertex onto it.
            if (std::abs(dist(ap, pivot) - vr) > radial) continue;
            const double delta = angDiff(std::atan2(ap.y - pivot.y, ap.x - pivot.x),
                                         std::atan2(vp.y - pivot.y, vp.x - pivot.x));
            // Keeps the smallest correction within tolerance, and theta moves by exactly that
            // angle difference.
            if (std::abs(delta) <= tol && (!best || std::abs(delta) < std::abs(*best)))
                best = delta;
        }
        if (best) return theta + *best;
    }
    if (!ctx.settings.snapOn || t.gridType == "none") return theta;
    // In mol-rel mode the candidates are each neighbour direction plus multiples of 60°, and the
    // one nearest theta wins.
    if (t.gridType == "mol-rel" && pivotAtom) {
        PlacementContext pc{ctx.mol, ctx.graph, ctx.settings, ctx.view};
        const std::vector<double> dirs = neighborAngles(pc, anchor.id);
        if (!dirs.empty()) {
            std::optional<double> best;
            double bestD = 0;
            for (double d : dirs)
                for (int k = 0; k < 6; ++k) {
                    const double c = d + k * kPi / 3;
                    const double dd = std::abs(angDiff(c, theta));
                    if (!best || dd < bestD) {
                        best = c;
                        bestD = dd;
                    }
                }
            return *best;
        }
    }
    // Otherwise theta is rounded to the nearest multiple of the clamped snap angle.
    const double step = limits::clampSnapAngle(ctx.settings.snapAngle) * kDeg;
    return roundHalfUp(theta / step) * step;
}

RingPlan attachJoins(const RingContext& ctx, RingPlan plan, const RingAnchor& anchor) {
    // With weld off the plan is returned unchanged.
    if (!ctx.settings.weldOn) return plan;
    std::vector<int> used;
    for (const auto& v : plan.verts)
        if (v.id) used.push_back(*v.id);
    if (anchor.type == RingAnchor::Type::Atom) used.push_back(anchor.id);
    const double r = ctx.tuning.attachWeld * ctx.settings.bondLen;
    // Welds greedily in vertex order. Each free vertex moves onto the nearest atom within
    // attachWeld*bondLen that is not yet used (plan ids, the anchor atom, earlier welds), so no
    // atom is welded twice.
    for (auto& v : plan.verts) {
        if (v.id) continue;
        auto near = nearestExisting(ctx.mol, v.x, v.y, r, used);
        if (!near) continue;
        const Atom* a = atomById(ctx, *near);
        v.x = a->x;
        v.y = a->y;
        v.id = *near;
        used.push_back(*near);
        // The first welded atom becomes the highlight when the plan has none.
        if (!plan.hiAtom) plan.hiAtom = *near;
    }
    return plan;
}

std::optional<RingPlan> ringPlanDrag(const RingContext& ctx, const RingAnchor& anchor, double px,
                                     double py) {
    const Point m = ctx.view.toModel(px, py);
    switch (anchor.type) {
    case RingAnchor::Type::Overlay: {
        RingPlan plan = ringOverlayPlan(ctx, anchor.ids);
        if (plan.verts.size() != anchor.ids.size() || plan.verts.size() < 3) return std::nullopt;
        return plan;
    }
    // The bond is looked up again by its end ids because positions may have changed since the
    // anchor was made. The pointer decides the side when both sides are equally good.
    case RingAnchor::Type::Bond: {
        int b = ctx.graph.bondBetween(ctx.graph.indexOf(anchor.bond.a),
                                      ctx.graph.indexOf(anchor.bond.b));
        if (b < 0) return std::nullopt;
        return ringPlanBond(ctx, b, m);
    }
    case RingAnchor::Type::Atom:
    case RingAnchor::Type::Free:
        break;
    }
    const bool onAtom = anchor.type == RingAnchor::Type::Atom;
    const Atom* a = onAtom ? atomById(ctx, anchor.id) : nullptr;
    if (onAtom && !a) return std::nullopt;
    const Point pivot = a ? atomPoint(*a) : Point{anchor.x, anchor.y};
    const double d = dist(m, pivot);
    double theta = anchor.theta0;
    // Inside the dead zone (deadZone*ringBondLen) the anchor's theta0 is kept, so tiny moves do
    // not spin the ring.
    if (d > 1e-6 && d >= ctx.tuning.deadZone * ctx.settings.ringBondLen)
        theta = std::atan2(m.y - pivot.y, m.x - pivot.x);
    theta = ringSnapAngle(ctx, anchor, theta);
    RingPlan plan =
        onAtom ? ringAtomPlan(ctx, anchor.id, theta) : ringFreePlan(ctx, pivot.x, pivot.y, theta);
    return attachJoins(ctx, std::move(plan), anchor);
}

RingAuto ringPlanAuto(const RingContext& ctx, RingAutoState& state, double px, double py) {
    RingAuto out;
    auto finish = [&](RingAnchor anchor) {
        out.plan = ringPlanDrag(ctx, anchor, px, py);
        out.anchor = std::move(anchor);
        return out;
    };
    // With both snap and weld off, the lock state is left as it is.
    if (!ctx.settings.snapOn && !ctx.settings.weldOn) return finish(ringAnchor(ctx, px, py));
    const Point m = ctx.view.toModel(px, py);
    const std::optional<int> atomHit = atomUnder(ctx, m, 14);
    // Hysteresis: while no atom is directly hit and the pointer stays within hysteresis*bondLen of
    // the locked atom, that atom stays the anchor, so the anchor does not jump to a neighbour. A
    // missing or distant locked atom clears the lock.
    if (!atomHit && state.lockedAtom) {
        const Atom* locked = atomById(ctx, *state.lockedAtom);
        if (locked && dist(m, atomPoint(*locked)) < ctx.tuning.hysteresis * ctx.settings.bondLen)
            return finish(anchorAtAtom(ctx, locked->id, m));
        state.lockedAtom.reset();
    }
    if (!atomHit) {
        // A bond under the pointer clears the lock and wins, with no overlay or snap-zone search.
        if (auto b = bondUnder(ctx, m, 13)) {
            state.lockedAtom.reset();
            const Bond& bd = ctx.mol.bonds[static_cast<std::size_t>(*b)];
            RingAnchor a;
            a.type = RingAnchor::Type::Bond;
            a.bond = {bd.a, bd.b};
            return finish(a);
        }
    }
    RingAnchor anchor = ringAnchor(ctx, px, py);
    // Lock the atom the anchor came from, so that a corner edge keeps its own corner.
    if (anchor.viaAtom)
        state.lockedAtom = anchor.viaAtom;
    else if (anchor.type == RingAnchor::Type::Atom)
        state.lockedAtom = anchor.id;
    else if (anchor.type == RingAnchor::Type::Bond)
        state.lockedAtom = anchor.bond.a;
    else
        state.lockedAtom.reset();
    return finish(std::move(anchor));
}

// --- Supporting queries ------------------------------------------------------------------

std::optional<Point> localCloudCentroid(const RingContext& ctx, double x, double y,
                                        const std::vector<int>& exclude) {
    // Computes an inverse-distance-weighted centroid of atoms strictly within
    // centroidRadius*bondLen, skipping excluded ids. Atoms at distances 1 and 2 weigh 1 and 0.5,
    // and an atom exactly at the point weighs 1000.
    const double r = ctx.tuning.centroidRadius * ctx.settings.bondLen;
    double sx = 0, sy = 0, sw = 0;
    for (const auto& a : ctx.mol.atoms) {
        if (std::find(exclude.begin(), exclude.end(), a.id) != exclude.end()) continue;
        double d = std::hypot(a.x - x, a.y - y);
        if (d >= r) continue;
        const double w = 1 / (d == 0 ? 0.001 : d);
        sx += a.x * w;
        sy += a.y * w;
        sw += w;
    }
    if (sw == 0) return std::nullopt;
    return Point{sx / sw, sy / sw};
}

std::optional<Point> ringNeighborCentroid(const RingContext& ctx, int bond) {
    if (bond < 0 || bond >= ctx.graph.bondCount() || ctx.graph.endA(bond) < 0) return std::nullopt;
    // Takes the plain mean of the atoms bonded to either end, other than the ends themselves. An
    // atom bonded to both ends counts twice.
    const int pa = ctx.graph.endA(bond), pb = ctx.graph.endB(bond);
    double sx = 0, sy = 0;
    int count = 0;
    for (int end : {pa, pb})
        for (const auto& n : ctx.graph.neighbors(end)) {
            if (n.bond == bond || n.atom == pa || n.atom == pb) continue;
            sx += ctx.graph.atomAt(n.atom).x;
            sy += ctx.graph.atomAt(n.atom).y;
            ++count;
        }
    if (count == 0) return std::nullopt;
    return Point{sx / count, sy / count};
}

std::optional<int> nearestExisting(const Mol& mol, double x, double y, double radius,
                                   const std::vector<int>& exclude) {
    std::optional<int> best;
    // The radius is strict and ties keep the earlier atom, so a radius of zero or less finds
    // nothing.
    double bestD = radius;
    for (const auto& a : mol.atoms) {
        if (std::find(exclude.begin(), exclude.end(), a.id) != exclude.end()) continue;
        const double d = std::hypot(a.x - x, a.y - y);
        if (d < bestD) {
            bestD = d;
            best = a.id;
        }
    }
    return best;
}

bool pointInPoly(double x, double y, const std::vector<Point>& poly) {
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& p = poly[i];
        const Point& q = poly[j];
        // Uses even-odd ray casting to the right. The y-straddle test guarantees q.y != p.y before
        // the division. An empty polygon returns false because the loop never runs.
        if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x)
            inside = !inside;
    }
    return inside;
}

// --- Commit --------------------------------------------------------------------------------

std::vector<int> materializeRing(Mol& mol, const EditSettings& s, const RingTuning& t,
                                 const RingPlan& plan) {
    std::vector<int> ids;
    // An empty plan changes nothing.
    if (plan.verts.empty()) return ids;
    // Circle keys of rings removed without tidying must not pass to rings reusing their ids.
    dropStaleAromCircleRings(mol);
    // Atoms belonging to 3D components are never reused by position.
    std::unordered_set<int> in3d;
    for (const auto& c : mol.components3d)
        in3d.insert(c.atomIds.begin(), c.atomIds.end());
    const double snap = t.commitSnap * s.bondLen;
    // New atoms take consecutive ids starting from nextAtomId, counted locally.
    int next = mol.nextAtomId();
    for (const auto& v : plan.verts) {
        // A vertex id whose atom no longer exists falls through to reuse or creation at the vertex
        // position.
        if (v.id && mol.atom(*v.id)) {
            ids.push_back(*v.id);
            continue;
        }
        std::optional<int> reuse;
        // Reuses the first atom in sheet order within commitSnap*bondLen that is not already in
        // this ring.
        for (const auto& a : mol.atoms) {
            if (in3d.count(a.id)) continue;
            if (std::find(ids.begin(), ids.end(), a.id) != ids.end()) continue;
            if (std::hypot(a.x - v.x, a.y - v.y) < snap) {
                reuse = a.id;
                break;
            }
        }
        if (reuse) {
            ids.push_back(*reuse);
            continue;
        }
        mol.atoms.push_back(newChainAtom(s, next, v.x, v.y));
        ids.push_back(next++);
    }
    const std::size_t n = ids.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int a = ids[i], b = ids[(i + 1) % n];
        // Consecutive vertices that ended on the same atom get no self-bond.
        if (a == b) continue;
        const int existing = mol.bondIndex(a, b);
        if (existing >= 0) {
            // An existing ring bond keeps its order but has the default style applied again.
            applyDefaultBondStyle(mol.bonds[static_cast<std::size_t>(existing)], s.defBondStyle,
                                  true);
            continue;
        }
        Bond bond;
        bond.a = a;
        bond.b = b;
        bond.order = 1;
        applyDefaultBondStyle(bond, s.defBondStyle, false);
        mol.bonds.push_back(std::move(bond));
    }
    // An overlay with ring aromaticity off de-aromatizes the ring. Every other case assigns
    // aromaticity.
    if (plan.overlay && !s.ringArom) {
        deAromatizeRing(mol, ids);
    } else {
        assignAromatic(mol, s, ids);
        // A ring closed among atoms that all carry outer doubles alternates anyway; re-pair
        // at once rather than leave an over-valent atom until the next weld.
        bool overValent = false;
        for (int id : ids) {
            int sum = 0;
            for (const auto& b : mol.bonds)
                sum += b.touches(id) ? b.order : 0;
            const Atom* a = mol.atom(id);
            overValent = overValent || (a && sum > valenceCapacity(*a));
        }
        if (overValent) repairKekule(mol);
    }
    // n counts all vertices, reused ones included, so a circle is added to any committed six-ring
    // when both the circle and aromaticity settings are on.
    if (s.aromCircle && s.ringArom && n == 6) addAromCircleRing(mol, ids);
    return ids;
}

} // namespace bondscape
