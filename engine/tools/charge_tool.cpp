// The charge tool: formal charges (plain or circled), lone pairs, radicals and partial
// charges on the atom under the pointer, and dragging a mark around its atom.
#include "engine/engine.h"
#include "engine/tools/drawing_gestures.h"

#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

enum class Mark { Charge, Radical, LonePair, Delta };

std::optional<double>& angleField(Atom& a, Mark m) {
    switch (m) {
    case Mark::Radical:
        return a.radAngle;
    case Mark::LonePair:
        return a.lpAngle;
    case Mark::Delta:
        return a.dcAngle;
    case Mark::Charge:
        break;
    }
    return a.qAngle;
}

// Drags a mark around its atom: its angle field follows the pointer (screen radians, y down).
// A drag that never moves removes its step unless the press itself changed the atom.
class MarkOrbitGesture : public Gesture {
public:
    MarkOrbitGesture(int atomId, Mark mark, bool keepStep, std::optional<double> before)
        : atomId_(atomId), mark_(mark), keepStep_(keepStep), before_(before) {}

    void move(Engine& e, const PointerEvent& ev) override {
        Atom* a = e.mutableMol().atom(atomId_);
        if (!a) return;
        const Point c = e.view().toScreen(a->x, a->y);
        if (ev.x == c.x && ev.y == c.y) return;
        angleField(*a, mark_) = std::atan2(ev.y - c.y, ev.x - c.x);
        moved_ = true;
        e.changed();
    }

    void release(Engine& e, const PointerEvent& /*ev*/) override {
        if (!moved_ && !keepStep_) {
            e.dropLastStep();
            e.render();
            e.emitState();
        }
    }

    void cancel(Engine& e) override {
        if (moved_) {
            if (Atom* a = e.mutableMol().atom(atomId_)) angleField(*a, mark_) = before_;
        }
        if (!keepStep_) e.dropLastStep();
        e.changed();
    }

private:
    int atomId_;
    Mark mark_;
    bool keepStep_;
    std::optional<double> before_;
    bool moved_ = false;
};

std::unique_ptr<Gesture> orbit(Engine& e, int atomId, Mark mark, bool keepStep) {
    Atom* a = e.mutableMol().atom(atomId);
    if (!a) return nullptr;
    return std::make_unique<MarkOrbitGesture>(atomId, mark, keepStep, angleField(*a, mark));
}

// The change the mode makes to the atom.
void applyChargeMode(Atom& a, const std::string& mode) {
    if (mode == "plus" || mode == "cplus") {
        a.q = std::min(7, a.q + 1);
    } else if (mode == "minus" || mode == "cminus") {
        a.q = std::max(-7, a.q - 1);
    } else if (mode == "lone") {
        cycleLonePairs(a);
    } else if (mode == "radical") {
        if (a.isRadical())
            a.rad.reset();
        else
            a.rad = true;
    } else if (mode == "dplus" || mode == "dminus") {
        const std::string want = mode == "dplus" ? "plus" : "minus";
        if (a.dc && *a.dc == want)
            a.dc.reset();
        else
            a.dc = std::optional<std::string>(want);
    }
    if (mode == "plus" || mode == "minus") a.qCircled.reset();
    if (mode == "cplus" || mode == "cminus") a.qCircled = true;
}

// The mark a drag after the change moves.
Mark markAfter(const Atom& a, const std::string& mode) {
    if ((mode == "dplus" || mode == "dminus") && a.dc && a.dc->has_value()) return Mark::Delta;
    if (mode == "radical" && a.isRadical()) return Mark::Radical;
    if (mode == "lone" && a.lonePairs() > 0) return Mark::LonePair;
    return Mark::Charge;
}

} // namespace

void cycleLonePairs(Atom& a) {
    const int next = (a.lonePairs() + 1) % 3;
    if (next == 0) {
        a.lp.reset();
        a.lpAngle.reset();
    } else {
        a.lp = next;
    }
}

std::unique_ptr<Gesture> pressChargeTool(Engine& e, const PointerEvent& ev) {
    const std::string mode = e.getChargeMode();
    const bool formal = mode == "plus" || mode == "minus" || mode == "cplus" || mode == "cminus";
    std::optional<int> atom = atomUnder(e, ev.x, ev.y);
    if (!(formal && atom)) {
        // Grabbing a mark moves it without changing the charge.
        std::optional<int> id;
        Mark mark = Mark::Charge;
        if ((id = e.chargeOrbitHit(ev.x, ev.y))) {
            mark = Mark::Charge;
        } else if ((id = e.radicalOrbitHit(ev.x, ev.y))) {
            mark = Mark::Radical;
        } else if (auto lp = e.lpOrbitHit(ev.x, ev.y)) {
            id = lp->atom;
            mark = Mark::LonePair;
        } else if ((id = e.deltaOrbitHit(ev.x, ev.y))) {
            mark = Mark::Delta;
        }
        if (id) {
            e.recordStep();
            return orbit(e, *id, mark, false);
        }
    }
    if (!atom) return nullptr;
    e.recordStep();
    Atom* a = e.mutableMol().atom(*atom);
    applyChargeMode(*a, mode);
    const Mark mark = markAfter(*a, mode);
    e.mutableSelection().atom = *atom;
    e.changed();
    if (!e.editSettings().snapOn) return nullptr;
    return orbit(e, *atom, mark, true);
}

} // namespace bondscape
