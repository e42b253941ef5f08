/*
 * Computes and caches the screen geometry of the current multi-selection: convex outlines around
 * wholly selected molecules and around large bond-connected chunks, loose atoms and bond halos for
 * the rest, a model-space centroid and the rotate handle. computeSelectionView builds this from
 * the pick index and the placement graph. SelectionViewCache reuses the result while the revision,
 * topology revision, view, handle offset and atom set agree. When only coordinates changed, and
 * all selected atoms moved by one common translation, the cache shifts its stored points instead
 * of rebuilding them. pointInSelection combines those outlines with text, bracket and arrow tests
 * to decide whether a press may start a group move. The remaining functions are hit tests for
 * brackets, images and molecules.
 */
#include "engine/tools/selection_view.h"

#include "engine/model/arrow_anchors.h"
#include "engine/geometry/hit_test.h"
#include "engine/geometry/selection_geometry.h"
#include "engine/geometry/spatial_index.h"
#include "engine/model/numeric.h"
#include "engine/render/text_box.h"
#include "engine/tools/tool_host.h"

#include <cmath>
#include <unordered_set>

namespace bondscape {

// Each edge that straddles p's horizontal line, and whose crossing lies to the right of p, flips
// the result. The half-open y test counts a shared vertex once. For the square
// (0,0),(10,0),(10,10),(0,10) and p=(5,5), only the x=10 edge crosses right of p, so p is inside.
// An empty polygon runs no iterations and returns false.
bool insidePolygon(const std::vector<Point>& poly, Point p) {
    bool in = false;
    const std::size_t n = poly.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y)) {
            double h = b.y - a.y;
            if (h == 0) h = 1e-9;
            if (p.x < (b.x - a.x) * (p.y - a.y) / h + a.x) in = !in;
        }
    }
    return in;
}

namespace {

// Hull of twelve points on a kSelPad circle around each atom (positions in Mol::atoms).
std::vector<Point> outlineOf(const SpatialIndex& idx, const std::vector<int>& positions) {
    // Samples are taken every 30° (kPi/6). Positions index both the pick index and Mol::atoms.
    std::vector<Point> samples;
    samples.reserve(positions.size() * 12);
    for (int pos : positions) {
        const Point c = idx.atomScreen(pos);
        for (int k = 0; k < 12; ++k) {
            const double ang = k * kPi / 6;
            samples.push_back({c.x + kSelPad * std::cos(ang), c.y + kSelPad * std::sin(ang)});
        }
    }
    return convexHull(std::move(samples));
}

// Exact comparison: any pan, zoom or resize counts as a different view.
bool sameView(const ViewTransform& a, const ViewTransform& b) {
    return a.width == b.width && a.height == b.height && a.cam.cx == b.cam.cx &&
           a.cam.cy == b.cam.cy && a.cam.zoom == b.cam.zoom;
}

// Equal when both offsets are absent, or both are present with the same coordinates.
bool sameOffset(const std::optional<Point>& a, const std::optional<Point>& b) {
    return a.has_value() == b.has_value() && (!a || (a->x == b->x && a->y == b->y));
}

} // namespace

