#pragma once
// Arrow geometry in model units (y up): where each kind of anchor lies, which anchor a pointer
// picks, the curly arrow's cubic (bow side, bow size, end clearances), the bends of reaction
// arrows, the drag-path bows, and the path each arrow type draws for hit tests. The same
// functions serve the preview of a tool, the committed arrow and the drawing, so that what is
// previewed is what is drawn.
#include "engine/chemistry/mol_graph.h"
#include "engine/model/document.h"
#include "engine/model/json.h"
#include "engine/model/view_transform.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bondscape {

// The arrow tuning record: the constants behind anchoring, bowing and drag shaping.
struct ArrowTuning {
    double atomSnapR = 20, bondSnapR = 16, bondMidFrac = 0.3;
    std::string snapPriority = "atom-first";
    double chargeOrbitHitR = 14, lpOrbitHitR = 12;
    double piOffset = 0.10, bowMin = 0.30, bowMaxChord = 0.28, bowMaxAbs = 0.70;
    double bowShortChord = 1.3, bowShortGain = 0.7;
    std::string bowSideMethod = "auto";
    double centroidDotThresh = 0;
    bool atomVeeSide = true, ringResonanceBow = true, bondAvoidBow = true;
    double bondAvoidMargin = 0.15;
    std::string routeMode = "auto";
    bool atomHSide = false, atomChargeSide = false;
    std::string atomHeadSnap = "edge";
    double atomHeadGapPx = 2, atomEdgeFactor = 0.4, lpDiscR = 3, chargeDiscR = 0;
    double dragBowThresh = 0.12;
    bool penMode = true;
    double penGain = 0.3, penDead = 0.01, penMaxBow = 0.78, penCurve = 1.15, penSample = 0.19;
    double penSmooth = 0.65;
    std::string penApex = "area", penFallback = "min";
    bool showOverlay = false;
};

// The record as the tuning panel shows it: every key with its start value (the shaft-and-head
// solver's keys included).
Json defaultArrowDbg();
// The typed constants of a record; keys missing or of the wrong kind keep their defaults.
ArrowTuning arrowTuningFrom(const Json& record);

// What arrow geometry reads about the sheet and the frame it is shown in.
struct ArrowScene {
    const Mol& mol;
    const MolGraph* graph = nullptr; // adjacency and rings; none reads as no bonds
    double bondLen = 1;
    double screenPx = 1.0 / 46; // model units per screen pixel (÷ 46 × zoom)
    double zoomPx = 1.0 / 46;   // model units per pixel that grows with the zoom
    double sc = 1;              // display scale
    double bondW = 2.4;         // --mol-bond-w at display scale 1
    std::function<std::optional<Point>(int atomId)> chargePos{};
    std::function<std::optional<Point>(int atomId, int cluster)> lpPos{};
    std::function<double(int atomId)> trim{}; // label trim in model units; 0 when absent
};

// --- Anchors --------------------------------------------------------------------------------
// The midpoint of the visible part of bond a-b (each end moved in by its label trim).
std::optional<Point> bondVisualMid(const ArrowScene& sc, int a, int b);
// mid moved 0.16 BL toward the centre of the bond's shortest ring; mid itself outside rings.
Point ringInnerBondLine(const ArrowScene& sc, int a, int b, Point mid);
// The point of a bond anchor on the stroke its `line` names.
std::optional<Point> bondAnchorPos(const ArrowScene& sc, int a, int b,
                                   const std::optional<std::string>& line);
// The model point of an anchor; none when its atom, charge or lone pair is gone.
std::optional<Point> anchorPos(const ArrowScene& sc, const Anchor& an);
// The line a bond anchor takes for a pointer at model point m: none for a single bond, else
// "inner"/"outer" in a ring and "plus"/"minus" outside.
std::optional<std::string> bondArrowLine(const ArrowScene& sc, const ViewTransform& view, int a,
                                         int b, Point screen);

// What lies under the pointer, found by the caller's picking: the first charge and lone-pair
// cluster within their grab radii, the nearest atom within the atom snap radius and the nearest
// bond (atom ids) within the bond snap radius.
struct AnchorCandidates {
    std::optional<int> charge;
    std::optional<std::pair<int, int>> lonePair; // atom id, cluster
    std::optional<int> atom;
    std::optional<std::pair<int, int>> bond;
};
// The anchor for the pointer: charge, lone pair, then atom or bond by the snap priority (the
// middle band of a bond always takes the bond); a free anchor when snapping is off or nothing
// is near.
Anchor chooseArrowAnchor(const ArrowScene& sc, const ArrowTuning& t, const ViewTransform& view,
                         Point screen, const AnchorCandidates& near, bool snap);

