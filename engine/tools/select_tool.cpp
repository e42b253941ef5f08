#include "engine/tools/select_tool.h"

#include "engine/arrow_anchors.h"
#include "engine/edit_transaction.h"
#include "engine/engine.h"
#include "engine/geometry/placement.h"
#include "engine/geometry/selection_geometry.h"
#include "engine/numeric.h"
#include "engine/settings.h"
#include "engine/tools/hit_test.h"
#include "engine/tools/select_gestures.h"
#include "engine/tools/spatial_index.h"

#include <cmath>
#include <unordered_set>

namespace bondscape {

const SpatialIndex& pickIndex(const Engine& e) {
    SpatialIndex& idx = e.pointerState().index;
    idx.sync(e.mol(), e.revision(), e.view());
    return idx;
}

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

std::optional<Point> rememberedOffset(const Engine& e) {
    auto& memory = e.pointerState().rotateMemory;
    if (memory && memory->atoms != e.selection().atoms) memory.reset();
    return memory ? std::optional<Point>(memory->offset) : std::nullopt;
}

} // namespace

void dropStaleRotateMemory(const Engine& e) {
    rememberedOffset(e);
}

namespace {

bool sameView(const ViewTransform& a, const ViewTransform& b) {
    return a.width == b.width && a.height == b.height && a.cam.cx == b.cam.cx &&
           a.cam.cy == b.cam.cy && a.cam.zoom == b.cam.zoom;
}

bool sameOffset(const std::optional<Point>& a, const std::optional<Point>& b) {
    return a.has_value() == b.has_value() && (!a || (a->x == b->x && a->y == b->y));
}

} // namespace

const SelectionView& selectionView(const Engine& e) {
    PointerState& ps = e.pointerState();
    const Selection& sel = e.selection();
    const ViewTransform v = e.view();
    const std::optional<Point> offset = rememberedOffset(e);
    if (ps.viewValid && ps.viewRevision == e.revision() && sameView(ps.viewTransform, v) &&
        sameOffset(ps.viewOffset, offset) && ps.viewAtoms == sel.atoms)
        return ps.selView;
    ps.viewValid = true;
    ps.viewRevision = e.revision();
    ps.viewTransform = v;
    ps.viewAtoms = sel.atoms;
    ps.viewOffset = offset;
    SelectionView& out = ps.selView;
    out = SelectionView{};
    if (sel.atoms.empty()) return out;

    const SpatialIndex& idx = pickIndex(e);
    const MolGraph& g = e.placementContext().graph;
    const Mol& mol = e.mol();
    std::vector<int> selected; // positions
    selected.reserve(sel.atoms.size());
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
    for (int pos : selected)
        if (!isOutlined[static_cast<std::size_t>(pos)]) {
            const double y = idx.atomScreen(pos).y - kSelPad;
            top = top ? std::min(*top, y) : y;
        }
    // The rest in chunks connected through selected bonds; large chunks get an outline.
    std::vector<char> seen(mol.atoms.size(), 0);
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
    for (int pos : selected) {
        if (isOutlined[static_cast<std::size_t>(pos)])
            out.outlined.insert(g.idAt(pos));
        else
            out.looseAtoms.push_back(g.idAt(pos));
        for (const GraphNeighbor& nb : g.neighbors(pos)) {
            const auto n = static_cast<std::size_t>(nb.atom);
            if (nb.atom <= pos || !isSel[n]) continue;
            if (isOutlined[static_cast<std::size_t>(pos)] && isOutlined[n]) continue;
            out.halos.emplace_back(idx.atomScreen(pos), idx.atomScreen(nb.atom));
        }
    }
    // Rotate handle: above the outlines, or where the last rotation left it.
    double x = 0, y = 0;
    for (int pos : selected) {
        x += g.atomAt(pos).x;
        y += g.atomAt(pos).y;
    }
    out.centroid = Point{x / selected.size(), y / selected.size()};
    if (offset) {
        out.handle = v.toScreen(out.centroid->x + offset->x, out.centroid->y + offset->y);
    } else {
        const Point c = v.toScreen(*out.centroid);
        out.handle = Point{c.x, top.value_or(c.y) - kHandleLift};
    }
    return out;
}