SelectionView computeSelectionView(const ToolHost& e, std::optional<Point> offset) {
    const Selection& sel = e.selection();
    const ViewTransform v = e.view();
    SelectionView out;
    if (sel.atoms.empty()) return out;

    const SpatialIndex& idx = e.pickIndex();
    const MolGraph& g = e.placementContext().graph;
    const Mol& mol = e.mol();
    std::vector<int> selected; // positions
    selected.reserve(sel.atoms.size());
    // Both flags are indexed by atom position. Selected ids missing from the graph are skipped.
    std::vector<char> isSel(mol.atoms.size(), 0), isOutlined(mol.atoms.size(), 0);
    for (int id : sel.atoms) {
        const int pos = g.indexOf(id);
        if (pos < 0) continue;
        selected.push_back(pos);
        isSel[static_cast<std::size_t>(pos)] = 1;
    }
    if (selected.empty()) return out;

    // Wholly selected molecules.
    std::optional<double> top;
    // Group outlines are pushed first, so the first groups.size() outlines belong to whole
    // molecules; pointInSelection relies on this. top collects the smallest screen y, where the
    // handle goes by default.
    out.groups = selectionGroups(g, sel);
    for (const auto& group : out.groups) {
        std::vector<int> positions;
        positions.reserve(group.size());
        for (int id : group) {
            const int pos = g.indexOf(id);
            if (pos < 0) continue;
            positions.push_back(pos);
            isOutlined[static_cast<std::size_t>(pos)] = 1;
        }
        out.outlines.push_back(outlineOf(idx, positions));
        for (const Point& p : out.outlines.back())
            top = top ? std::min(*top, p.y) : p.y;
    }
    // Atoms outside whole molecules raise top to their centre minus kSelPad.
    for (int pos : selected)
        if (!isOutlined[static_cast<std::size_t>(pos)]) {
            const double y = idx.atomScreen(pos).y - kSelPad;
            top = top ? std::min(*top, y) : y;
        }
    // The rest in chunks connected through selected bonds; large chunks get an outline.
    std::vector<char> seen(mol.atoms.size(), 0);
    // Breadth-first search through neighbours that are selected and not yet outlined. The chunk
    // vector grows while it is walked by index. Chunks under 4 atoms, or whose hull has under 3
    // points, stay loose.
    for (int start : selected) {
        if (isOutlined[static_cast<std::size_t>(start)] || seen[static_cast<std::size_t>(start)])
            continue;
        std::vector<int> chunk{start};
        seen[static_cast<std::size_t>(start)] = 1;
        for (std::size_t k = 0; k < chunk.size(); ++k)
            for (const GraphNeighbor& nb : g.neighbors(chunk[k])) {
                const auto n = static_cast<std::size_t>(nb.atom);
                if (isSel[n] && !isOutlined[n] && !seen[n]) {
                    seen[n] = 1;
                    chunk.push_back(nb.atom);
                }
            }
        if (chunk.size() < 4) continue;
        std::vector<Point> hull = outlineOf(idx, chunk);
        if (hull.size() < 3) continue;
        out.outlines.push_back(std::move(hull));
        for (int pos : chunk)
            isOutlined[static_cast<std::size_t>(pos)] = 1;
    }
    // Outlined atoms go into the id set; the rest become loose ids with their screen points. A
    // halo is added once per selected bond (pos below the neighbour) and skipped only when both
    // ends are outlined.
    for (int pos : selected) {
        if (isOutlined[static_cast<std::size_t>(pos)]) {
            out.outlined.insert(g.idAt(pos));
        } else {
            out.looseAtoms.push_back(g.idAt(pos));
            out.loosePoints.push_back(idx.atomScreen(pos));
        }
        for (const GraphNeighbor& nb : g.neighbors(pos)) {
            const auto n = static_cast<std::size_t>(nb.atom);
            if (nb.atom <= pos || !isSel[n]) continue;
            if (isOutlined[static_cast<std::size_t>(pos)] && isOutlined[n]) continue;
            out.halos.emplace_back(idx.atomScreen(pos), idx.atomScreen(nb.atom));
        }
    }
    // Rotate handle: above the outlines, or where the last rotation left it.
    double x = 0, y = 0;
    // The centroid is the mean of model coordinates, so atoms at (0,0) and (2,4) give (1,2).
    for (int pos : selected) {
        x += g.atomAt(pos).x;
        y += g.atomAt(pos).y;
    }
    out.centroid = Point{x / selected.size(), y / selected.size()};
    // offset is a model-space displacement from the centroid. Without one, the handle sits
    // kHandleLift above top, straight over the centroid.
    if (offset) {
        out.handle = v.toScreen(out.centroid->x + offset->x, out.centroid->y + offset->y);
    } else {
        const Point c = v.toScreen(*out.centroid);
        out.handle = Point{c.x, top.value_or(c.y) - kHandleLift};
    }
    return out;
}

