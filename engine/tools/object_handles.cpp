/*
 * Turns presses on texts, pictures and brackets into drags that move, resize or turn them.
 * pressSelectedObject tests the grips and body of whatever the selection holds, while the
 * press*Body functions hit-test every object of one kind. Each gesture derives from ObjectGesture,
 * which opens an edit at the first move, lets the subclass's apply rewrite the object from the
 * pointer, and commits at release only if something changed; otherwise it drops the edit and
 * reports a tap. Text and bracket-label taps are timed through an ObjectTaps record owned by the
 * caller, so a quick second tap can open an editor.
 */
#include "engine/tools/object_handles.h"

#include "engine/geometry/selection_geometry.h"
#include "engine/model/numeric.h"
#include "engine/render/bracket_draw.h"
#include "engine/render/image_draw.h"
#include "engine/render/text_draw.h"
#include "engine/tools/tool_host.h"

#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

// Linear search by id, null when no object has it. The gestures below look the object up again on
// every apply instead of keeping a pointer between calls.
Text* textOf(Mol& mol, int id) {
    for (Text& t : mol.texts)
        if (t.id == id) return &t;
    return nullptr;
}
const Text* textOf(const Mol& mol, int id) {
    for (const Text& t : mol.texts)
        if (t.id == id) return &t;
    return nullptr;
}
Image* imageOf(Mol& mol, int id) {
    for (Image& im : mol.images)
        if (im.id == id) return &im;
    return nullptr;
}
const Image* imageOf(const Mol& mol, int id) {
    for (const Image& im : mol.images)
        if (im.id == id) return &im;
    return nullptr;
}
Bracket* bracketOf(Mol& mol, int id) {
    for (Bracket& b : mol.brackets)
        if (b.id == id) return &b;
    return nullptr;
}
const Bracket* bracketOf(const Mol& mol, int id) {
    for (const Bracket& b : mol.brackets)
        if (b.id == id) return &b;
    return nullptr;
}

// A drag that edits one object: its edit opens at the first change and commits at release.
class ObjectGesture : public Gesture {
public:
    // The edit opens on the first move even if apply then changes nothing; Geometry is reported
    // only when apply did change something.
    void move(ToolHost& e, const PointerEvent& ev) override {
        if (!tx_) tx_ = e.beginEdit();
        if (apply(e, Point{ev.x, ev.y})) {
            changed_ = true;
            e.changed(change::Geometry);
        }
    }
    void release(ToolHost& e, const PointerEvent& ev) override {
        // A release at exactly the press position skips apply, so a press with no movement leaves
        // changed_ false.
        if (ev.x != press_.x || ev.y != press_.y) {
            if (!tx_) tx_ = e.beginEdit();
            changed_ = apply(e, Point{ev.x, ev.y}) || changed_;
        }
        // changed_ stays true once any apply changed something, so a drag that wanders back to its
        // start still commits. When nothing changed, the unused edit is dropped and the press
        // counts as a tap.
        if (tx_ && changed_) {
            tx_->commit();
            return;
        }
        tx_.reset();
        tapped(e);
    }
    // Drops any open edit without committing.
    void cancel(ToolHost& /*e*/) override { tx_.reset(); }

protected:
    explicit ObjectGesture(const PointerEvent& press) : press_{press.x, press.y} {}
    // Sets the object from the pointer inside the open edit; true when anything changed.
    virtual bool apply(ToolHost& e, Point pointer) = 0;
    // A release where the press was, with nothing changed.
    virtual void tapped(ToolHost& /*e*/) {}
    Point press_;

private:
    std::unique_ptr<Edit> tx_;
    bool changed_ = false;
};

// --- Texts ---------------------------------------------------------------------------------------

