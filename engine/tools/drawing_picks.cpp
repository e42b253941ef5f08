/*
 * Answers the drawing tools' pointer picks through the ToolHost: the atom under a screen point,
 * the bond nearest relative to a tolerance that narrows towards its ends, and the nearest atom to
 * a model point within a radius. Each is empty when nothing qualifies. It also holds the lone-pair
 * cycle used by the lone-pair tool and the charge tool.
 */
#include "engine/tools/drawing_picks.h"

#include "engine/geometry/spatial_index.h"
#include "engine/model/numeric.h"
#include "engine/tools/tool_host.h"

#include <algorithm>
#include <cmath>

namespace bondscape {

std::optional<int> atomUnder(const ToolHost& e, double px, double py) {
    return e.atomAtScreen(px, py);
}

std::optional<int> weightedBondAt(const ToolHost& e, double px, double py) {
    const Mol& mol = e.mol();
    const ViewTransform v = e.view();
    const PlacementContext ctx = e.placementContext();
    std::optional<int> best;
    // Starting at 1, a bond counts only when its distance is below its own tolerance; the smallest
    // ratio wins.
    double bestRatio = 1;
    // The index hands out every bond that may lie within 14 pixels; the weighting decides.
    for (int pos : e.bondsNearScreen(px, py, 14)) {
        const auto i = static_cast<std::size_t>(pos);
        const int pa = ctx.graph.indexOf(mol.bonds[i].a), pb = ctx.graph.indexOf(mol.bonds[i].b);
        if (pa < 0 || pb < 0) continue;
        const Atom& A = ctx.graph.atomAt(pa);
        const Atom& B = ctx.graph.atomAt(pb);
        const Point a = v.toScreen(A.x, A.y), b = v.toScreen(B.x, B.y);
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        // The pointer is projected onto the screen segment and clamped to its ends; a zero-length
        // bond gives t = 0.
        double t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double d = std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
        // Mid-bond (t = 0.5) the tolerance is the full 14 pixels; at either end it shrinks to 14 ×
        // 0.3 = 4.2.
        const double tol = 14 * (0.3 + 0.7 * std::sin(kPi * t));
        const double ratio = d / tol;
        if (ratio < bestRatio) {
            bestRatio = ratio;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::optional<int> nearestAtomWithin(const ToolHost& e, Point m, double radius) {
    // Through the pick index: only atoms near the point on screen can be near it in the model.
    const ViewTransform v = e.view();
    const Mol& mol = e.mol();
    // The model radius times the view scale gives the screen radius, plus one pixel; the exact
    // model distance below decides.
    std::vector<int> near = e.pickIndex().atomsNear(v.toScreen(m), radius * v.scale() + 1);
    std::sort(near.begin(), near.end()); // document order decides ties, as a full scan would
    std::optional<int> best;
    // The test is strict, so an atom exactly at radius is not returned, and of equal distances the
    // first in sorted order stays.
    double bestD = radius;
    for (int pos : near) {
        const Atom& a = mol.atoms[static_cast<std::size_t>(pos)];
        const double d = std::hypot(a.x - m.x, a.y - m.y);
        if (d < bestD) {
            bestD = d;
            best = a.id;
        }
    }
    return best;
}

void cycleLonePairs(Atom& a) {
    // The count goes 0 → 1 → 2 → 0; reaching 0 clears both the count and its angle.
    const int next = (a.lonePairs() + 1) % 3;
    if (next == 0) {
        a.lp.reset();
        a.lpAngle.reset();
    } else {
        a.lp = next;
    }
}

} // namespace bondscape