// Three outcomes. If the key and revision match, the cached value is returned. If only the
// revision differs and the selected atoms moved by one common shift, the cached geometry is
// translated. Otherwise everything is rebuilt.
const SelectionView& SelectionViewCache::get(const ToolHost& host, std::optional<Point> offset) {
    const ViewTransform v = host.view();
    const std::uint64_t revision = host.revision();
    // Tracking the topology revision separately forces a rebuild when connectivity changes, even
    // if positions shifted uniformly.
    const std::uint64_t topology = host.revision(change::Topology);
    const std::set<int>& atoms = host.selection().atoms;
    const bool sameFrame = valid_ && topology_ == topology && sameView(view_, v) &&
                           sameOffset(offset_, offset) && atoms_ == atoms;
    if (sameFrame && revision_ == revision) return value_;
    if (sameFrame)
        if (const std::optional<Point> by = commonShift(host.mol())) {
            shift(v, *by);
            revision_ = revision;
            return value_;
        }
    valid_ = true;
    revision_ = revision;
    topology_ = topology;
    view_ = v;
    atoms_ = atoms;
    offset_ = offset;
    value_ = computeSelectionView(host, offset);
    const Mol& mol = host.mol();
    // placed_ stores each selected atom's position and model coordinates as the baseline for
    // commonShift.
    placed_.clear();
    placed_.reserve(atoms.size());
    for (int id : atoms)
        if (const int pos = mol.atomIndex(id); pos >= 0)
            placed_.emplace_back(pos, Point{mol.atoms[static_cast<std::size_t>(pos)].x,
                                            mol.atoms[static_cast<std::size_t>(pos)].y});
    return value_;
}

// Every stored position must still exist and still hold a selected id, and every delta must match
// the first within 1e-9·(1+|x|+|y|). At (100, 50) that tolerance is about 1.5e-7. An empty
// baseline yields no shift. A zero shift is still valid and leaves the value unchanged.
std::optional<Point> SelectionViewCache::commonShift(const Mol& mol) const {
    std::optional<Point> by;
    for (const auto& [pos, was] : placed_) {
        if (static_cast<std::size_t>(pos) >= mol.atoms.size()) return std::nullopt;
        const Atom& a = mol.atoms[static_cast<std::size_t>(pos)];
        if (!atoms_.count(a.id)) return std::nullopt;
        const Point d{a.x - was.x, a.y - was.y};
        if (!by) {
            by = d;
            continue;
        }
        // Each atom moved from its own start, so the offsets agree only to rounding.
        const double tol = 1e-9 * (1 + std::abs(a.x) + std::abs(a.y));
        if (std::abs(d.x - by->x) > tol || std::abs(d.y - by->y) > tol) return std::nullopt;
    }
    return by;
}

void SelectionViewCache::shift(const ViewTransform& v, Point by) {
    // The model shift becomes a screen delta as toScreen(by) minus toScreen(0,0), which cancels
    // the view's origin. Screen points move by that delta; the centroid and the baselines move by
    // by in model space. Id lists need no update.
    const Point o = v.toScreen(0, 0), m = v.toScreen(by.x, by.y);
    const double dx = m.x - o.x, dy = m.y - o.y;
    const auto move = [&](Point& p) {
        p.x += dx;
        p.y += dy;
    };
    for (auto& outline : value_.outlines)
        for (Point& p : outline)
            move(p);
    for (Point& p : value_.loosePoints)
        move(p);
    for (auto& [a, b] : value_.halos) {
        move(a);
        move(b);
    }
    if (value_.handle) move(*value_.handle);
    if (value_.centroid) {
        value_.centroid->x += by.x;
        value_.centroid->y += by.y;
    }
    for (auto& [pos, was] : placed_) {
        was.x += by.x;
        was.y += by.y;
    }
}

bool pointInSelection(const ToolHost& e, Point s) {
    const Selection& sel = e.selection();
    const Mol& mol = e.mol();
    if (!sel.atoms.empty()) {
        const SpatialIndex& idx = e.pickIndex();
        // atomsNear prefilters candidates, and the exact distance check confirms them.
        for (int pos : idx.atomsNear(s, kSelPad)) {
            const Point p = idx.atomScreen(pos);
            if (sel.atoms.count(mol.atoms[static_cast<std::size_t>(pos)].id) &&
                std::hypot(p.x - s.x, p.y - s.y) <= kSelPad)
                return true;
        }
        const SelectionView& sv = e.selectionView();
        // Only whole-molecule outlines are tested here; chunk outlines come after them in the
        // vector and are excluded.
        for (std::size_t i = 0; i < sv.groups.size() && i < sv.outlines.size(); ++i)
            if (sv.outlines[i].size() >= 3 && insidePolygon(sv.outlines[i], s)) return true;
    }
    // Texts and the bracket through the shared geometry, without the atoms it would rescan.
    if (sel.text || !sel.texts.empty() || sel.bracket) {
        // Only text, texts and bracket are copied, so inSelection does not rescan the atoms
        // handled above.
        Selection rest;
        rest.text = sel.text;
        rest.texts = sel.texts;
        rest.bracket = sel.bracket;
        if (inSelection(mol, e.placementContext().graph, e.view(), rest, e.editSettings().bondLen,
                        s, measureTextBox))
            return true;
    }
    std::set<int> arrows = sel.arrows;
    if (sel.arrow) arrows.insert(*sel.arrow);
    const std::size_t objects = sel.atoms.size() + sel.texts.size() + (sel.text ? 1 : 0) +
                                arrows.size() + (sel.bracket ? 1 : 0) + (sel.image ? 1 : 0);
    // Arrows take part only when more than one object is selected. The test is a distance under 10
    // px from the straight segment between the two anchors.
    if (objects > 1) {
        const ViewTransform v = e.view();
        for (int i : arrows) {
            if (i < 0 || i >= static_cast<int>(mol.arrows.size())) continue;
            const Arrow& ar = mol.arrows[static_cast<std::size_t>(i)];
            auto p0 = anchorPoint(mol, ar.from), p1 = anchorPoint(mol, ar.to);
            if (p0 && p1 && segmentDistance(s, v.toScreen(*p0), v.toScreen(*p1)) < 10) return true;
        }
    }
    return false;
}

