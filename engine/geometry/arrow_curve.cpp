/*
 * Turns arrow anchors into model positions and builds the geometry each arrow kind draws: curly
 * mechanism arrows as cubic curves with automatic bow side and end clearance, reaction arrows as
 * straight, bent, elbow or U-turn paths, and circular arcs for either. Everything reads one
 * ArrowScene (the molecule, optional ring graph, label trim and charge or lone-pair position
 * callbacks, and the bond-length, scale and pixel factors) plus an ArrowTuning that
 * arrowTuningFrom fills from a JSON record. Positions flow from anchorPos into arrowCurve or
 * rxnEnds, then into arrowInkPath, which samples polylines that arrowHit and arrowEraseHit test in
 * screen space. Drag helpers (pathBowFlip, penBowFromPath) turn a pointer path into a bow side or
 * size for the same curve builder.
 */
#include "engine/geometry/arrow_curve.h"

#include "engine/model/arrow_kind.h"
#include "engine/geometry/hit_test.h"
#include "engine/geometry/rings.h"
#include "engine/model/numeric.h"
#include "engine/model/settings.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace bondscape {
namespace {

// None when the id is not an atom of the molecule; otherwise the atom's model coordinates.
std::optional<Point> atomPoint(const Mol& mol, int id) {
    const Atom* a = mol.atom(id);
    if (!a) return std::nullopt;
    return Point{a->x, a->y};
}

// The shortest ring through bond a-b (atom ids), when the graph knows one.
std::optional<Ring> bondRing(const ArrowScene& sc, int a, int b) {
    // Needs both the ring graph and a real bond between a and b; a cycle of fewer than three atoms
    // is not treated as a ring.
    if (!sc.graph || !sc.mol.bondBetween(a, b)) return std::nullopt;
    auto ring = shortestCycle(*sc.graph, a, b);
    if (!ring || ring->size() < 3) return std::nullopt;
    return ring;
}

// Averages only the ring atoms that still resolve to positions; when none do, there is no
// centroid.
std::optional<Point> ringCentroid(const ArrowScene& sc, const Ring& ring) {
    Point c{0, 0};
    int n = 0;
    for (int id : ring)
        if (auto p = atomPoint(sc.mol, id)) {
            c = c + *p;
            ++n;
        }
    if (n == 0) return std::nullopt;
    return c * (1.0 / n);
}

// The atoms an anchor stands for: both of a bond, the one of an atom, charge or lone pair.
std::vector<int> anchorAtoms(const Anchor& an) {
    // Free anchors and unknown kinds stand for no atom, so the side rules that look at end atoms
    // skip them.
    if (an.kind == "bond") return {an.a, an.b};
    if (an.kind == "atom" || an.kind == "charge" || an.kind == "lp") return {an.id};
    return {};
}

// Half the bond's stroke (its own width, else the scene default, times sc) plus a 2·sc gap,
// multiplied by screenPx. Example: width 2, sc 1, screenPx 0.5 gives (1 + 2) × 0.5 = 1.5.
double arrowBondEdge(const ArrowScene& sc, const Bond& b) {
    const double stroke = b.width.value_or(sc.bondW) * sc.sc;
    return (stroke / 2 + 2 * sc.sc) * sc.screenPx;
}

// Pushes q off the stroke through `ref` along the bond's normal until it is `edge` away.
Point clearBondLine(const ArrowScene& sc, Point q, const Bond& b, double edge, Point ref) {
    // d is q's signed offset from the line through ref parallel to the bond; a point exactly on
    // the line (d = 0) goes to the positive side. Example: edge 3, d = 1 moves q by 2 along N so d
    // becomes 3.
    const auto pa = atomPoint(sc.mol, b.a), pb = atomPoint(sc.mol, b.b);
    if (!pa || !pb) return q;
    const Point N = leftNormal(*pb - *pa);
    const double d = dot(q - ref, N);
    if (std::abs(d) >= edge) return q;
    const double target = d >= 0 ? edge : -edge;
    return q + N * (target - d);
}

} // namespace

// Gathers the ArrowTuning defaults under their field names, plus fixed values for keys ArrowTuning
// has no field for; arrowTuningFrom reads back only the ArrowTuning fields.
Json defaultArrowDbg() {
    const ArrowTuning t;
    Json r = Json::object();
    r["atomSnapR"] = t.atomSnapR;
    r["bondSnapR"] = t.bondSnapR;
    r["bondMidFrac"] = t.bondMidFrac;
    r["snapPriority"] = t.snapPriority;
    r["chargeOrbitHitR"] = t.chargeOrbitHitR;
    r["lpOrbitHitR"] = t.lpOrbitHitR;
    r["chargeOrbitR"] = 16;
    r["lpOrbitR"] = 15;
    r["piOffset"] = t.piOffset;
    r["bowMin"] = t.bowMin;
    r["bowMaxChord"] = t.bowMaxChord;
    r["bowMaxAbs"] = t.bowMaxAbs;
    r["bowShortChord"] = t.bowShortChord;
    r["bowShortGain"] = t.bowShortGain;
    r["bowSideMethod"] = t.bowSideMethod;
    r["centroidDotThresh"] = t.centroidDotThresh;
    r["atomVeeSide"] = t.atomVeeSide;
    r["ringResonanceBow"] = t.ringResonanceBow;
    r["bondAvoidBow"] = t.bondAvoidBow;
    r["bondAvoidMargin"] = t.bondAvoidMargin;
    r["routeMode"] = t.routeMode;
    r["atomHSide"] = t.atomHSide;
    r["atomChargeSide"] = t.atomChargeSide;
    r["atomHeadSnap"] = t.atomHeadSnap;
    r["atomHeadGapPx"] = t.atomHeadGapPx;
    r["atomEdgeFactor"] = t.atomEdgeFactor;
    r["lpDiscR"] = t.lpDiscR;
    r["chargeDiscR"] = t.chargeDiscR;
    // These five keys are always written as zero.
    for (const char* k :
         {"atomHNudge", "bondHeadOffset", "bondHeadAlong", "bowShift", "headBalance"})
        r[k] = 0;
    r["dragBowThresh"] = t.dragBowThresh;
    r["penMode"] = t.penMode;
    r["penGain"] = t.penGain;
    r["penDead"] = t.penDead;
    r["penMaxBow"] = t.penMaxBow;
    r["penCurve"] = t.penCurve;
    r["penSample"] = t.penSample;
    r["penSmooth"] = t.penSmooth;
    r["penApex"] = t.penApex;
    r["penFallback"] = t.penFallback;
    r["showOverlay"] = t.showOverlay;
    // The shaft-and-head solver of curly arrows.
    r["endpointRule"] = "split";
    r["headAxisRule"] = "shaft";
    r["targetTipRule"] = "lock";
    r["terminalHandleRule"] = "tune";
    r["headModel"] = "triangle";
    r["solverMode"] = "auto";
    r["sourceFrame"] = "guide";
    r["targetFrame"] = "bond-normal";
    r["constraintNormal"] = 0.75;
    r["referenceWeight"] = 1.0;
    r["targetWeight"] = 1.0;
    r["smoothWeight"] = 0.65;
    r["clearanceWeight"] = 0.35;
    r["inflectionGuard"] = true;
    r["trimDepth"] = 0.45;
    r["shaftInset"] = 0.10;
    r["headLength"] = 1;
    r["headSpreadDeg"] = 18.3;
    r["headBaseDepth"] = 1;
    // The remaining solver keys with their fixed numbers, written by the loop below.
    const std::pair<const char*, double> rest[] = {
        {"endpointT", 1},   {"targetAlong", -0.2}, {"targetNormalOffset", 0}, {"targetFreeX", 0},
        {"targetFreeY", 0}, {"axisBlend", 0.5},    {"terminalBlend", 0},      {"tailTension", 1},
        {"headTension", 1}, {"tailNormalLift", 0}, {"headNormalLift", 0},     {"barbLength", 1},
        {"barbGap", 1},     {"barbInset", 0}};
    for (const auto& [k, v] : rest)
        r[k] = v;
    return r;
}

