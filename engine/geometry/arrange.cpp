/*
 * Places atoms, texts, arrows and brackets for moving, rotating, mirroring, rescaling, aligning
 * and distributing. A drag takes three calls: beginGroupMove records starting positions,
 * groupMoveOffset turns the raw offset into a snapped one, and applyGroupMove writes start plus
 * offset. Positions are always recomputed from the start, not added to step by step. Rotation
 * works the same way with GroupRotation. Alignment and distribution treat each connected component
 * of selected atoms, each selected text and each selected arrow as one box (SelItem) and shift
 * whole items.
 */
#include "engine/geometry/arrange.h"

#include "engine/model/arrow_anchors.h"
#include "engine/geometry/placement.h"
#include "engine/model/numeric.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace bondscape {
namespace {

// At a bond length of 30, the reach is 13.5 model units.
constexpr double kSnapReach = 0.45; // bond lengths

// Atoms in 3D components are left out of 2D angle snapping.
std::unordered_set<int> atomsIn3D(const Mol& mol) {
    std::unordered_set<int> ids;
    for (const auto& c : mol.components3d)
        ids.insert(c.atomIds.begin(), c.atomIds.end());
    return ids;
}

// Rounds an angle to the nearest multiple of the step, with halves going up: 50° at a 30° step
// gives 60°. A step of zero or less returns the angle unchanged.
double roundTo(double ang, double stepDeg) {
    const double step = toRadians(stepDeg);
    return step > 0 ? roundHalfUp(ang / step) * step : ang;
}

// Connected components of the selected atoms through bonds between selected atoms, each in
// ascending id order, listed by their smallest id.
std::vector<std::vector<int>> selectedComponents(const Mol& mol, const std::set<int>& sel) {
    // Self-bonds, bonds leaving the selection and ids not in the sheet are ignored. present is an
    // ordered set, so components start from their smallest id.
    std::unordered_map<int, std::vector<int>> adj;
    std::set<int> present;
    for (const auto& a : mol.atoms)
        if (sel.count(a.id)) present.insert(a.id);
    for (const auto& b : mol.bonds)
        if (b.a != b.b && present.count(b.a) && present.count(b.b)) {
            adj[b.a].push_back(b.b);
            adj[b.b].push_back(b.a);
        }
    std::vector<std::vector<int>> out;
    std::unordered_set<int> seen;
    for (int id : present) {
        if (!seen.insert(id).second) continue;
        std::vector<int> comp{id};
        // Breadth-first: comp grows while it is being scanned.
        for (std::size_t h = 0; h < comp.size(); ++h)
            for (int n : adj[comp[h]])
                if (seen.insert(n).second) comp.push_back(n);
        std::sort(comp.begin(), comp.end());
        out.push_back(std::move(comp));
    }
    return out;
}

// The atoms an operation on "the selection, else everything" works on.
std::vector<int> atomsOrAll(const Mol& mol, const Selection& sel) {
    // An empty selection means every atom; selected ids absent from the sheet are not included.
    std::vector<int> ids;
    for (const auto& a : mol.atoms)
        if (sel.atoms.empty() || sel.atoms.count(a.id)) ids.push_back(a.id);
    return ids;
}

std::optional<Point> centroidOf(const Mol& mol, const std::vector<int>& ids) {
    return selCentroid(mol, std::set<int>(ids.begin(), ids.end()));
}

// An Atoms item moves all its atoms, a Text item every text with that id, and an Arrow item, where
// ids[0] is the arrow's index, only its free ends.
void shiftItem(Mol& mol, const SelItem& item, double dx, double dy) {
    switch (item.kind) {
    case SelItem::Kind::Atoms:
        for (int id : item.ids)
            if (Atom* a = mol.atom(id)) {
                a->x += dx;
                a->y += dy;
            }
        break;
    case SelItem::Kind::Text:
        for (auto& t : mol.texts)
            if (t.id == item.ids[0]) {
                t.x += dx;
                t.y += dy;
            }
        break;
    case SelItem::Kind::Arrow: {
        Arrow& ar = mol.arrows[static_cast<std::size_t>(item.ids[0])];
        for (Anchor* end : {&ar.from, &ar.to})
            if (end->kind == "free") { // anchored ends follow their atoms
                end->x += dx;
                end->y += dy;
            }
        break;
    }
    }
}

} // namespace

