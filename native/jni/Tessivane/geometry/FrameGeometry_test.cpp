/*
 * Pins the frame sizes in two ways: against tables of worked examples, and against a bit-counting
 * calculation that avoids floating point. The length, order and bin count are checked separately
 * first, then combined into the element count of a whole map.
 */
#include "geometry/FrameGeometry.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tessivane {
namespace {

struct LengthCase {
    std::uint32_t count;
    std::uint32_t length;
    std::int32_t order;
    std::uint32_t binCount;
};

class FrameGeometryLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(FrameGeometryLength, LengthOrderAndBinCount) {
    const LengthCase& c = GetParam();
    EXPECT_EQ(fftLength(c.count), c.length);
    EXPECT_EQ(fftOrder(paddedProduct(c.count)), c.order);
    // Takes the length from the table, so a wrong fftLength does not also fail this line.
    EXPECT_EQ(realBinCount(c.length), c.binCount);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, FrameGeometryLength,
    ::testing::Values(LengthCase{1, 4, 2, 3}, LengthCase{2, 8, 3, 5}, LengthCase{3, 8, 3, 5},
                      LengthCase{4, 16, 4, 9}, LengthCase{5, 16, 4, 9}, LengthCase{16, 64, 6, 33},
                      LengthCase{32, 128, 7, 65}, LengthCase{64, 256, 8, 129},
                      LengthCase{100, 256, 8, 129}, LengthCase{128, 512, 9, 257},
                      LengthCase{256, 1024, 10, 513}, LengthCase{1000, 2048, 11, 1025},
                      LengthCase{1023, 2048, 11, 1025}, LengthCase{1024, 4096, 12, 2049},
                      LengthCase{1025, 4096, 12, 2049},
                      // The largest count whose length fits 32 bits.
                      LengthCase{1073741823u, 2147483648u, 31, 1073741825u}));

TEST(FrameGeometry, MatchesHighestSetBitForEveryPowerBoundary) {
    // The log2 route must agree with integer arithmetic at each power of two and on both sides
    // of it, where a rounding log2 would go wrong first.
    for (std::uint32_t bit = 0; bit < 30; ++bit) {
        const std::uint32_t power = std::uint32_t{1} << bit;
        // Zero arises as power - 1 for bit 0. It is skipped because the bit search would give it
        // order 2, while fftOrder clamps it to 0.
        for (std::uint32_t count : {power - 1, power, power + 1}) {
            if (count == 0 || count >= (std::uint32_t{1} << 30)) {
                continue;
            }
            std::uint32_t highest = 0;
            // Finds the index of the highest set bit. For 7 it is 2, so the order must be 4 and
            // the length 4 << 2 = 16.
            while ((count >> (highest + 1)) != 0) {
                ++highest;
            }
            EXPECT_EQ(fftOrder(paddedProduct(count)), static_cast<std::int32_t>(highest + 2))
                << "count " << count;
            EXPECT_EQ(fftLength(count), std::uint32_t{4} << highest) << "count " << count;
        }
    }
}

struct MapCase {
    std::uint32_t samples;
    std::uint32_t chirps;
    std::uint32_t elements;
};

class FrameGeometryMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(FrameGeometryMap, ElementCount) {
    const MapCase& c = GetParam();
    EXPECT_EQ(realBinCount(fftLength(c.samples)) * fftLength(c.chirps), c.elements);
}

// For 3 samples and 2 chirps both lengths are 8, giving 5 bins times 8 = 40 elements.
INSTANTIATE_TEST_SUITE_P(Examples, FrameGeometryMap,
                         ::testing::Values(MapCase{3, 2, 40}, MapCase{64, 16, 8256},
                                           MapCase{128, 64, 65792}, MapCase{256, 128, 262656},
                                           // Same N and M, same T.
                                           MapCase{100, 16, 8256}));

// Holds the clamp in place: log2(0) is minus infinity, and the result must still be a valid shift
// count.
TEST(FrameGeometry, ZeroCountGivesOrderZero) {
    EXPECT_EQ(fftOrder(paddedProduct(0)), 0);
    EXPECT_EQ(fftLength(0), 1u);
}

}  // namespace
}  // namespace tessivane
