#include "context/ProcessingContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "testing/AllocationSeam.h"

namespace tessivane {
namespace {

using testing::AllocationProbe;

struct Shape {
    std::uint32_t samples;
    std::uint32_t chirps;
    std::uint32_t rangeFftSize;
    std::uint32_t rangeBinCount;
    std::uint32_t dopplerFftSize;
    std::int32_t rangeOrder;
    std::int32_t dopplerOrder;
};

class ContextShape : public ::testing::TestWithParam<Shape> {};

TEST_P(ContextShape, SizesAndOrders) {
    const Shape& s = GetParam();
    const ProcessingContext context(s.samples, s.chirps, -60.0f);
    EXPECT_EQ(context.samplesPerChirp, s.samples);
    EXPECT_EQ(context.chirpsPerFrame, s.chirps);
    EXPECT_EQ(context.rangeFftSize, s.rangeFftSize);
    EXPECT_EQ(context.rangeBinCount, s.rangeBinCount);
    EXPECT_EQ(context.dopplerFftSize, s.dopplerFftSize);
    EXPECT_EQ(context.dopplerRowStride, s.dopplerFftSize);
    EXPECT_EQ(context.rangeFft.order, s.rangeOrder);
    EXPECT_EQ(context.dopplerFft.order, s.dopplerOrder);
    EXPECT_EQ(context.mapElementCount(), s.rangeBinCount * s.dopplerFftSize);
    // Buffers are 64-byte aligned.
    for (const float* buffer : {context.rangeSpectra.data, context.dopplerMatrix.data,
                                context.rangeWindow.data, context.dopplerWindow.data}) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer) % 64, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ContextShape,
                         ::testing::Values(Shape{3, 2, 8, 5, 8, 3, 3},
                                           Shape{100, 50, 256, 129, 128, 8, 7},
                                           Shape{64, 32, 256, 129, 128, 8, 7},
                                           Shape{1000, 127, 2048, 1025, 256, 11, 8}));

TEST(ProcessingContext, LevelShapesOnlyTheDopplerWindow) {
    const ProcessingContext a(64, 16, -30.0f);
    const ProcessingContext b(64, 16, -90.0f);
    EXPECT_EQ(std::memcmp(a.rangeWindow.data, b.rangeWindow.data, 64 * sizeof(float)), 0);
    EXPECT_NE(std::memcmp(a.dopplerWindow.data, b.dopplerWindow.data, 16 * sizeof(float)), 0);
    EXPECT_EQ(a.rangeFft.order, b.rangeFft.order);
    EXPECT_EQ(a.dopplerFft.order, b.dopplerFft.order);
}

TEST(ProcessingContext, DestructionReleasesEverythingOnce) {
    for (const std::uint32_t samples : {3u, 100u, 1000u}) {
        AllocationProbe probe;
        delete new ProcessingContext(samples, 50, -60.0f);
        EXPECT_EQ(probe.releases(), probe.allocations()) << samples << " samples";
    }
}

// Every allocation of a construction, made to fail in turn: std::bad_alloc, and whatever had
// been acquired is released.
class ContextOutOfMemory : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(ContextOutOfMemory, EveryAllocationFailing) {
    const std::uint32_t samples = GetParam();
    std::int64_t total = 0;
    {
        AllocationProbe probe;
        ProcessingContext context(samples, 9, -60.0f);
        total = probe.allocations();
    }
    ASSERT_GE(total, 9);  // four buffers, two plans, the filter, the spectrum array at least
    for (std::int64_t failAt = 1; failAt <= total; ++failAt) {
        AllocationProbe probe(failAt);
        EXPECT_THROW(ProcessingContext(samples, 9, -60.0f), std::bad_alloc) << failAt;
        EXPECT_TRUE(probe.failed());
        EXPECT_EQ(probe.releases(), probe.allocations() - 1) << "allocation " << failAt;
    }
}

// Small sizes have plans without work buffers; larger ones have them.
INSTANTIATE_TEST_SUITE_P(Shapes, ContextOutOfMemory, ::testing::Values(3u, 300u));

// Allocations of a context of 3 samples and 9 chirps, by index, in construction order: the record
// (when made with new), the four buffers, the range plan's set-up record and spec memory, the
// Doppler plan's, the filter design's work buffer and taps (both gone before construction
// ends), the FilterState record and the IIR state memory, the Doppler window's spectrum array.
// Both FFT orders are small enough to need no work or set-up buffer.
TEST(ProcessingContext, DestructionOrder) {
    AllocationProbe probe;
    delete new ProcessingContext(3, 9, -60.0f);
    ASSERT_EQ(probe.allocations(), 14);
    // Construction gives back the design's buffer, the taps and the spectrum array; destruction
    // then the buffers in field order, the filter (state memory, record), the Doppler plan (spec
    // memory, set-up record), the range plan, and the record.
    const std::vector<std::int64_t> expected = {9, 10, 13, 1, 2, 3, 4, 12, 11, 8, 7, 6, 5, 0};
    EXPECT_EQ(probe.releaseOrder(), expected);
}

struct FailedBuild {
    const char* name;
    std::int64_t failAt;  // 1-based allocation of a context built on the stack
    std::vector<std::int64_t> releases;
};

class ContextFailureRelease : public ::testing::TestWithParam<FailedBuild> {};

// What a construction that fails gives back, and in what order: the members already built in
// reverse order of construction (each as in destruction), then the four buffers.
TEST_P(ContextFailureRelease, ReleasesInReverseOrder) {
    const FailedBuild& build = GetParam();
    AllocationProbe probe(build.failAt);
    EXPECT_THROW(ProcessingContext(3, 9, -60.0f), std::bad_alloc);
    EXPECT_EQ(probe.releaseOrder(), build.releases);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ContextFailureRelease,
    ::testing::Values(FailedBuild{"Buffer", 3, {1, 0}}, FailedBuild{"RangePlan", 5, {3, 2, 1, 0}},
                      FailedBuild{"DopplerPlan", 7, {5, 4, 3, 2, 1, 0}},
                      FailedBuild{"Filter", 11, {8, 9, 7, 6, 5, 4, 3, 2, 1, 0}},
                      FailedBuild{"DopplerWindow", 13, {8, 9, 11, 10, 7, 6, 5, 4, 3, 2, 1, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(ProcessingContext, ShapeTooLargeForThirtyTwoBitCountsIsOutOfMemory) {
    // 2^27 - 1 chirps of 2^28 - 1 samples: the Doppler matrix alone is beyond 2^31 floats.
    EXPECT_THROW(ProcessingContext((1u << 28) - 1, (1u << 27) - 1, -60.0f), std::bad_alloc);
}

}  // namespace
}  // namespace tessivane