// A record that is not a JSON object yields all defaults; each field passes its current default as
// the fallback to numberOr, textOr or boolOr.
ArrowTuning arrowTuningFrom(const Json& rec) {
    ArrowTuning t;
    if (!rec.is_object()) return t;
    t.atomSnapR = numberOr(rec, "atomSnapR", t.atomSnapR);
    t.bondSnapR = numberOr(rec, "bondSnapR", t.bondSnapR);
    t.bondMidFrac = numberOr(rec, "bondMidFrac", t.bondMidFrac);
    t.snapPriority = textOr(rec, "snapPriority", t.snapPriority);
    t.chargeOrbitHitR = numberOr(rec, "chargeOrbitHitR", t.chargeOrbitHitR);
    t.lpOrbitHitR = numberOr(rec, "lpOrbitHitR", t.lpOrbitHitR);
    t.piOffset = numberOr(rec, "piOffset", t.piOffset);
    t.bowMin = numberOr(rec, "bowMin", t.bowMin);
    t.bowMaxChord = numberOr(rec, "bowMaxChord", t.bowMaxChord);
    t.bowMaxAbs = numberOr(rec, "bowMaxAbs", t.bowMaxAbs);
    t.bowShortChord = numberOr(rec, "bowShortChord", t.bowShortChord);
    t.bowShortGain = numberOr(rec, "bowShortGain", t.bowShortGain);
    t.bowSideMethod = textOr(rec, "bowSideMethod", t.bowSideMethod);
    t.centroidDotThresh = numberOr(rec, "centroidDotThresh", t.centroidDotThresh);
    t.atomVeeSide = boolOr(rec, "atomVeeSide", t.atomVeeSide);
    t.ringResonanceBow = boolOr(rec, "ringResonanceBow", t.ringResonanceBow);
    t.bondAvoidBow = boolOr(rec, "bondAvoidBow", t.bondAvoidBow);
    t.bondAvoidMargin = numberOr(rec, "bondAvoidMargin", t.bondAvoidMargin);
    t.routeMode = textOr(rec, "routeMode", t.routeMode);
    t.atomHSide = boolOr(rec, "atomHSide", t.atomHSide);
    t.atomChargeSide = boolOr(rec, "atomChargeSide", t.atomChargeSide);
    t.atomHeadSnap = textOr(rec, "atomHeadSnap", t.atomHeadSnap);
    t.atomHeadGapPx = numberOr(rec, "atomHeadGapPx", t.atomHeadGapPx);
    t.atomEdgeFactor = numberOr(rec, "atomEdgeFactor", t.atomEdgeFactor);
    t.lpDiscR = numberOr(rec, "lpDiscR", t.lpDiscR);
    t.chargeDiscR = numberOr(rec, "chargeDiscR", t.chargeDiscR);
    t.dragBowThresh = numberOr(rec, "dragBowThresh", t.dragBowThresh);
    t.penMode = boolOr(rec, "penMode", t.penMode);
    t.penGain = numberOr(rec, "penGain", t.penGain);
    t.penDead = numberOr(rec, "penDead", t.penDead);
    t.penMaxBow = numberOr(rec, "penMaxBow", t.penMaxBow);
    t.penCurve = numberOr(rec, "penCurve", t.penCurve);
    t.penSample = numberOr(rec, "penSample", t.penSample);
    t.penSmooth = numberOr(rec, "penSmooth", t.penSmooth);
    t.penApex = textOr(rec, "penApex", t.penApex);
    t.penFallback = textOr(rec, "penFallback", t.penFallback);
    t.showOverlay = boolOr(rec, "showOverlay", t.showOverlay);
    return t;
}

// --- Anchors ----------------------------------------------------------------------------------

std::optional<Point> bondVisualMid(const ArrowScene& sc, int a, int b) {
    // The midpoint of the visible stroke, after trimming each end by sc.trim so label clearance is
    // respected. Example: a at (0,0), b at (10,0), trim(a) = 2, trim(b) = 0 gives the midpoint of
    // (2,0) and (10,0), which is (6,0). Coincident atoms return a's position.
    const auto pa = atomPoint(sc.mol, a), pb = atomPoint(sc.mol, b);
    if (!pa || !pb) return std::nullopt;
    const Point d = *pb - *pa;
    const double len = norm(d);
    if (len < 1e-12) return *pa;
    const Point u = d * (1 / len);
    const double ta = sc.trim ? sc.trim(a) : 0, tb = sc.trim ? sc.trim(b) : 0;
    return mid(*pa + u * ta, *pb - u * tb);
}