// --- Moving --------------------------------------------------------------------------------

MoveOrigin moveOrigin(const Mol& mol, const std::set<int>& ids) {
    // Only ids present in the sheet are recorded.
    MoveOrigin o;
    for (const auto& a : mol.atoms)
        if (ids.count(a.id)) o[a.id] = {a.x, a.y};
    return o;
}

Point groupBondSnapOffset(const Mol& mol, const MolGraph& g, const EditSettings& s,
                          const MoveOrigin& orig, double dx, double dy) {
    // For each moving atom with a stationary 2D neighbour, this computes the spot at exactly one
    // bond length along the rounded angle. The closest correction within reach shifts the whole
    // group. With bondLen 30, a 30° step, a neighbour at (0,0) and the atom at (28,3): the angle
    // rounds to 0, the ideal spot is (30,0), the distance is 3.6, and the offset gains (+2,-3).
    if (!s.snapOn) return {dx, dy};
    const auto in3d = atomsIn3D(mol);
    std::optional<Point> best;
    double bestD = kSnapReach * s.bondLen;
    for (const auto& [id, from] : orig) {
        const int p = g.indexOf(id);
        if (p < 0 || in3d.count(id)) continue;
        const Point w{from.x + dx, from.y + dy};
        for (const auto& nb : g.neighbors(p)) {
            const Atom& st = g.atomAt(nb.atom);
            // Neighbours that move too keep their relative place, so they give no snap target.
            if (orig.count(st.id) || in3d.count(st.id)) continue;
            const double ang = roundTo(std::atan2(w.y - st.y, w.x - st.x), s.snapAngle);
            const Point ideal = along({st.x, st.y}, ang, s.bondLen);
            const double d = std::hypot(ideal.x - w.x, ideal.y - w.y);
            if (d < bestD) {
                bestD = d;
                best = Point{dx + ideal.x - w.x, dy + ideal.y - w.y};
            }
        }
    }
    return best.value_or(Point{dx, dy});
}

// Finds the stationary atom nearest to any moving atom within snapRadius bond lengths, and shifts
// the group so that the moving atom lands exactly on it. The cells are one radius wide, so the 3×3
// block around a moved atom covers every point within r.
Point groupSnapOffset(const Mol& mol, const EditSettings& s, const WeldTuning& t,
                      const MoveOrigin& orig, double dx, double dy,
                      std::optional<StationaryCells>* cells) {
    if (!s.weldOn) return {dx, dy};
    const double r = t.snapRadius * s.bondLen;
    // Written as !(r > 0) so a NaN radius also returns the raw offset.
    if (!(r > 0)) return {dx, dy};
    // Stationary atoms in cells of the snap radius, so a large sheet stays cheap.
    auto cell = [r](double v) { return static_cast<long long>(std::floor(v / r)); };
    // Different cells can share a key; that only adds candidates, and each one's exact distance is
    // still checked.
    auto key = [](long long cx, long long cy) {
        return static_cast<std::uint64_t>(cx * 73856093LL) ^
               static_cast<std::uint64_t>(cy * 19349663LL);
    };
    std::optional<StationaryCells> local;
    // With cells given, the grid persists across calls (GroupMove::stationary) and is rebuilt only
    // when absent or when the radius changed; otherwise a local grid is built per call.
    std::optional<StationaryCells>& grid = cells ? *cells : local;
    if (!grid || grid->cellSize != r) {
        grid.emplace();
        grid->cellSize = r;
        for (const auto& a : mol.atoms)
            if (!orig.count(a.id) && std::isfinite(a.x) && std::isfinite(a.y))
                grid->cells[key(cell(a.x), cell(a.y))].push_back(Point{a.x, a.y});
    }
    std::optional<Point> best;
    // Only atoms strictly closer than r qualify.
    double bestD = r;
    for (const auto& [id, from] : orig) {
        const Point w{from.x + dx, from.y + dy};
        const long long cx = cell(w.x), cy = cell(w.y);
        for (long long i = -1; i <= 1; ++i)
            for (long long j = -1; j <= 1; ++j) {
                auto it = grid->cells.find(key(cx + i, cy + j));
                if (it == grid->cells.end()) continue;
                for (const Point& st : it->second) {
                    const double d = std::hypot(st.x - w.x, st.y - w.y);
                    if (d < bestD) {
                        bestD = d;
                        best = Point{dx + st.x - w.x, dy + st.y - w.y};
                    }
                }
            }
    }
    return best.value_or(Point{dx, dy});
}