// The free end `p` turned about `other` to the nearest multiple of stepDeg (distance kept);
// unchanged when stepDeg is 0.
Point snapArrowFree(Point other, Point p, double stepDeg);

// --- Curly arrows ---------------------------------------------------------------------------
struct CurlyCurve {
    Point p0, p1;       // cleared ends
    Point c1, c2;       // cubic controls
    Point apex;         // the curve at t = 0.5: the bow handle
    Point n;            // bow normal (unit)
    double bow = 0;     // model units
    double L = 0;       // chord length
    Point p0raw, p1raw; // anchor points before clearance
    Point centroid;     // structure reference of the side rule (p0raw when none)
    bool hasCentroid = false;
};
std::optional<CurlyCurve> arrowCurve(const ArrowScene& sc, const ArrowTuning& t, const Anchor& from,
                                     const Anchor& to, bool flipped, std::optional<int> bowSide,
                                     std::optional<double> bow, bool tailHasHead);
std::optional<CurlyCurve> arrowCurve(const ArrowScene& sc, const ArrowTuning& t, const Arrow& ar);
// How far the apex stands off the middle of the chord, to thousandths: the bow reported for an
// arrow that has none of its own.
double effectiveBow(const CurlyCurve& c);
// The bow a curly arrow gets over a chord: explicit (raised to the minimum) or automatic.
double curlyBow(const ArrowTuning& t, double bondLen, double chord, std::optional<double> bow);

// --- Reaction-arrow bends and curve families -------------------------------------------------
struct RxnBend {
    Point p0, p1;
    Point ctrl; // quadratic control m0 + n·2b
    Point peak; // m0 + n·b: the diamond handle
    Point n;    // side-oriented unit normal
    double bow = 0;
};
// Whether a reaction arrow bends: a curved reaction arrow always, a forward or resonance arrow
// with bow > 0.001; no other kind does (see ArrowShape::bends).
bool rxnBends(const Arrow& ar);
std::optional<RxnBend> rxnArrowCurve(const ArrowScene& sc, const ArrowTuning& t, const Arrow& ar);
// A circular arc through the sagitta b over p0 → p1 on the side of n: 24 steps, plus the
// points at sweep fractions 0.001 and 0.999 (tangents) in tailTan and headTan.
struct ArcPath {
    std::vector<Point> pts;
    Point tailTan, headTan;
};
ArcPath arcThrough(Point p0, Point p1, Point n, double b);
std::pair<Point, Point> rxnTangentHandles(const Arrow& ar, const RxnBend& bend);
std::pair<Point, Point> curlyTangentHandles(const Arrow& ar, const CurlyCurve& c);
// Angle entry of the radians family: bowSide and bow for an included angle in degrees
// (clamped to ±170), and back.
std::pair<int, double> bowForAngle(double degrees, double chord);
double angleForBow(int bowSide, double bow, double chord);

// --- Drag paths -------------------------------------------------------------------------------
// Whether a drag that swung off the chord asks for the bow on the other side of the automatic
// one.
bool pathBowFlip(const ArrowScene& sc, const ArrowTuning& t, const Anchor& from, const Anchor& to,
                 const std::vector<Point>& path);
struct PenBow {
    double bow = 0;
    int side = 1;
};
// The bow a drag path draws; none when the path is too straight (or the chord too short).
std::optional<PenBow> penBowFromPath(const ArrowScene& sc, const ArrowTuning& t, Point from,
                                     Point to, const std::vector<Point>& path);

// --- What an arrow draws, and picking it -------------------------------------------------------
// The polylines (model units) along which an arrow's ink runs: the straight shaft, the legs of
// an elbow or U-turn, the sampled curve of a curly or bent arrow, one point for a symbol.
// Empty when the arrow does not resolve or its curve degenerates.
std::vector<std::vector<Point>> arrowInkPath(const ArrowScene& sc, const ArrowTuning& t,
                                             const Arrow& ar, const ViewTransform& view);
// Whether the screen point lies within radius pixels of the arrow's ink path (or, for a curve
// bowed into a loop, inside it).
bool arrowHit(const ArrowScene& sc, const ArrowTuning& t, const ViewTransform& view,
              const Arrow& ar, Point screen, double radius);
// The topmost arrow within 18 pixels, or -1.
int arrowEraseHit(const ArrowScene& sc, const ArrowTuning& t, const ViewTransform& view,
                  Point screen);

// Reaction-arrow recess at an atom end: how far the shaft stops short of the atom's centre.
double arrowAtomEdge(const ArrowScene& sc, const ArrowTuning& t, int atomId);
// The end points a straight or bent reaction arrow draws between (atom ends recessed).
std::optional<std::pair<Point, Point>> rxnEnds(const ArrowScene& sc, const ArrowTuning& t,
                                               const Arrow& ar);

} // namespace bondscape
