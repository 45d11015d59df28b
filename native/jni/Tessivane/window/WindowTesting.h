// Checks shared by the window generators' tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace tessivane::window_testing {

// The bit pattern of a float: equal values such as 0 and -0 differ in it.
inline std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Runs generate(destination) on n floats followed by guard floats, all set beforehand to a
// value no window holds, and expects every one of the n to be written and no guard.
template <typename Generate>
void expectWritesExactly(std::uint32_t n, Generate generate) {
    constexpr float kUntouched = -7.0f;
    constexpr std::uint32_t kGuard = 4;
    std::vector<float> buffer(n + kGuard, kUntouched);
    generate(buffer.data());
    for (std::uint32_t i = 0; i < n; ++i) {
        EXPECT_NE(buffer[i], kUntouched) << "length " << n << ", element " << i;
    }
    for (std::uint32_t i = n; i < n + kGuard; ++i) {
        EXPECT_EQ(buffer[i], kUntouched) << "length " << n << ", past the end at " << i;
    }
}

}  // namespace tessivane::window_testing