// Computes an ideal spot from each 2D neighbour at one bond length along the rounded angle and
// averages them. The mean is accepted only within reach. With two neighbours, the mean need not
// lie exactly one bond length from either.
Point snapMovedPos(const Mol& mol, const MolGraph& g, const EditSettings& s, int id, Point p) {
    const int pos = g.indexOf(id);
    if (!s.snapOn || pos < 0 || g.neighbors(pos).empty()) return p;
    const auto in3d = atomsIn3D(mol);
    double mx = 0, my = 0;
    int n = 0;
    for (const auto& nb : g.neighbors(pos)) {
        const Atom& o = g.atomAt(nb.atom);
        if (in3d.count(o.id)) continue; // 3D neighbours snap in their own frame
        const double ang = roundTo(std::atan2(p.y - o.y, p.x - o.x), s.snapAngle);
        mx += o.x + s.bondLen * std::cos(ang);
        my += o.y + s.bondLen * std::sin(ang);
        ++n;
    }
    if (n == 0) return p;
    const Point mean{mx / n, my / n};
    return std::hypot(p.x - mean.x, p.y - mean.y) < kSnapReach * s.bondLen ? mean : p;
}

Point weldSnapMovedAtom(const Mol& mol, const MolGraph& g, const EditSettings& s,
                        const WeldTuning& t, int id, Point p) {
    // Atoms of the dragged atom's own fragment are excluded. Every atom is scanned without a grid,
    // and weldAngleOk must approve the candidate.
    if (!s.weldOn || g.indexOf(id) < 0) return p;
    const std::vector<int> own = fragmentOf(g, id);
    const std::unordered_set<int> mine(own.begin(), own.end());
    const double r = t.snapRadius * s.bondLen;
    std::optional<Point> best;
    double bestD = r;
    for (const auto& a : mol.atoms) {
        if (mine.count(a.id)) continue;
        const double d = std::hypot(a.x - p.x, a.y - p.y);
        if (d < bestD && weldAngleOk(g, id, a.id, t, p)) {
            bestD = d;
            best = Point{a.x, a.y};
        }
    }
    return best.value_or(p);
}

// Records the selected atoms, texts including the single sel.text, and arrows including sel.arrow,
// storing only their free ends. A bracket is recorded only when it has a manual rectangle, lists
// no atoms, or lists none of the moving atoms; otherwise this move leaves its rectangle alone.
GroupMove beginGroupMove(const Mol& mol, const Selection& sel) {
    GroupMove m;
    m.atoms = moveOrigin(mol, sel.atoms);
    std::set<int> texts = sel.texts;
    if (sel.text) texts.insert(*sel.text);
    for (const auto& t : mol.texts)
        if (texts.count(t.id)) m.texts.emplace_back(t.id, Point{t.x, t.y});
    std::set<int> arrows = sel.arrows;
    if (sel.arrow) arrows.insert(*sel.arrow);
    for (int i : arrows) {
        // Out-of-range arrow indices are skipped.
        if (i < 0 || i >= static_cast<int>(mol.arrows.size())) continue;
        const Arrow& ar = mol.arrows[static_cast<std::size_t>(i)];
        GroupMove::ArrowEnds ends{i, std::nullopt, std::nullopt};
        if (ar.from.kind == "free") ends.from = Point{ar.from.x, ar.from.y};
        if (ar.to.kind == "free") ends.to = Point{ar.to.x, ar.to.y};
        m.arrows.push_back(ends);
    }
    if (sel.bracket)
        for (const auto& br : mol.brackets) {
            if (br.id != *sel.bracket) continue;
            bool hugsMoving = false;
            if (!br.manualRect.value_or(false) && br.atomIds)
                for (int id : *br.atomIds)
                    hugsMoving = hugsMoving || m.atoms.count(id) > 0;
            if (!hugsMoving) m.bracket = {{br.id, ModelRect{br.x0, br.y0, br.x1, br.y1}}};
        }
    return m;
}

Point groupMoveOffset(const Mol& mol, const MolGraph& g, const EditSettings& s, const WeldTuning& t,
                      GroupMove& move, double dx, double dy) {
    // The bond snap runs first and the weld snap refines its result, so a weld target within the
    // radius overrides the angle snap.
    const Point b = groupBondSnapOffset(mol, g, s, move.atoms, dx, dy);
    return groupSnapOffset(mol, s, t, move.atoms, b.x, b.y, &move.stationary);
}

