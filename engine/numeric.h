#pragma once
// Numeric conventions every room of the engine shares, so that two rooms never disagree in the
// last bit about the same value.
#include <numbers>

namespace bondscape {

inline constexpr double kPi = std::numbers::pi;

} // namespace bondscape
