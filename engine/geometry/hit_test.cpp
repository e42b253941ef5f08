/*
 * Picks the atom, bond, text or arrow under a screen point, working in screen pixels through the
 * view transform. Atom and bond tests convert model coordinates to screen space and keep the
 * nearest candidate strictly inside the radius. On ties, the earlier entry is kept. The text test
 * checks a rotated box padded by 6 pixels, and the arrow test hands off to arrowEraseHit with a
 * scene built around a fresh MolGraph.
 */
#include "engine/geometry/hit_test.h"

#include "engine/chemistry/mol_graph.h"
#include "engine/geometry/arrow_curve.h"

#include <cmath>
#include <unordered_map>

namespace bondscape {

double segmentDistance(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    // t is the projection of p onto a-b as a fraction of its length, and a zero-length segment
    // uses t = 0, the distance to a. Example: a=(0,0), b=(10,0), p=(5,3) gives t=0.5 and distance
    // 3, while p=(15,0) gives t=1.5, clamped to 1, and distance 5.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

std::optional<int> hitAtom(const Mol& mol, const ViewTransform& view, Point s, double radius) {
    std::optional<int> best;
    // Starting at radius with a strict less-than means a point exactly at the radius misses, and
    // an equally near later atom does not replace the first.
    double bestD = radius;
    for (const auto& a : mol.atoms) {
        Point p = view.toScreen(a.x, a.y);
        double d = std::hypot(p.x - s.x, p.y - s.y);
        if (d < bestD) {
            bestD = d;
            best = a.id;
        }
    }
    return best;
}

std::optional<int> hitBond(const Mol& mol, const ViewTransform& view, Point s, double radius) {
    std::unordered_map<int, Point> pos;
    pos.reserve(mol.atoms.size() * 2);
    for (const auto& a : mol.atoms)
        pos[a.id] = view.toScreen(a.x, a.y);
    std::optional<int> best;
    double bestD = radius;
    for (std::size_t i = 0; i < mol.bonds.size(); ++i) {
        auto pa = pos.find(mol.bonds[i].a), pb = pos.find(mol.bonds[i].b);
        // Bonds naming an atom id absent from mol.atoms are skipped rather than failing the
        // lookup.
        if (pa == pos.end() || pb == pos.end()) continue;
        double d = segmentDistance(s, pa->second, pb->second);
        if (d < bestD) {
            bestD = d;
            // The result is the position in mol.bonds, not a bond id.
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::optional<int> hitText(const Mol& mol, const ViewTransform& view, Point s,
                           const TextMeasure& measure) {
    // Walks texts from last to first, so the last text in mol.texts that holds the point wins.
    for (auto it = mol.texts.rbegin(); it != mol.texts.rend(); ++it) {
        const TextBoxSize box = measure(*it, view.cam.zoom);
        Point c = view.toScreen(it->x, it->y);
        double rot = it->rot.value_or(0);
        // Into the text's own frame (screen angles, y down).
        double dx = s.x - c.x, dy = s.y - c.y;
        // Rotating the offset by -rot puts it in the text's unrotated frame, so an axis-aligned
        // box test suffices.
        double lx = dx * std::cos(-rot) - dy * std::sin(-rot);
        double ly = dx * std::sin(-rot) + dy * std::cos(-rot);
        if (std::abs(lx) <= box.width / 2 + 6 && std::abs(ly) <= box.height / 2 + 6) return it->id;
    }
    return std::nullopt;
}

std::optional<int> hitArrow(const Mol& mol, const ViewTransform& view, Point s) {
    if (mol.arrows.empty()) return std::nullopt;
    const MolGraph graph(mol);
    ArrowScene scene{.mol = mol, .graph = &graph};
    // Both pixel sizes are set to one screen pixel in model units; for example, scale 2 gives 0.5.
    scene.screenPx = scene.zoomPx = 1 / view.scale();
    const int i = arrowEraseHit(scene, ArrowTuning{}, view, s);
    // A negative index from arrowEraseHit means no arrow was hit.
    if (i < 0) return std::nullopt;
    return i;
}

} // namespace bondscape