// Absolute writes from the recorded origins. Atoms or texts deleted since the start are simply not
// found, and arrow indices past the current count are skipped.
void applyGroupMove(Mol& mol, const GroupMove& move, double dx, double dy) {
    for (auto& a : mol.atoms)
        if (auto it = move.atoms.find(a.id); it != move.atoms.end()) {
            a.x = it->second.x + dx;
            a.y = it->second.y + dy;
        }
    for (const auto& [id, at] : move.texts)
        for (auto& t : mol.texts)
            if (t.id == id) {
                t.x = at.x + dx;
                t.y = at.y + dy;
            }
    for (const auto& ends : move.arrows) {
        if (ends.index >= static_cast<int>(mol.arrows.size())) continue;
        Arrow& ar = mol.arrows[static_cast<std::size_t>(ends.index)];
        if (ends.from) {
            ar.from.x = ends.from->x + dx;
            ar.from.y = ends.from->y + dy;
        }
        if (ends.to) {
            ar.to.x = ends.to->x + dx;
            ar.to.y = ends.to->y + dy;
        }
    }
    if (move.bracket)
        for (auto& br : mol.brackets)
            if (br.id == move.bracket->first) {
                const ModelRect& r = move.bracket->second;
                br.x0 = r.x0 + dx;
                br.y0 = r.y0 + dy;
                br.x1 = r.x1 + dx;
                br.y1 = r.y1 + dy;
            }
}

// --- Rotating and mirroring ----------------------------------------------------------------

void rotateAtoms(Mol& mol, const std::vector<int>& ids, Point pivot, double radians,
                 const MoveOrigin* from) {
    // Rotates about the pivot; with from, it turns each recorded origin instead of the current
    // spot, so repeated calls with a growing angle do not compound. Pivot (0,0), point (1,0), 90°
    // gives (0,1). Missing atoms are skipped.
    const double c = std::cos(radians), s = std::sin(radians);
    for (int id : ids) {
        Atom* a = mol.atom(id);
        if (!a) continue;
        Point p{a->x, a->y};
        if (from)
            if (auto it = from->find(id); it != from->end()) p = it->second;
        const double dx = p.x - pivot.x, dy = p.y - pivot.y;
        a->x = pivot.x + dx * c - dy * s;
        a->y = pivot.y + dx * s + dy * c;
    }
}

// Fails when there is no centroid or the angle is not finite. Only atoms turn; texts and arrows
// stay.
bool rotateSelectionAtoms(Mol& mol, const Selection& sel, double degrees) {
    const std::vector<int> ids = atomsOrAll(mol, sel);
    auto pivot = centroidOf(mol, ids);
    if (!pivot || !std::isfinite(degrees)) return false;
    rotateAtoms(mol, ids, *pivot, toRadians(degrees));
    return true;
}

// Any axis other than "h" mirrors vertically. With the pivot at x 10, an atom at x 13 goes to 7.
// The ids come from mol.atoms, so each lookup finds its atom.
bool flipSelectionAtoms(Mol& mol, const Selection& sel, const std::string& axis) {
    const std::vector<int> ids = atomsOrAll(mol, sel);
    auto pivot = centroidOf(mol, ids);
    if (!pivot) return false;
    for (int id : ids) {
        Atom* a = mol.atom(id);
        if (axis == "h")
            a->x = 2 * pivot->x - a->x;
        else
            a->y = 2 * pivot->y - a->y;
    }
    return true;
}

// Returns nothing when the selection has no centroid. A bracket is recorded, with its starting rot
// (0 when unset), only when every atom it lists rotates.
std::optional<GroupRotation> beginGroupRotation(const Mol& mol, const Selection& sel) {
    auto pivot = selCentroid(mol, sel.atoms);
    if (!pivot) return std::nullopt;
    GroupRotation r{moveOrigin(mol, sel.atoms), *pivot, {}};
    for (const auto& br : mol.brackets) {
        if (!br.atomIds || br.atomIds->empty()) continue;
        bool all = true;
        for (int id : *br.atomIds)
            all = all && r.atoms.count(id) > 0;
        if (all) r.brackets.emplace_back(br.id, br.rot.value_or(0));
    }
    return r;
}