class TextMoveGesture : public ObjectGesture {
public:
    // wasSelected_ is read before the selection is replaced with this text alone, so tapped()
    // knows whether the text was already selected when pressed.
    TextMoveGesture(ToolHost& e, const PointerEvent& press, int id, ObjectTaps& taps)
        : ObjectGesture(press), id_(id), taps_(taps) {
        const Text* t = textOf(e.mol(), id);
        origin_ = t ? Point{t->x, t->y} : Point{};
        pressModel_ = e.view().toModel(press.x, press.y);
        wasSelected_ = e.selection().text == id;
        Selection& sel = e.mutableSelection();
        sel.clear();
        sel.text = id;
    }
    std::string cursor() const override { return "grabbing"; }

private:
    bool apply(ToolHost& e, Point p) override {
        Text* t = textOf(e.mutableMol(), id_);
        if (!t) return false;
        const Point m = e.view().toModel(p.x, p.y);
        // The pointer's model offset from the press is added to the text's start position: origin
        // (10,5), press at (12,6), pointer at (15,6) gives (13,5).
        const Point to{origin_.x + m.x - pressModel_.x, origin_.y + m.y - pressModel_.y};
        if (t->x == to.x && t->y == to.y) return false;
        t->x = to.x;
        t->y = to.y;
        return true;
    }
    void tapped(ToolHost& e) override {
        const double now = e.now();
        // A second tap within kDoubleTapMs on a text that was already selected opens its editor.
        // Resetting to -1e18 keeps a third quick tap from counting as another double tap. The time
        // is shared by every text.
        if (wasSelected_ && now - taps_.text < kDoubleTapMs) {
            taps_.text = -1e18;
            e.beginTextEdit(id_, std::nullopt, std::nullopt);
            return;
        }
        taps_.text = now;
    }
    int id_;
    ObjectTaps& taps_;
    Point origin_, pressModel_;
    bool wasSelected_ = false;
};

class TextResizeGesture : public ObjectGesture {
public:
    TextResizeGesture(ToolHost& e, const PointerEvent& press, int id)
        : ObjectGesture(press), id_(id) {
        const Text* t = textOf(e.mol(), id);
        // An unset size, or a text that is not found, counts as 18.
        size0_ = t && t->size ? *t->size : 18;
        centre_ = t ? e.view().toScreen(t->x, t->y) : Point{};
        // The press distance is held at no less than 6 pixels, so a press near the centre cannot
        // make the scale ratio huge.
        d0_ = std::max(6.0, std::hypot(press.x - centre_.x, press.y - centre_.y));
    }
    std::string cursor() const override { return "nwse-resize"; }

private:
    bool apply(ToolHost& e, Point p) override {
        Text* t = textOf(e.mutableMol(), id_);
        if (!t) return false;
        const double d = std::hypot(p.x - centre_.x, p.y - centre_.y);
        // Size scales with the pointer's distance from the centre: size0 18, d0 40, pointer at 80
        // gives 36, clamped to 6..220.
        const double size = std::clamp(size0_ * d / d0_, 6.0, 220.0);
        // Compared with 18 when unset, so dragging back to exactly 18 leaves the size unset.
        if (t->size.value_or(18) == size) return false;
        t->size = size;
        return true;
    }
    int id_;
    double size0_ = 18, d0_ = 6;
    Point centre_;
};

// Turns a text or picture by its rotate grip.
class TurnGesture : public ObjectGesture {
public:
    TurnGesture(const PointerEvent& press, Point centre, bool image, int id)
        : ObjectGesture(press), centre_(centre), image_(image), id_(id) {}
    std::string cursor() const override { return "grabbing"; }

private:
    bool apply(ToolHost& e, Point p) override {
        // centre_ is in screen pixels, as is the pointer.
        const double rot = gripRotation(centre_, p, e.editSettings().snapOn);
        std::optional<double>* field = nullptr;
        if (image_) {
            if (Image* im = imageOf(e.mutableMol(), id_)) field = &im->rot;
        } else if (Text* t = textOf(e.mutableMol(), id_)) {
            field = &t->rot;
        }
        if (!field || field->value_or(0) == rot) return false;
        *field = rot == 0 ? std::nullopt : std::optional<double>(rot);
        return true;
    }
    Point centre_;
    bool image_;
    int id_;
};

// --- Pictures ------------------------------------------------------------------------------------

class ImageMoveGesture : public ObjectGesture {
public:
    ImageMoveGesture(ToolHost& e, const PointerEvent& press, int id)
        : ObjectGesture(press), id_(id) {
        const Image* im = imageOf(e.mol(), id);
        origin_ = im ? Point{im->x, im->y} : Point{};
        pressModel_ = e.view().toModel(press.x, press.y);
        Selection& sel = e.mutableSelection();
        sel.clear();
        sel.image = id;
    }
    std::string cursor() const override { return "grabbing"; }

private:
    bool apply(ToolHost& e, Point p) override {
        Image* im = imageOf(e.mutableMol(), id_);
        if (!im) return false;
        const Point m = e.view().toModel(p.x, p.y);
        const Point to{origin_.x + m.x - pressModel_.x, origin_.y + m.y - pressModel_.y};
        if (im->x == to.x && im->y == to.y) return false;
        im->x = to.x;
        im->y = to.y;
        return true;
    }
    int id_;
    Point origin_, pressModel_;
};

