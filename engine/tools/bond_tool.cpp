// The bond tool: bonds grown from atoms or from empty space, bond orders and stereo styles
// changed by clicking a bond, and zig-zag chains in chain mode. Hover, press, drag and commit
// all go through the same plan functions, so the preview is what a click builds.
#include "engine/model/bond_stereo.h"
#include "engine/geometry/cleanup.h"
#include "engine/model/numeric.h"
#include "engine/render/tool_ghosts.h"
#include "engine/tools/drawing_picks.h"
#include "engine/tools/gesture.h"
#include "engine/tools/preview_animation.h"
#include "engine/tools/tool.h"
#include "engine/tools/tool_host.h"

#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

constexpr double kMoveThreshold = 10; // pixels before a press counts as a drag

// What the bond tool shows: the bond it would draw, the bond a click would change, the chain
// it would lay, and the smoothing of the bond end.
struct BondCues {
    std::optional<BondPlan> preview;
    std::optional<BondRef> hlBond;
    std::vector<Point> chainGhost;
    mutable PreviewAnimation anim;

    bool any() const { return preview || hlBond || !chainGhost.empty(); }
};

bool wedgeOrHash(const std::optional<std::string>& st) {
    return st && (*st == "wedge" || *st == "hash");
}

// A new wedge or hash runs wide at the atom it leads to and narrow at the start.
void orientNewBond(Mol& mol, const EditSettings& s, int fromId, int toId) {
    if (!wedgeOrHash(s.drawStereo)) return;
    const int i = mol.bondIndex(fromId, toId);
    if (i < 0) return;
    Bond& b = mol.bonds[static_cast<std::size_t>(i)];
    b.a = toId;
    b.b = fromId;
}

// Builds the plan's bond: onto its target atom (unless bonded already) or to a new or joined
// atom at its end. The atom at the far end, or none when nothing could be built.
std::optional<int> commitPlan(Mol& mol, const EditSettings& s, const BondPlan& plan) {
    if (!mol.atom(plan.fromId)) return std::nullopt;
    if (plan.toAtomId) {
        const int to = *plan.toAtomId;
        if (!mol.atom(to) || to == plan.fromId) return std::nullopt;
        if (!mol.bondBetween(plan.fromId, to)) {
            pushBond(mol, s, plan.fromId, to);
            orientNewBond(mol, s, plan.fromId, to);
            regularizeAround(mol, s, plan.fromId, to);
        }
        return to;
    }
    const std::size_t bonds = mol.bonds.size();
    const PlaceResult r = placeOrJoin(mol, s, plan.fromId, plan.to);
    if (mol.bonds.size() > bonds) orientNewBond(mol, s, plan.fromId, r.id);
    if (r.joined) regularizeAround(mol, s, plan.fromId, r.id);
    return r.id;
}

// Replaces the bond preview only when it really changed, feeding the ghost animation.
void setBondPreview(ToolHost& e, BondCues& st, std::optional<BondPlan> plan) {
    const auto& old = st.preview;
    bool same = old.has_value() == plan.has_value();
    if (same && old)
        same = old->fromId == plan->fromId && old->toAtomId == plan->toAtomId &&
               std::abs(old->to.x - plan->to.x) < 1e-6 && std::abs(old->to.y - plan->to.y) < 1e-6;
    if (same) return;
    if (plan)
        st.anim.retargetBond(PreviewAnimParams::from(e.getAnimDbg()), plan->to);
    else
        st.anim.reset();
    st.preview = std::move(plan);
    e.render();
}

void setHlBond(ToolHost& e, BondCues& st, std::optional<BondRef> bond) {
    const bool same = st.hlBond.has_value() == bond.has_value() &&
                      (!bond || (st.hlBond->a == bond->a && st.hlBond->b == bond->b));
    if (same) return;
    st.hlBond = bond;
    e.render();
}

std::optional<BondRef> bondRefAt(const Mol& mol, std::optional<int> pos) {
    if (!pos) return std::nullopt;
    const Bond& b = mol.bonds[static_cast<std::size_t>(*pos)];
    return BondRef{b.a, b.b};
}

// The atom new bonds grow from: what was selected before (a bond clicked earlier) goes, so that
// Delete removes what was just drawn.
void activateAtom(Selection& sel, int id) {
    sel.bond.reset();
    sel.atom = id;
}