double handleRotationAngle(Point pivot, Point press, Point pointer, bool snap) {
    // Screen y points down: a counter-clockwise turn as drawn lowers the screen angle.
    const double a0 = std::atan2(press.y - pivot.y, press.x - pivot.x);
    const double a1 = std::atan2(pointer.y - pivot.y, pointer.x - pivot.x);
    // With the pivot at (0,0), a press at (10,0) and the pointer at (0,10), a1 - a0 is π/2, so the
    // result is -π/2. std::remainder keeps it within -π..π, and the snap rounds to 15°.
    double ang = -(a1 - a0);
    ang = std::remainder(ang, 2 * kPi);
    return snap ? roundTo(ang, 15) : ang;
}

void applyGroupRotation(Mol& mol, const GroupRotation& rot, double radians) {
    std::vector<int> ids;
    ids.reserve(rot.atoms.size());
    for (const auto& [id, p] : rot.atoms)
        ids.push_back(id);
    rotateAtoms(mol, ids, rot.pivot, radians, &rot.atoms);
    for (const auto& [id, at] : rot.brackets)
        for (auto& br : mol.brackets)
            if (br.id == id) br.rot = at - radians; // stored in screen angles
}

// --- Bond length ---------------------------------------------------------------------------

std::optional<double> selMedianBondLen(const Mol& mol, const Selection& sel) {
    // With atoms selected, uses bonds whose two ends are selected; otherwise the single selected
    // bond. An even count averages the middle pair: 28, 30, 32, 34 gives 31.
    std::vector<double> lens;
    auto lengthOf = [&](const Bond& b) -> std::optional<double> {
        const Atom* p = mol.atom(b.a);
        const Atom* q = mol.atom(b.b);
        if (!p || !q) return std::nullopt;
        return std::hypot(p->x - q->x, p->y - q->y);
    };
    if (!sel.atoms.empty()) {
        for (const auto& b : mol.bonds)
            if (b.a != b.b && sel.atoms.count(b.a) && sel.atoms.count(b.b))
                if (auto l = lengthOf(b)) lens.push_back(*l);
    } else if (sel.bond) {
        if (const Bond* b = mol.bondBetween(sel.bond->a, sel.bond->b))
            if (auto l = lengthOf(*b)) lens.push_back(*l);
    }
    if (lens.empty()) return std::nullopt;
    std::sort(lens.begin(), lens.end());
    const std::size_t n = lens.size();
    return n % 2 ? lens[n / 2] : (lens[n / 2 - 1] + lens[n / 2]) / 2;
}

