/*
 * Computes selection geometry in screen space. Atoms, arrow ends, text anchors and bracket corners
 * are converted to screen points and tested against a lasso or box polygon. Each wholly selected
 * fragment gets an outline: a hull of padded circles around its atoms. That outline places the
 * rotate handle and decides whether a press starts a group move, and molAt uses it to find the
 * molecule under a point. Model positions pass through the ViewTransform at each test, so results
 * follow the current zoom and pan.
 */
#include "engine/geometry/selection_geometry.h"

#include "engine/model/arrow_anchors.h"
#include "engine/geometry/hit_test.h"
#include "engine/geometry/placement.h"
#include "engine/geometry/ring_templates.h"
#include "engine/model/numeric.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace bondscape {
namespace {

// A polygon with fewer than three points holds nothing, so a degenerate lasso catches nothing.
bool inside(const std::vector<Point>& poly, Point p) {
    return poly.size() >= 3 && pointInPoly(p.x, p.y, poly);
}

// The text's screen box holds the point (in the text's own, unrotated frame).
bool textHolds(const Mol& mol, const ViewTransform& view, int id, Point s,
               const TextMeasure& measure) {
    // The single text is copied into a scratch Mol so that hitText tests only it; the search stops
    // at the first matching id.
    for (const auto& t : mol.texts) {
        if (t.id != id) continue;
        Mol one;
        one.texts.push_back(t);
        return hitText(one, view, s, measure).has_value();
    }
    return false;
}

} // namespace