// Offsets m by 0.16 bondLen toward the ring centroid; without a ring or centroid m comes back
// unchanged.
Point ringInnerBondLine(const ArrowScene& sc, int a, int b, Point m) {
    const auto ring = bondRing(sc, a, b);
    if (!ring) return m;
    const auto c = ringCentroid(sc, *ring);
    const auto pa = atomPoint(sc.mol, a), pb = atomPoint(sc.mol, b);
    if (!c || !pa || !pb) return m;
    // The normal is flipped when it points away from the centroid, so the offset always goes into
    // the ring.
    Point N = leftNormal(*pb - *pa);
    if (dot(*c - m, N) < 0) N = N * -1;
    return m + N * (0.16 * sc.bondLen);
}

// Single bonds anchor at the visible midpoint. For a ring multiple bond "outer" means the midpoint
// and anything else the inner line; off a ring "plus" and "minus" shift by 0.08 bondLen along the
// normal, and any other value stays at the midpoint.
std::optional<Point> bondAnchorPos(const ArrowScene& sc, int a, int b,
                                   const std::optional<std::string>& line) {
    const auto m = bondVisualMid(sc, a, b);
    if (!m) return std::nullopt;
    const Bond* bond = sc.mol.bondBetween(a, b);
    if (!bond || bond->order < 2) return m;
    if (bondRing(sc, a, b)) return line == "outer" ? *m : ringInnerBondLine(sc, a, b, *m);
    // Both atoms resolved inside bondVisualMid, so dereferencing here cannot see a missing atom.
    const Point N = leftNormal(*atomPoint(sc.mol, b) - *atomPoint(sc.mol, a));
    if (line == "plus") return *m + N * (0.08 * sc.bondLen);
    if (line == "minus") return *m - N * (0.08 * sc.bondLen);
    return m;
}

// A bond anchor with the same atom at both ends has no position. Charge anchors need a nonzero
// charge and lone-pair anchors need at least one lone pair; each uses its scene callback when set,
// otherwise the atom centre.
std::optional<Point> anchorPos(const ArrowScene& sc, const Anchor& an) {
    if (an.kind == "free") return Point{an.x, an.y};
    if (an.kind == "bond")
        return an.a == an.b ? std::nullopt : bondAnchorPos(sc, an.a, an.b, an.line);
    const Atom* atom = sc.mol.atom(an.id);
    if (!atom) return std::nullopt;
    if (an.kind == "atom") return Point{atom->x, atom->y};
    if (an.kind == "charge") {
        if (atom->q == 0) return std::nullopt;
        return sc.chargePos ? sc.chargePos(an.id) : Point{atom->x, atom->y};
    }
    if (an.kind == "lp") {
        if (atom->lonePairs() <= 0) return std::nullopt;
        return sc.lpPos ? sc.lpPos(an.id, an.idx) : Point{atom->x, atom->y};
    }
    return std::nullopt;
}

// Picks which drawn line of a multiple bond the screen point s is nearer to; single bonds have no
// line choice.
std::optional<std::string> bondArrowLine(const ArrowScene& sc, const ViewTransform& view, int a,
                                         int b, Point s) {
    const Bond* bond = sc.mol.bondBetween(a, b);
    const auto m = bondVisualMid(sc, a, b);
    if (!bond || bond->order < 2 || !m) return std::nullopt;
    const auto dist = [&](Point model) { return norm(view.toScreen(model) - s); };
    if (bondRing(sc, a, b)) {
        const Point inner = ringInnerBondLine(sc, a, b, *m);
        // The inner line gets a 2·sc pixel tolerance. Example: inner at 10 px, midpoint at 9 px,
        // sc = 1: 10 ≤ 11, so "inner".
        return dist(inner) <= dist(*m) + 2 * sc.sc ? "inner" : "outer";
    }
    const Point N = leftNormal(*atomPoint(sc.mol, b) - *atomPoint(sc.mol, a));
    const double plus = dist(*m + N * (0.08 * sc.bondLen));
    const double minus = dist(*m - N * (0.08 * sc.bondLen));
    // Ties go to "plus".
    return plus <= minus ? "plus" : "minus";
}

// With snapping off the anchor is always a free point. Otherwise a nearby charge wins, then a lone
// pair, then the bond and atom rules below.
Anchor chooseArrowAnchor(const ArrowScene& sc, const ArrowTuning& t, const ViewTransform& view,
                         Point s, const AnchorCandidates& near, bool snap) {
    const Point m = view.toModel(s);
    if (!snap) return Anchor::atPoint(m.x, m.y);
    if (near.charge) {
        Anchor an;
        an.kind = "charge";
        an.id = *near.charge;
        return an;
    }
    if (near.lonePair) {
        Anchor an;
        an.kind = "lp";
        an.id = near.lonePair->first;
        an.idx = near.lonePair->second;
        return an;
    }
    const auto bondAnchor = [&] {
        Anchor an;
        an.kind = "bond";
        an.a = near.bond->first;
        an.b = near.bond->second;
        an.line = bondArrowLine(sc, view, an.a, an.b, s);
        return an;
    };
    const auto atomAnchor = [&] {
        Anchor an;
        an.kind = "atom";
        an.id = *near.atom;
        return an;
    };
    if (near.bond) {
        const auto pa = atomPoint(sc.mol, near.bond->first);
        const auto pb = atomPoint(sc.mol, near.bond->second);
        if (pa && pb) {
            const Point A = view.toScreen(*pa), B = view.toScreen(*pb);
            const Point d = B - A;
            const double len2 = dot(d, d);
            // f is the projection of s onto the screen segment A→B as a fraction of its length; a
            // zero-length bond gets −1 so it never counts as mid-bond.
            const double f = len2 > 0 ? dot(s - A, d) / len2 : -1;
            // Example: bondMidFrac 0.25 takes f = 0.4 as the bond but lets f = 0.1 fall through to
            // the atom rules.
            if (f >= t.bondMidFrac && f <= 1 - t.bondMidFrac) return bondAnchor();
            if (near.atom && t.snapPriority == "nearest") {
                // The "nearest" rule measures to the plain midpoint of the atom centres, not the
                // trimmed visual midpoint.
                const Point bm = view.toScreen(mid(*pa, *pb));
                const auto ap = atomPoint(sc.mol, *near.atom);
                const double dAtom = ap ? norm(view.toScreen(*ap) - s) : 1e300;
                return norm(bm - s) < dAtom ? bondAnchor() : atomAnchor();
            }
        }
    }
    // Fallback order when the mid-bond test did not decide: "bond-first" prefers the bond, any
    // other priority prefers the atom.
    if (t.snapPriority == "bond-first") {
        if (near.bond) return bondAnchor();
        if (near.atom) return atomAnchor();
    } else {
        if (near.atom) return atomAnchor();
        if (near.bond) return bondAnchor();
    }
    return Anchor::atPoint(m.x, m.y);
}