// A press on a bond: stereo style, plain single, or the next order.
void clickBond(ToolHost& e, BondCues& cues, int pos, const PointerEvent& ev) {
    auto tx = e.beginEdit();
    Mol& mol = e.mutableMol();
    Bond& b = mol.bonds[static_cast<std::size_t>(pos)];
    const ViewTransform v = e.view();
    const Point m = v.toModel(ev.x, ev.y);
    const Atom* A = mol.atom(b.a);
    const Atom* B = mol.atom(b.b);
    const auto& armed = e.editSettings().drawStereo;
    if (armed) {
        const std::string& st = *armed;
        const bool nearB = std::hypot(m.x - B->x, m.y - B->y) < std::hypot(m.x - A->x, m.y - A->y);
        if (b.stereo == st && !nearB) {
            b.stereo.reset();
            b.boldPart.reset();
        } else {
            if ((st == "wedge" || st == "hash") && nearB) std::swap(b.a, b.b);
            applyStereo(b, st);
        }
    } else if (b.stereo && *b.stereo != "bold") {
        b.stereo.reset();
        b.boldPart.reset();
        b.order = 1;
    } else {
        b.order = b.order % 3 + 1;
        if (b.order > 1) {
            b.stereo.reset();
            b.boldPart.reset();
        }
        if (b.order == 2) {
            const Point sa = v.toScreen(A->x, A->y), sb = v.toScreen(B->x, B->y);
            const double dx = sb.x - sa.x, dy = sb.y - sa.y, len = std::hypot(dx, dy);
            if (len > 0) {
                const double side = ((ev.x - sa.x) * -dy + (ev.y - sa.y) * dx) / len;
                if (std::abs(side) > 2) b.piSide = side > 0 ? 1 : -1;
            }
        }
    }
    Selection& sel = e.mutableSelection();
    sel.bond = BondRef{b.a, b.b};
    sel.atom.reset();
    cues.hlBond.reset();
    cues.preview.reset();
    tx->commit(change::Topology | change::Labels | change::Selection);
}

// Dragging onto an atom that is already bonded with a style armed: the style goes onto the
// existing bond, wide at the destination.
void restyleExisting(ToolHost& e, int fromId, int toId) {
    const auto& armed = e.editSettings().drawStereo;
    Mol& mol = e.mutableMol();
    const int i = mol.bondIndex(fromId, toId);
    if (i < 0 || !armed) return;
    Bond& b = mol.bonds[static_cast<std::size_t>(i)];
    const std::string st = *armed;
    if (b.a != toId) std::swap(b.a, b.b);
    applyStereo(b, st);
    e.mutableSelection().bond = BondRef{b.a, b.b};
}

class BondGesture : public Gesture {
public:
    BondGesture(BondCues& cues, const PointerEvent& press, std::optional<int> start, bool onIt)
        : cues_(cues), press_(press), start_(start), onIt_(onIt), fresh_(!start) {}

    void move(ToolHost& e, const PointerEvent& ev) override {
        if (!moved_ && std::hypot(ev.x - press_.x, ev.y - press_.y) > kMoveThreshold) moved_ = true;
        if (fresh_ && moved_ && !start_) {
            // The first carbon appears once the press has become a drag.
            tx_ = e.beginEdit();
            Mol& mol = e.mutableMol();
            const Point m = e.view().toModel(press_.x, press_.y);
            const int id = mol.nextAtomId();
            mol.atoms.push_back(newChainAtom(e.editSettings(), id, m.x, m.y));
            start_ = id;
            freshAtom_ = id;
            activateAtom(e.mutableSelection(), id);
            e.setProvisionalVertex(id);
            e.changed(change::Document | change::Selection);
        }
        if (!start_) return;
        setBondPreview(e, cues_, plan(e, ev));
    }

