// The eraser: a point press removes the first thing under the pointer (or its whole molecule),
// the brush removes everything its circle passes over, and the lasso everything inside its
// loop. Each gesture is one undo step, none when nothing was erased; arrows anchored to what
// went go with it. Pictures are never erased.
#include "engine/model/arrow_anchors.h"
#include "engine/model/clipboard_record.h"
#include "engine/geometry/hit_test.h"
#include "engine/geometry/selection_geometry.h"
#include "engine/render/bracket_draw.h"
#include "engine/render/overlay_draw.h"
#include "engine/render/text_draw.h"
#include "engine/tools/gesture.h"
#include "engine/tools/selection_view.h"
#include "engine/tools/tool.h"
#include "engine/tools/tool_host.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

namespace bondscape {
namespace {

// What one erasing pass takes.
struct Doomed {
    // Atoms and texts are held by id, bonds and arrows by position in their vectors; the ordered
    // arrow set lets erase walk it from the back.
    std::unordered_set<int> atoms;
    std::set<int> bonds;  // positions
    std::set<int> arrows; // positions
    std::set<int> texts;
    bool empty() const { return atoms.empty() && bonds.empty() && arrows.empty() && texts.empty(); }
};

// Uncharged carbon with no lone pairs: the only atoms brush and lasso drop when a lost bond leaves
// them bare.
bool plainCarbon(const Atom& a) {
    return a.el == "C" && a.q == 0 && a.lonePairs() == 0;
}

// Removes what is doomed: atoms with their bonds, and each atom that lost a bond here and is
// left bare when `stranded` allows it (plain carbons, or any element); then the arrows that
// lost an end. True when anything went.
bool erase(Mol& mol, const Doomed& d, bool anyElementStranded) {
    // Nothing doomed returns false with the molecule untouched, which callers use to skip the
    // commit.
    if (d.empty()) return false;
    std::unordered_set<int> touched;
    std::vector<Bond> bonds;
    bonds.reserve(mol.bonds.size());
    for (std::size_t i = 0; i < mol.bonds.size(); ++i) {
        const Bond& b = mol.bonds[i];
        // A bond goes when picked itself or when either end is doomed; both its ends are recorded
        // as touched.
        if (d.bonds.count(static_cast<int>(i)) || d.atoms.count(b.a) || d.atoms.count(b.b)) {
            touched.insert(b.a);
            touched.insert(b.b);
            continue;
        }
        bonds.push_back(b);
    }
    mol.bonds = std::move(bonds);
    std::unordered_set<int> bonded;
    for (const Bond& b : mol.bonds) {
        bonded.insert(b.a);
        bonded.insert(b.b);
    }
    // Example: erasing the lone bond of a C–O pair leaves both ends touched and unbonded; a point
    // erase removes both, while brush or lasso removes only the carbon.
    std::erase_if(mol.atoms, [&](const Atom& a) {
        if (d.atoms.count(a.id)) return true;
        return touched.count(a.id) && !bonded.count(a.id) && (anyElementStranded || plainCarbon(a));
    });
    // Arrows are removed from the highest position down so earlier removals do not shift positions
    // still to go; positions out of range are skipped.
    for (auto it = d.arrows.rbegin(); it != d.arrows.rend(); ++it)
        if (*it >= 0 && *it < static_cast<int>(mol.arrows.size()))
            mol.arrows.erase(mol.arrows.begin() + *it);
    // Texts are matched by id, so their order does not matter.
    std::erase_if(mol.texts, [&](const Text& t) { return d.texts.count(t.id) > 0; });
    dropDanglingArrows(mol);
    return true;
}

// Everything within r pixels of the screen point (the brush).
void underBrush(const ToolHost& e, Point s, double r, Doomed& d) {
    // Adds to d without clearing it, so repeated calls accumulate; every test is on screen with an
    // inclusive distance of at most r.
    const Mol& mol = e.mol();
    const ViewTransform v = e.view();
    for (std::size_t i = 0; i < mol.arrows.size(); ++i) {
        const auto p0 = anchorPoint(mol, mol.arrows[i].from),
                   p1 = anchorPoint(mol, mol.arrows[i].to);
        // An arrow with either anchor unresolved never matches.
        if (p0 && p1 && segmentDistance(s, v.toScreen(*p0), v.toScreen(*p1)) <= r)
            d.arrows.insert(static_cast<int>(i));
    }
    for (const Text& t : mol.texts)
        if (dist(v.toScreen(t.x, t.y), s) <= r) d.texts.insert(t.id);
    for (const Atom& a : mol.atoms)
        if (dist(v.toScreen(a.x, a.y), s) <= r) d.atoms.insert(a.id);
    for (std::size_t i = 0; i < mol.bonds.size(); ++i) {
        const Bond& b = mol.bonds[i];
        const Atom* a = mol.atom(b.a);
        const Atom* c = mol.atom(b.b);
        if (a && c && segmentDistance(s, v.toScreen(a->x, a->y), v.toScreen(c->x, c->y)) <= r)
            d.bonds.insert(static_cast<int>(i));
    }
}

// What a point-erase at the screen point would take first, for the hover halo.
struct HoverTarget {
    enum class Kind { Arrow, Text, Atom, Bond } kind;
    // The meaning of id depends on kind, which is also the order used to name it in cues.
    int id; // arrow or bond position, text or atom id
};

// Follows erasePoint's order but skips bracket frames and charge marks, and uses a 16-pixel bond
// tolerance where erasing uses 13.
std::optional<HoverTarget> hoverTarget(const ToolHost& e, Point s) {
    const Mol& mol = e.mol();
    if (auto a = hitArrow(mol, e.view(), s)) return HoverTarget{HoverTarget::Kind::Arrow, *a};
    if (auto t = textHitAt(mol, e.view(), e.frameStyle(), s))
        return HoverTarget{HoverTarget::Kind::Text, *t};
    if (auto a = e.atomAtScreen(s.x, s.y)) return HoverTarget{HoverTarget::Kind::Atom, *a};
    if (auto b = e.bondAtScreen(s.x, s.y, 16)) return HoverTarget{HoverTarget::Kind::Bond, *b};
    return std::nullopt;
}

Rgba danger(const ToolHost& e) {
    // The theme colour when defined, else the fixed red given here.
    return e.theme().color("--mol-danger", Rgba{0xd9, 0x53, 0x4f, 1});
}

// The point rule: the first of arrow, text, bracket frame, charge, atom, bond. True when
// anything changed.
bool erasePoint(ToolHost& e, Point s) {
    const Mol& mol = e.mol();
    const ViewTransform v = e.view();
    Doomed d;
    if (auto a = hitArrow(mol, v, s)) {
        d.arrows.insert(*a);
        return erase(e.mutableMol(), d, true);
    }
    if (auto t = textHitAt(mol, v, e.frameStyle(), s)) {
        d.texts.insert(*t);
        return erase(e.mutableMol(), d, true);
    }
    for (const Bracket& br : mol.brackets)
        if (bracketStrokeHit(bracketFrameOf(mol, br, v, e.editSettings().bondLen), s)) {
            const int id = br.id;
            // The bracket is removed by id; atoms and bonds inside it stay.
            std::erase_if(e.mutableMol().brackets, [id](const Bracket& b) { return b.id == id; });
            return true;
        }
    // A hit charge mark zeroes the charge and drops its angle; the atom stays and is selected.
    if (auto q = e.chargeOrbitHit(s.x, s.y)) {
        Atom* a = e.mutableMol().atom(*q);
        a->q = 0;
        a->qAngle.reset();
        e.mutableSelection().atom = *q;
        return true;
    }
    if (auto a = e.atomAtScreen(s.x, s.y)) {
        d.atoms.insert(*a);
        return erase(e.mutableMol(), d, true);
    }
    if (auto b = e.bondAtScreen(s.x, s.y, 13)) {
        Bond& bond = e.mutableMol().bonds[static_cast<std::size_t>(*b)];
        // A multiple bond loses one order (triple to double) and stays selected; only a single
        // bond is removed.
        if (bond.order > 1) {
            --bond.order;
            e.mutableSelection().bond = BondRef{bond.a, bond.b};
            return true;
        }
        d.bonds.insert(*b);
        return erase(e.mutableMol(), d, true);
    }
    return false;
}

// One edit spans the whole drag; the constructor clears the selection and sweeps the press point,
// so a click without movement still erases.
class BrushGesture : public Gesture {
public:
    BrushGesture(ToolHost& e, const PointerEvent& press, std::optional<Point>& brush)
        : tx_(e.beginEdit()), last_{press.x, press.y}, brush_(brush) {
        e.mutableSelection().clear();
        sweep(e, last_);
    }
    std::string cursor() const override { return "none"; }
    void move(ToolHost& e, const PointerEvent& ev) override { sweep(e, Point{ev.x, ev.y}); }
    void release(ToolHost& e, const PointerEvent& ev) override {
        sweep(e, Point{ev.x, ev.y});
        // Commits only when something was erased; otherwise the edit is discarded without a
        // commit.
        if (erased_)
            tx_->commit();
        else
            tx_.reset();
    }
    void cancel(ToolHost& /*e*/) override { tx_.reset(); }

private:
    // Everything under the circle on its way from the last point to this one.
    void sweep(ToolHost& e, Point to) {
        // Samples the path at steps of at most half the radius so the circles overlap: r = 20 and
        // a 45-pixel move give ceil(45 / 10) = 5 steps, six samples about 9 pixels apart; a
        // zero-length move gives one step over the same point twice.
        const double r = e.editSettings().eraseBrushR;
        const double len = dist(last_, to);
        const int steps = std::max(1, static_cast<int>(std::ceil(len / (r / 2))));
        Doomed d;
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            underBrush(e, Point{last_.x + (to.x - last_.x) * t, last_.y + (to.y - last_.y) * t}, r,
                       d);
        }
        last_ = to;
        // brush_ refers to the tool's own field, so the painted circle follows the drag; the tool
        // must outlive the gesture.
        brush_ = to;
        // Erases at each sweep so the drag shows its effect at once; only bare plain carbons go as
        // strays.
        if (erase(e.mutableMol(), d, false)) {
            erased_ = true;
            e.changed(change::Document | change::Selection);
        } else {
            e.render();
        }
    }
    std::unique_ptr<Edit> tx_;
    Point last_;
    std::optional<Point>& brush_;
    bool erased_ = false;
};

class EraserLassoGesture : public Gesture {
public:
    explicit EraserLassoGesture(const PointerEvent& press) {
        path_.points.push_back({press.x, press.y});
    }
    std::string cursor() const override { return "crosshair"; }
    void move(ToolHost& e, const PointerEvent& ev) override {
        path_.points.push_back({ev.x, ev.y});
        e.render();
    }
    void release(ToolHost& e, const PointerEvent& ev) override {
        path_.points.push_back({ev.x, ev.y});
        // Copied before clearing so the lasso is no longer painted; fewer than three points make
        // no loop.
        const std::vector<Point> poly = path_.points;
        path_.points.clear();
        if (poly.size() < 3) {
            e.render();
            return;
        }
        const Mol& mol = e.mol();
        const ViewTransform v = e.view();
        Doomed d;
        // Arrows and bonds are inside by their midpoint, texts and atoms by their anchor point.
        for (std::size_t i = 0; i < mol.arrows.size(); ++i) {
            const auto p0 = anchorPoint(mol, mol.arrows[i].from);
            const auto p1 = anchorPoint(mol, mol.arrows[i].to);
            if (p0 && p1 &&
                insidePolygon(poly, v.toScreen((p0->x + p1->x) / 2, (p0->y + p1->y) / 2)))
                d.arrows.insert(static_cast<int>(i));
        }
        for (const Text& t : mol.texts)
            if (insidePolygon(poly, v.toScreen(t.x, t.y))) d.texts.insert(t.id);
        for (const Atom& a : mol.atoms)
            if (insidePolygon(poly, v.toScreen(a.x, a.y))) d.atoms.insert(a.id);
        for (std::size_t i = 0; i < mol.bonds.size(); ++i) {
            const Atom* a = mol.atom(mol.bonds[i].a);
            const Atom* b = mol.atom(mol.bonds[i].b);
            if (a && b && insidePolygon(poly, v.toScreen((a->x + b->x) / 2, (a->y + b->y) / 2)))
                d.bonds.insert(static_cast<int>(i));
        }
        // An empty loop repaints and opens no edit at all.
        if (d.empty()) {
            e.render();
            return;
        }
        // The edit opens only once something is certain to go; stray bare atoms follow the
        // plain-carbon rule.
        auto tx = e.beginEdit();
        e.mutableSelection().clear();
        erase(e.mutableMol(), d, false);
        tx->commit();
    }
    void cancel(ToolHost& e) override {
        path_.points.clear();
        e.render();
    }
    void paint(Surface& s, const RenderContext& ctx, const ToolHost& /*e*/) const override {
        drawLasso(s, ctx, path_);
    }

private:
    LassoPath path_;
};

class EraserTool : public Tool {
public:
    std::string_view id() const override { return "eraser"; }
    std::string cursor(const ToolHost& host) const override {
        const std::string& mode = host.editSettings().eraseMode;
        return mode == "brush" ? "none" : mode == "lasso" ? "crosshair" : "cell";
    }