// Keeps p's distance from other but rounds its direction to a multiple of stepDeg. Example: step
// 15, direction 37° gives round(2.47) = 2, so 30°. A non-positive or non-finite step, or p on top
// of other, returns p unchanged.
Point snapArrowFree(Point other, Point p, double stepDeg) {
    if (!(stepDeg > 0) || !std::isfinite(stepDeg)) return p;
    const Point d = p - other;
    const double r = norm(d);
    if (r < 1e-12) return p;
    const double step = toRadians(stepDeg);
    const double ang = roundHalfUp(angleOf(d) / step) * step;
    return along(other, ang, r);
}

// --- Curly arrows -------------------------------------------------------------------------------

double curlyBow(const ArrowTuning& t, double bl, double chord, std::optional<double> bow) {
    // An explicit bow is only raised to the minimum; the chord-based default below is skipped.
    const double minBow = t.bowMin * bl;
    if (bow) return std::max(minBow, *bow);
    // The default bow is a chord fraction capped by an absolute maximum, never below the minimum.
    const double base = std::max(minBow, std::min(t.bowMaxChord * chord, t.bowMaxAbs * bl));
    const double shortLen = t.bowShortChord * bl;
    // f grows from 0 at chord = shortLen to 1 at chord 0. Example: bl 1, bowShortChord 2, chord 1
    // gives f = 0.5, so base × (1 + bowShortGain × 0.5).
    const double f = shortLen > 0 ? std::clamp((shortLen - chord) / shortLen, 0.0, 1.0) : 0;
    return base * (1 + t.bowShortGain * f);
}

// Label trim scaled by atomEdgeFactor plus a pixel gap turned into model units through zoomPx.
double arrowAtomEdge(const ArrowScene& sc, const ArrowTuning& t, int atomId) {
    const double trim = sc.trim ? sc.trim(atomId) : 0;
    return t.atomEdgeFactor * trim + t.atomHeadGapPx * sc.zoomPx;
}

