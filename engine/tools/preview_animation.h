#pragma once
// Optional smoothing of the bond and ring ghosts: when a ghost's target changes, the drawn
// ghost keeps its old position as an offset from the new target and the offset decays, by a
// damped spring or by exponential approach. Off unless the animation record enables it.
#include "engine/model/document.h"
#include "engine/model/json.h"

#include <optional>
#include <string>
#include <vector>

namespace bondscape {

class ToolHost;

struct PreviewAnimParams {
    bool enabled = false;
    bool bondAnim = true;
    std::string mode = "slide"; // slide, spin, slide+spin, elastic, and the -lerp variants
    double speed = 1;
    double springK = 18;
    double springZ = 0.52;
    double lerpFactor = 0.18;

    static PreviewAnimParams from(const Json& record);
    bool lerp() const;
    bool slides() const; // the centre offset moves
    bool spins() const;  // the angle offset turns
    bool elastic() const { return mode == "elastic"; }
};

// One decaying offset (x, y) with its velocity.
struct SpringOffset {
    Point off;
    Point vel;
    bool settled() const;
    void clear() { *this = SpringOffset{}; }
};

// The animated ghost of a bond end or a ring.
class PreviewAnimation {
public:
    // A new bond end: the drawn end stays where it was. First appearance snaps.
    void retargetBond(const PreviewAnimParams& p, Point target);
    // A new ring: offsets between centroids and between first-vertex angles; a change of
    // ring size or the first appearance snaps.
    void retargetRing(const PreviewAnimParams& p, const std::vector<Point>& target);
    // One display frame of dt seconds (capped at 0.05; the first frame counts 0.016).
    void advance(const PreviewAnimParams& p, std::optional<double> dtSeconds);
    bool settled() const;
    void reset();

    // What to draw for the current targets.
    Point bondEnd() const;
    std::vector<Point> ringVerts() const;
    bool hasBond() const { return bondTarget_.has_value(); }
    bool hasRing() const { return !ringTarget_.empty(); }

    // The engine clock (ms) of the last frame, or none before the first one.
    std::optional<double> lastFrameMs;

private:
    void stepSpring(const PreviewAnimParams& p, SpringOffset& s, double h) const;
    void stepScalar(const PreviewAnimParams& p, double& off, double& vel, double h) const;

    std::optional<Point> bondTarget_;
    SpringOffset bond_;
    std::vector<Point> ringTarget_;
    SpringOffset ringSlide_;
    double spinOff_ = 0;
    double spinVel_ = 0;
    std::vector<SpringOffset> elastic_;
};

// Advances the animation to the host's clock for one painted frame and asks for the next frame
// while it has not settled. Nothing when the animation is off.
void advancePreviewAnimation(PreviewAnimation& anim, const PreviewAnimParams& params,
                             const ToolHost& host);

} // namespace bondscape