std::vector<Point> convexHull(std::vector<Point> pts) {
    if (pts.size() < 3) return pts;
    std::sort(pts.begin(), pts.end(), [](const Point& a, const Point& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    std::vector<Point> hull(2 * pts.size());
    std::size_t k = 0;
    for (const auto& p : pts) { // lower chain
        // A cross product of zero or less pops right turns and collinear points, so the kept chain
        // turns only left.
        while (k >= 2 && cross(hull[k - 1] - hull[k - 2], p - hull[k - 2]) <= 0)
            --k;
        hull[k++] = p;
    }
    // The upper chain starts at the second-to-last point, because the last point already ends the
    // lower chain. Setting t to k + 1 stops the pops from eating into the lower chain.
    for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) { // upper chain
        const Point& p = pts[i];
        while (k >= t && cross(hull[k - 1] - hull[k - 2], p - hull[k - 2]) <= 0)
            --k;
        hull[k++] = p;
    }
    // The last point pushed repeats the first, so it is dropped. For the unit square this leaves
    // (0,0), (1,0), (1,1), (0,1).
    hull.resize(k - 1);
    return hull;
}

std::vector<Point> lassoPoly(const std::vector<Point>& gesture, bool box) {
    if (gesture.size() < 2) return {};
    if (!box) return gesture;
    const Point a = gesture.front(), b = gesture.back();
    // The corners go a, (b.x,a.y), b, (a.x,b.y), which gives a closed rectangle for a drag in any
    // direction.
    return {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
}

std::vector<int> atomsInPoly(const Mol& mol, const ViewTransform& view,
                             const std::vector<Point>& poly) {
    std::vector<int> out;
    if (poly.size() < 3) return out;
    for (const auto& a : mol.atoms)
        if (inside(poly, view.toScreen(a.x, a.y))) out.push_back(a.id);
    return out;
}

ModelRect bracketRect(const Mol& mol, const Bracket& br, double bondLen) {
    // The rectangle is sized from atoms only when it is not manual and has an atom list. If none
    // of those atoms still exist, r stays empty and the stored rectangle is used.
    if (!br.manualRect.value_or(false) && br.atomIds) {
        std::optional<ModelRect> r;
        for (int id : *br.atomIds) {
            const Atom* a = mol.atom(id);
            if (!a) continue;
            if (!r) r = ModelRect{a->x, a->y, a->x, a->y};
            r->x0 = std::min(r->x0, a->x);
            r->y0 = std::min(r->y0, a->y);
            r->x1 = std::max(r->x1, a->x);
            r->y1 = std::max(r->y1, a->y);
        }
        if (r) {
            // With bondLen 1.5 the pad is 0.63 model units on every side.
            const double pad = 0.42 * bondLen;
            return {r->x0 - pad, r->y0 - pad, r->x1 + pad, r->y1 + pad};
        }
    }
    return {br.x0, br.y0, br.x1, br.y1};
}

std::array<Point, 4> bracketCorners(const Mol& mol, const Bracket& br, const ViewTransform& view,
                                    double bondLen) {
    const ModelRect r = bracketRect(mol, br, bondLen);
    // Taking the min and max after conversion gives an ordered screen box whatever the sign of the
    // view mapping.
    const Point p = view.toScreen(r.x0, r.y0), q = view.toScreen(r.x1, r.y1);
    const double x0 = std::min(p.x, q.x), x1 = std::max(p.x, q.x);
    const double y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double rot = br.rot.value_or(0), c = std::cos(rot), s = std::sin(rot);
    std::array<Point, 4> out;
    const Point local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) {
        const double dx = local[i].x - cx, dy = local[i].y - cy;
        // Each corner is rotated by rot about the box centre, in screen coordinates.
        out[static_cast<std::size_t>(i)] = {cx + dx * c - dy * s, cy + dx * s + dy * c};
    }
    return out;
}

void lassoSelect(const Mol& mol, const ViewTransform& view, const std::vector<Point>& poly,
                 bool additive, double bondLen, Selection& sel) {
    // The selection is cleared before the polygon is checked, so a degenerate non-additive gesture
    // still deselects.
    if (!additive) sel.clear();
    if (poly.size() < 3) return;
    const std::vector<int> atoms = atomsInPoly(mol, view, poly);
    std::vector<int> arrows;
    for (std::size_t i = 0; i < mol.arrows.size(); ++i) {
        auto p0 = anchorPoint(mol, mol.arrows[i].from), p1 = anchorPoint(mol, mol.arrows[i].to);
        // An arrow is caught only when both of its anchors resolve and both lie inside the
        // polygon.
        if (p0 && p1 && inside(poly, view.toScreen(*p0)) && inside(poly, view.toScreen(*p1)))
            arrows.push_back(static_cast<int>(i));
    }
    std::vector<int> texts;
    for (const auto& t : mol.texts)
        if (inside(poly, view.toScreen(t.x, t.y))) texts.push_back(t.id);
    std::optional<int> bracket;
    // Only one bracket can be selected, so the search is skipped when one already is; the first
    // bracket whose four corners are all inside wins.
    if (!sel.bracket)
        for (const auto& br : mol.brackets) {
            bool all = true;
            for (const auto& c : bracketCorners(mol, br, view, bondLen))
                all = all && inside(poly, c);
            if (all) {
                bracket = br.id;
                break;
            }
        }
    // A single caught atom with nothing else becomes sel.atom and returns early, so the
    // multi-selection sets stay empty.
    if (!additive && atoms.size() == 1 && arrows.empty() && texts.empty() && !bracket) {
        sel.atom = atoms[0];
        return;
    }
    sel.atoms.insert(atoms.begin(), atoms.end());
    sel.arrows.insert(arrows.begin(), arrows.end());
    sel.texts.insert(texts.begin(), texts.end());
    if (bracket) sel.bracket = bracket;
}

std::vector<std::vector<int>> selectionGroups(const MolGraph& g, const Selection& sel) {
    std::vector<std::vector<int>> out;
    std::unordered_set<int> seen;
    // seen marks every atom of a fragment already examined, including a partly selected fragment,
    // so no fragment is examined twice.
    for (int id : sel.atoms) {
        if (seen.count(id) || g.indexOf(id) < 0) continue;
        std::vector<int> frag = fragmentOf(g, id);
        bool whole = true;
        for (int f : frag) {
            seen.insert(f);
            whole = whole && sel.atoms.count(f) > 0;
        }
        // A fragment is kept only when all of its atoms are in sel.atoms.
        if (whole) out.push_back(std::move(frag));
    }
    return out;
}

std::optional<Point> selCentroid(const Mol& mol, const std::set<int>& ids) {
    double x = 0, y = 0;
    int n = 0;
    for (int id : ids)
        if (const Atom* a = mol.atom(id)) {
            x += a->x;
            y += a->y;
            ++n;
        }
    if (n == 0) return std::nullopt;
    return Point{x / n, y / n};
}

std::vector<Point> fragOutline(const Mol& mol, const ViewTransform& view,
                               const std::vector<int>& fragment) {
    std::vector<Point> samples;
    // Each atom gives twelve samples at 30° steps on a kSelPad-pixel circle, and their hull is the
    // outline.
    samples.reserve(fragment.size() * 12);
    for (int id : fragment) {
        const Atom* a = mol.atom(id);
        if (!a) continue;
        const Point c = view.toScreen(a->x, a->y);
        for (int k = 0; k < 12; ++k) {
            const double ang = k * kPi / 6;
            samples.push_back(along(c, ang, kSelPad));
        }
    }
    return convexHull(std::move(samples));
}

std::optional<SelHandle> selHandle(const Mol& mol, const MolGraph& g, const ViewTransform& view,
                                   const Selection& sel, std::optional<Point> offset) {
    // Without any existing multi-selected atom there is no centroid, so there is no handle.
    auto centroid = selCentroid(mol, sel.atoms);
    if (!centroid) return std::nullopt;
    std::optional<double> top;
    std::unordered_set<int> inWhole;
    for (const auto& frag : selectionGroups(g, sel)) {
        inWhole.insert(frag.begin(), frag.end());
        // top is the smallest screen y over all outline points.
        for (const auto& p : fragOutline(mol, view, frag))
            top = top ? std::min(*top, p.y) : p.y;
    }
    // An atom outside every whole fragment adds its own screen y minus kSelPad to the same
    // minimum.
    for (int id : sel.atoms) {
        if (inWhole.count(id)) continue;
        if (const Atom* a = mol.atom(id)) {
            const double y = view.toScreen(a->x, a->y).y - kSelPad;
            top = top ? std::min(*top, y) : y;
        }
    }
    const Point c = view.toScreen(*centroid);
    SelHandle h;
    h.topY = top.value_or(c.y);
    h.cx = c.x;
    // An offset places the handle at centroid plus offset; otherwise it floats kHandleLift pixels
    // above the top.
    if (offset) {
        const Point p = view.toScreen(centroid->x + offset->x, centroid->y + offset->y);
        h.hx = p.x;
        h.hy = p.y;
    } else {
        h.hx = c.x;
        h.hy = h.topY - kHandleLift;
    }
    return h;
}

bool nearBracketSides(const Mol& mol, const Bracket& br, const ViewTransform& view, double bondLen,
                      Point s) {
    // Into the frame's unrotated box: near either vertical side, between top and bottom.
    const auto c = bracketCorners(mol, br, view, bondLen);
    const double cx = (c[0].x + c[2].x) / 2, cy = (c[0].y + c[2].y) / 2;
    const double rot = br.rot.value_or(0);
    const double dx = s.x - cx, dy = s.y - cy;
    // Rotating by −rot undoes the turn applied in bracketCorners, so the sides can be tested in
    // the frame's own axes.
    const double lx = dx * std::cos(-rot) - dy * std::sin(-rot);
    const double ly = dx * std::sin(-rot) + dy * std::cos(-rot);
    const ModelRect r = bracketRect(mol, br, bondLen);
    const double hw = std::abs(r.x1 - r.x0) * view.scale() / 2;
    const double hh = std::abs(r.y1 - r.y0) * view.scale() / 2;
    // With hw = 50, a point at lx = −45 gives |45 − 50| = 5, which is within 10 and counts as a
    // hit.
    return std::abs(ly) <= hh + 10 && std::abs(std::abs(lx) - hw) <= 10;
}

bool inSelection(const Mol& mol, const MolGraph& g, const ViewTransform& view, const Selection& sel,
                 double bondLen, Point s, const TextMeasure& measure) {
    // The checks run in order: a loose atom within kSelPad, whole-fragment outlines, texts,
    // bracket sides, then arrows.
    for (int id : sel.atoms)
        if (const Atom* a = mol.atom(id)) {
            const Point p = view.toScreen(a->x, a->y);
            if (std::hypot(p.x - s.x, p.y - s.y) <= kSelPad) return true;
        }
    for (const auto& frag : selectionGroups(g, sel))
        if (inside(fragOutline(mol, view, frag), s)) return true;
    std::set<int> texts = sel.texts;
    if (sel.text) texts.insert(*sel.text);
    for (int id : texts)
        if (textHolds(mol, view, id, s, measure)) return true;
    if (sel.bracket)
        for (const auto& br : mol.brackets) {
            if (br.id != *sel.bracket) continue;
            if (nearBracketSides(mol, br, view, bondLen, s)) return true;
        }
    std::set<int> arrows = sel.arrows;
    if (sel.arrow) arrows.insert(*sel.arrow);
    const std::size_t objects = sel.atoms.size() + texts.size() + arrows.size() +
                                (sel.bracket ? 1 : 0) + (sel.image ? 1 : 0);
    // Arrow lines count only when more than one object is selected; with a single selected object
    // this check is skipped.
    if (objects > 1)
        for (int i : arrows) {
            if (i < 0 || i >= static_cast<int>(mol.arrows.size())) continue;
            const Arrow& ar = mol.arrows[static_cast<std::size_t>(i)];
            auto p0 = anchorPoint(mol, ar.from), p1 = anchorPoint(mol, ar.to);
            if (p0 && p1 && segmentDistance(s, view.toScreen(*p0), view.toScreen(*p1)) < 10)
                return true;
        }
    return false;
}

std::vector<int> molAt(const Mol& mol, const MolGraph& g, const ViewTransform& view, Point s) {
    // An atom hit wins over a bond within 14 px, and both win over the outline scan.
    if (auto id = hitAtom(mol, view, s)) return fragmentOf(g, *id);
    if (auto b = hitBond(mol, view, s, 14)) return fragmentOf(g, mol.bonds[*b].a);
    std::vector<bool> seen(static_cast<std::size_t>(g.atomCount()), false);
    for (int p = 0; p < g.atomCount(); ++p) {
        if (seen[static_cast<std::size_t>(p)]) continue;
        std::vector<int> frag = fragmentOf(g, g.idAt(p));
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (int id : frag) {
            // Every atom of a visited fragment is marked, so each fragment is scanned once.
            seen[static_cast<std::size_t>(g.indexOf(id))] = true;
            const Atom& a = g.atomAt(g.indexOf(id));
            const Point q = view.toScreen(a.x, a.y);
            x0 = std::min(x0, q.x);
            y0 = std::min(y0, q.y);
            x1 = std::max(x1, q.x);
            y1 = std::max(y1, q.y);
        }
        // Single-atom fragments are skipped. The bounding box widened by kSelPad cheaply rejects
        // points before the hull is built.
        if (frag.size() < 2 || s.x < x0 - kSelPad || s.x > x1 + kSelPad || s.y < y0 - kSelPad ||
            s.y > y1 + kSelPad)
            continue;
        if (inside(fragOutline(mol, view, frag), s)) return frag;
    }
    return {};
}

} // namespace bondscape
