/*
 * Reads the animation record and runs the ghost smoothing. The retarget calls turn a target jump
 * into offsets: a bond-end offset, a ring centre slide, a ring spin angle, or one elastic offset
 * per vertex. advance decays these offsets each frame, either by sub-stepped damped springs or by
 * a fixed fraction per frame. bondEnd and ringVerts add whatever offset remains to the targets.
 * advancePreviewAnimation ties each frame to the host clock and keeps requesting frames until
 * every offset is at rest.
 */
#include "engine/tools/preview_animation.h"

#include "engine/tools/tool_host.h"

#include "engine/model/numeric.h"

#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

// Offsets and velocities below this size count as at rest; advance zeroes them and settled treats
// them as done.
constexpr double kSettle = 2e-4;

// Brings an angle into [-pi, pi] so a spin offset turns the short way round; e.g. 3pi/2 becomes
// -pi/2.
double wrapAngle(double a) {
    while (a > kPi)
        a -= 2 * kPi;
    while (a < -kPi)
        a += 2 * kPi;
    return a;
}

// An empty list skips the division and gives the origin.
Point centroid(const std::vector<Point>& pts) {
    Point c;
    for (const auto& p : pts) {
        c.x += p.x;
        c.y += p.y;
    }
    if (!pts.empty()) {
        c.x /= static_cast<double>(pts.size());
        c.y /= static_cast<double>(pts.size());
    }
    return c;
}

// Reads front(), so the list must not be empty; retargetRing only calls it once both rings are
// non-empty and the same size.
double firstAngle(const std::vector<Point>& pts) {
    const Point c = centroid(pts);
    return std::atan2(pts.front().y - c.y, pts.front().x - c.x);
}

bool small(double v) {
    return std::abs(v) < kSettle;
}

} // namespace

// Starts from the defaults and overwrites only keys that are present with the right JSON type;
// non-finite numbers and a non-object record leave the defaults.
PreviewAnimParams PreviewAnimParams::from(const Json& record) {
    PreviewAnimParams p;
    if (!record.is_object()) return p;
    auto boolean = [&](const char* key, bool& out) {
        if (auto it = record.find(key); it != record.end() && it->is_boolean()) out = *it;
    };
    auto number = [&](const char* key, double& out) {
        if (auto it = record.find(key); it != record.end() && it->is_number()) {
            const double v = it->get<double>();
            if (std::isfinite(v)) out = v;
        }
    };
    boolean("enabled", p.enabled);
    boolean("bondAnim", p.bondAnim);
    if (auto it = record.find("previewMode"); it != record.end() && it->is_string())
        p.mode = it->get<std::string>();
    number("speed", p.speed);
    number("springK", p.springK);
    number("springZ", p.springZ);
    number("lerpFactor", p.lerpFactor);
    return p;
}

bool PreviewAnimParams::lerp() const {
    // Needs something before the suffix: "spin-lerp" is true, while a bare "-lerp" is too short.
    return mode.size() > 5 && mode.compare(mode.size() - 5, 5, "-lerp") == 0;
}

bool PreviewAnimParams::slides() const {
    return mode.rfind("slide", 0) == 0;
}

bool PreviewAnimParams::spins() const {
    // "slide+spin" also passes slides(), so that mode moves both the centre and the angle.
    return mode.rfind("spin", 0) == 0 || mode.rfind("slide+spin", 0) == 0;
}

bool SpringOffset::settled() const {
    // All four components must be under kSettle.
    return small(off.x) && small(off.y) && small(vel.x) && small(vel.y);
}

void PreviewAnimation::reset() {
    // Clearing both targets makes the next retarget snap, and clearing lastFrameMs makes the next
    // frame count as the first, at 0.016 s.
    bondTarget_.reset();
    bond_.clear();
    ringTarget_.clear();
    ringSlide_.clear();
    spinOff_ = spinVel_ = 0;
    elastic_.clear();
    lastFrameMs.reset();
}

void PreviewAnimation::retargetBond(const PreviewAnimParams& p, Point target) {
    // With no earlier target, or with the animation off, the end snaps. Otherwise the offset keeps
    // the drawn end still: drawn (10,0) with new target (12,0) gives off (-2,0), which advance
    // then decays. The velocity carries over.
    if (!bondTarget_ || !p.enabled || !p.bondAnim) {
        bond_.clear();
    } else {
        const Point drawn = bondEnd();
        bond_.off = Point{drawn.x - target.x, drawn.y - target.y};
    }
    bondTarget_ = target;
}

void PreviewAnimation::retargetRing(const PreviewAnimParams& p, const std::vector<Point>& target) {
    // The first ring (ringTarget_ still empty, so the sizes differ), any change of ring size, an
    // empty target, or the animation being off all snap with zero offsets.
    const bool snap = !p.enabled || target.empty() || ringTarget_.size() != target.size();
    if (snap) {
        ringSlide_.clear();
        spinOff_ = spinVel_ = 0;
        elastic_.assign(target.size(), SpringOffset{});
        ringTarget_ = target;
        return;
    }
    if (p.elastic()) {
        // drawn is read before the slide and spin are cleared, so each vertex's offset keeps the
        // whole current drawn shape in place.
        const std::vector<Point> drawn = ringVerts();
        ringSlide_.clear();
        spinOff_ = spinVel_ = 0;
        elastic_.resize(target.size());
        for (std::size_t i = 0; i < target.size(); ++i)
            elastic_[i].off = Point{drawn[i].x - target[i].x, drawn[i].y - target[i].y};
    } else {
        elastic_.assign(target.size(), SpringOffset{});
        const Point oldC = centroid(ringTarget_), newC = centroid(target);
        if (p.slides())
            ringSlide_.off =
                Point{oldC.x + ringSlide_.off.x - newC.x, oldC.y + ringSlide_.off.y - newC.y};
        else
            ringSlide_.clear();
        if (p.spins())
            spinOff_ = wrapAngle(firstAngle(ringTarget_) + spinOff_ - firstAngle(target));
        else
            spinOff_ = spinVel_ = 0;
    }
    ringTarget_ = target;
}

