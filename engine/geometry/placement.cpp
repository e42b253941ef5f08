/*
 * Answers where a new bond or chain should go, and writes the result into a sheet. Queries read a
 * PlacementContext. The angles of an atom's bonds feed suggestAngle (open space) and directedAngle
 * (pointer snapped to a grid, with hysteresis kept in the caller's DirectedAngleMemory), and
 * withJoin then pulls the end onto any nearby atom. drawPlan and bondTarget chain these steps into
 * one BondPlan. Graph helpers walk the MolGraph, and the document functions append atoms and bonds
 * with the default styles.
 */
#include "engine/geometry/placement.h"

#include "engine/model/bond_stereo.h"
#include "engine/model/numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bondscape {
namespace {

const Atom* atomOf(const PlacementContext& ctx, int id) {
    int pos = ctx.graph.indexOf(id);
    return pos < 0 ? nullptr : &ctx.graph.atomAt(pos);
}

bool rightAngleGrid(const EditSettings& s) {
    // Only the exact value "90" selects the right-angle grid; any other value uses the clamped
    // snapAngle.
    return s.snapGeometry == "90";
}

// The angle step of the directed placement and of the chain grid, in radians.
double gridStep(const EditSettings& s) {
    return rightAngleGrid(s) ? kPi / 2 : limits::clampSnapAngle(s.snapAngle) * kDeg;
}

} // namespace

// std::remainder picks the nearest turn, e.g. a = 350°, b = 10° gives 340° − 360° = −20°.
double angDiff(double a, double b) {
    double d = std::remainder(a - b, 2 * kPi);
    if (d < -kPi) d += 2 * kPi;
    if (d > kPi) d -= 2 * kPi;
    return d;
}

// One angle per bond, in bond-list order, so parallel bonds repeat an angle; an unknown id gives
// none.
std::vector<double> neighborAngles(const PlacementContext& ctx, int id) {
    std::vector<double> out;
    int pos = ctx.graph.indexOf(id);
    if (pos < 0) return out;
    const Atom& a = ctx.graph.atomAt(pos);
    for (const auto& n : ctx.graph.neighbors(pos)) {
        const Atom& b = ctx.graph.atomAt(n.atom);
        out.push_back(std::atan2(b.y - a.y, b.x - a.x));
    }
    return out;
}

// The score is the distance from the tip of a bond-length step to the nearest other atom,
// neighbours included, so larger means more open. The 0.001·y term breaks near ties toward larger
// y. With no other atom the score is infinite.
double openSpaceScore(const PlacementContext& ctx, int id, double ang) {
    const Atom* a = atomOf(ctx, id);
    if (!a) return 0;
    Point tip = along({a->x, a->y}, ang, ctx.settings.bondLen);
    double best = std::numeric_limits<double>::infinity();
    for (const auto& o : ctx.mol.atoms) {
        if (o.id == id) continue;
        best = std::min(best, std::hypot(o.x - tip.x, o.y - tip.y));
    }
    return best + 0.001 * tip.y;
}

// An isolated atom gets 90° on the right-angle grid, else 30°. A terminal atom turns 120° (or 90°)
// either way from its bond, taking the more open side, counter-clockwise on a tie. More bonds use
// the bisector of the widest gap.
double suggestAngle(const PlacementContext& ctx, int id) {
    std::vector<double> angs = neighborAngles(ctx, id);
    const bool ninety = rightAngleGrid(ctx.settings);
    if (angs.empty()) return ninety ? kPi / 2 : kPi / 6;
    if (angs.size() == 1) {
        const double turn = ninety ? kPi / 2 : 2 * kPi / 3;
        const double up = angs[0] + turn, down = angs[0] - turn;
        return openSpaceScore(ctx, id, down) > openSpaceScore(ctx, id, up) ? down : up;
    }
    std::sort(angs.begin(), angs.end());
    double bestGap = -1, bestMid = 0;
    for (std::size_t i = 0; i < angs.size(); ++i) {
        // The last gap wraps round to the first angle. Bonds at 0° and 90° give gaps of 90° and
        // 270°, so 225°. Equal gaps keep the first, and the result is not wrapped.
        double gap = i + 1 < angs.size() ? angs[i + 1] - angs[i] : angs[0] + 2 * kPi - angs[i];
        if (gap > bestGap) {
            bestGap = gap;
            bestMid = angs[i] + gap / 2;
        }
    }
    return bestMid;
}