std::optional<CurlyCurve> arrowCurve(const ArrowScene& sc, const ArrowTuning& t, const Anchor& from,
                                     const Anchor& to, bool flipped, std::optional<int> bowSide,
                                     std::optional<double> bow, bool tailHasHead) {
    // Both anchors must resolve; a deleted atom or vanished charge means no curve.
    const auto P0 = anchorPos(sc, from), P1 = anchorPos(sc, to);
    if (!P0 || !P1) return std::nullopt;
    const double BL = sc.bondLen;
    CurlyCurve c;
    // The raw anchor points are kept; clearBondLine later measures from them.
    c.p0raw = *P0;
    c.p1raw = *P1;
    Point p0 = *P0, p1 = *P1;
    const Bond* tailBond = from.kind == "bond" ? sc.mol.bondBetween(from.a, from.b) : nullptr;
    const Bond* headBond = to.kind == "bond" ? sc.mol.bondBetween(to.a, to.b) : nullptr;
    // n starts as the left normal of the raw chord, and each side rule below may negate it.
    Point n = leftNormal(p1 - p0);
    const Point m0 = mid(p0, p1);
    // The tail point stands in as centroid until a reference point is found; hasCentroid is set
    // only then.
    c.centroid = p0;

    // An explicit side replaces all of rules a to d; the flipped flag below still applies on top
    // of it.
    if (bowSide) {
        if (*bowSide < 0) n = n * -1;
    } else {
        // a. Away from the structure around the chord.
        std::optional<Point> cloud;
        {
            Point sum{0, 0};
            double wsum = 0;
            // Inverse-distance weighted mean of the atoms within 2.4 BL of the chord midpoint; the
            // 0.001 floor keeps an atom at the midpoint from dividing by zero.
            for (const Atom& a : sc.mol.atoms) {
                const double d = std::hypot(a.x - m0.x, a.y - m0.y);
                if (d > 2.4 * BL) continue;
                const double w = 1 / std::max(d, 0.001);
                sum = sum + Point{a.x, a.y} * w;
                wsum += w;
            }
            if (wsum > 0) cloud = sum * (1 / wsum);
        }
        std::optional<Point> bondNeighbours;
        // Mean of the tail bond's neighbours other than its own two atoms; an atom bonded to both
        // ends is counted twice.
        if (from.kind == "bond" && sc.graph) {
            Point sum{0, 0};
            int k = 0;
            for (int id : {from.a, from.b}) {
                const int pos = sc.graph->indexOf(id);
                if (pos < 0) continue;
                for (const auto& nb : sc.graph->neighbors(pos)) {
                    const int nid = sc.graph->idAt(nb.atom);
                    if (nid == from.a || nid == from.b) continue;
                    const Atom& a = sc.graph->atomAt(nb.atom);
                    sum = sum + Point{a.x, a.y};
                    ++k;
                }
            }
            if (k > 0) bondNeighbours = sum * (1.0 / k);
        }
        std::optional<Point> ref;
        // "cloud" and "ring" pick one reference, "normal" uses none, and any other method uses the
        // cloud, falling back to the bond neighbours.
        if (t.bowSideMethod == "cloud")
            ref = cloud;
        else if (t.bowSideMethod == "ring")
            ref = bondNeighbours;
        else if (t.bowSideMethod != "normal")
            ref = cloud ? cloud : bondNeighbours;
        if (ref) {
            c.centroid = *ref;
            c.hasCentroid = true;
            // The bow is turned away from the reference once it lies more than centroidDotThresh
            // on the n side.
            if (dot(*ref - m0, n) > t.centroidDotThresh) n = n * -1;
        }
        // "anti-normal" still passes through the reference rule above, then inverts the result.
        if (t.bowSideMethod == "anti-normal") n = n * -1;

        // b. Away from the crook of a V between the two ends.
        const std::vector<int> tailIds = anchorAtoms(from), headIds = anchorAtoms(to);
        // Bridges are atoms outside both ends but bonded to some tail atom and some head atom.
        // Example: an arrow from atom 1 to atom 3 with atom 2 bonded to both makes atom 2 a
        // bridge, and the bow turns away from it.
        if (t.atomVeeSide && !tailIds.empty() && !headIds.empty()) {
            const std::set<int> tailSet(tailIds.begin(), tailIds.end());
            const std::set<int> headSet(headIds.begin(), headIds.end());
            std::set<int> bridges;
            for (const Atom& x : sc.mol.atoms) {
                if (tailSet.count(x.id) || headSet.count(x.id)) continue;
                const bool toTail = std::any_of(tailIds.begin(), tailIds.end(), [&](int id) {
                    return sc.mol.bondBetween(x.id, id) != nullptr;
                });
                const bool toHead = std::any_of(headIds.begin(), headIds.end(), [&](int id) {
                    return sc.mol.bondBetween(x.id, id) != nullptr;
                });
                if (toTail && toHead) bridges.insert(x.id);
            }
            if (!bridges.empty()) {
                Point sum{0, 0};
                for (int id : bridges)
                    sum = sum + *atomPoint(sc.mol, id);
                const Point cen = sum * (1.0 / static_cast<double>(bridges.size()));
                if (dot(cen - m0, n) > 0) n = n * -1;
            }
        }

        // c. Arrows along a ring bow into it.
        std::optional<Ring> ring;
        // The ring comes from the tail bond first, then the head bond, then two atom anchors that
        // are directly bonded.
        if (tailBond)
            ring = bondRing(sc, from.a, from.b);
        else if (headBond)
            ring = bondRing(sc, to.a, to.b);
        else if (from.kind == "atom" && to.kind == "atom" && sc.mol.bondBetween(from.id, to.id))
            ring = bondRing(sc, from.id, to.id);
        const auto ringCen = ring ? ringCentroid(sc, *ring) : std::nullopt;
        // Ring arrows bow toward the ring centroid, overriding the earlier rules.
        const bool ringArrow = t.ringResonanceBow && ringCen.has_value();
        if (ringArrow && dot(*ringCen - m0, n) < 0) n = n * -1;
        // routeMode then forces inside or outside of the ring, or for arrows without a ring an
        // inversion of the side chosen so far.
        if (ringCen && t.routeMode == "inside" && dot(*ringCen - m0, n) < 0) n = n * -1;
        if (ringCen && t.routeMode == "outside" && dot(*ringCen - m0, n) > 0) n = n * -1;
        if (!ringCen && t.routeMode == "flip") n = n * -1;

        // d. The side whose arc crosses fewer bonds.
        if (t.bondAvoidBow && !ringArrow) {
            const double chord = norm(p1 - p0);
            // The estimate is the default bow without the short-chord boost.
            const double bEst =
                std::max(t.bowMin * BL, std::min(t.bowMaxChord * chord, t.bowMaxAbs * BL));
            std::set<int> endAtoms(tailIds.begin(), tailIds.end());
            endAtoms.insert(headIds.begin(), headIds.end());
            const auto cost = [&](double sigma) {
                // The quadratic's control sits 2·bEst off the midpoint, so its peak is bEst from
                // the chord.
                const Point ctrl = m0 + n * (sigma * 2 * bEst);
                double total = 0;
                // Eight samples from t = 0.15 to 0.85; each bond not touching an end atom adds how
                // far the sample reaches inside 0.35 BL of it.
                for (int i = 0; i < 8; ++i) {
                    const Point q = quadAt(p0, ctrl, p1, 0.15 + 0.1 * i);
                    for (const Bond& b : sc.mol.bonds) {
                        if (endAtoms.count(b.a) || endAtoms.count(b.b)) continue;
                        const auto pa = atomPoint(sc.mol, b.a), pb = atomPoint(sc.mol, b.b);
                        if (!pa || !pb) continue;
                        total += std::max(0.0, 0.35 * BL - segmentDistance(q, *pa, *pb));
                    }
                }
                return total;
            };
            // Flips only when the other side is cheaper by more than the margin. Example: cost(1)
            // = 0.5, cost(−1) = 0.1, margin 0.2, BL 1: 0.1 < 0.3, so flip.
            if (cost(-1) < cost(1) - t.bondAvoidMargin * BL) n = n * -1;
        }
    }
    // flipped inverts whatever side was settled, explicit bowSide included.
    if (flipped) n = n * -1;

    const auto bowOf = [&](double chord) { return curlyBow(t, BL, chord, bow); };

    // Tail clearance.
    if (from.kind == "atom") {
        const Atom* a = sc.mol.atom(from.id);
        // A negatively charged tail atom starts at its charge symbol when the callback gives one;
        // other atom tails move sideways along n, not along the chord.
        if (a && a->q < 0 && sc.chargePos) {
            if (auto q = sc.chargePos(from.id)) p0 = *q;
        } else {
            p0 = p0 + n * arrowAtomEdge(sc, t, from.id);
        }
    } else if (from.kind == "lp") {
        // A lone-pair tail moves toward the head by the disc radius.
        p0 = p0 + unit(p1 - p0) * (t.lpDiscR * sc.zoomPx);
    } else if (tailBond) {
        // A multiple bond with no chosen line starts piOffset·BL off the bond on the bow side.
        if (tailBond->order >= 2 && !from.line) p0 = p0 + n * (t.piOffset * BL);
        // When the tail also carries a head it is cleared like a head: moved along the estimated
        // start tangent, then kept edge away from the anchor's line and from the bond's line
        // through atom a.
        if (tailHasHead) {
            const Point u = p1 - p0;
            const Point cc = p0 + u * 0.14 + n * (4.0 / 3 * bowOf(norm(u)));
            const double edge = arrowBondEdge(sc, *tailBond);
            p0 = p0 + unit(cc - p0) * edge;
            p0 = clearBondLine(sc, p0, *tailBond, edge, c.p0raw);
            if (auto pa = atomPoint(sc.mol, tailBond->a))
                p0 = clearBondLine(sc, p0, *tailBond, edge, *pa);
        }
    }

    // Head clearance, along the tangent the final curve arrives with.
    const auto headTangent = [&] {
        const Point u = p1 - p0;
        const Point c2 = p1 - u * 0.14 + n * (4.0 / 3 * bowOf(norm(u)));
        return unit(p1 - c2, unit(u));
    };
    if (to.kind == "atom") {
        // "centre" leaves the tip on the atom centre.
        if (t.atomHeadSnap != "centre") p1 = p1 - headTangent() * arrowAtomEdge(sc, t, to.id);
    } else if (headBond) {
        if (headBond->order >= 2 && !to.line) p1 = p1 + n * (t.piOffset * BL);
        const double edge = arrowBondEdge(sc, *headBond);
        p1 = p1 - headTangent() * edge;
        p1 = clearBondLine(sc, p1, *headBond, edge, c.p1raw);
        if (auto pa = atomPoint(sc.mol, headBond->a))
            p1 = clearBondLine(sc, p1, *headBond, edge, *pa);
    } else if (to.kind == "lp") {
        p1 = p1 - headTangent() * (t.lpDiscR * sc.zoomPx);
    }

    const Point u = p1 - p0;
    c.L = norm(u);
    // A curve over (almost) no chord has no direction to bow in: nothing to draw.
    if (!(c.L > 1e-6) || !finite(p0) || !finite(p1)) return std::nullopt;
    // The bow is recomputed from the cleared chord, not the raw one.
    c.bow = bowOf(c.L);
    // Symmetric controls offset by h put the cubic's midpoint 3/4·h off the chord, so h = 4/3·bow
    // yields exactly bow. Example: bow 3 gives h = 4.
    const double h = 4.0 / 3 * c.bow;
    c.p0 = p0;
    c.p1 = p1;
    c.n = n;
    c.c1 = p0 + u * 0.14 + n * h;
    c.c2 = p1 - u * 0.14 + n * h;
    // The cubic evaluated at t = 0.5.
    c.apex = p0 * 0.125 + (c.c1 + c.c2) * 0.375 + p1 * 0.125;
    if (!finite(c.c1) || !finite(c.c2) || !finite(c.apex)) return std::nullopt;
    return c;
}