    void release(ToolHost& e, const PointerEvent& ev) override {
        e.setProvisionalVertex(std::nullopt);
        const EditSettings& s = e.editSettings();
        if (fresh_ && !start_) {
            // A tap on empty space: a carbon and its first bond the suggested way.
            tx_ = e.beginEdit();
            Mol& mol = e.mutableMol();
            const Point m = e.view().toModel(press_.x, press_.y);
            const int id = mol.nextAtomId();
            mol.atoms.push_back(newChainAtom(s, id, m.x, m.y));
            // The graph cache follows the atom count, so the new carbon is seen here.
            const Point to = suggestPos(e.placementContext(), id);
            finish(e, ev, commitPlan(e.mutableMol(), s, BondPlan{id, to, std::nullopt}));
            return;
        }
        if (!tx_) tx_ = e.beginEdit();
        std::optional<int> end;
        if (!moved_) {
            const BondPlan p = plan(e, ev);
            end = commitPlan(e.mutableMol(), s, p);
        } else {
            auto dest = connectableBondAtom(*start_, atomUnder(e, ev.x, ev.y));
            if (dest) {
                if (!e.mol().bondBetween(*start_, *dest)) {
                    end = commitPlan(e.mutableMol(), s, BondPlan{*start_, {}, dest});
                } else {
                    if (s.drawStereo) restyleExisting(e, *start_, *dest);
                    end = dest;
                }
            } else {
                BondPlan p = cues_.preview
                                 ? *cues_.preview
                                 : BondPlan{*start_, suggestPos(e.placementContext(), *start_),
                                            std::nullopt};
                p.fromId = *start_;
                end = commitPlan(e.mutableMol(), s, p);
            }
        }
        // A click that built nothing (onto an atom already bonded) commits no change, and so
        // leaves no step behind.
        finish(e, ev, end);
    }

    void cancel(ToolHost& e) override {
        e.setProvisionalVertex(std::nullopt);
        cues_.preview.reset();
        cues_.anim.reset();
        // Escape or a lost pointer: the carbon made at the first movement goes again, leaving
        // neither an undo nor a redo entry.
        if (tx_)
            tx_.reset();
        else
            e.render();
    }

    std::string cursor() const override { return "crosshair"; }

private:
    // The preview for the pointer: the click plan until the press has become a drag, then
    // the drag plan (an accepted atom under the pointer, else the snapped direction).
    BondPlan plan(ToolHost& e, const PointerEvent& ev) const {
        PlacementContext ctx = e.placementContext();
        auto& mem = e.directedAngleMemory();
        if (!moved_) return drawPlan(ctx, mem, *start_, ev.x, ev.y, onIt_ && !fresh_, ev.ctrl);
        if (auto dest = connectableBondAtom(*start_, atomUnder(e, ev.x, ev.y))) {
            const Atom* a = e.mol().atom(*dest);
            return BondPlan{*start_, Point{a->x, a->y}, dest};
        }
        return withJoin(
            ctx,
            BondPlan{*start_, snapTarget(ctx, mem, *start_, ev.x, ev.y, ev.ctrl), std::nullopt},
            0.5 * ctx.settings.bondLen);
    }

    void finish(ToolHost& e, const PointerEvent& ev, std::optional<int> end) {
        auto& st = cues_;
        st.preview.reset();
        st.anim.reset();
        if (end) activateAtom(e.mutableSelection(), *end);
        tx_->commit();
        // Picked after the change, through the index of the new revision.
        if (!atomUnder(e, ev.x, ev.y)) {
            st.hlBond = bondRefAt(e.mol(), weightedBondAt(e, ev.x, ev.y));
            if (st.hlBond) e.render();
        }
    }

    BondCues& cues_;
    PointerEvent press_;
    std::optional<int> start_;
    bool onIt_;
    bool fresh_;
    bool moved_ = false;
    std::optional<int> freshAtom_;
    std::unique_ptr<Edit> tx_;
};

class ChainGesture : public Gesture {
public:
    ChainGesture(ToolHost& e, BondCues& cues, const PointerEvent& press, std::optional<int> atomId)
        : cues_(cues), press_(press), atomId_(atomId) {
        PlacementContext ctx = e.placementContext();
        Point anchor = ctx.view.toModel(press.x, press.y);
        if (atomId) {
            const Atom* a = e.mol().atom(*atomId);
            anchor = Point{a->x, a->y};
            theta0_ = chainStartAngle(ctx, *atomId);
        }
        anchorScreen_ = ctx.view.toScreen(anchor);
        theta_ = theta0_;
        e.chainPress() = ChainPress{anchor, atomId, theta0_};
        cues_.chainGhost =
            chainGhostPts(ctx, anchorScreen_.x, anchorScreen_.y, std::nullopt, theta0_, atomId);
    }

