// The arrow tool (curly mechanism arrows) and the reaction tool (reaction arrows and point
// symbols): a press picks the tail's anchor, the drag shows the arrow to come, and the release
// adds it as one step. Mechanism arrows bow the way the drag swings; free reaction-arrow heads
// snap to clean angles, and a click drops a default diagonal arrow. Symbols are placed by one
// press, with their ghost following the pointer.
#include "engine/model/arrow_kind.h"
#include "engine/model/document_json.h"
#include "engine/render/arrow_draw.h"
#include "engine/render/render_context.h"
#include "engine/model/settings.h"
#include "engine/tools/arrow_picks.h"
#include "engine/tools/gesture.h"
#include "engine/tools/tool.h"
#include "engine/tools/tool_host.h"

#include <cmath>

namespace bondscape {
namespace {

class ArrowToolBase;

// The drag that draws one arrow; the tool keeps the preview so that it paints and reports it.
class ArrowDrawGesture : public Gesture {
public:
    ArrowDrawGesture(ArrowToolBase& tool, bool mechanism) : tool_(tool), mechanism_(mechanism) {}
    void move(ToolHost& e, const PointerEvent& ev) override;
    void release(ToolHost& e, const PointerEvent& ev) override;
    void cancel(ToolHost& e) override;
    std::string cursor() const override { return "crosshair"; }

private:
    // The head at the pointer and the bow, on the preview.
    void track(ToolHost& e, const PointerEvent& ev, bool releasing);
    ArrowToolBase& tool_;
    bool mechanism_;
};

class ArrowToolBase : public Tool {
public:
    ArrowToolBase(std::string_view id, bool mechanism) : id_(id), mechanism_(mechanism) {}
    std::string_view id() const override { return id_; }
    std::string cursor(const ToolHost& /*host*/) const override { return "crosshair"; }

    // Each tool draws its own kind of arrow: switching to it arms a type of that kind.
    void activate(ToolHost& host, const Tool* /*previous*/) override {
        std::string& type = host.mutableEditSettings().arrowType;
        if (isMechanismArrowType(type) != mechanism_)
            type = arrowTypeName(mechanism_ ? ArrowKind::Curly : ArrowKind::Forward);
    }

    void dropCues(ToolHost& host) override {
        const bool shown = preview_ || ghost_;
        preview_.reset();
        path_.clear();
        ghost_.reset();
        if (shown) host.render();
    }

    void hover(ToolHost& e, const PointerEvent& ev) override {
        if (mechanism_ || !isPointSymbolType(e.editSettings().arrowType)) {
            if (ghost_) {
                ghost_.reset();
                e.render();
            }
            return;
        }
        ghost_ = e.view().toModel(ev.x, ev.y);
        e.render();
    }

    std::unique_ptr<Gesture> press(ToolHost& e, const PointerEvent& ev) override {
        Selection& sel = e.mutableSelection();
        sel.atom.reset();
        sel.bond.reset();
        sel.charge.reset();
        sel.radical.reset();
        sel.lonePair.reset();
        sel.atoms.clear();
        const EditSettings& s = e.editSettings();
        const Point at = e.view().toModel(ev.x, ev.y);
        if (!mechanism_ && isPointSymbolType(s.arrowType)) {
            auto tx = e.beginEdit();
            Arrow ar;
            ar.type = s.arrowType;
            ar.from = ar.to = Anchor::atPoint(at.x, at.y);
            stampArrowStyle(s, ar);
            Mol& mol = e.mutableMol();
            mol.arrows.push_back(ar);
            mol.listsPresent |= ListArrows;
            tx->commit(change::Document);
            ghost_ = at;
            return nullptr;
        }
        Arrow ar;
        ar.type = s.arrowType;
        withArrowGeometry(
            e, [&](const RenderContext& ctx, const ArrowScene& scene, const ArrowTuning& t) {
                ar.from = arrowAnchorAt(e, ctx, scene, t, Point{ev.x, ev.y}, true);
            });
        ar.to = Anchor::atPoint(at.x, at.y);
        const std::string& kind = mechanism_ ? s.defCurlyCurveKind : s.defCurveKind;
        if (kind != "bow" && (mechanism_ || arrowShapeOf(ar.type).alwaysBent)) ar.curveKind = kind;
        preview_ = ar;
        path_ = {at};
        ghost_.reset();
        e.render();
        return std::make_unique<ArrowDrawGesture>(*this, mechanism_);
    }

    void paint(Surface& s, const RenderContext& ctx, const ToolHost& e) const override {
        if (!preview_ && !ghost_) return;
        const ArrowScene scene = arrowSceneOf(ctx);
        const ArrowLook look = arrowLookOf(e.theme());
        const ArrowTuning t = arrowTuningFrom(e.getArrowDbg());
        if (preview_) drawArrow(s, ctx, scene, look, t, *preview_, true, false);
        if (ghost_) {
            Arrow symbol;
            symbol.type = e.editSettings().arrowType;
            symbol.from = symbol.to = Anchor::atPoint(ghost_->x, ghost_->y);
            drawArrow(s, ctx, scene, look, t, symbol, true, false);
        }
    }

