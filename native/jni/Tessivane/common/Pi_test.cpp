#include "common/Pi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

TEST(Pi, IsTheDoubleNearestPi) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &PI, sizeof bits);
    // 3.141592653589793, the double nearest pi; doubling it is exact.
    EXPECT_EQ(bits, 0x400921FB54442D18u);
    EXPECT_EQ(PI * 2.0, 6.283185307179586);
    EXPECT_EQ(PI, std::atan(1.0) * 4.0);
}

}  // namespace
