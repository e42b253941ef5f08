/*
 * Runs the select tool's pointer gestures: lasso or box selection, dragging one atom, moving or
 * rotating the selection, setting a ring double bond's side, and orbiting a charge, radical, lone
 * pair or delta mark. The atom, move, rotate and pi-nudge gestures share one pattern. apply works
 * out the new state from the press, opens an edit transaction only at the first real change, and
 * writes the molecule. Release applies the final pointer, may weld, and commits, while cancel
 * drops the transaction. The orbit gesture edits only when it already holds a transaction. The
 * lasso and the rotate control draw themselves in paint.
 */
#include "engine/tools/select_gestures.h"

#include "engine/geometry/selection_geometry.h"
#include "engine/render/overlay_draw.h"

#include <cmath>

namespace bondscape {
namespace {

// Redraw and emit after a change that left the document alone (selection, lasso).
void selectionChanged(ToolHost& e) {
    // The render comes first, then the state is emitted.
    e.render();
    e.emitState();
}

} // namespace

// --- Lasso and box ----------------------------------------------------------------------------

LassoGesture::LassoGesture(const PointerEvent& press, bool box, bool additive)
    : additive_(additive) {
    lasso_.box = box;
    // The polygon starts at the press point, and each move event adds one vertex.
    lasso_.points.push_back(Point{press.x, press.y});
}

void LassoGesture::move(ToolHost& e, const PointerEvent& ev) {
    lasso_.points.push_back(Point{ev.x, ev.y});
    e.render();
}

void LassoGesture::paint(Surface& s, const RenderContext& ctx, const ToolHost& /*e*/) const {
    drawLasso(s, ctx, lasso_);
}

void LassoGesture::release(ToolHost& e, const PointerEvent& ev) {
    lasso_.points.push_back(Point{ev.x, ev.y});
    // A press and release on the same spot is a click, not a lasso.
    if (lasso_.points.size() == 2 && lasso_.points[0].x == ev.x && lasso_.points[0].y == ev.y)
        lasso_.points.pop_back();
    // Points are cleared first, so the redraw removes the lasso whether or not a polygon comes
    // out.
    const std::vector<Point> poly = lassoPoly(lasso_.points, lasso_.box);
    lasso_.points.clear();
    // When lassoPoly yields nothing, the selection is left as it was.
    if (poly.empty()) {
        selectionChanged(e);
        return;
    }
    const Mol& mol = e.mol();
    Selection& sel = e.mutableSelection();
    // A snapshot of the arrows, so the arrows newly caught by an additive lasso can be told apart.
    const std::set<int> arrowsBefore = sel.arrows;
    lassoSelect(mol, e.view(), poly, additive_, e.editSettings().bondLen, sel);
    // A lasso drops the single bond and text picks.
    sel.bond.reset();
    sel.text.reset();
    // The first newly caught arrow is also the single arrow.
    for (int i : sel.arrows)
        if (!arrowsBefore.count(i) || !additive_) {
            sel.arrow = i;
            break;
        }
    const bool onlyAtoms = sel.texts.empty() && sel.arrows.empty() && !sel.bracket && !sel.image;
    // Exactly one atom and nothing else makes it the active atom, and several atoms clear it; with
    // no atoms caught, sel.atom stays as it was.
    if (sel.atoms.size() == 1 && onlyAtoms)
        sel.atom = *sel.atoms.begin();
    else if (!sel.atoms.empty())
        sel.atom.reset();
    selectionChanged(e);
}

void LassoGesture::cancel(ToolHost& e) {
    // Cancel leaves the selection untouched and only erases the lasso.
    lasso_.points.clear();
    selectionChanged(e);
}

// --- Dragging one atom --------------------------------------------------------------------------

MoveAtomGesture::MoveAtomGesture(ToolHost& e, const PointerEvent& press, int atomId)
    : id_(atomId), press_{press.x, press.y}, graph_(std::make_unique<MolGraph>(e.mol())) {
    // An id missing from the graph leaves origin_ at its default, and apply then always returns
    // false.
    const int pos = graph_->indexOf(atomId);
    if (pos >= 0) origin_ = Point{graph_->atomAt(pos).x, graph_->atomAt(pos).y};
}

void MoveAtomGesture::move(ToolHost& e, const PointerEvent& ev) {
    // Geometry changes are signalled only when apply actually moved the atom.
    if (apply(e, ev)) e.changed(change::Geometry);
}

bool MoveAtomGesture::apply(ToolHost& e, const PointerEvent& ev) {
    const int pos = graph_ ? graph_->indexOf(id_) : -1;
    if (pos < 0) return false;
    const EditSettings& s = e.editSettings();
    Point p = origin_;
    // Back on the press point the atom is back where it was, whatever snapping would say.
    if (ev.x != press_.x || ev.y != press_.y) {
        p = e.view().toModel(ev.x, ev.y);
        // Grid or angle snapping runs first and the weld snap second, so the weld snap has the
        // last word on the position.
        p = snapMovedPos(e.mol(), *graph_, s, id_, p);
        p = weldSnapMovedAtom(e.mol(), *graph_, s, e.weldTuning(), id_, p);
    }
    const Atom& now = graph_->atomAt(pos);
    if (now.x == p.x && now.y == p.y) return false;
    // The transaction opens only at the first real move, so a plain click opens none.
    if (!tx_) tx_ = e.beginEdit();
    // The graph index pos is used directly as an index into mol.atoms, so the two orders must
    // agree.
    Atom& a = e.mutableMol().atoms[static_cast<std::size_t>(pos)];
    a.x = p.x;
    a.y = p.y;
    // moved_ records the net displacement from origin_, not whether the atom moved at some point
    // along the way.
    moved_ = a.x != origin_.x || a.y != origin_.y;
    return true;
}

bool MoveAtomGesture::onBondedNeighbour(const ToolHost& e) const {
    const int pos = graph_ ? graph_->indexOf(id_) : -1;
    if (pos < 0) return false;
    const Atom& a = graph_->atomAt(pos);
    // With mergeRadius 0.25 and bondLen 40, a neighbour closer than 10 units counts as sitting on
    // the atom.
    const double radius = e.weldTuning().mergeRadius * e.editSettings().bondLen;
    // Only bonded neighbours are checked; unbonded atoms are left to the weld.
    for (const GraphNeighbor& nb : graph_->neighbors(pos)) {
        const Atom& b = graph_->atomAt(nb.atom);
        if (std::hypot(a.x - b.x, a.y - b.y) < radius) return true;
    }
    return false;
}

void MoveAtomGesture::release(ToolHost& e, const PointerEvent& ev) {
    apply(e, ev);
    // Never two atoms on one point: a drop onto an atom it is bonded to is refused, and the
    // atom goes back where it was.
    if (tx_ && onBondedNeighbour(e)) tx_.reset();
    // The graph is dropped on every path, so late events find nothing to apply.
    graph_.reset();
    if (!tx_) return;
    // Dragged out and back leaves the sheet as it was, and the commit then records nothing.
    if (moved_) e.weldAfterMove();
    tx_->commit();
}

void MoveAtomGesture::cancel(ToolHost& /*e*/) {
    graph_.reset();
    tx_.reset();
}

// --- Moving the selection -----------------------------------------------------------------------

SelMoveGesture::SelMoveGesture(ToolHost& e, const PointerEvent& press)
    : press_{press.x, press.y}, pressModel_(e.view().toModel(press.x, press.y)),
      move_(beginGroupMove(e.mol(), e.selection())), graph_(std::make_unique<MolGraph>(e.mol())) {}

void SelMoveGesture::move(ToolHost& e, const PointerEvent& ev) {
    if (apply(e, ev)) e.changed(change::Geometry);
}

bool SelMoveGesture::apply(ToolHost& e, const PointerEvent& ev) {
    // graph_ is null after release or cancel, so stray events do nothing.
    if (!graph_) return false;
    // Back on the press point the group is back where it was, whatever snapping would say: a
    // click moves and welds nothing.
    Point d{0, 0};
    if (ev.x != press_.x || ev.y != press_.y) {
        const Point p = e.view().toModel(ev.x, ev.y);
        // groupMoveOffset gets the raw model delta since the press and returns the snapped or
        // welded offset.
        d = groupMoveOffset(e.mol(), *graph_, e.editSettings(), e.weldTuning(), move_,
                            p.x - pressModel_.x, p.y - pressModel_.y);
    }
    // applied_ holds the last offset applied, so a pointer step that snaps to the same offset
    // costs no edit.
    if (d.x == applied_.x && d.y == applied_.y) return false;
    if (!tx_) tx_ = e.beginEdit();
    // d is the whole offset since the press, applied against the origins held in move_, so
    // repeated moves do not accumulate.
    applyGroupMove(e.mutableMol(), move_, d.x, d.y);
    applied_ = d;
    return true;
}

std::vector<int> SelMoveGesture::translatedAtoms() const {
    std::vector<int> ids;
    ids.reserve(move_.atoms.size());
    // The ids come in the order move_ keeps them.
    for (const auto& [id, origin] : move_.atoms)
        ids.push_back(id);
    return ids;
}

void SelMoveGesture::release(ToolHost& e, const PointerEvent& ev) {
    apply(e, ev);
    graph_.reset();
    if (!tx_) return;
    // The weld runs only for a nonzero net offset, but the transaction still commits either way.
    if (applied_.x != 0 || applied_.y != 0) e.weldAfterMove();
    tx_->commit();
}

void SelMoveGesture::cancel(ToolHost& /*e*/) {
    graph_.reset();
    tx_.reset();
}

// --- Rotating the selection ---------------------------------------------------------------------

SelRotateGesture::SelRotateGesture(ToolHost& e, const PointerEvent& press, Point handle, bool& held)
    : press_{press.x, press.y}, handle_(handle), held_(held) {
    // When beginGroupRotation gives nothing, rot_ keeps no atoms and apply refuses every move.
    if (auto r = beginGroupRotation(e.mol(), e.selection())) rot_ = std::move(*r);
    pivotScreen_ = e.view().toScreen(rot_.pivot);
    // held_ refers to a flag owned by the caller, so that flag must outlive the gesture. It is
    // true from the press until release or cancel.
    held_ = true;
}

void SelRotateGesture::paint(Surface& s, const RenderContext& ctx, const ToolHost& e) const {
    // The press handle is turned about the pivot in y-down screen space. At angle pi/2, dx = 10
    // and dy = 0 give (pivot.x, pivot.y - 10), which is straight above, so the turn reads
    // counter-clockwise.
    const double c = std::cos(angle_), sn = std::sin(angle_);
    const double dx = handle_.x - pivotScreen_.x, dy = handle_.y - pivotScreen_.y;
    drawRotateControl(s, ctx, e.theme(),
                      Point{pivotScreen_.x + dx * c + dy * sn, pivotScreen_.y - dx * sn + dy * c},
                      false);
}

void SelRotateGesture::move(ToolHost& e, const PointerEvent& ev) {
    if (apply(e, ev)) e.changed(change::Geometry);
}

bool SelRotateGesture::apply(ToolHost& e, const PointerEvent& ev) {
    if (rot_.atoms.empty()) return false;
    const double a =
        handleRotationAngle(pivotScreen_, press_, Point{ev.x, ev.y}, e.editSettings().snapOn);
    // An unchanged angle makes no edit.
    if (a == angle_) return false;
    if (!tx_) tx_ = e.beginEdit();
    applyGroupRotation(e.mutableMol(), rot_, a);
    angle_ = a;
    return true;
}

void SelRotateGesture::release(ToolHost& e, const PointerEvent& ev) {
    apply(e, ev);
    held_ = false;
    if (!tx_ || angle_ == 0) {
        if (tx_) tx_->commit(); // turned and back: nothing is recorded
        e.render();
        return;
    }
    // The handle stays on the side where the turn ended, until the atom set changes.
    const ViewTransform v = e.view();
    const double c = std::cos(angle_), s = std::sin(angle_);
    const double dx = handle_.x - pivotScreen_.x, dy = handle_.y - pivotScreen_.y;
    const Point turned{pivotScreen_.x + dx * c + dy * s, pivotScreen_.y - dx * s + dy * c};
    if (auto centroid = selCentroid(e.mol(), e.selection().atoms)) {
        const Point m = v.toModel(turned);
        e.rotateMemory() =
            RotateMemory{e.selection().atoms, Point{m.x - centroid->x, m.y - centroid->y}};
    }
    // The commit reports a geometry change.
    tx_->commit(change::Geometry);
}

void SelRotateGesture::cancel(ToolHost& e) {
    held_ = false;
    // Dropping the transaction undoes the turn; without one, only the control needs redrawing.
    if (tx_)
        tx_.reset();
    else
        e.render();
}

// --- Nudging a ring double bond
// -------------------------------------------------------------------

void PiNudgeGesture::move(ToolHost& e, const PointerEvent& ev) {
    // Moves within 4 px of the press are ignored, so a click flips nothing.
    if (std::hypot(ev.x - press_.x, ev.y - press_.y) <= 4) return;
    Mol& mol = e.mutableMol();
    const Atom* a = mol.atom(bond_.a);
    const Atom* b = mol.atom(bond_.b);
    const int i = mol.bondIndex(bond_.a, bond_.b);
    // If the bond or one of its atoms is gone, nothing happens.
    if (!a || !b || i < 0) return;
    const ViewTransform v = e.view();
    const Point pa = v.toScreen(a->x, a->y), pb = v.toScreen(b->x, b->y);
    const double dx = pb.x - pa.x, dy = pb.y - pa.y;
    const double len = std::hypot(dx, dy);
    if (!(len > 0)) return;
    // Signed distance on the side of the normal (-dy, dx).
    const double d = ((ev.x - pa.x) * -dy + (ev.y - pa.y) * dx) / len;
    // A 3 px band along the bond changes nothing. Bond (0,0)-(10,0) with pointer (5,5) gives d =
    // (5·0 + 5·10)/10 = 5, so side is 1.
    if (std::abs(d) <= 3) return;
    const int side = d > 0 ? 1 : -1;
    Bond& bond = mol.bonds[static_cast<std::size_t>(i)];
    // Moving to the same side is a no-op, so the transaction opens only at a real flip.
    if (bond.piSide == side) return;
    if (!tx_) tx_ = e.beginEdit();
    e.mutableMol().bonds[static_cast<std::size_t>(i)].piSide = side;
    // The change is reported as Labels, not Geometry.
    e.changed(change::Labels);
}

void PiNudgeGesture::release(ToolHost& e, const PointerEvent& ev) {
    move(e, ev);
    // A press that never flipped just redraws.
    if (tx_)
        tx_->commit(change::Labels);
    else
        e.render();
}

void PiNudgeGesture::cancel(ToolHost& e) {
    if (tx_)
        tx_.reset();
    else
        e.render();
}

// --- Orbiting a mark
// ------------------------------------------------------------------------------

namespace {
// Delta, and any mark value not listed, falls through to dcAngle.
std::optional<double>& orbitField(Atom& a, OrbitMark mark) {
    switch (mark) {
    case OrbitMark::Charge:
        return a.qAngle;
    case OrbitMark::Radical:
        return a.radAngle;
    case OrbitMark::LonePair:
        return a.lpAngle;
    case OrbitMark::Delta:
        break;
    }
    return a.dcAngle;
}
} // namespace

void OrbitGesture::move(ToolHost& e, const PointerEvent& ev) {
    // Without a transaction the gesture edits nothing at all.
    if (!tx_) return;
    Atom* a = e.mutableMol().atom(atom_);
    if (!a) return;
    const Point c = e.view().toScreen(a->x, a->y);
    // A pointer exactly on the atom centre has no direction, so it is skipped.
    if (ev.x == c.x && ev.y == c.y) return;
    // A pointer straight below the centre gives pi/2.
    orbitField(*a, mark_) = std::atan2(ev.y - c.y, ev.x - c.x); // screen angle, y down
    e.changed(change::Labels);
}

void OrbitGesture::release(ToolHost& /*e*/, const PointerEvent& /*ev*/) {
    // A press that never moved commits nothing unless the arming tool changed something.
    if (tx_) tx_->commit(change::Labels);
}

void OrbitGesture::cancel(ToolHost& /*e*/) {
    // Dropping the transaction undoes any orbit made so far.
    tx_.reset();
}

} // namespace bondscape