Point suggestPos(const PlacementContext& ctx, int id) {
    const Atom* a = atomOf(ctx, id);
    if (!a) return {};
    return along({a->x, a->y}, suggestAngle(ctx, id), ctx.settings.bondLen);
}

// A terminal atom whose neighbour n has one other bond, to p, continues the p→n heading. The
// back.atom check drops the case where both of n's bonds lead back here. Other shapes use the
// suggestion.
double chainStartAngle(const PlacementContext& ctx, int id) {
    int pos = ctx.graph.indexOf(id);
    if (pos >= 0 && ctx.graph.neighbors(pos).size() == 1) {
        const GraphNeighbor nb = ctx.graph.neighbors(pos)[0];
        const auto& nn = ctx.graph.neighbors(nb.atom);
        if (nn.size() == 2) {
            const GraphNeighbor& back = nn[0].bond == nb.bond ? nn[1] : nn[0];
            const Atom& n = ctx.graph.atomAt(nb.atom);
            const Atom& p = ctx.graph.atomAt(back.atom);
            if (back.atom != pos) return std::atan2(n.y - p.y, n.x - p.x);
        }
    }
    return suggestAngle(ctx, id);
}

double directedAngle(const PlacementContext& ctx, DirectedAngleMemory& mem, int id, double px,
                     double py, bool ortho) {
    const Atom* a = atomOf(ctx, id);
    if (!a) return 0;
    Point scr = ctx.view.toScreen(a->x, a->y);
    // Within 6 screen pixels of the atom the pointer gives no usable direction, so the suggestion
    // is used.
    if (std::hypot(px - scr.x, py - scr.y) < 6) {
        mem.clear();
        return suggestAngle(ctx, id);
    }
    Point m = ctx.view.toModel(px, py);
    const double cur = std::atan2(m.y - a->y, m.x - a->x);
    if (ortho) {
        mem.clear();
        return roundHalfUp(cur / (kPi / 2)) * (kPi / 2);
    }
    const double step = gridStep(ctx.settings);
    const std::vector<double> bonds = neighborAngles(ctx, id);
    // A candidate is free when no existing bond lies within half a step of it.
    auto isFree = [&](double c) {
        for (double t : bonds)
            if (std::abs(angDiff(c, t)) <= step / 2) return false;
        return true;
    };

    std::optional<double> nearest, nearestFree;
    double nearestDist = 0, nearestFreeDist = 0;
    auto consider = [&](double c, double dist) {
        if (!nearest || dist < nearestDist) {
            nearest = c;
            nearestDist = dist;
        }
        if (isFree(c) && (!nearestFree || dist < nearestFreeDist)) {
            nearestFree = c;
            nearestFreeDist = dist;
        }
    };
    // Example with a 30° step and one bond at 0°: candidates run from 60° to 300°. A pointer at
    // 100° scores 40°, 20° − 12° = 8° and more, so 120° wins, and it is free.
    if (ctx.settings.snapOn && !bonds.empty()) {
        // Molecule-relative grid: the sp2 (or right-angle) positions around each bond.
        const bool ninety = rightAngleGrid(ctx.settings);
        const int parts = ninety ? 4 : 6;
        for (double t : bonds)
            for (int d = 1; d < parts; ++d) {
                double c = t + d * (2 * kPi / parts);
                double dist = std::abs(angDiff(c, cur));
                // The zig-zag positions catch the pointer more readily.
                if (!ninety && (d == 2 || d == 4)) dist -= 12 * kDeg;
                consider(c, dist);
            }
    } else {
        // Here the candidates are absolute multiples of the step, at least one, so nearest is
        // always set below.
        const int n = std::max(1, static_cast<int>(roundHalfUp(2 * kPi / step)));
        for (int k = 0; k < n; ++k)
            consider(k * step, std::abs(angDiff(k * step, cur)));
    }
    const double choice = nearestFree ? *nearestFree : *nearest;
    // Hysteresis: the previous choice for this atom stands while the pointer is within 0.68 of a
    // step of it (20.4° at 30°) and it is free or nothing is. The memory then stays as it was.
    if (mem.atom == id && std::abs(angDiff(mem.angle, cur)) < 0.68 * step &&
        (isFree(mem.angle) || !nearestFree))
        return mem.angle;
    mem.atom = id;
    mem.angle = choice;
    return choice;
}