    void move(ToolHost& e, const PointerEvent& ev) override {
        if (!moved_ && std::hypot(ev.x - press_.x, ev.y - press_.y) > kMoveThreshold) moved_ = true;
        PlacementContext ctx = e.placementContext();
        if (moved_) {
            const Point m = ctx.view.toModel(ev.x, ev.y);
            const Point a = ctx.view.toModel(anchorScreen_.x, anchorScreen_.y);
            theta_ = snapChainAngle(ctx.settings, std::atan2(m.y - a.y, m.x - a.x));
            cues_.chainGhost = chainGhostPts(ctx, anchorScreen_.x, anchorScreen_.y, std::nullopt,
                                             theta_, std::nullopt);
        } else {
            cues_.chainGhost = chainGhostPts(ctx, anchorScreen_.x, anchorScreen_.y, std::nullopt,
                                             theta0_, atomId_);
        }
        e.render();
    }

    void release(ToolHost& e, const PointerEvent& /*ev*/) override {
        if (moved_)
            e.drawChain(anchorScreen_.x, anchorScreen_.y, std::nullopt, theta_, atomId_,
                        std::nullopt);
        else
            e.drawChain(anchorScreen_.x, anchorScreen_.y, std::nullopt, theta0_, atomId_, atomId_);
    }

    void cancel(ToolHost& e) override {
        e.chainPress().reset();
        cues_.chainGhost.clear();
        e.render();
    }

    std::string cursor() const override { return "crosshair"; }

private:
    BondCues& cues_;
    PointerEvent press_;
    std::optional<int> atomId_;
    Point anchorScreen_;
    double theta0_ = 0;
    double theta_ = 0;
    bool moved_ = false;
};

class BondTool : public Tool {
public:
    std::string_view id() const override { return "draw"; }
    std::string cursor(const ToolHost& /*host*/) const override { return "crosshair"; }

    void dropCues(ToolHost& host) override {
        const bool shown = cues_.any();
        cues_.preview.reset();
        cues_.hlBond.reset();
        cues_.anim.reset();
        // A chain press in progress keeps its ghost until it ends.
        if (!host.chainPress()) cues_.chainGhost.clear();
        if (shown) host.render();
    }

    void hover(ToolHost& e, const PointerEvent& ev) override;
    std::unique_ptr<Gesture> press(ToolHost& e, const PointerEvent& ev) override;

    void paintUnder(Surface& s, const RenderContext& ctx, const ToolHost& /*e*/) const override {
        if (cues_.hlBond) drawHlBond(s, ctx, *cues_.hlBond);
    }

    void paint(Surface& s, const RenderContext& ctx, const ToolHost& e) const override {
        if (cues_.preview) {
            const PreviewAnimParams anim = PreviewAnimParams::from(e.getAnimDbg());
            advancePreviewAnimation(cues_.anim, anim, e);
            const Point end = anim.enabled && anim.bondAnim && cues_.anim.hasBond()
                                  ? cues_.anim.bondEnd()
                                  : cues_.preview->to;
            drawBondPreview(s, ctx, *cues_.preview, end);
        }
        drawChainGhost(s, ctx, cues_.chainGhost);
    }

    Json cues() const override {
        Json o = Json::object();
        if (cues_.preview) {
            Json p = Json::object();
            p["from"] = cues_.preview->fromId;
            p["to"] = Json::object({{"x", cues_.preview->to.x}, {"y", cues_.preview->to.y}});
            p["toAtom"] = cues_.preview->toAtomId ? Json(*cues_.preview->toAtomId) : Json(nullptr);
            o["bondPreview"] = std::move(p);
        }
        if (cues_.hlBond) o["hoveredBond"] = Json::array({cues_.hlBond->a, cues_.hlBond->b});
        if (!cues_.chainGhost.empty()) o["chainGhost"] = pointsJson(cues_.chainGhost);
        return o;
    }

private:
    BondCues cues_;
};

} // namespace

