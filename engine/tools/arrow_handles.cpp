/*
 * Builds the drags for the single selected arrow's handles and body. pressSelectedArrowHandle
 * reads the arrow's handle positions from the current frame's geometry, tests them in a fixed
 * order and arms the matching gesture with the press point. Each gesture derives from
 * ArrowHandleGesture, which finds the arrow by index in the mutable document, opens one edit at
 * the first real movement, lets the subclass rewrite the arrow in apply, and commits on release.
 * arrowMoveGesture arms the body drag directly for an arrow the caller has already selected.
 */
#include "engine/tools/arrow_handles.h"

#include "engine/model/arrow_kind.h"
#include "engine/render/render_context.h"
#include "engine/model/settings.h"
#include "engine/tools/arrow_picks.h"

#include <cmath>

namespace bondscape {
namespace {

// Tangent handle offsets are stored as a two-element JSON array, x then y.
Json vectorJson(Point v) {
    return Json::array({v.x, v.y});
}

// The common frame of the handle drags: the arrow by position, and the edit opened at the first
// change (so a press that changes nothing records nothing).
class ArrowHandleGesture : public Gesture {
public:
    explicit ArrowHandleGesture(int index) : index_(index) {}
    void move(ToolHost& e, const PointerEvent& ev) override {
        // Only leaving the press point counts as movement; press_ is set by armed() before any
        // event arrives, so a jitter-free press never opens an edit.
        if (ev.x == press_.x && ev.y == press_.y && !moved_) return;
        moved_ = true;
        // Asking for the arrow with forEdit opens the edit first, so every change apply makes
        // falls inside it.
        Arrow* ar = arrow(e, true);
        if (!ar) return;
        withArrowGeometry(e, [&](const RenderContext& ctx, const ArrowScene& scene,
                                 const ArrowTuning& t) { apply(e, ctx, scene, t, *ar, ev); });
        e.changed(change::Geometry);
    }
    void release(ToolHost& e, const PointerEvent& ev) override {
        // A release away from the press point applies its position once more, so the final pointer
        // position lands even without a move event just before it.
        if (ev.x != press_.x || ev.y != press_.y) move(e, ev);
        // Only a press that never moved counts as a tap; a tap that changes something opens the
        // edit itself.
        if (!moved_) tap(e);
        // The edit exists only if a move or a tap opened it, so a press that changed nothing
        // commits nothing.
        if (tx_) tx_->commit(change::Document);
    }
    // The open edit is dropped without being committed.
    void cancel(ToolHost& /*e*/) override { tx_.reset(); }

    Point press_;

protected:
    // The arrow, within the gesture's edit when `forEdit`.
    Arrow* arrow(ToolHost& e, bool forEdit) {
        // The edit is opened once, on first request, and reused by later calls.
        if (forEdit && !tx_) tx_ = e.beginEdit();
        Mol& mol = e.mutableMol();
        // The index may no longer name an arrow; then null is returned and the caller does
        // nothing.
        if (index_ < 0 || index_ >= static_cast<int>(mol.arrows.size())) return nullptr;
        return &mol.arrows[static_cast<std::size_t>(index_)];
    }
    virtual void apply(ToolHost& e, const RenderContext& ctx, const ArrowScene& scene,
                       const ArrowTuning& t, Arrow& ar, const PointerEvent& ev) = 0;
    virtual void tap(ToolHost& /*e*/) {}