Point directedPos(const PlacementContext& ctx, DirectedAngleMemory& mem, int id, double px,
                  double py, bool ortho) {
    const Atom* a = atomOf(ctx, id);
    if (!a) return {};
    return along({a->x, a->y}, directedAngle(ctx, mem, id, px, py, ortho), ctx.settings.bondLen);
}

// With snap off and no ortho, the raw pointer angle is used and the memory is untouched. With snap
// on, directedAngle's dead zone applies. len comes from the caller and need not be a bond length.
Point dirTarget(const PlacementContext& ctx, DirectedAngleMemory& mem, int id, double px, double py,
                double len, bool ortho) {
    const Atom* a = atomOf(ctx, id);
    if (!a) return {};
    Point m = ctx.view.toModel(px, py);
    double ang = std::atan2(m.y - a->y, m.x - a->x);
    if (ortho) {
        mem.clear();
        ang = roundHalfUp(ang / (kPi / 2)) * (kPi / 2);
    } else if (ctx.settings.snapOn) {
        ang = directedAngle(ctx, mem, id, px, py, false);
    }
    return along({a->x, a->y}, ang, len);
}

Point snapTarget(const PlacementContext& ctx, DirectedAngleMemory& mem, int id, double px,
                 double py, bool ortho) {
    return dirTarget(ctx, mem, id, px, py, ctx.settings.bondLen, ortho);
}

// Scans the sheet, not a graph. The radius shrinks to each closer hit, so an atom exactly at the
// radius is not joined.
std::optional<int> nearJoin(const Mol& mol, const EditSettings& s, int fromId, Point pos,
                            std::optional<double> radius) {
    const double r = radius.value_or(0.33 * s.bondLen);
    std::optional<int> best;
    double bestD = r;
    for (const auto& a : mol.atoms) {
        if (a.id == fromId) continue;
        double d = std::hypot(a.x - pos.x, a.y - pos.y);
        if (d < bestD) {
            bestD = d;
            best = a.id;
        }
    }
    return best;
}

// A plan already closing on an atom is kept. A join moves the end onto that atom's exact
// coordinates.
BondPlan withJoin(const PlacementContext& ctx, BondPlan plan, std::optional<double> radius) {
    if (plan.toAtomId) return plan;
    if (auto j = nearJoin(ctx.mol, ctx.settings, plan.fromId, plan.to, radius)) {
        const Atom* a = atomOf(ctx, *j);
        plan.to = {a->x, a->y};
        plan.toAtomId = j;
    }
    return plan;
}

BondPlan bondTarget(const PlacementContext& ctx, DirectedAngleMemory& mem, int fromId,
                    std::optional<Point> pointer, bool ortho) {
    BondPlan plan{fromId, {}, std::nullopt};
    plan.to = pointer ? directedPos(ctx, mem, fromId, pointer->x, pointer->y, ortho)
                      : suggestPos(ctx, fromId);
    return withJoin(ctx, plan);
}

// With onIt set, the angle always snaps through directedPos, onto the absolute grid even with snap
// off. Otherwise dirTarget follows the raw pointer unless snap or ortho is on. Both paths end in
// withJoin.
BondPlan drawPlan(const PlacementContext& ctx, DirectedAngleMemory& mem, int srcId, double px,
                  double py, bool onIt, bool ortho) {
    if (onIt) return bondTarget(ctx, mem, srcId, Point{px, py}, ortho);
    BondPlan plan{srcId, dirTarget(ctx, mem, srcId, px, py, ctx.settings.bondLen, ortho),
                  std::nullopt};
    return withJoin(ctx, plan);
}

std::optional<int> connectableBondAtom(int fromId, std::optional<int> candidate) {
    // Returns null for no candidate or the source itself, so no self-bond is offered.
    if (!candidate || *candidate == fromId) return std::nullopt;
    return candidate;
}

bool withinReach(const PlacementContext& ctx, int id, double mx, double my) {
    const Atom* a = atomOf(ctx, id);
    return a && std::hypot(a->x - mx, a->y - my) < 1.6 * ctx.settings.bondLen;
}

// Breadth-first, so ids come out by bond distance from the atom, itself first; an unknown id gives
// none.
std::vector<int> fragmentOf(const MolGraph& g, int id) {
    std::vector<int> out;
    int start = g.indexOf(id);
    if (start < 0) return out;
    std::vector<bool> seen(static_cast<std::size_t>(g.atomCount()), false);
    std::vector<int> queue{start};
    seen[static_cast<std::size_t>(start)] = true;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        out.push_back(g.idAt(queue[head]));
        for (const auto& n : g.neighbors(queue[head]))
            if (!seen[static_cast<std::size_t>(n.atom)]) {
                seen[static_cast<std::size_t>(n.atom)] = true;
                queue.push_back(n.atom);
            }
    }
    return out;
}

