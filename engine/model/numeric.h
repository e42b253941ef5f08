#pragma once
// Numeric conventions every room of the engine shares, so that two rooms never disagree in the
// last bit about the same value.
#include <cmath>
#include <numbers>

namespace bondscape {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTau = 2 * kPi; // a full turn
// Radians per degree, for angles kept in degrees and multiplied out where they are used.
inline constexpr double kDeg = kPi / 180;

// Degrees to radians and back, as deg * pi / 180 (not deg * kDeg, which rounds differently).
constexpr double toRadians(double deg) {
    return deg * kPi / 180;
}
constexpr double toDegrees(double rad) {
    return rad * 180 / kPi;
}

// The program's one way of rounding: to the nearest integer, a tie going up toward +infinity
// (2.5 -> 3, -2.5 -> -2, -0.5 -> 0), because documents, pictures and snapped geometry must come
// out as other writers of the same formats make them. std::round (ties away from zero) differs
// on every negative tie, and std::nearbyint (ties to even) on half of all ties. This is
// floor(x + 0.5) without the addition's own rounding error, which would send
// 0.49999999999999994 to 1 and odd integers beyond 2^52 to their even neighbour. The result is
// never -0, so a rounded zero never prints as "-0".
inline double roundHalfUp(double x) {
    const double down = std::floor(x);
    return (x - down >= 0.5 ? down + 1 : down) + 0.0;
}

} // namespace bondscape
