/*
 * Pins the Hann window's floats exactly, with no tolerance, so a change in summation order or in
 * how the scaling is done shows up as a failure. One helper runs the unscaled step and hands back
 * its sum, the other runs the whole of hannWindow, and the tests compare both against literals.
 * Further tests sweep lengths 3 to 300 for shape, then check bounds, allocations and the lengths
 * too short for a Hann window.
 */
#include "window/HannWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

#include "testing/AllocationSeam.h"
#include "window/WindowSteps.h"
#include "window/WindowTesting.h"

namespace tessivane {
namespace {

using window_testing::bitsOf;

// Calls the step directly because hannWindow scales in place and returns neither the unscaled
// elements nor their sum.
std::vector<float> unscaledHann(std::uint32_t n, float* sum) {
    std::vector<float> window(n);
    *sum = window_steps::hannUnscaled(window.data(), n);
    return window;
}

std::vector<float> scaledHann(std::uint32_t n) {
    std::vector<float> window(n);
    hannWindow(window.data(), n);
    return window;
}

struct HannCase {
    std::uint32_t n;
    std::vector<float> unscaled;
    float sum;
    float reciprocal;
    std::vector<float> scaled;
};

// GoogleTest prints a failing parameter through this operator; without it the struct would appear
// as raw bytes.
std::ostream& operator<<(std::ostream& out, const HannCase& c) { return out << c.n << " samples"; }

class HannTable : public ::testing::TestWithParam<HannCase> {};

TEST_P(HannTable, EveryStepMatches) {
    const HannCase& c = GetParam();
    float sum = 0.0f;
    const std::vector<float> unscaled = unscaledHann(c.n, &sum);
    EXPECT_EQ(unscaled, c.unscaled);
    EXPECT_EQ(sum, c.sum);
    // Repeats the division scaleByReciprocal does internally, so a wrong scaled element can be
    // traced to the sum, the reciprocal or the product.
    EXPECT_EQ(1.0f / sum, c.reciprocal);
    EXPECT_EQ(scaledHann(c.n), c.scaled);
}

// Without rounding the sum is (n - 1) / 2. For n = 4 that is 1.5, its reciprocal rounds to
// 0.66666669, and 0.75 times that rounds back to 0.5.
INSTANTIATE_TEST_SUITE_P(
    Table, HannTable,
    ::testing::Values(
        HannCase{3, {0.0f, 1.0f, 0.0f}, 1.0f, 1.0f, {0.0f, 1.0f, 0.0f}},
        HannCase{4, {0.0f, 0.75f, 0.75f, 0.0f}, 1.5f, 0.66666669f, {0.0f, 0.5f, 0.5f, 0.0f}},
        HannCase{5, {0.0f, 0.5f, 1.0f, 0.5f, 0.0f}, 2.0f, 0.5f, {0.0f, 0.25f, 0.5f, 0.25f, 0.0f}},
        HannCase{8,
                 {0.0f, 0.1882551f, 0.61126047f, 0.95048445f, 0.95048445f, 0.61126047f, 0.1882551f,
                  0.0f},
                 3.5f,
                 0.2857143f,
                 {0.0f, 0.053787176f, 0.17464586f, 0.27156699f, 0.27156699f, 0.17464586f,
                  0.053787176f, 0.0f}}));

TEST(HannWindow, ThirteenSamplesKeepTheSequentialSumsLastBit) {
    // Added pairwise, lane-wise or in double these elements give exactly 6, and the centre
    // would scale to 0.16666667.
    float sum = 0.0f;
    const std::vector<float> unscaled = unscaledHann(13, &sum);
    const std::vector<float> expected = {0.0f,        0.066987298f, 0.25f,       0.5f,  0.75f,
                                         0.93301272f, 1.0f,         0.93301272f, 0.75f, 0.5f,
                                         0.25f,       0.066987298f, 0.0f};
    EXPECT_EQ(unscaled, expected);
    EXPECT_EQ(sum, 6.0000005f);
    EXPECT_EQ(1.0f / sum, 0.16666666f);
    // The centre element is 1 before scaling, so its scaled value is the reciprocal itself.
    EXPECT_EQ(scaledHann(13)[6], 0.16666666f);
}

TEST(HannWindow, SixteenSamplesMultiplyByTheReciprocal) {
    // 0.75 times r = 0.13333334 lies halfway between two floats and rounds to the even one,
    // 0.10000001; dividing by S = 7.5 would give 0.1.
    float sum = 0.0f;
    const std::vector<float> unscaled = unscaledHann(16, &sum);
    // Element 5 has the angle 5 * 2 pi / 15 = 2 pi / 3, whose cosine is -0.5, giving 0.5 * 1.5 =
    // 0.75; element 10 is its mirror image.
    EXPECT_EQ(unscaled[5], 0.75f);
    EXPECT_EQ(unscaled[10], 0.75f);
    EXPECT_EQ(sum, 7.5f);
    EXPECT_EQ(1.0f / sum, 0.13333334f);
    const std::vector<float> scaled = scaledHann(16);
    EXPECT_EQ(scaled[5], 0.10000001f);
    EXPECT_EQ(scaled[10], 0.10000001f);
}

TEST(HannWindow, FourteenSamplesSumToOneOnlyWithinRounding) {
    float sum = 0.0f;
    unscaledHann(14, &sum);
    // One float step below the exact 6.5.
    EXPECT_EQ(sum, 6.4999995f);
    const std::vector<float> scaled = scaledHann(14);
    float scaledSum = 0.0f;
    for (float value : scaled) {
        scaledSum += value;
    }
    EXPECT_EQ(scaledSum, 0.99999994f);
}

TEST(HannWindow, EndsCentreAndSymmetryHoldForEveryLength) {
    for (std::uint32_t n = 3; n <= 300; ++n) {
        SCOPED_TRACE(::testing::Message() << n << " samples");
        float sum = 0.0f;
        const std::vector<float> unscaled = unscaledHann(n, &sum);
        const std::vector<float> scaled = scaledHann(n);
        // Compared as bits because == would also accept -0.
        EXPECT_EQ(bitsOf(unscaled.front()), bitsOf(0.0f));
        EXPECT_EQ(bitsOf(unscaled.back()), bitsOf(0.0f));
        EXPECT_EQ(bitsOf(scaled.front()), bitsOf(0.0f));
        EXPECT_EQ(bitsOf(scaled.back()), bitsOf(0.0f));
        // Only an odd length has a middle sample; its angle is pi, so the element is 0.5 * (1 + 1)
        // = 1.
        if (n % 2 == 1) {
            EXPECT_EQ(unscaled[n / 2], 1.0f);
        }
        for (std::uint32_t i = 0; i < n / 2; ++i) {
            // Each half is computed from its own angles, so equal bits depend on the rounding to
            // float absorbing differences in the double cosines.
            ASSERT_EQ(bitsOf(unscaled[i]), bitsOf(unscaled[n - 1 - i])) << "element " << i;
            ASSERT_EQ(bitsOf(scaled[i]), bitsOf(scaled[n - 1 - i])) << "element " << i;
        }
    }
}

TEST(HannWindow, WritesItsLengthAndNothingElseAndAllocatesNothing) {
    for (std::uint32_t n : {3u, 8u, 33u}) {
        // Starts at -1 so that the check for 0 fails if the lambda never runs.
        std::int64_t allocations = -1;
        window_testing::expectWritesExactly(n, [n, &allocations](float* destination) {
            // Constructed inside the lambda, after expectWritesExactly has allocated its buffer.
            testing::AllocationProbe probe;
            hannWindow(destination, n);
            allocations = probe.allocations();
        });
        EXPECT_EQ(allocations, 0) << n << " samples";
    }
}

TEST(HannWindow, LengthsBelowThreeStayInBoundsAndFinite) {
    for (std::uint32_t n : {0u, 1u, 2u}) {
        // Exactly n floats, so that the sanitizers catch any write past them.
        std::vector<float> window(n);
        hannWindow(window.data(), n);
        for (float value : window) {
            // False for NaN as well as for infinity, since a comparison with NaN never holds.
            EXPECT_LE(std::abs(value), std::numeric_limits<float>::max()) << n << " samples";
        }
    }
}

}  // namespace
}  // namespace tessivane