namespace {
// Labels the atoms reachable from `from` without entering `avoid`.
std::vector<bool> reachAvoiding(const MolGraph& g, int from, int avoid) {
    std::vector<bool> seen(static_cast<std::size_t>(g.atomCount()), false);
    // A negative avoid blocks nothing, starting on avoid reaches nothing, and avoid itself is
    // never marked.
    if (from < 0 || from == avoid) return seen;
    std::vector<int> stack{from};
    seen[static_cast<std::size_t>(from)] = true;
    while (!stack.empty()) {
        int v = stack.back();
        stack.pop_back();
        for (const auto& n : g.neighbors(v))
            if (n.atom != avoid && !seen[static_cast<std::size_t>(n.atom)]) {
                seen[static_cast<std::size_t>(n.atom)] = true;
                stack.push_back(n.atom);
            }
    }
    return seen;
}
} // namespace

// In a ring A-B-C, A and C stay connected with B avoided. Avoiding a or b gives false.
bool connectedAvoiding(const MolGraph& g, int a, int b, int avoid) {
    int pa = g.indexOf(a), pb = g.indexOf(b);
    if (pa < 0 || pb < 0) return false;
    return reachAvoiding(g, pa, g.indexOf(avoid))[static_cast<std::size_t>(pb)];
}

// The atom is on a cycle exactly when two distinct neighbours still connect without it. Repeated
// entries for one neighbour are skipped, so parallel bonds alone make no ring.
bool inRing(const MolGraph& g, int id) {
    int pos = g.indexOf(id);
    if (pos < 0) return false;
    const auto& nb = g.neighbors(pos);
    for (std::size_t i = 0; i < nb.size(); ++i) {
        if (i > 0 && nb[i].atom == nb[0].atom) continue;
        std::vector<bool> seen = reachAvoiding(g, nb[i].atom, pos);
        for (std::size_t j = i + 1; j < nb.size(); ++j)
            if (nb[j].atom != nb[i].atom && seen[static_cast<std::size_t>(nb[j].atom)]) return true;
    }
    return false;
}

// Returns count points, the first being the start. Free chains alternate theta ± 30°: count 4 and
// theta 0 give bonds at +30°, −30°, +30°, so the chain runs along theta.
std::vector<Point> chainGhostPts(const PlacementContext& ctx, double px, double py,
                                 std::optional<double> n, double theta,
                                 std::optional<int> anchorId) {
    const int count = limits::clampChainLen(n.value_or(ctx.settings.chainLen));
    const Atom* anchor = anchorId ? atomOf(ctx, *anchorId) : nullptr;
    Point p = anchor ? Point{anchor->x, anchor->y} : ctx.view.toModel(px, py);
    const double len = ctx.settings.bondLen;
    std::vector<Point> pts{p};
    double evenAng = theta + kPi / 6, oddAng = theta - kPi / 6;
    // From an anchor the first bond runs along theta. Odd bonds then run parallel to a lone
    // existing bond as it enters the anchor. Otherwise they take theta ± 60°, whichever side is
    // more open, plus on a tie.
    if (anchor) {
        evenAng = theta;
        std::vector<double> nb = neighborAngles(ctx, anchor->id);
        if (nb.size() == 1) {
            oddAng = nb[0] + kPi;
        } else {
            const double plus = theta + kPi / 3, minus = theta - kPi / 3;
            oddAng = openSpaceScore(ctx, anchor->id, minus) > openSpaceScore(ctx, anchor->id, plus)
                         ? minus
                         : plus;
        }
    }
    for (int i = 0; i + 1 < count; ++i) {
        p = along(p, i % 2 == 0 ? evenAng : oddAng, len);
        pts.push_back(p);
    }
    return pts;
}

double snapChainAngle(const EditSettings& s, double theta) {
    if (!s.snapOn) return theta;
    const double step = gridStep(s);
    return roundHalfUp(theta / step) * step;
}

// --- Document changes ------------------------------------------------------------------