bool pointInSelection(const Engine& e, Point s) {
    const Selection& sel = e.selection();
    const Mol& mol = e.mol();
    if (!sel.atoms.empty()) {
        const SpatialIndex& idx = pickIndex(e);
        for (int pos : idx.atomsNear(s, kSelPad)) {
            const Point p = idx.atomScreen(pos);
            if (sel.atoms.count(mol.atoms[static_cast<std::size_t>(pos)].id) &&
                std::hypot(p.x - s.x, p.y - s.y) <= kSelPad)
                return true;
        }
        const SelectionView& sv = selectionView(e);
        for (std::size_t i = 0; i < sv.groups.size() && i < sv.outlines.size(); ++i)
            if (sv.outlines[i].size() >= 3 && insidePolygon(sv.outlines[i], s)) return true;
    }
    // Texts and the bracket through the shared geometry, without the atoms it would rescan.
    if (sel.text || !sel.texts.empty() || sel.bracket) {
        Selection rest;
        rest.text = sel.text;
        rest.texts = sel.texts;
        rest.bracket = sel.bracket;
        if (inSelection(mol, e.placementContext().graph, e.view(), rest, e.editSettings().bondLen,
                        s))
            return true;
    }
    std::set<int> arrows = sel.arrows;
    if (sel.arrow) arrows.insert(*sel.arrow);
    const std::size_t objects = sel.atoms.size() + sel.texts.size() + (sel.text ? 1 : 0) +
                                arrows.size() + (sel.bracket ? 1 : 0) + (sel.image ? 1 : 0);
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

std::optional<int> bracketFrameAt(const Engine& e, Point s) {
    const Mol& mol = e.mol();
    const ViewTransform v = e.view();
    const double bondLen = e.editSettings().bondLen;
    for (const auto& br : mol.brackets)
        if (nearBracketSides(mol, br, v, bondLen, s)) return br.id;
    return std::nullopt;
}

std::vector<Point> atomsOutline(const Engine& e, const std::vector<int>& ids) {
    const SpatialIndex& idx = pickIndex(e);
    std::vector<int> positions;
    positions.reserve(ids.size());
    for (int id : ids)
        if (const int pos = idx.indexOf(id); pos >= 0) positions.push_back(pos);
    return outlineOf(idx, positions);
}

std::optional<int> imageAt(const Engine& e, Point s) {
    const Mol& mol = e.mol();
    const ViewTransform v = e.view();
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

std::vector<int> moleculeAt(const Engine& e, Point s) {
    const MolGraph& g = e.placementContext().graph;
    if (auto id = e.atomAtScreen(s.x, s.y)) return fragmentOf(g, *id);
    if (auto b = e.bondAtScreen(s.x, s.y, 14))
        return fragmentOf(g, e.mol().bonds[static_cast<std::size_t>(*b)].a);
    // Inside a molecule's outline: only molecules whose atoms come near the point can hold it.
    const SpatialIndex& idx = pickIndex(e);
    std::unordered_set<int> tried;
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

namespace {

bool arrowEndNear(const Engine& e, Point s, double radius, bool skipChargeAnchored) {
    const Selection& sel = e.selection();
    const Mol& mol = e.mol();
    if (!sel.arrow || sel.arrows.size() > 1) return false;
    const int i = *sel.arrow;
    if (i < 0 || i >= static_cast<int>(mol.arrows.size())) return false;
    const Arrow& ar = mol.arrows[static_cast<std::size_t>(i)];
    if (isPointSymbolType(ar.type)) return false;
    const ViewTransform v = e.view();
    for (const Anchor* end : {&ar.from, &ar.to}) {
        if (skipChargeAnchored && end->kind == "charge") continue;
        auto p = anchorPoint(mol, *end);
        if (!p) continue;
        const Point q = v.toScreen(*p);
        if (std::hypot(q.x - s.x, q.y - s.y) <= radius) return true;
    }
    return false;
}

void clearAll(Engine& e) {
    e.mutableSelection().clear();
    e.pointerState().rotateMemory.reset();
}

std::unique_ptr<Gesture> startOrbit(Engine& e, OrbitMark mark, int atom, int lpIdx) {
    auto tx = std::make_unique<EditTransaction>(e);
    clearAll(e);
    Selection& sel = e.mutableSelection();
    if (mark == OrbitMark::Charge)
        sel.charge = atom;
    else if (mark == OrbitMark::Radical)
        sel.radical = atom;
    else
        sel.lonePair = LonePairRef{atom, lpIdx};
    return std::make_unique<OrbitGesture>(mark, atom, std::move(tx));
}

// Shift-press: toggles what is under the pointer in the selection.
std::unique_ptr<Gesture> shiftPress(Engine& e, const PointerEvent& ev) {
    Selection& sel = e.mutableSelection();
    const Mol& mol = e.mol();
    const Point s{ev.x, ev.y};
    if (sel.atoms.empty()) {
        if (sel.bond) {
            sel.atoms.insert(sel.bond->a);
            sel.atoms.insert(sel.bond->b);
        } else if (sel.atom) {
            sel.atoms.insert(*sel.atom);
        }
    }
    if (sel.text) {
        sel.texts.insert(*sel.text);
        sel.text.reset();
    }
    if (sel.arrow) sel.arrows.insert(*sel.arrow);
    auto toggle = [](std::set<int>& set, int v) {
        if (!set.erase(v)) set.insert(v);
    };
    bool hit = true;
    if (auto br = bracketFrameAt(e, s)) {
        if (sel.bracket == br)
            sel.bracket.reset();
        else
            sel.bracket = br;
    } else if (auto atom = e.atomAtScreen(s.x, s.y)) {
        toggle(sel.atoms, *atom);
    } else if (auto text = hitText(mol, e.view(), s)) {
        toggle(sel.texts, *text);
    } else if (auto bond = e.bondAtScreen(s.x, s.y)) {
        const Bond& b = mol.bonds[static_cast<std::size_t>(*bond)];
        if (sel.atoms.count(b.a) && sel.atoms.count(b.b)) {
            sel.atoms.erase(b.a);
            sel.atoms.erase(b.b);
        } else {
            sel.atoms.insert(b.a);
            sel.atoms.insert(b.b);
        }
    } else if (auto arrow = hitArrow(mol, e.view(), s)) {
        toggle(sel.arrows, *arrow);
    } else {
        hit = false;
    }
    if (!hit) return std::make_unique<LassoGesture>(e, ev, e.getLassoMode() == "box", true);
    sel.bond.reset();
    sel.arrow.reset();
    const bool onlyAtoms = sel.texts.empty() && sel.arrows.empty() && !sel.bracket && !sel.image;
    if (sel.atoms.size() == 1 && onlyAtoms)
        sel.atom = *sel.atoms.begin();
    else
        sel.atom.reset();
    return nullptr;
}

} // namespace

std::unique_ptr<Gesture> pressSelectTool(Engine& e, const PointerEvent& ev) {
    const Point s{ev.x, ev.y};
    Selection& sel = e.mutableSelection();
    const Mol& mol = e.mol();

    // Marks grab first, except that the selected arrow's own end wins over a charge under it.
    if (auto q = e.chargeOrbitHit(s.x, s.y)) {
        if (!arrowEndNear(e, s, 12, true)) return startOrbit(e, OrbitMark::Charge, *q, 0);
    } else if (auto r = e.radicalOrbitHit(s.x, s.y)) {
        return startOrbit(e, OrbitMark::Radical, *r, 0);
    } else if (auto lp = e.lpOrbitHit(s.x, s.y)) {
        return startOrbit(e, OrbitMark::LonePair, lp->atom, lp->idx);
    }

    if (ev.shift) return shiftPress(e, ev);

    if (!sel.atoms.empty() || !sel.texts.empty() || !sel.arrows.empty() || sel.bracket) {
        if (!sel.atoms.empty()) {
            const SelectionView& sv = selectionView(e);
            if (sv.handle && std::hypot(sv.handle->x - s.x, sv.handle->y - s.y) <= kHandleGrab)
                return std::make_unique<SelRotateGesture>(e, ev, *sv.handle);
        }
        if (pointInSelection(e, s)) return std::make_unique<SelMoveGesture>(e, ev);
    }

    // The single selected arrow keeps its end handles; editing them is the arrow tools' work.
    if (arrowEndNear(e, s, 15, false)) return nullptr;

    if (auto br = bracketFrameAt(e, s)) {
        clearAll(e);
        sel.bracket = br;
        return nullptr;
    }
    if (auto atom = e.atomAtScreen(s.x, s.y)) {
        clearAll(e);
        sel.atom = *atom;
        sel.atoms.insert(*atom);
        return std::make_unique<MoveAtomGesture>(e, ev, *atom);
    }
    const ViewTransform v = e.view();
    const std::optional<int> arrow = hitArrow(mol, v, s);
    const bool mechanismHit =
        arrow && isMechanismArrowType(mol.arrows[static_cast<std::size_t>(*arrow)].type);
    if (auto bond = e.bondAtScreen(s.x, s.y); bond && !mechanismHit) {
        const Bond& b = mol.bonds[static_cast<std::size_t>(*bond)];
        clearAll(e);
        sel.bond = BondRef{b.a, b.b};
        const auto& cycle = e.ringContext().cycleBonds;
        const bool inRing = static_cast<std::size_t>(*bond) < cycle.size() &&
                            cycle[static_cast<std::size_t>(*bond)];
        if (b.order == 2 && inRing) return std::make_unique<PiNudgeGesture>(ev, BondRef{b.a, b.b});
        return nullptr;
    }
    if (arrow) {
        clearAll(e);
        sel.arrow = *arrow;
        sel.arrows.insert(*arrow);
        return nullptr;
    }
    if (auto text = hitText(mol, v, s)) {
        clearAll(e);
        sel.text = *text;
        return nullptr;
    }
    if (auto image = imageAt(e, s)) {
        clearAll(e);
        sel.image = *image;
        return nullptr;
    }
    clearAll(e);
    return std::make_unique<LassoGesture>(e, ev, e.getLassoMode() == "box", false);
}

} // namespace bondscape