class ImageResizeGesture : public ObjectGesture {
public:
    ImageResizeGesture(ToolHost& e, const PointerEvent& press, const Image& im, int corner)
        : ObjectGesture(press), id_(im.id), box_(imageBoxOf(im, e.view())) {
        // Box-local corners in order top-left, top-right, bottom-right, bottom-left; (corner + 2)
        // % 4 is the diagonal opposite, so 0 pairs with 2 and 1 with 3. Grips 0..3 reach here,
        // since 4 arms a turn.
        const Point local[4] = {
            {-box_.hw, -box_.hh}, {box_.hw, -box_.hh}, {box_.hw, box_.hh}, {-box_.hw, box_.hh}};
        fixed_ = local[(corner + 2) % 4];
        const Point grabbed = local[corner];
        diag_ = Point{grabbed.x - fixed_.x, grabbed.y - fixed_.y};
    }
    std::string cursor() const override { return "nwse-resize"; }

private:
    bool apply(ToolHost& e, Point p) override {
        Image* im = imageOf(e.mutableMol(), id_);
        const double w0 = 2 * box_.hw, h0 = 2 * box_.hh;
        if (!im || !(w0 > 0) || !(h0 > 0)) return false;
        const Point l = box_.toLocal(p);
        // Projecting onto the diagonal and dividing by its squared length (w0² + h0²) gives a
        // scale k that is 1 with the pointer on the grabbed corner, so the aspect ratio is kept.
        const double proj = (l.x - fixed_.x) * diag_.x + (l.y - fixed_.y) * diag_.y;
        const double unit = e.view().scale();
        // lo keeps both sides at least 18 pixels, hi keeps both at most 30 model units; if hi <
        // lo, lo wins. Example: w0 100, h0 50, scale 20 gives lo 0.36 and hi 6.
        const double lo = std::max(18 / w0, 18 / h0), hi = std::min(30 * unit / w0, 30 * unit / h0);
        const double k = std::clamp(proj / (w0 * w0 + h0 * h0), lo, std::max(lo, hi));
        // The new centre lies halfway along the scaled diagonal from the fixed corner, mapped back
        // through the turned box, so that corner stays put even on a turned picture.
        const Point c = box_.toScreen(fixed_.x + diag_.x * k / 2, fixed_.y + diag_.y * k / 2);
        const Point m = e.view().toModel(c.x, c.y);
        // Pixel sizes become model units by dividing by the view scale.
        const double w = w0 * k / unit, h = h0 * k / unit;
        if (im->x == m.x && im->y == m.y && im->w == w && im->h == h) return false;
        im->x = m.x;
        im->y = m.y;
        im->w = w;
        im->h = h;
        return true;
    }
    int id_;
    TurnedBox box_;
    Point fixed_, diag_;
};

// --- Brackets ------------------------------------------------------------------------------------

class BracketMoveGesture : public ObjectGesture {
public:
    BracketMoveGesture(ToolHost& e, const PointerEvent& press, int id, bool onLabel,
                       ObjectTaps& taps)
        : ObjectGesture(press), id_(id), onLabel_(onLabel), taps_(taps) {
        const Mol& mol = e.mol();
        // The rectangle and the bracketed atoms' positions are captured once here; each apply
        // offsets from these, so moves never accumulate. Atom ids with no atom are skipped.
        pressModel_ = e.view().toModel(press.x, press.y);
        wasSelected_ = e.selection().bracket == id;
        if (const Bracket* br = bracketOf(mol, id)) {
            rect_ = ModelRect{br->x0, br->y0, br->x1, br->y1};
            if (br->atomIds)
                for (int a : *br->atomIds)
                    if (const Atom* at = mol.atom(a)) atoms_.emplace_back(a, Point{at->x, at->y});
        }
        Selection& sel = e.mutableSelection();
        sel.clear();
        sel.bracket = id;
    }
    std::string cursor() const override { return "grabbing"; }

private:
    bool apply(ToolHost& e, Point p) override {
        Mol& mol = e.mutableMol();
        Bracket* br = bracketOf(mol, id_);
        if (!br) return false;
        const Point m = e.view().toModel(p.x, p.y);
        double dx = m.x - pressModel_.x, dy = m.y - pressModel_.y;
        // A small wobble of the hand is still a tap.
        if (!started_ && std::hypot(dx, dy) < 0.04 * e.editSettings().bondLen) return false;
        started_ = true;
        // With atoms and no manual rectangle the bracket is anchored: only its atoms move and the
        // stored rectangle is left alone. Otherwise the rectangle is shifted too.
        const bool anchored = !atoms_.empty() && !br->manualRect.value_or(false);
        if (!atoms_.empty()) {
            for (const auto& [id, at] : atoms_)
                if (Atom* a = mol.atom(id)) {
                    a->x = at.x + dx;
                    a->y = at.y + dy;
                }
        }
        if (!anchored) {
            br->x0 = rect_.x0 + dx;
            br->y0 = rect_.y0 + dy;
            br->x1 = rect_.x1 + dx;
            br->y1 = rect_.y1 + dy;
        }
        // True for any nonzero offset, even if positions already matched.
        return dx != 0 || dy != 0;
    }
    void tapped(ToolHost& e) override {
        // Only taps on the label are timed; a tap on the stroke does nothing.
        if (!onLabel_) return;
        const double now = e.now();
        if (wasSelected_ && now - taps_.label < kDoubleTapMs) {
            taps_.label = -1e18;
            e.beginBracketLabelEdit(id_);
            return;
        }
        taps_.label = now;
    }
    int id_;
    bool onLabel_;
    ObjectTaps& taps_;
    Point pressModel_;
    ModelRect rect_;
    std::vector<std::pair<int, Point>> atoms_;
    bool wasSelected_ = false;
    bool started_ = false;
};