double effectiveBow(const CurlyCurve& c) {
    // Distance from the apex to the chord midpoint, rounded half-up to thousandths. Example:
    // 2.34567 becomes 2.346.
    const Point m{(c.p0.x + c.p1.x) / 2, (c.p0.y + c.p1.y) / 2};
    return std::floor(std::hypot(c.apex.x - m.x, c.apex.y - m.y) * 1000 + 0.5) / 1000;
}

std::optional<CurlyCurve> arrowCurve(const ArrowScene& sc, const ArrowTuning& t, const Arrow& ar) {
    // flipped defaults to false; the tail gets head clearance only when the arrow type has heads
    // at both ends.
    return arrowCurve(sc, t, ar.from, ar.to, ar.flipped.value_or(false), ar.bowSide, ar.bow,
                      arrowShapeOf(ar.type).heads == ArrowHeads::Both);
}

// --- Reaction arrows
// ------------------------------------------------------------------------------

std::optional<std::pair<Point, Point>> rxnEnds(const ArrowScene& sc, const ArrowTuning& t,
                                               const Arrow& ar) {
    // Only atom ends are trimmed, along the straight chord; a zero-length chord gives u = (0,0),
    // so nothing moves.
    const auto P0 = anchorPos(sc, ar.from), P1 = anchorPos(sc, ar.to);
    if (!P0 || !P1) return std::nullopt;
    Point p0 = *P0, p1 = *P1;
    const Point u = unit(p1 - p0, Point{0, 0});
    if (ar.from.kind == "atom") p0 = p0 + u * arrowAtomEdge(sc, t, ar.from.id);
    if (ar.to.kind == "atom") p1 = p1 - u * arrowAtomEdge(sc, t, ar.to.id);
    return std::make_pair(p0, p1);
}

// The shape must allow bending; it bends when always bent or when its bow exceeds 0.001.
bool rxnBends(const Arrow& ar) {
    const ArrowShape& shape = arrowShapeOf(ar.type);
    return shape.bends && (shape.alwaysBent || ar.bow.value_or(0) > 0.001);
}

std::optional<RxnBend> rxnArrowCurve(const ArrowScene& sc, const ArrowTuning& t, const Arrow& ar) {
    const auto ends = rxnEnds(sc, t, ar);
    if (!ends) return std::nullopt;
    RxnBend r;
    r.p0 = ends->first;
    r.p1 = ends->second;
    // The side defaults to +1 and the bow to 0.
    const int side = ar.bowSide.value_or(1) < 0 ? -1 : 1;
    r.bow = ar.bow.value_or(0);
    r.n = leftNormal(r.p1 - r.p0) * side;
    const Point m0 = mid(r.p0, r.p1);
    // A control at twice the bow puts the quadratic's peak one bow from the chord, which is where
    // peak sits.
    r.ctrl = m0 + r.n * (2 * r.bow);
    r.peak = m0 + r.n * r.bow;
    return r;
}