// Has two modes. With no atoms selected, it slides one side of the selected bond along its axis
// until the bond reaches the target. Otherwise it scales each selected component about a pivot by
// target over median.
bool scaleSelToBondLen(Mol& mol, const Selection& sel, double target) {
    if (!std::isfinite(target) || target <= 0) return false;
    if (sel.atoms.empty()) {
        if (!sel.bond) return false;
        const Bond* bond = mol.bondBetween(sel.bond->a, sel.bond->b);
        if (!bond) return false;
        const int a = bond->a, b = bond->b;
        const MolGraph g(mol);
        const int pa = g.indexOf(a), pb = g.indexOf(b);
        if (pa < 0 || pb < 0) return false;
        // Each side of the bond, walking without crossing it.
        auto side = [&](int start, int other) {
            std::vector<bool> seen(static_cast<std::size_t>(g.atomCount()), false);
            std::vector<int> q{start};
            seen[static_cast<std::size_t>(start)] = true;
            for (std::size_t h = 0; h < q.size(); ++h)
                for (const auto& nb : g.neighbors(q[h])) {
                    if ((q[h] == start && nb.atom == other) || (q[h] == other && nb.atom == start))
                        continue;
                    if (seen[static_cast<std::size_t>(nb.atom)]) continue;
                    seen[static_cast<std::size_t>(nb.atom)] = true;
                    q.push_back(nb.atom);
                }
            return std::pair{q, seen};
        };
        auto [sideA, seenA] = side(pa, pb);
        // If the walk from a reaches b without using the bond, the bond lies on a ring, and moving
        // one side would distort it.
        if (seenA[static_cast<std::size_t>(pb)]) return false; // a ring bond
        auto [sideB, seenB] = side(pb, pa);
        const Atom& A = g.atomAt(pa);
        const Atom& B = g.atomAt(pb);
        const double len = std::hypot(B.x - A.x, B.y - A.y);
        if (len <= 0) return false;
        const double shift = target - len;
        if (std::abs(shift) < 1e-9) return false;
        // Example: length 25 and target 30 give a shift of 5, so b's side moves 5 further from a,
        // or a's side moves 5 away from b when a's side is the smaller one.
        double ux = (B.x - A.x) / len, uy = (B.y - A.y) / len;
        const std::vector<int>* moving = &sideB;
        if (sideA.size() < sideB.size()) { // the smaller side moves; b's side on a tie
            moving = &sideA;
            ux = -ux;
            uy = -uy;
        }
        for (int p : *moving) {
            // Graph positions are used directly as positions in mol.atoms.
            Atom& m = mol.atoms[static_cast<std::size_t>(p)];
            m.x += ux * shift;
            m.y += uy * shift;
        }
        return true;
    }
    auto median = selMedianBondLen(mol, sel);
    if (!median || *median <= 0) return false;
    // A median of 25 and a target of 30 give a factor of 1.2.
    const double factor = target / *median;
    if (std::abs(factor - 1) < 1e-9) return false;
    const auto comps = selectedComponents(mol, sel.atoms);
    std::vector<std::pair<const std::vector<int>*, Point>> plan;
    const MolGraph g(mol);
    for (const auto& comp : comps) {
        const std::unordered_set<int> inside(comp.begin(), comp.end());
        std::vector<int> attach;
        // attach collects the atoms that have a neighbour outside the component. One such atom
        // becomes the pivot and stays put; with none, the centroid is used.
        for (int id : comp) {
            for (const auto& nb : g.neighbors(g.indexOf(id)))
                if (!inside.count(g.idAt(nb.atom))) {
                    attach.push_back(id);
                    break;
                }
        }
        // Scaling a component held at two places would squash whatever lies between.
        if (attach.size() >= 2) return false;
        Point pivot;
        if (attach.size() == 1) {
            const Atom* a = mol.atom(attach[0]);
            pivot = {a->x, a->y};
        } else {
            pivot = *centroidOf(mol, comp);
        }
        plan.emplace_back(&comp, pivot);
    }
    for (const auto& [comp, pivot] : plan)
        for (int id : *comp) {
            Atom* a = mol.atom(id);
            a->x = pivot.x + (a->x - pivot.x) * factor;
            a->y = pivot.y + (a->y - pivot.y) * factor;
        }
    return !plan.empty();
}

// --- Alignment and distribution ------------------------------------------------------------

std::vector<SelItem> selItems(const Mol& mol, const Selection& sel, const TextExtent& textSize) {
    // Sort keys put atom components first, keyed by their smallest id, then texts at 1000000 plus
    // id, then arrows at 2000000 plus index, as long as ids stay below 1000000. Texts come only
    // from sel.texts, not sel.text.
    std::vector<SelItem> items;
    for (auto& comp : selectedComponents(mol, sel.atoms)) {
        SelItem it{SelItem::Kind::Atoms, comp.front(), {}, 0, 0, 0, 0};
        bool first = true;
        for (int id : comp) {
            const Atom* a = mol.atom(id);
            if (first) {
                it.minX = it.maxX = a->x;
                it.minY = it.maxY = a->y;
                first = false;
            }
            it.minX = std::min(it.minX, a->x);
            it.maxX = std::max(it.maxX, a->x);
            it.minY = std::min(it.minY, a->y);
            it.maxY = std::max(it.maxY, a->y);
        }
        it.ids = std::move(comp);
        items.push_back(std::move(it));
    }
    for (const auto& t : mol.texts) {
        if (!sel.texts.count(t.id)) continue;
        // Without a text measurer, a text is a zero-size box at its anchor.
        const Point size = textSize ? textSize(t) : Point{};
        items.push_back({SelItem::Kind::Text,
                         1000000 + t.id,
                         {t.id},
                         t.x - size.x / 2,
                         t.y - size.y / 2,
                         t.x + size.x / 2,
                         t.y + size.y / 2});
    }
    for (int i : sel.arrows) {
        if (i < 0 || i >= static_cast<int>(mol.arrows.size())) continue;
        const Arrow& ar = mol.arrows[static_cast<std::size_t>(i)];
        auto p = anchorPoint(mol, ar.from), q = anchorPoint(mol, ar.to);
        // Arrows whose ends cannot be resolved are left out.
        if (!p || !q) continue;
        items.push_back({SelItem::Kind::Arrow,
                         2000000 + i,
                         {i},
                         std::min(p->x, q->x),
                         std::min(p->y, q->y),
                         std::max(p->x, q->x),
                         std::max(p->y, q->y)});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const SelItem& a, const SelItem& b) { return a.key < b.key; });
    return items;
}