    // Repaints only when a hover halo or brush circle was shown.
    void dropCues(ToolHost& host) override {
        const bool shown = hover_ || brush_;
        hover_.reset();
        brush_.reset();
        if (shown) host.render();
    }

    void hover(ToolHost& e, const PointerEvent& ev) override {
        const Point s{ev.x, ev.y};
        // Brush mode repaints on every move to carry the circle; point mode repaints only when the
        // target's kind or id changes.
        if (e.editSettings().eraseMode == "brush") {
            hover_.reset();
            brush_ = s;
            e.render();
            return;
        }
        brush_.reset();
        const auto next = hoverTarget(e, s);
        const bool same = next.has_value() == hover_.has_value() &&
                          (!next || (next->kind == hover_->kind && next->id == hover_->id));
        hover_ = next;
        if (!same) e.render();
    }

    std::unique_ptr<Gesture> press(ToolHost& e, const PointerEvent& ev) override {
        const std::string& mode = e.editSettings().eraseMode;
        hover_.reset();
        if (mode == "brush") {
            brush_ = Point{ev.x, ev.y};
            return std::make_unique<BrushGesture>(e, ev, brush_);
        }
        if (mode == "lasso") return std::make_unique<EraserLassoGesture>(ev);
        const Point s{ev.x, ev.y};
        auto tx = e.beginEdit();
        bool erased = false;
        // Whole-molecule mode uses the atom under the pointer, else the first end of the bond
        // under it, and erases everything moleculeOf returns for that atom.
        if (e.editSettings().eraseWhole) {
            std::optional<int> atom = e.atomAtScreen(s.x, s.y);
            if (!atom)
                if (auto b = e.bondAtScreen(s.x, s.y, 13))
                    atom = e.mol().bonds[static_cast<std::size_t>(*b)].a;
            if (atom) {
                Doomed d;
                for (int id : moleculeOf(e.mol(), *atom))
                    d.atoms.insert(id);
                e.mutableSelection().clear();
                erased = erase(e.mutableMol(), d, true);
            }
        }
        // Falls back to the point rule when whole-molecule mode is off or hit nothing.
        if (!erased) {
            e.mutableSelection().clear();
            erased = erasePoint(e, s);
        }
        // Rolling back when nothing went keeps a press to at most one undo step.
        if (erased)
            tx->commit();
        else
            tx->rollback();
        return nullptr;
    }

