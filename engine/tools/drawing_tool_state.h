#pragma once
// What the drawing tools show between gestures and while one is held: the bond preview, the
// hovered bond, the ring preview, the atom and template ghosts, the armed template and the
// animation of the ghosts. None of it is saved, exported or undone.
#include "engine/document.h"
#include "engine/geometry/placement.h"
#include "engine/geometry/ring_templates.h"
#include "engine/json.h"
#include "engine/selection.h"
#include "engine/tools/preview_animation.h"

#include <functional>
#include <optional>
#include <string>

namespace bondscape {

struct AtomGhost {
    Point at; // model point
    std::optional<int> replaces;
    std::optional<std::string> label; // the armed fragment label, else the element is drawn
};

struct DrawingToolState {
    std::optional<BondPlan> bondPreview;
    std::optional<BondRef> hlBond;
    std::optional<RingPlan> ringPreview;
    std::optional<AtomGhost> atomGhost;
    std::optional<Point> templateGhost;
    std::optional<Json> armedTemplate; // {atoms, bonds, brackets?, components3d?}
    // The smoothing of the bond end and the ring (kept across frames, advanced by painting).
    mutable PreviewAnimation anim;
    // Asks the host for another frame while the animation runs.
    std::function<void()> requestFrame;

    bool anyPreview() const {
        return bondPreview || hlBond || ringPreview || atomGhost || templateGhost;
    }
    void clearPreviews() {
        bondPreview.reset();
        hlBond.reset();
        ringPreview.reset();
        atomGhost.reset();
        templateGhost.reset();
        anim.reset();
    }
};

} // namespace bondscape