// Counts the same items selItems would build, without measuring any box.
int selItemCount(const Mol& mol, const Selection& sel) {
    int n = static_cast<int>(selectedComponents(mol, sel.atoms).size());
    for (const auto& t : mol.texts)
        n += sel.texts.count(t.id) ? 1 : 0;
    for (int i : sel.arrows)
        if (i >= 0 && i < static_cast<int>(mol.arrows.size())) {
            const Arrow& ar = mol.arrows[static_cast<std::size_t>(i)];
            n += anchorPoint(mol, ar.from) && anchorPoint(mol, ar.to) ? 1 : 0;
        }
    return n;
}

// Needs two or more items. ref "first" or "last" follows the sorted order, and "biggest" takes the
// largest box area, the first one winning ties. Otherwise centre edges use the mean and other
// edges the outermost value, such as the smallest minX for "left". An unknown edge acts as "left".
bool alignSelection(Mol& mol, const Selection& sel, const TextExtent& textSize,
                    const std::string& edge, const std::string& ref) {
    const std::vector<SelItem> items = selItems(mol, sel, textSize);
    if (items.size() < 2) return false;
    const bool vertical = edge == "bottom" || edge == "top" || edge == "vcenter";
    const bool centre = edge == "hcenter" || edge == "vcenter";
    const bool high = edge == "right" || edge == "top";
    auto value = [&](const SelItem& it) {
        const double lo = vertical ? it.minY : it.minX, hi = vertical ? it.maxY : it.maxX;
        return centre ? (lo + hi) / 2 : high ? hi : lo;
    };
    double target = 0;
    if (ref == "first") {
        target = value(items.front());
    } else if (ref == "last") {
        target = value(items.back());
    } else if (ref == "biggest") {
        const SelItem* big = &items.front();
        double area = -1;
        for (const auto& it : items) {
            const double a = (it.maxX - it.minX) * (it.maxY - it.minY);
            if (a > area) {
                area = a;
                big = &it;
            }
        }
        target = value(*big);
    } else if (centre) {
        for (const auto& it : items)
            target += value(it) / static_cast<double>(items.size());
    } else {
        target = value(items.front());
        for (const auto& it : items)
            target = high ? std::max(target, value(it)) : std::min(target, value(it));
    }
    for (const auto& it : items) {
        const double d = target - value(it);
        if (std::abs(d) < 1e-9) continue;
        shiftItem(mol, it, vertical ? 0 : d, vertical ? d : 0);
    }
    return true;
}

bool distributeSelection(Mol& mol, const Selection& sel, const TextExtent& textSize,
                         const std::string& axis) {
    std::vector<SelItem> items = selItems(mol, sel, textSize);
    // Needs three or more items; the first keeps its place.
    if (items.size() < 3) return false;
    const bool h = axis == "h";
    auto lo = [h](const SelItem& it) { return h ? it.minX : it.minY; };
    auto hi = [h](const SelItem& it) { return h ? it.maxX : it.maxY; };
    std::stable_sort(items.begin(), items.end(),
                     [&](const SelItem& a, const SelItem& b) { return lo(a) < lo(b); });
    double sizes = 0;
    for (const auto& it : items)
        sizes += hi(it) - lo(it);
    const double span = hi(items.back()) - lo(items.front());
    // Boxes 10 wide at minX 0, 15 and 50 give a span of 60 and sizes of 30, so the gap is 15 and
    // the boxes land at 0, 25 and 50. Overlapping boxes can give a negative gap. The span ends at
    // the high edge of the box with the largest low edge.
    const double gap = (span - sizes) / static_cast<double>(items.size() - 1);
    double cursor = lo(items.front());
    for (const auto& it : items) {
        const double d = cursor - lo(it);
        if (std::abs(d) >= 1e-9) shiftItem(mol, it, h ? d : 0, h ? 0 : d);
        cursor += hi(it) - lo(it) + gap;
    }
    return true;
}

} // namespace bondscape