    void paintUnder(Surface& s, const RenderContext& ctx, const ToolHost& e) const override {
        const Rgba red = danger(e);
        if (e.editSettings().eraseMode == "brush") {
            const std::optional<Point> at = brush_;
            if (!at) return;
            const double r = e.editSettings().eraseBrushR;
            s.beginPath();
            // An end angle of 6.3 passes 2π, closing the circle.
            s.arc(at->x, at->y, r, 0, 6.3);
            s.setFillColor(red);
            s.setGlobalAlpha(0.08);
            s.fill();
            s.setGlobalAlpha(0.7);
            s.setStrokeColor(red);
            s.setLineWidth(1.5);
            s.stroke();
            return;
        }
        if (!hover_) return;
        const Mol& mol = e.mol();
        const ViewTransform& v = ctx.view;
        s.setStrokeColor(red);
        s.setFillColor(red);
        s.setGlobalAlpha(0.3);
        s.setLineCap(LineCap::Round);
        const auto segment = [&](Point a, Point b, double w) {
            s.setLineWidth(w);
            s.beginPath();
            s.moveTo(a.x, a.y);
            s.lineTo(b.x, b.y);
            s.stroke();
        };
        switch (hover_->kind) {
        case HoverTarget::Kind::Arrow: {
            // hover_ may hold a position from before the document changed, so out-of-range
            // positions draw nothing.
            if (hover_->id >= static_cast<int>(mol.arrows.size())) return;
            const Arrow& ar = mol.arrows[static_cast<std::size_t>(hover_->id)];
            const auto p0 = anchorPoint(mol, ar.from), p1 = anchorPoint(mol, ar.to);
            if (p0 && p1) segment(v.toScreen(*p0), v.toScreen(*p1), 12);
            return;
        }
        case HoverTarget::Kind::Text:
            for (const Text& t : mol.texts)
                if (t.id == hover_->id) {
                    const TurnedBox box = textBoxOf(textBlockLayout(t, ctx.style),
                                                    v.toScreen(t.x, t.y), t.rot.value_or(0));
                    const auto c = box.corners();
                    s.beginPath();
                    s.moveTo(c[0].x, c[0].y);
                    for (int i = 1; i < 4; ++i)
                        s.lineTo(c[static_cast<std::size_t>(i)].x,
                                 c[static_cast<std::size_t>(i)].y);
                    s.closePath();
                    s.fill();
                }
            return;
        case HoverTarget::Kind::Atom:
            if (const Atom* a = mol.atom(hover_->id)) {
                const Point p = v.toScreen(a->x, a->y);
                s.beginPath();
                s.arc(p.x, p.y, 13, 0, 6.3);
                s.fill();
            }
            return;
        case HoverTarget::Kind::Bond: {
            if (hover_->id >= static_cast<int>(mol.bonds.size())) return;
            const Bond& b = mol.bonds[static_cast<std::size_t>(hover_->id)];
            const Atom* a = mol.atom(b.a);
            const Atom* c = mol.atom(b.b);
            if (a && c) segment(v.toScreen(a->x, a->y), v.toScreen(c->x, c->y), 14);
            return;
        }
        }
    }

    Json cues() const override {
        Json o = Json::object();
        if (brush_) o["brush"] = Json::object({{"x", brush_->x}, {"y", brush_->y}});
        if (hover_) {
            // Names in the order of the Kind enum: Arrow, Text, Atom, Bond.
            static const char* kinds[] = {"arrow", "text", "atom", "bond"};
            o["eraserHover"] =
                Json::object({{"kind", kinds[static_cast<int>(hover_->kind)]}, {"id", hover_->id}});
        }
        return o;
    }

private:
    std::optional<HoverTarget> hover_;
    std::optional<Point> brush_;
};

} // namespace

std::unique_ptr<Tool> makeEraserTool() {
    return std::make_unique<EraserTool>();
}

} // namespace bondscape