class BracketTurnGesture : public ObjectGesture {
public:
    BracketTurnGesture(const PointerEvent& press, int id, Point centre)
        : ObjectGesture(press), id_(id), centre_(centre) {}

private:
    bool apply(ToolHost& e, Point p) override {
        Bracket* br = bracketOf(e.mutableMol(), id_);
        if (!br) return false;
        const double rot = gripRotation(centre_, p, e.editSettings().snapOn);
        if (br->rot.value_or(0) == rot) return false;
        br->rot = rot == 0 ? std::nullopt : std::optional<double>(rot);
        return true;
    }
    int id_;
    Point centre_;
};

class BracketResizeGesture : public ObjectGesture {
public:
    BracketResizeGesture(ToolHost& e, const PointerEvent& press, int id, const BracketFrame& f,
                         int corner)
        : ObjectGesture(press), id_(id), frame_(f) {
        // The frame's corners are in screen pixels of the unturned frame, which is why the
        // opposite corner goes through toModel.
        const Point corners[4] = {{f.x0, f.y0}, {f.x1, f.y0}, {f.x1, f.y1}, {f.x0, f.y1}};
        const Point opposite = corners[(corner + 2) % 4];
        // The fixed corner in model units, through the unrotated frame.
        fixed_ = e.view().toModel(opposite.x, opposite.y);
    }
    std::string cursor() const override { return "nwse-resize"; }

private:
    bool apply(ToolHost& e, Point p) override {
        Mol& mol = e.mutableMol();
        Bracket* br = bracketOf(mol, id_);
        if (!br) return false;
        // The pointer is unturned into the frame's space first, so the new rectangle stays aligned
        // with that frame.
        const Point local = frame_.unturn(p);
        const Point m = e.view().toModel(local.x, local.y);
        const double x0 = std::min(fixed_.x, m.x), x1 = std::max(fixed_.x, m.x);
        const double y0 = std::min(fixed_.y, m.y), y1 = std::max(fixed_.y, m.y);
        std::vector<int> inside;
        // Atoms inside the rectangle, edges included, become the bracket's atoms, or none when
        // empty. manualRect is set, so later moves shift the rectangle; apply always reports a
        // change, so any resize drag commits.
        for (const Atom& a : mol.atoms)
            if (a.x >= x0 && a.x <= x1 && a.y >= y0 && a.y <= y1) inside.push_back(a.id);
        br->x0 = x0;
        br->y0 = y0;
        br->x1 = x1;
        br->y1 = y1;
        br->atomIds = inside.empty() ? std::nullopt : std::optional<std::vector<int>>(inside);
        br->manualRect = true;
        return true;
    }
    int id_;
    BracketFrame frame_;
    Point fixed_;
};

} // namespace