    int index_;
    bool moved_ = false;
    std::unique_ptr<Edit> tx_;
};

class ArrowEndGesture : public ArrowHandleGesture {
public:
    ArrowEndGesture(int index, bool head) : ArrowHandleGesture(index), head_(head) {}

private:
    void apply(ToolHost& e, const RenderContext& ctx, const ArrowScene& scene, const ArrowTuning& t,
               Arrow& ar, const PointerEvent& ev) override {
        // The new end comes from the pointer with snapping asked for, so it may land on a charge,
        // a lone pair, an atom, a bond or a free point.
        Anchor an = arrowAnchorAt(e, ctx, scene, t, Point{ev.x, ev.y}, true);
        const EditSettings& s = e.editSettings();
        // A free end of a reaction arrow snaps its angle around the opposite end: dragging the
        // head measures from `from`, dragging the tail from `to`.
        if (an.kind == "free" && s.snapOn && !isMechanismArrowType(ar.type)) {
            if (auto other = anchorPos(scene, head_ ? ar.from : ar.to)) {
                const Point p = snapArrowFree(*other, Point{an.x, an.y}, s.arrowSnapDeg);
                an = Anchor::atPoint(p.x, p.y);
            }
        }
        (head_ ? ar.to : ar.from) = an;
    }
    bool head_;
};

class ArrowMoveGesture : public ArrowHandleGesture {
public:
    ArrowMoveGesture(int index, Point p0, Point p1, Point pressModel)
        : ArrowHandleGesture(index), p0_(p0), p1_(p1), pressModel_(pressModel) {}

private:
    void apply(ToolHost& e, const RenderContext& /*ctx*/, const ArrowScene& scene,
               const ArrowTuning& t, Arrow& ar, const PointerEvent& ev) override {
        // The side is pinned where the arrow stood, before its first move.
        if (!pinned_) {
            pinBowSide(scene, t, ar);
            pinned_ = true;
        }
        // Both ends become free points shifted by the pointer's model offset from the press; press
        // at (10,10) and pointer at (12,13) move both original ends by (2,3), keeping angle and
        // length.
        const Point m = e.view().toModel(ev.x, ev.y);
        const double dx = m.x - pressModel_.x, dy = m.y - pressModel_.y;
        ar.from = Anchor::atPoint(p0_.x + dx, p0_.y + dy);
        ar.to = Anchor::atPoint(p1_.x + dx, p1_.y + dy);
    }
    Point p0_, p1_, pressModel_;
    bool pinned_ = false;
};

class ArrowBowGesture : public ArrowHandleGesture {
public:
    ArrowBowGesture(int index, Point mid, Point n, int pressSign, bool mechanism)
        : ArrowHandleGesture(index), mid_(mid), n_(n), sign_(pressSign), mechanism_(mechanism) {}

private:
    void apply(ToolHost& e, const RenderContext& /*ctx*/, const ArrowScene& /*scene*/,
               const ArrowTuning& /*t*/, Arrow& ar, const PointerEvent& ev) override {
        const Point m = e.view().toModel(ev.x, ev.y);
        // The pointer's projection onto the normal from the chord midpoint; its sign, times sign_,
        // gives the side and its size the bow. With s = -0.5 and sign_ = 1 the arrow gets bowSide
        // -1 and bow 0.5.
        const double s = (m.x - mid_.x) * n_.x + (m.y - mid_.y) * n_.y;
        // A dead zone keeps the arc from flipping while it is pulled straight.
        if (std::abs(s) <= 0.06) return;
        ar.bowSide = (s > 0 ? 1 : -1) * sign_;
        ar.bow = std::abs(s);
        // A tangent curve's stored bows and handle vectors are reset, leaving bow and bowSide as
        // its only stored shape values.
        if (ar.curveKind == "tangent") {
            ar.bow1.reset();
            ar.bow2.reset();
            ar.tanH1.reset();
            ar.tanH2.reset();
        }
        // The side is now explicit in bowSide, so any earlier flip is cleared.
        ar.flipped.reset();
    }
    // A tap on a mechanism arrow's bow handle turns the bow over.
    void tap(ToolHost& e) override {
        if (!mechanism_) return;
        Arrow* ar = arrow(e, true);
        if (!ar) return;
        // Flipped is kept only as true; turning it back removes the field instead of storing
        // false.
        if (ar->flipped.value_or(false))
            ar->flipped.reset();
        else
            ar->flipped = true;
    }
    Point mid_, n_;
    int sign_;
    bool mechanism_;
};

class ArrowTangentGesture : public ArrowHandleGesture {
public:
    ArrowTangentGesture(int index, bool head, Point end)
        : ArrowHandleGesture(index), head_(head), end_(end) {}

private:
    void apply(ToolHost& e, const RenderContext& /*ctx*/, const ArrowScene& /*scene*/,
               const ArrowTuning& /*t*/, Arrow& ar, const PointerEvent& ev) override {
        const Point m = e.view().toModel(ev.x, ev.y);
        (head_ ? ar.tanH2 : ar.tanH1) = vectorJson(Point{m.x - end_.x, m.y - end_.y});
    }
    bool head_;
    Point end_;
};

// Builds the gesture and records the press point in screen pixels, which move and release compare
// against.
template <class G, class... A> std::unique_ptr<Gesture> armed(const PointerEvent& ev, A&&... args) {
    auto g = std::make_unique<G>(std::forward<A>(args)...);
    g->press_ = Point{ev.x, ev.y};
    return g;
}

} // namespace

std::unique_ptr<Gesture> pressSelectedArrowHandle(ToolHost& e, const PointerEvent& ev) {
    const Selection& sel = e.selection();
    const Mol& mol = e.mol();
    // Only a single selected arrow has handles; a multiple selection yields no gesture.
    if (!sel.arrow || sel.arrows.size() > 1) return nullptr;
    const int i = *sel.arrow;
    if (i < 0 || i >= static_cast<int>(mol.arrows.size())) return nullptr;
    const Arrow& ar = mol.arrows[static_cast<std::size_t>(i)];
    // Point symbols have no handles here.
    if (isPointSymbolType(ar.type)) return nullptr;
    const Point s{ev.x, ev.y};
    std::unique_ptr<Gesture> out;
    withArrowGeometry(e, [&](const RenderContext& ctx, const ArrowScene& scene,
                             const ArrowTuning& t) {
        const ViewTransform& v = ctx.view;
        // Handle distances are measured in screen pixels, so the reach does not change with zoom.
        const auto near = [&](Point model, double r) { return dist(v.toScreen(model), s) <= r; };
        const bool mechanism = isMechanismArrowType(ar.type);
        std::optional<Point> p0, p1, bowAt, h1, h2, mid, n;
        int sign = 1;
        if (mechanism) {
            const auto c = arrowCurve(scene, t, ar);
            if (!c) return;
            p0 = c->p0;
            p1 = c->p1;
            bowAt = c->apex;
            mid = Point{(c->p0.x + c->p1.x) / 2, (c->p0.y + c->p1.y) / 2};
            n = c->n;
            const Point d{c->p1.x - c->p0.x, c->p1.y - c->p0.y};
            // Compares the curve's normal with the chord's left perpendicular (-dy, dx): for p0 =
            // (0,0), p1 = (1,0) and n = (0,-1) the sign is -1, which the bow drag multiplies into
            // bowSide.
            sign = c->n.x * -d.y + c->n.y * d.x >= 0 ? 1 : -1;
            if (ar.curveKind == "tangent") {
                const auto [a, b] = curlyTangentHandles(ar, *c);
                h1 = a;
                h2 = b;
            }
        } else {
            const auto ends = rxnEnds(scene, t, ar);
            if (!ends) return;
            p0 = ends->first;
            p1 = ends->second;
            // A reaction arrow gets a chord and tangent handles only when it bends and its curve
            // can be built; the bow handle only for shapes that are always bent.
            if (rxnBends(ar))
                if (const auto b = rxnArrowCurve(scene, t, ar)) {
                    if (arrowShapeOf(ar.type).alwaysBent) bowAt = b->peak;
                    mid = Point{(b->p0.x + b->p1.x) / 2, (b->p0.y + b->p1.y) / 2};
                    const Point d{b->p1.x - b->p0.x, b->p1.y - b->p0.y};
                    const double l = std::hypot(d.x, d.y);
                    // The unit left perpendicular of the chord, so the sign stays 1; a zero-length
                    // chord falls back to (0,1).
                    n = l > 0 ? Point{-d.y / l, d.x / l} : Point{0, 1};
                    if (ar.curveKind == "tangent") {
                        const auto [a, c2] = rxnTangentHandles(ar, *b);
                        h1 = a;
                        h2 = c2;
                    }
                }
        }
        // Ends are tested first at 15 px, so an end wins over a nearby bow or tangent handle; then
        // bow, tail tangent and head tangent at 14, and the body at 11.
        if (near(*p0, 15)) {
            out = armed<ArrowEndGesture>(ev, i, false);
        } else if (near(*p1, 15)) {
            out = armed<ArrowEndGesture>(ev, i, true);
        } else if (bowAt && mid && n && near(*bowAt, 14)) {
            out = armed<ArrowBowGesture>(ev, i, *mid, *n, sign, mechanism);
        } else if (h1 && near(*h1, 14)) {
            out = armed<ArrowTangentGesture>(ev, i, false, *p0);
        } else if (h2 && near(*h2, 14)) {
            out = armed<ArrowTangentGesture>(ev, i, true, *p1);
        } else if (arrowHit(scene, t, v, ar, s, 11)) {
            const auto a0 = anchorPos(scene, ar.from), a1 = anchorPos(scene, ar.to);
            // A body drag needs both ends to resolve to positions; otherwise the press yields
            // nothing.
            if (a0 && a1) out = armed<ArrowMoveGesture>(ev, i, *a0, *a1, v.toModel(s));
        }
    });
    return out;
}

// Unlike pressSelectedArrowHandle, this neither hit-tests the pointer nor skips point symbols;
// only the index is checked.
std::unique_ptr<Gesture> arrowMoveGesture(ToolHost& e, const PointerEvent& ev, int index) {
    const Mol& mol = e.mol();
    if (index < 0 || index >= static_cast<int>(mol.arrows.size())) return nullptr;
    const Arrow& ar = mol.arrows[static_cast<std::size_t>(index)];
    std::unique_ptr<Gesture> out;
    withArrowGeometry(
        e, [&](const RenderContext& ctx, const ArrowScene& scene, const ArrowTuning& /*t*/) {
            const auto a0 = anchorPos(scene, ar.from), a1 = anchorPos(scene, ar.to);
            if (a0 && a1)
                out = armed<ArrowMoveGesture>(ev, index, *a0, *a1, ctx.view.toModel(ev.x, ev.y));
        });
    return out;
}

} // namespace bondscape