// Circle through p0 and p1 whose sagitta is b on the n side. r = b/2 + len²/(8b); example: len 8,
// b 2 gives r = 5 and a centre at m0 − 3n. The 0.0001 floor avoids dividing by zero.
ArcPath arcThrough(Point p0, Point p1, Point n, double b) {
    ArcPath out;
    const double bb = std::max(0.0001, b);
    const double len = norm(p1 - p0);
    const double r = bb / 2 + len * len / (8 * bb);
    const Point m0 = mid(p0, p1);
    const Point cen = m0 - n * (r - bb);
    const double a0 = std::atan2(p0.y - cen.y, p0.x - cen.x);
    const double a1 = std::atan2(p1.y - cen.y, p1.x - cen.x);
    const auto wrap = [](double a) {
        while (a > kPi)
            a -= 2 * kPi;
        while (a <= -kPi)
            a += 2 * kPi;
        return a;
    };
    // Angles are wrapped into (−π, π], so the sweep first takes the short way round.
    double sweep = wrap(a1 - a0);
    const double rel = wrap(std::atan2(n.y, n.x) - a0);
    const bool passes =
        sweep > 0 ? rel >= -1e-6 && rel <= sweep + 1e-6 : rel <= 1e-6 && rel >= sweep - 1e-6;
    // When the short sweep misses the direction of n (the apex side) the arc goes the long way,
    // which happens once b exceeds half the chord.
    if (!passes) sweep = sweep > 0 ? sweep - 2 * kPi : sweep + 2 * kPi;
    const auto at = [&](double f) {
        const double a = a0 + sweep * f;
        return along(cen, a, r);
    };
    // 25 points; tailTan and headTan are points just inside each end, not direction vectors.
    for (int i = 0; i <= 24; ++i)
        out.pts.push_back(at(i / 24.0));
    out.tailTan = at(0.001);
    out.headTan = at(0.999);
    return out;
}

std::pair<Point, Point> rxnTangentHandles(const Arrow& ar, const RxnBend& bend) {
    // A stored offset vector that parses wins; otherwise the handle lies along n by 4/3 of that
    // end's bow, then the arrow bow, then 0.
    const auto handle = [&](Point end, const std::optional<Json>& vec,
                            const std::optional<double>& perEnd) {
        if (vec)
            if (auto v = pointFromJson(*vec)) return end + *v;
        return end + bend.n * (4.0 / 3 * perEnd.value_or(ar.bow.value_or(0)));
    };
    return {handle(bend.p0, ar.tanH1, ar.bow1), handle(bend.p1, ar.tanH2, ar.bow2)};
}

std::pair<Point, Point> curlyTangentHandles(const Arrow& ar, const CurlyCurve& c) {
    // Same rule as the reaction handles, but the fallback uses the curve's own bow for both ends.
    const auto handle = [&](Point end, const std::optional<Json>& vec) {
        if (vec)
            if (auto v = pointFromJson(*vec)) return end + *v;
        return end + c.n * (4.0 / 3 * c.bow);
    };
    return {handle(c.p0, ar.tanH1), handle(c.p1, ar.tanH2)};
}

std::pair<int, double> bowForAngle(double degrees, double chord) {
    // Sagitta of an arc turning through the angle: chord/2 × tan(θ/4). Example: 90° over chord 4
    // gives 2 × tan 22.5° ≈ 0.828. Angles are clamped to ±170° and non-finite input counts as 0.
    const double a = std::clamp(std::isfinite(degrees) ? degrees : 0.0, -170.0, 170.0);
    const int side = a < 0 ? -1 : 1;
    return {side, chord / 2 * std::tan(toRadians(std::abs(a)) / 4)};
}

double angleForBow(int bowSide, double bow, double chord) {
    // Inverse of bowForAngle; a chord that is not positive yields 0.
    if (!(chord > 0)) return 0;
    const double deg = toDegrees(4 * std::atan(bow / (chord / 2)));
    return bowSide < 0 ? -deg : deg;
}

// --- Drag paths
// -----------------------------------------------------------------------------------

bool pathBowFlip(const ArrowScene& sc, const ArrowTuning& t, const Anchor& from, const Anchor& to,
                 const std::vector<Point>& path) {
    // Finds the path point, among those projecting within the chord, with the largest signed
    // offset from it. Below dragBowThresh·bondLen there is no flip; otherwise true when the drawn
    // side opposes the side the automatic rules pick.
    const auto p0 = anchorPos(sc, from), p1 = anchorPos(sc, to);
    if (!p0 || !p1) return false;
    const Point d = *p1 - *p0;
    const double len2 = dot(d, d);
    if (len2 < 1e-12) return false;
    const Point nc = leftNormal(d);
    double best = 0;
    for (const Point& q : path) {
        const double f = dot(q - *p0, d) / len2;
        if (f < 0 || f > 1) continue;
        const double s = dot(q - *p0, nc);
        if (std::abs(s) > std::abs(best)) best = s;
    }
    if (std::abs(best) < t.dragBowThresh * sc.bondLen) return false;
    const auto c = arrowCurve(sc, t, from, to, false, std::nullopt, std::nullopt, false);
    return c && dot(c->n, nc) * best < 0;
}

std::optional<PenBow> penBowFromPath(const ArrowScene& sc, const ArrowTuning& t, Point from,
                                     Point to, const std::vector<Point>& path) {
    const Point d = to - from;
    const double len = norm(d);
    if (len < 1e-6 || path.empty()) return std::nullopt;
    const Point n{-d.y / len, d.x / len};
    std::vector<Point> pts = path;
    // Each interior point blends toward its original neighbours' midpoint by penSmooth; neighbours
    // come from the unsmoothed path, so the blending does not compound.
    if (pts.size() >= 3)
        for (std::size_t i = 1; i + 1 < pts.size(); ++i)
            pts[i] = path[i] * (1 - t.penSmooth) + mid(path[i - 1], path[i + 1]) * t.penSmooth;
    std::vector<double> ts, ss;
    for (const Point& q : pts) {
        ts.push_back(dot(q - from, d) / (len * len));
        ss.push_back(dot(q - from, n));
    }
    double dev = 0;
    // "max" takes the largest offset over the whole chord and "tangent" only over its first half,
    // scaled by 1.5; any other mode integrates offset over t with trapezoids, times 1.6.
    if (t.penApex == "max" || t.penApex == "tangent") {
        const double upTo = t.penApex == "max" ? 1 : 0.5;
        for (std::size_t i = 0; i < ts.size(); ++i)
            if (ts[i] >= 0 && ts[i] <= upTo && std::abs(ss[i]) > std::abs(dev)) dev = ss[i];
        if (t.penApex == "tangent") dev *= 1.5;
    } else {
        for (std::size_t i = 0; i + 1 < ts.size(); ++i)
            dev += 0.5 * (ss[i] + ss[i + 1]) * (ts[i + 1] - ts[i]);
        dev *= 1.6;
    }
    const double BL = sc.bondLen;
    // Below the dead zone there is no bow.
    if (!(std::abs(dev) > t.penDead * BL)) return std::nullopt;
    const double maxBow = t.penMaxBow * BL;
    // Example: BL 1, dev 0.5, penDead 0.1, penGain 2, penMaxBow 1 gives min(0.8, 1) = 0.8, and
    // penCurve 2 turns it into 0.64.
    double mag = std::min((std::abs(dev) - t.penDead * BL) * t.penGain, maxBow);
    if (maxBow > 0) mag = std::pow(mag / maxBow, t.penCurve) * maxBow;
    return PenBow{mag, dev >= 0 ? 1 : -1};
}

