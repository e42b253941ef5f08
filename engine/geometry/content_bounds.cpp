/*
 * Finds the axis-aligned extent of a sheet's content, or of the selected part only, and a camera
 * that frames it. A Collector grows one box point by point, and turned boxes add their four
 * rotated corners. contentBounds feeds it atoms, texts, images, brackets, arrow ends and, for the
 * whole sheet only, fills. fitCamera turns the result into a centre and a clamped zoom.
 */
#include "engine/geometry/content_bounds.h"

#include "engine/model/arrow_anchors.h"
#include "engine/geometry/selection_geometry.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace bondscape {
namespace {

class Collector {
public:
    void add(double x, double y) {
        // Non-finite coordinates are dropped so one NaN cannot spread into the bounds; the first
        // kept point opens a zero-size box.
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        if (!b_)
            b_ = Bounds{x, y, x, y};
        else {
            b_->minX = std::min(b_->minX, x);
            b_->minY = std::min(b_->minY, y);
            b_->maxX = std::max(b_->maxX, x);
            b_->maxY = std::max(b_->maxY, y);
        }
    }
    // Corners of a box centred at (cx, cy), turned by a screen angle (y down).
    void addBox(double cx, double cy, double hw, double hh, double screenRot) {
        // A 2 by 1 box (hw 1, hh 0.5) turned 90 degrees yields corners spanning ±0.5 in x and ±1
        // in y.
        double c = std::cos(-screenRot), s = std::sin(-screenRot);
        for (auto [dx, dy] : {std::pair{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}})
            add(cx + dx * c - dy * s, cy + dx * s + dy * c);
    }
    std::optional<Bounds> result() const { return b_; }

private:
    std::optional<Bounds> b_;
};

} // namespace

std::optional<Bounds> contentBounds(const Mol& mol, const Selection* sel,
                                    const BoundsOptions& options) {
    Collector c;
    std::unordered_set<int> atomIds;
    // A selection also brings in the atoms it points to: both ends of a selected bond and the
    // owners of a selected charge, radical or lone pair.
    if (sel) {
        atomIds.insert(sel->atoms.begin(), sel->atoms.end());
        if (sel->atom) atomIds.insert(*sel->atom);
        if (sel->bond) {
            atomIds.insert(sel->bond->a);
            atomIds.insert(sel->bond->b);
        }
        if (sel->charge) atomIds.insert(*sel->charge);
        if (sel->radical) atomIds.insert(*sel->radical);
        if (sel->lonePair) atomIds.insert(sel->lonePair->atom);
    }
    for (const auto& a : mol.atoms)
        if (!sel || atomIds.count(a.id)) c.add(a.x, a.y);
    for (const auto& t : mol.texts) {
        if (sel && !sel->texts.count(t.id) && sel->text != t.id) continue;
        if (options.textHalfExtent) {
            const Point half = options.textHalfExtent(t);
            c.addBox(t.x, t.y, half.x, half.y, t.rot.value_or(0));
        } else {
            c.add(t.x, t.y);
        }
    }
    for (const auto& im : mol.images)
        if (!sel || sel->image == im.id)
            c.addBox(im.x, im.y, im.w / 2, im.h / 2, im.rot.value_or(0));
    for (const auto& br : mol.brackets)
        if (!sel || sel->bracket == br.id) {
            const ModelRect r = bracketRect(mol, br, options.bondLen);
            c.addBox((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2, std::abs(r.x1 - r.x0) / 2,
                     std::abs(r.y1 - r.y0) / 2, br.rot.value_or(0));
        }
    for (std::size_t i = 0; i < mol.arrows.size(); ++i) {
        int pos = static_cast<int>(i);
        // Arrows are selected by their index in mol.arrows; ends whose anchor gives no point are
        // skipped.
        if (sel && !sel->arrows.count(pos) && sel->arrow != pos) continue;
        for (const Anchor* end : {&mol.arrows[i].from, &mol.arrows[i].to})
            if (auto p = anchorPoint(mol, *end)) c.add(p->x, p->y);
    }
    if (!sel) {
        for (const auto& f : mol.fills) {
            if (f.poly && f.poly->is_array())
                for (const auto& p : *f.poly)
                    if (auto pt = pointFromJson(p)) c.add(pt->x, pt->y);
            if (f.ids)
                for (int id : *f.ids)
                    if (const Atom* a = mol.atom(id)) c.add(a->x, a->y);
        }
    }
    return c.result();
}

Camera fitCamera(const Bounds& b, double viewWidth, double viewHeight) {
    Camera cam;
    cam.cx = (b.minX + b.maxX) / 2;
    cam.cy = (b.minY + b.maxY) / 2;
    // Extents below 0.7 count as 0.7, so a single atom still gets a finite zoom. The smaller of
    // the two zooms keeps both axes in view.
    double zw = viewWidth / (std::max(0.7, b.width()) * limits::kUnit + 100);
    double zh = viewHeight / (std::max(0.7, b.height()) * limits::kUnit + 100);
    cam.zoom = limits::clampZoom(std::min(zw, zh));
    return cam;
}

} // namespace bondscape
