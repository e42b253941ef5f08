#include "engine/model/numeric.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bondscape {
namespace {

TEST(Numeric, RoundHalfUpSendsTiesTowardPlusInfinity) {
    struct Case {
        double value;
        double rounded;
    } cases[] = {
        {-2.5, -2},
        {-1.5, -1},
        {-0.5, 0},
        {0.5, 1},
        {1.5, 2},
        {2.5, 3},
        {-0.49, 0},
        {-0.51, -1},
        {2.49, 2},
        {-1e15 - 0.5, -1e15},
        // Where adding 0.5 would itself round: just below a half, and odd integers past 2^52.
        {0.49999999999999994, 0},
        {4503599627370497.0, 4503599627370497.0},
        {-4503599627370497.0, -4503599627370497.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfUp(c.value), c.rounded) << c.value;
    // A negative value that rounds to zero gives zero, never -0 (which would print as "-0").
    for (double v : {-0.5, -0.3, -0.0})
        EXPECT_FALSE(std::signbit(roundHalfUp(v))) << v;
}

} // namespace
} // namespace bondscape