// The first bracket in list order wins.
std::optional<int> bracketFrameAt(const ToolHost& e, Point s) {
    const Mol& mol = e.mol();
    const ViewTransform v = e.view();
    const double bondLen = e.editSettings().bondLen;
    for (const auto& br : mol.brackets)
        if (nearBracketSides(mol, br, v, bondLen, s)) return br.id;
    return std::nullopt;
}

// Ids the pick index does not know are dropped before the hull is built.
std::vector<Point> atomsOutline(const ToolHost& e, const std::vector<int>& ids) {
    const SpatialIndex& idx = e.pickIndex();
    std::vector<int> positions;
    positions.reserve(ids.size());
    for (int id : ids)
        if (const int pos = idx.indexOf(id); pos >= 0) positions.push_back(pos);
    return outlineOf(idx, positions);
}

std::optional<int> imageAt(const Mol& mol, const ViewTransform& v, Point s) {
    // Images are walked in reverse, so the last one in the list wins. The point is rotated by -rot
    // into the image's own frame and compared with half the scaled size; with w=100 and scale 2,
    // it must lie within 100 px of the centre along the image's x axis.
    for (auto it = mol.images.rbegin(); it != mol.images.rend(); ++it) {
        const Point c = v.toScreen(it->x, it->y);
        const double rot = it->rot.value_or(0);
        const double dx = s.x - c.x, dy = s.y - c.y;
        const double lx = dx * std::cos(-rot) - dy * std::sin(-rot);
        const double ly = dx * std::sin(-rot) + dy * std::cos(-rot);
        if (std::abs(lx) <= it->w * v.scale() / 2 && std::abs(ly) <= it->h * v.scale() / 2)
            return it->id;
    }
    return std::nullopt;
}

std::vector<int> moleculeAt(const ToolHost& e, Point s) {
    const MolGraph& g = e.placementContext().graph;
    // An atom, or a bond within 14 px, picks the fragment of that atom directly.
    if (auto id = e.atomAtScreen(s.x, s.y)) return fragmentOf(g, *id);
    if (auto b = e.bondAtScreen(s.x, s.y, 14))
        return fragmentOf(g, e.mol().bonds[static_cast<std::size_t>(*b)].a);
    // Inside a molecule's outline: only molecules whose atoms come near the point can hold it.
    const SpatialIndex& idx = e.pickIndex();
    std::unordered_set<int> tried;
    // Atoms within 200 px nominate their fragments. tried ensures each fragment's hull is built
    // only once, and the first hull containing the point wins. An empty result means no molecule.
    for (int pos : idx.atomsNear(s, 200)) {
        const int id = e.mol().atoms[static_cast<std::size_t>(pos)].id;
        if (tried.count(id)) continue;
        std::vector<int> frag = fragmentOf(g, id);
        std::vector<int> positions;
        for (int f : frag) {
            tried.insert(f);
            positions.push_back(g.indexOf(f));
        }
        const std::vector<Point> hull = outlineOf(idx, positions);
        if (hull.size() >= 3 && insidePolygon(hull, s)) return frag;
    }
    return {};
}

} // namespace bondscape