Atom newChainAtom(const EditSettings& s, int id, double x, double y) {
    Atom a; // a carbon by default
    a.id = id;
    a.x = x;
    a.y = y;
    a.q = 0;
    // Only an object style applies. fontScale 1 and weight 600 are not written, and entries of the
    // wrong type are ignored.
    const Json& st = s.defAtomStyle;
    if (!st.is_object()) return a;
    if (auto it = st.find("color"); it != st.end() && it->is_string()) a.color = *it;
    if (auto it = st.find("fontScale"); it != st.end() && it->is_number() && *it != 1)
        a.fontScale = it->get<double>();
    if (auto it = st.find("weight"); it != st.end() && it->is_number() && *it != 600)
        a.weight = it->get<double>();
    if (auto it = st.find("font"); it != st.end() && it->is_string()) a.font = *it;
    return a;
}

void applyDefaultBondStyle(Bond& bond, const Json& style, bool exact) {
    // A string counts only when present and not the given default, so "solid" and "round" are
    // never stored.
    auto text = [&](const char* key, const char* defaultValue) -> std::optional<std::string> {
        if (!style.is_object()) return std::nullopt;
        auto it = style.find(key);
        if (it == style.end() || !it->is_string()) return std::nullopt;
        std::string v = *it;
        if (defaultValue && v == defaultValue) return std::nullopt;
        return v;
    };
    // Without exact, a missing value keeps the bond's field; with exact, it clears it. Width
    // follows the same rule for any number.
    auto put = [&](std::optional<std::string>& field, std::optional<std::string> v) {
        if (v)
            field = v;
        else if (exact)
            field.reset();
    };
    put(bond.color, text("color", nullptr));
    std::optional<double> width;
    if (style.is_object())
        if (auto it = style.find("width"); it != style.end() && it->is_number())
            width = it->get<double>();
    if (width)
        bond.width = width;
    else if (exact)
        bond.width.reset();
    put(bond.lineStyle, text("lineStyle", "solid"));
    put(bond.cap, text("cap", "round"));
    put(bond.join, text("join", "round"));
}

Bond newToolBond(const EditSettings& s, int a, int b) {
    Bond bond;
    bond.a = a;
    bond.b = b;
    bond.order = s.bondOrder;
    if (s.drawStereo) applyStereo(bond, *s.drawStereo);
    // Non-exact styling writes only the keys the style sets.
    applyDefaultBondStyle(bond, s.defBondStyle, false);
    return bond;
}

Bond& pushBond(Mol& mol, const EditSettings& s, int a, int b) {
    mol.bonds.push_back(newToolBond(s, a, b));
    // The returned reference is invalidated by the next push to mol.bonds.
    return mol.bonds.back();
}

int growBond(Mol& mol, const EditSettings& s, int fromId, Point pos) {
    int id = mol.nextAtomId();
    mol.atoms.push_back(newChainAtom(s, id, pos.x, pos.y));
    pushBond(mol, s, fromId, id);
    return id;
}

// If a nearby atom is already bonded, the sheet is unchanged and joined is false; otherwise a new
// bond reports true. With no atom in reach, a new atom is grown and joined is false.
PlaceResult placeOrJoin(Mol& mol, const EditSettings& s, int fromId, Point pos) {
    if (auto j = nearJoin(mol, s, fromId, pos)) {
        if (mol.bondBetween(fromId, *j)) return {*j, false};
        pushBond(mol, s, fromId, *j);
        return {*j, true};
    }
    return {growBond(mol, s, fromId, pos), false};
}

std::vector<int> layChain(Mol& mol, const EditSettings& s, const std::vector<Point>& pts,
                          std::optional<int> startAtomId) {
    std::vector<int> ids;
    if (pts.empty()) return ids;
    // Ids count up from one nextAtomId() call. A startAtomId missing from the sheet is ignored,
    // and its point gets a new atom. Chain bonds are single with the default style, ignoring the
    // tool's order and stereo.
    int next = mol.nextAtomId();
    std::size_t first = 0;
    if (startAtomId && mol.atom(*startAtomId)) {
        ids.push_back(*startAtomId);
        first = 1;
    }
    for (std::size_t i = first; i < pts.size(); ++i) {
        int id = next++;
        mol.atoms.push_back(newChainAtom(s, id, pts[i].x, pts[i].y));
        if (!ids.empty()) {
            Bond b;
            b.a = ids.back();
            b.b = id;
            b.order = 1;
            applyDefaultBondStyle(b, s.defBondStyle, false);
            mol.bonds.push_back(std::move(b));
        }
        ids.push_back(id);
    }
    return ids;
}

} // namespace bondscape