void PreviewAnimation::stepScalar(const PreviewAnimParams& p, double& off, double& vel,
                                  double h) const {
    // Semi-implicit Euler on a damped spring: stiffness is scaled by speed and damping is
    // 2*z*sqrt(k), so z = 1 is critical. The defaults give k = 18 and d ≈ 4.41, and the new
    // velocity moves the position.
    const double k = p.springK * p.speed;
    const double d = 2 * p.springZ * std::sqrt(std::max(0.0, k));
    vel += (-k * off - d * vel) * h;
    off += vel * h;
}

void PreviewAnimation::stepSpring(const PreviewAnimParams& p, SpringOffset& s, double h) const {
    stepScalar(p, s.off.x, s.vel.x, h);
    stepScalar(p, s.off.y, s.vel.y, h);
}

void PreviewAnimation::advance(const PreviewAnimParams& p, std::optional<double> dtSeconds) {
    // With no dt (the first frame) the step counts 16 ms; a negative gap becomes 0, and a long gap
    // is cut to 50 ms so one call cannot take a huge step.
    const double dt = dtSeconds ? std::clamp(*dtSeconds, 0.0, 0.05) : 0.016;
    std::vector<SpringOffset*> springs{&bond_, &ringSlide_};
    for (auto& e : elastic_)
        springs.push_back(&e);
    if (p.lerp()) {
        // Lerp modes ignore dt and keep a fixed share each frame: the defaults 0.18 × 1 keep 82%,
        // and a product of 1 or more snaps at once.
        const double keep = 1 - std::min(1.0, p.lerpFactor * p.speed);
        for (auto* s : springs) {
            s->off.x *= keep;
            s->off.y *= keep;
            s->vel = Point{};
        }
        spinOff_ *= keep;
        spinVel_ = 0;
    } else if (dt > 0) {
        // Sub-steps of at most 8 ms keep the spring stable: dt 0.05 gives n = 7 and h ≈ 7.1 ms.
        const int n = static_cast<int>(std::ceil(dt / 0.008));
        const double h = dt / n;
        for (int i = 0; i < n; ++i) {
            for (auto* s : springs)
                stepSpring(p, *s, h);
            stepScalar(p, spinOff_, spinVel_, h);
        }
    }
    // Zeroing settled springs stops tiny leftovers from drifting on forever.
    for (auto* s : springs)
        if (s->settled()) s->clear();
    if (small(spinOff_) && small(spinVel_)) spinOff_ = spinVel_ = 0;
}

bool PreviewAnimation::settled() const {
    // advancePreviewAnimation uses this to decide whether to ask for another frame.
    if (!bond_.settled() || !ringSlide_.settled()) return false;
    if (!small(spinOff_) || !small(spinVel_)) return false;
    return std::all_of(elastic_.begin(), elastic_.end(),
                       [](const SpringOffset& s) { return s.settled(); });
}

Point PreviewAnimation::bondEnd() const {
    if (!bondTarget_) return Point{};
    return Point{bondTarget_->x + bond_.off.x, bondTarget_->y + bond_.off.y};
}

std::vector<Point> PreviewAnimation::ringVerts() const {
    // Each vertex is turned by spinOff_ about the target centroid and then shifted by the slide
    // offset and its own elastic offset; with all offsets zero the result is ringTarget_.
    std::vector<Point> out = ringTarget_;
    if (out.empty()) return out;
    const Point c = centroid(ringTarget_);
    const double cs = std::cos(spinOff_), sn = std::sin(spinOff_);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double dx = ringTarget_[i].x - c.x, dy = ringTarget_[i].y - c.y;
        out[i].x = c.x + dx * cs - dy * sn + ringSlide_.off.x;
        out[i].y = c.y + dx * sn + dy * cs + ringSlide_.off.y;
        if (i < elastic_.size()) {
            out[i].x += elastic_[i].off.x;
            out[i].y += elastic_[i].off.y;
        }
    }
    return out;
}

void advancePreviewAnimation(PreviewAnimation& anim, const PreviewAnimParams& params,
                             const ToolHost& host) {
    // When the animation is off, lastFrameMs is not touched either.
    if (!params.enabled) return;
    std::optional<double> dt;
    const double now = host.now();
    // The host clock is in ms. The first frame after a reset has no dt, so advance uses its
    // default.
    if (anim.lastFrameMs) dt = (now - *anim.lastFrameMs) / 1000.0;
    anim.lastFrameMs = now;
    anim.advance(params, dt);
    // Frames are requested only while unsettled, so a resting ghost stops driving repaints.
    if (!anim.settled()) host.requestFrame();
}

} // namespace bondscape
