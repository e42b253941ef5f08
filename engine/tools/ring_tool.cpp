// The ring tool: the hover preview, and a press that keeps the hovered anchor while the drag
// turns the ring. The press takes its anchor through the same function as the hover, so a
// click builds exactly the ring the preview showed.
#include "engine/edit_transaction.h"
#include "engine/engine.h"
#include "engine/tools/drawing_gestures.h"

#include <cmath>

namespace bondscape {
namespace {

std::vector<Point> planPoints(const RingPlan& plan) {
    std::vector<Point> pts;
    pts.reserve(plan.verts.size());
    for (const auto& v : plan.verts)
        pts.push_back(Point{v.x, v.y});
    return pts;
}

bool samePlan(const std::optional<RingPlan>& a, const std::optional<RingPlan>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    if (a->verts.size() != b->verts.size() || a->overlay != b->overlay || a->hiAtom != b->hiAtom)
        return false;
    if (a->hiBond.has_value() != b->hiBond.has_value()) return false;
    if (a->hiBond && (a->hiBond->a != b->hiBond->a || a->hiBond->b != b->hiBond->b)) return false;
    for (std::size_t i = 0; i < a->verts.size(); ++i) {
        const auto &p = a->verts[i], &q = b->verts[i];
        if (p.id != q.id || std::abs(p.x - q.x) > 1e-9 || std::abs(p.y - q.y) > 1e-9) return false;
    }
    return true;
}

void setRingPreview(Engine& e, std::optional<RingPlan> plan) {
    auto& st = e.drawingTools();
    if (samePlan(st.ringPreview, plan)) return;
    if (plan)
        st.anim.retargetRing(PreviewAnimParams::from(e.getAnimDbg()), planPoints(*plan));
    else
        st.anim.reset();
    st.ringPreview = std::move(plan);
    e.render();
}

class RingGesture : public Gesture {
public:
    explicit RingGesture(RingAnchor anchor) : anchor_(std::move(anchor)) {}

    void move(Engine& e, const PointerEvent& ev) override {
        setRingPreview(e, ringPlanDrag(e.ringContext(), anchor_, ev.x, ev.y));
    }

    void release(Engine& e, const PointerEvent& ev) override {
        std::optional<RingPlan> plan = ringPlanDrag(e.ringContext(), anchor_, ev.x, ev.y);
        auto& st = e.drawingTools();
        st.ringPreview.reset();
        st.anim.reset();
        e.ringAutoState().lockedAtom.reset();
        if (!plan) {
            e.render();
            return;
        }
        // The ring and the weld it causes are one step.
        EditTransaction tx(e);
        if (!e.placeRing(*plan).empty()) e.weldAfterMove();
        tx.commit();
    }

    void cancel(Engine& e) override {
        e.drawingTools().ringPreview.reset();
        e.drawingTools().anim.reset();
        e.render();
    }

    std::string cursor() const override { return "crosshair"; }

private:
    RingAnchor anchor_;
};

} // namespace

std::unique_ptr<Gesture> pressRingTool(Engine& e, const PointerEvent& ev) {
    RingAuto a = ringPlanAuto(e.ringContext(), e.ringAutoState(), ev.x, ev.y);
    setRingPreview(e, a.plan);
    return std::make_unique<RingGesture>(std::move(a.anchor));
}

void hoverRingTool(Engine& e, const PointerEvent& ev) {
    setRingPreview(e, ringPlanAuto(e.ringContext(), e.ringAutoState(), ev.x, ev.y).plan);
}

} // namespace bondscape