// --- Ink paths and hits
// ------------------------------------------------------------------------------

std::vector<std::vector<Point>> arrowInkPath(const ArrowScene& sc, const ArrowTuning& t,
                                             const Arrow& ar, const ViewTransform& view) {
    // Model-space polylines to draw or hit-test; a symbol arrow is a single point at its tail
    // anchor.
    std::vector<std::vector<Point>> out;
    const auto sampleCubic = [](Point p0, Point c1, Point c2, Point p1) {
        std::vector<Point> pts;
        for (int i = 0; i <= 24; ++i)
            pts.push_back(cubicAt(p0, c1, c2, p1, i / 24.0));
        return pts;
    };
    const ArrowShape& shape = arrowShapeOf(ar.type);
    if (shape.symbol()) {
        if (auto p = anchorPos(sc, ar.from)) out.push_back({*p});
        return out;
    }
    if (shape.mechanism()) {
        const auto c = arrowCurve(sc, t, ar);
        if (!c) return out;
        // curveKind "radians" draws an arc, "tangent" a cubic with the arrow's handles, and
        // anything else the computed curly cubic.
        if (ar.curveKind == "radians") {
            out.push_back(arcThrough(c->p0, c->p1, c->n, c->bow).pts);
        } else if (ar.curveKind == "tangent") {
            const auto [h1, h2] = curlyTangentHandles(ar, *c);
            out.push_back(sampleCubic(c->p0, h1, h2, c->p1));
        } else {
            out.push_back(sampleCubic(c->p0, c->c1, c->c2, c->p1));
        }
        return out;
    }
    const auto ends = rxnEnds(sc, t, ar);
    if (!ends) return out;
    const auto [p0, p1] = *ends;
    if (shape.shaft == ArrowShaft::Elbow || shape.shaft == ArrowShaft::UTurn) {
        // The legs run along the screen axes, which are the model axes turned over.
        const Point T0 = view.toScreen(p0), T1 = view.toScreen(p1);
        std::vector<Point> legs;
        if (shape.shaft == ArrowShaft::Elbow) {
            legs = {T0, Point{T1.x, T0.y}, T1};
        } else {
            // The U-turn leg sits W right of both ends, W being at least 30·sc pixels or half the
            // vertical span.
            const double W = std::max(30 * sc.sc, 0.5 * std::abs(T1.y - T0.y));
            const double xb = std::max(T0.x, T1.x) + W;
            legs = {T0, Point{xb, T0.y}, Point{xb, T1.y}, T1};
        }
        std::vector<Point> model;
        for (const Point& q : legs)
            model.push_back(view.toModel(q));
        out.push_back(model);
        return out;
    }
    // Bends use the same three curve kinds, with a quadratic as the default; unbent arrows are a
    // straight segment.
    if (rxnBends(ar)) {
        const auto bend = rxnArrowCurve(sc, t, ar);
        if (!bend) return out;
        if (ar.curveKind == "radians") {
            out.push_back(arcThrough(bend->p0, bend->p1, bend->n, bend->bow).pts);
        } else if (ar.curveKind == "tangent") {
            const auto [h1, h2] = rxnTangentHandles(ar, *bend);
            out.push_back(sampleCubic(bend->p0, h1, h2, bend->p1));
        } else {
            std::vector<Point> pts;
            for (int i = 0; i <= 24; ++i)
                pts.push_back(quadAt(bend->p0, bend->ctrl, bend->p1, i / 24.0));
            out.push_back(pts);
        }
        return out;
    }
    out.push_back({p0, p1});
    return out;
}

namespace {
// Even-odd ray crossing; the polygon closes from its last point back to its first.
bool insidePolygon(const std::vector<Point>& poly, Point p) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}
} // namespace

// Tests in screen pixels: a single-point path by distance, others by each segment's distance to s.
bool arrowHit(const ArrowScene& sc, const ArrowTuning& t, const ViewTransform& view,
              const Arrow& ar, Point s, double radius) {
    const auto paths = arrowInkPath(sc, t, ar, view);
    const bool curved = arrowShapeOf(ar.type).mechanism() || rxnBends(ar);
    for (const auto& path : paths) {
        std::vector<Point> screen;
        for (const Point& q : path)
            screen.push_back(view.toScreen(q));
        if (screen.size() == 1) {
            if (norm(screen[0] - s) < radius) return true;
            continue;
        }
        for (std::size_t i = 0; i + 1 < screen.size(); ++i)
            if (segmentDistance(s, screen[i], screen[i + 1]) < radius) return true;
        // A curve bowed into a loop is grabbed anywhere inside it.
        if (curved && screen.size() > 2 && insidePolygon(screen, s)) return true;
    }
    return false;
}

int arrowEraseHit(const ArrowScene& sc, const ArrowTuning& t, const ViewTransform& view, Point s) {
    // Searches from the last arrow down, with an 18-pixel radius; −1 when none is hit.
    for (int i = static_cast<int>(sc.mol.arrows.size()) - 1; i >= 0; --i)
        if (arrowHit(sc, t, view, sc.mol.arrows[static_cast<std::size_t>(i)], s, 18)) return i;
    return -1;
}

} // namespace bondscape