double gripRotation(Point centre, Point pointer, bool snap) {
    // Screen y points down, so adding a quarter turn makes a pointer straight above the centre
    // give 0 and one to the right give π/2.
    double rot = std::atan2(pointer.y - centre.y, pointer.x - centre.x) + kPi / 2;
    if (snap) {
        const double step = kPi / 12;
        // Rounds to the nearest 15°: 0.3 rad over a step of 0.2618 is 1.146, which rounds to one
        // step.
        rot = std::floor(rot / step + 0.5) * step;
    }
    // Within one turn, so the stored angle stays small.
    rot = std::remainder(rot, 2 * kPi);
    // Residues near zero become exactly 0, so callers store the angle as unset.
    return std::abs(rot) < 1e-12 ? 0 : rot;
}

// Tests in order: text grips, text body, picture grips, bracket grips, bracket label or stroke;
// the first hit wins. Grip 4 is the rotate grip, other values are corners. A selected picture's
// body is not tested here.
std::unique_ptr<Gesture> pressSelectedObject(ToolHost& e, const PointerEvent& ev,
                                             ObjectTaps& taps) {
    const Selection& sel = e.selection();
    const Mol& mol = e.mol();
    const ViewTransform v = e.view();
    const Point s{ev.x, ev.y};
    if (sel.text)
        if (const Text* t = textOf(mol, *sel.text)) {
            if (auto grip = textHandleAt(*t, v, e.frameStyle(), s)) {
                if (*grip == 4)
                    return std::make_unique<TurnGesture>(ev, v.toScreen(t->x, t->y), false, t->id);
                return std::make_unique<TextResizeGesture>(e, ev, t->id);
            }
            if (textHitAt(mol, v, e.frameStyle(), s) == t->id)
                return std::make_unique<TextMoveGesture>(e, ev, t->id, taps);
        }
    if (sel.image)
        if (const Image* im = imageOf(mol, *sel.image)) {
            if (auto grip = imageHandleAt(*im, v, s)) {
                if (*grip == 4)
                    return std::make_unique<TurnGesture>(ev, v.toScreen(im->x, im->y), true,
                                                         im->id);
                return std::make_unique<ImageResizeGesture>(e, ev, *im, *grip);
            }
        }
    if (sel.bracket)
        if (const Bracket* br = bracketOf(mol, *sel.bracket)) {
            const BracketFrame f = bracketFrameOf(mol, *br, v, e.editSettings().bondLen);
            if (auto grip = bracketGripAt(f, s)) {
                if (*grip == 4) return std::make_unique<BracketTurnGesture>(ev, br->id, f.centre());
                return std::make_unique<BracketResizeGesture>(e, ev, br->id, f, *grip);
            }
            // A bracket with no label is measured as if labelled "n".
            const double lw =
                bracketLabelWidth(br->label.value_or("n"), bracketLabelFamily(e.frameStyle()));
            const bool onLabel = bracketLabelHit(f, s, lw);
            if (onLabel || bracketStrokeHit(f, s))
                return std::make_unique<BracketMoveGesture>(e, ev, br->id, onLabel, taps);
        }
    return nullptr;
}

std::unique_ptr<Gesture> pressTextBody(ToolHost& e, const PointerEvent& ev, ObjectTaps& taps) {
    const auto id = textHitAt(e.mol(), e.view(), e.frameStyle(), Point{ev.x, ev.y});
    if (!id) return nullptr;
    return std::make_unique<TextMoveGesture>(e, ev, *id, taps);
}

std::unique_ptr<Gesture> pressImageBody(ToolHost& e, const PointerEvent& ev) {
    const auto id = imageHitAt(e.mol(), e.view(), Point{ev.x, ev.y});
    if (!id) return nullptr;
    return std::make_unique<ImageMoveGesture>(e, ev, *id);
}

// Brackets are tried in list order with a freshly built frame each; the first whose label or
// stroke is hit gets the move.
std::unique_ptr<Gesture> pressBracketBody(ToolHost& e, const PointerEvent& ev, ObjectTaps& taps) {
    const Mol& mol = e.mol();
    const ViewTransform v = e.view();
    const Point s{ev.x, ev.y};
    const std::string family = bracketLabelFamily(e.frameStyle());
    for (const Bracket& br : mol.brackets) {
        const BracketFrame f = bracketFrameOf(mol, br, v, e.editSettings().bondLen);
        const bool onLabel =
            bracketLabelHit(f, s, bracketLabelWidth(br.label.value_or("n"), family));
        if (onLabel || bracketStrokeHit(f, s))
            return std::make_unique<BracketMoveGesture>(e, ev, br.id, onLabel, taps);
    }
    return nullptr;
}

} // namespace bondscape
