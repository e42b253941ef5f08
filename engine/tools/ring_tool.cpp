// The ring tool: the hover preview, and a press that keeps the hovered anchor while the drag
// turns the ring. The press takes its anchor through the same function as the hover, so a
// click builds exactly the ring the preview showed.
#include "engine/render/tool_ghosts.h"
#include "engine/tools/gesture.h"
#include "engine/tools/preview_animation.h"
#include "engine/tools/tool.h"
#include "engine/tools/tool_host.h"

#include <cmath>

namespace bondscape {
namespace {

// Only the coordinates are kept; the vertex ids are dropped.
std::vector<Point> planPoints(const RingPlan& plan) {
    std::vector<Point> pts;
    pts.reserve(plan.verts.size());
    for (const auto& v : plan.verts)
        pts.push_back(Point{v.x, v.y});
    return pts;
}

// Two plans match when both are absent, or when their sizes, overlay, highlighted atom and bond,
// and every vertex id and position (within 1e-9) agree. setRingPreview relies on this so that
// hover events landing on the same ring neither retarget the animation nor redraw.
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

// The ring the tool would place, and the smoothing of its ghost.
struct RingCues {
    std::optional<RingPlan> preview;
    // mutable because paint, a const method, advances the animation.
    mutable PreviewAnimation anim;
};

void setRingPreview(ToolHost& e, RingCues& st, std::optional<RingPlan> plan) {
    // A vanished plan resets the animation, which empties the ring target, so the next ring snaps
    // in instead of gliding from a stale one.
    if (samePlan(st.preview, plan)) return;
    if (plan)
        st.anim.retargetRing(PreviewAnimParams::from(e.getAnimDbg()), planPoints(*plan));
    else
        st.anim.reset();
    st.preview = std::move(plan);
    e.render();
}

class RingGesture : public Gesture {
public:
    RingGesture(RingCues& cues, RingAnchor anchor) : cues_(cues), anchor_(std::move(anchor)) {}

    void move(ToolHost& e, const PointerEvent& ev) override {
        // The anchor chosen at the press stays fixed, and the pointer only decides the plan
        // ringPlanDrag builds from it.
        setRingPreview(e, cues_, ringPlanDrag(e.ringContext(), anchor_, ev.x, ev.y));
    }

    void release(ToolHost& e, const PointerEvent& ev) override {
        // The ring is rebuilt at the release point rather than taken from the last preview, so the
        // placed ring matches the final pointer.
        std::optional<RingPlan> plan = ringPlanDrag(e.ringContext(), anchor_, ev.x, ev.y);
        cues_.preview.reset();
        cues_.anim.reset();
        e.ringAutoState().lockedAtom.reset();
        if (!plan) {
            e.render();
            return;
        }
        // The ring and the weld it causes are one step.
        auto tx = e.beginEdit();
        if (!e.placeRing(*plan).empty()) e.weldAfterMove();
        // The transaction commits even when placeRing placed nothing.
        tx->commit();
    }

    void cancel(ToolHost& e) override {
        cues_.preview.reset();
        cues_.anim.reset();
        e.render();
    }

    // The cursor shown while the drag lasts.
    std::string cursor() const override { return "crosshair"; }

private:
    RingCues& cues_;
    RingAnchor anchor_;
};

class RingTool : public Tool {
public:
    std::string_view id() const override { return "ring"; }
    std::string cursor(const ToolHost& /*host*/) const override { return "crosshair"; }
    bool keepsAtomSet() const override { return true; }

    void dropCues(ToolHost& e) override {
        // Redraws only if a preview was on screen, so dropping cues twice costs nothing.
        const bool shown = cues_.preview.has_value();
        cues_.preview.reset();
        cues_.anim.reset();
        if (shown) e.render();
    }

    void hover(ToolHost& e, const PointerEvent& ev) override {
        // Only the plan is used here; the anchor matters at the press.
        setRingPreview(e, cues_, ringPlanAuto(e.ringContext(), e.ringAutoState(), ev.x, ev.y).plan);
    }

    std::unique_ptr<Gesture> press(ToolHost& e, const PointerEvent& ev) override {
        RingAuto a = ringPlanAuto(e.ringContext(), e.ringAutoState(), ev.x, ev.y);
        // The preview is set to the press plan before the gesture starts. The gesture holds a
        // reference to cues_, so this tool must outlive it.
        setRingPreview(e, cues_, a.plan);
        return std::make_unique<RingGesture>(cues_, std::move(a.anchor));
    }

    void paint(Surface& s, const RenderContext& ctx, const ToolHost& e) const override {
        if (!cues_.preview) return;
        const PreviewAnimParams anim = PreviewAnimParams::from(e.getAnimDbg());
        // One advance per painted frame. With the animation off the call returns at once, and the
        // plan's own points are drawn.
        advancePreviewAnimation(cues_.anim, anim, e);
        const std::vector<Point> verts = anim.enabled && cues_.anim.hasRing()
                                             ? cues_.anim.ringVerts()
                                             : planPoints(*cues_.preview);
        drawRingPreview(s, ctx, *cues_.preview, verts);
    }

    Json cues() const override {
        Json o = Json::object();
        if (!cues_.preview) return o;
        const RingPlan& plan = *cues_.preview;
        Json r = Json::object();
        r["verts"] = pointsJson(planPoints(plan));
        r["ids"] = Json::array();
        for (const auto& v : plan.verts)
            r["ids"].push_back(v.id ? Json(*v.id) : Json(nullptr));
        r["hiAtom"] = plan.hiAtom ? Json(*plan.hiAtom) : Json(nullptr);
        r["hiBond"] = plan.hiBond ? Json::array({plan.hiBond->a, plan.hiBond->b}) : Json(nullptr);
        r["overlay"] = plan.overlay;
        // Where the ghost is drawn while it glides towards the plan.
        if (cues_.anim.hasRing()) r["drawn"] = pointsJson(cues_.anim.ringVerts());
        // With the animation off and no ring, settled() is true, because every offset is zero.
        r["settled"] = cues_.anim.settled();
        o["ringPreview"] = std::move(r);
        return o;
    }

private:
    RingCues cues_;
};

} // namespace

std::unique_ptr<Tool> makeRingTool() {
    return std::make_unique<RingTool>();
}

} // namespace bondscape