std::unique_ptr<Gesture> BondTool::press(ToolHost& e, const PointerEvent& ev) {
    const EditSettings& s = e.editSettings();
    auto& st = cues_;
    const auto atom = atomUnder(e, ev.x, ev.y);
    const auto bond = atom ? std::nullopt : weightedBondAt(e, ev.x, ev.y);
    Selection& sel = e.mutableSelection();
    if (s.chainMode && !bond) {
        if (atom) activateAtom(sel, *atom);
        st.preview.reset();
        st.hlBond.reset();
        auto g = std::make_unique<ChainGesture>(e, cues_, ev, atom);
        e.render();
        e.emitState();
        return g;
    }
    if (atom) {
        activateAtom(sel, *atom);
        st.hlBond.reset();
        setBondPreview(e, cues_,
                       drawPlan(e.placementContext(), e.directedAngleMemory(), *atom, ev.x, ev.y,
                                true, ev.ctrl));
        e.render();
        e.emitState();
        return std::make_unique<BondGesture>(cues_, ev, atom, true);
    }
    if (bond) {
        clickBond(e, cues_, *bond, ev);
        return nullptr;
    }
    const Point m = e.view().toModel(ev.x, ev.y);
    if (auto near = nearestAtomWithin(e, m, 1.2 * s.bondLen)) {
        activateAtom(sel, *near);
        st.hlBond.reset();
        setBondPreview(e, cues_,
                       drawPlan(e.placementContext(), e.directedAngleMemory(), *near, ev.x, ev.y,
                                false, ev.ctrl));
        e.render();
        e.emitState();
        return std::make_unique<BondGesture>(cues_, ev, near, false);
    }
    if (sel.atom && e.mol().atom(*sel.atom) &&
        withinReach(e.placementContext(), *sel.atom, m.x, m.y)) {
        // Within reach of the active atom: the next bond at once, the way the preview showed.
        const int from = *sel.atom;
        const BondPlan p = drawPlan(e.placementContext(), e.directedAngleMemory(), from, ev.x, ev.y,
                                    false, ev.ctrl);
        auto tx = e.beginEdit();
        auto end = commitPlan(e.mutableMol(), s, p);
        if (end) activateAtom(e.mutableSelection(), *end);
        st.preview.reset();
        st.anim.reset();
        tx->commit();
        return nullptr;
    }
    st.preview.reset();
    st.hlBond.reset();
    return std::make_unique<BondGesture>(cues_, ev, std::nullopt, false);
}

void BondTool::hover(ToolHost& e, const PointerEvent& ev) {
    const EditSettings& s = e.editSettings();
    const auto atom = atomUnder(e, ev.x, ev.y);
    const auto bond = atom ? std::nullopt : weightedBondAt(e, ev.x, ev.y);
    if (s.chainMode && !bond) {
        setBondPreview(e, cues_, std::nullopt);
        setHlBond(e, cues_, std::nullopt);
        PlacementContext ctx = e.placementContext();
        Point from{ev.x, ev.y};
        double theta = 0;
        if (atom) {
            const Atom* a = e.mol().atom(*atom);
            from = ctx.view.toScreen(a->x, a->y);
            theta = chainStartAngle(ctx, *atom);
        }
        cues_.chainGhost = chainGhostPts(ctx, from.x, from.y, std::nullopt, theta, atom);
        e.render();
        return;
    }
    if (!e.chainPress() && !cues_.chainGhost.empty()) {
        cues_.chainGhost.clear();
        e.render();
    }
    if (atom) {
        setHlBond(e, cues_, std::nullopt);
        setBondPreview(e, cues_,
                       drawPlan(e.placementContext(), e.directedAngleMemory(), *atom, ev.x, ev.y,
                                true, ev.ctrl));
        return;
    }
    if (bond) {
        setBondPreview(e, cues_, std::nullopt);
        setHlBond(e, cues_, bondRefAt(e.mol(), bond));
        return;
    }
    setHlBond(e, cues_, std::nullopt);
    const Point m = e.view().toModel(ev.x, ev.y);
    std::optional<int> from = nearestAtomWithin(e, m, 1.2 * s.bondLen);
    const auto& sel = e.selection();
    if (!from && sel.atom && e.mol().atom(*sel.atom) &&
        withinReach(e.placementContext(), *sel.atom, m.x, m.y))
        from = sel.atom;
    if (!from) {
        setBondPreview(e, cues_, std::nullopt);
        return;
    }
    setBondPreview(
        e, cues_,
        drawPlan(e.placementContext(), e.directedAngleMemory(), *from, ev.x, ev.y, false, ev.ctrl));
}

std::unique_ptr<Tool> makeBondTool() {
    return std::make_unique<BondTool>();
}

} // namespace bondscape