    Json cues() const override {
        Json c = Json::object();
        if (preview_) c["arrowPreview"] = arrowToJson(*preview_);
        if (ghost_) c["symbolGhost"] = Json::object({{"x", ghost_->x}, {"y", ghost_->y}});
        return c;
    }

    std::optional<Arrow> preview_;
    std::vector<Point> path_; // model points of the drag, for the pen bow
    std::optional<Point> ghost_;

private:
    std::string_view id_;
    bool mechanism_;
};

void ArrowDrawGesture::track(ToolHost& e, const PointerEvent& ev, bool releasing) {
    if (!tool_.preview_) return;
    Arrow& ar = *tool_.preview_;
    const EditSettings& s = e.editSettings();
    const double BL = s.bondLen;
    withArrowGeometry(
        e, [&](const RenderContext& ctx, const ArrowScene& scene, const ArrowTuning& t) {
            ar.to = arrowAnchorAt(e, ctx, scene, t, Point{ev.x, ev.y}, true);
            const auto tail = anchorPos(scene, ar.from);
            if (!mechanism_) {
                if (ar.to.kind == "free" && tail && s.snapOn && !isMechanismArrowType(ar.type)) {
                    const Point p = snapArrowFree(*tail, Point{ar.to.x, ar.to.y}, s.arrowSnapDeg);
                    ar.to = Anchor::atPoint(p.x, p.y);
                }
                const auto head = anchorPos(scene, ar.to);
                if (releasing && (!head || !tail || dist(*head, *tail) <= 0.3 * BL) && tail) {
                    // A click: a default diagonal arrow, down and to the right.
                    ar.to = Anchor::atPoint(tail->x + 2 * BL, tail->y - 1.2 * BL);
                }
                if (arrowShapeOf(ar.type).alwaysBent) {
                    const auto h = anchorPos(scene, ar.to);
                    ar.bow = tail && h ? 0.18 * dist(*tail, *h) : 0;
                    ar.bowSide = 1;
                }
                return;
            }
            const Point m = e.view().toModel(ev.x, ev.y);
            if (tool_.path_.empty() || dist(tool_.path_.back(), m) >= t.penSample * BL)
                tool_.path_.push_back(m);
            const auto head = anchorPos(scene, ar.to);
            ar.bow.reset();
            ar.bowSide.reset();
            ar.flipped.reset();
            if (!tail || !head) return;
            std::optional<PenBow> pen;
            if (t.penMode) pen = penBowFromPath(scene, t, *tail, *head, tool_.path_);
            if (pen) {
                ar.bow = pen->bow;
                ar.bowSide = pen->side;
                return;
            }
            const bool flip = pathBowFlip(scene, t, ar.from, ar.to, tool_.path_);
            if (t.penMode && t.penFallback == "min") {
                // Too straight to read a bow from: the smallest bow, on the side the automatic
                // rules choose unless the drag swung the other way.
                ar.bow = t.bowMin * BL;
                Arrow probe = ar;
                probe.bow.reset();
                pinBowSide(scene, t, probe);
                const int side = probe.bowSide.value_or(1);
                ar.bowSide = flip ? -side : side;
            } else if (flip) {
                ar.flipped = true;
            }
        });
}

void ArrowDrawGesture::move(ToolHost& e, const PointerEvent& ev) {
    track(e, ev, false);
    e.render();
}

void ArrowDrawGesture::release(ToolHost& e, const PointerEvent& ev) {
    track(e, ev, true);
    std::optional<Arrow> ar = std::move(tool_.preview_);
    tool_.preview_.reset();
    tool_.path_.clear();
    if (!ar) return;
    bool keep = false;
    const double BL = e.editSettings().bondLen;
    withArrowGeometry(
        e, [&](const RenderContext& /*ctx*/, const ArrowScene& scene, const ArrowTuning& /*t*/) {
            const auto p0 = anchorPos(scene, ar->from), p1 = anchorPos(scene, ar->to);
            keep = p0 && p1 && dist(*p0, *p1) > 0.3 * BL;
        });
    if (!keep) {
        e.render();
        return;
    }
    stampArrowStyle(e.editSettings(), *ar);
    auto tx = e.beginEdit();
    Mol& mol = e.mutableMol();
    mol.arrows.push_back(*ar);
    mol.listsPresent |= ListArrows;
    if (ar->curveKind == "tangent") {
        // Its handles show only while it is selected.
        Selection& sel = e.mutableSelection();
        sel.arrow = static_cast<int>(mol.arrows.size()) - 1;
        sel.arrows = {*sel.arrow};
    }
    tx->commit(change::Document | change::Selection);
}

void ArrowDrawGesture::cancel(ToolHost& e) {
    tool_.preview_.reset();
    tool_.path_.clear();
    e.render();
}

} // namespace

std::unique_ptr<Tool> makeArrowTool() {
    return std::make_unique<ArrowToolBase>("arrow", true);
}
std::unique_ptr<Tool> makeReactionTool() {
    return std::make_unique<ArrowToolBase>("rxn", false);
}

} // namespace bondscape
