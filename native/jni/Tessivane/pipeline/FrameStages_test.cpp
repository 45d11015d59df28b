/*
 * Checks the frame pipeline from raw samples to decibel map, mostly by building an input, running
 * it through Frame::process and comparing whole maps. Flat input must end at the floor, different
 * chirp spacings over the same samples must agree exactly, and a synthetic tone must peak in a
 * computed cell. The shared state is the global outputBuffer, which Frame points at its own map
 * for the length of one call. The last test skips the pipeline, fills dopplerMatrix by hand and
 * runs the map stage alone.
 */
#include "pipeline/FrameStages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cache/ProcessingCache.h"
#include "testing/AllocationSeam.h"
#include "testing/HeapCounter.h"

namespace tessivane {
namespace {

using testing::AllocationProbe;

constexpr double kTwoPi = 6.283185307179586;

// A context with a map buffer of its own, installed as the process's output buffer.
class Frame {
  public:
    Frame(std::uint32_t samples, std::uint32_t chirps, float level)
        : context(samples, chirps, level), map(context.mapElementCount()) {}

    // Returns a reference to the member map, so the next call on the same Frame overwrites the
    // result. Tests that compare two runs use two Frames or copy the first map.
    const std::vector<float>& process(const std::vector<float>& frame, std::int32_t stride) {
        float* const saved = outputBuffer;
        outputBuffer = map.data();
        context.processFrame(frame.data(), stride);
        outputBuffer = saved;
        return map;
    }

    // Must be declared before map: members are initialised in declaration order, and the size of
    // map is read from the constructed context.
    ProcessingContext context;
    std::vector<float> map;
};

// Evaluated wholly in single precision, since both factors are floats, because FlatFrame compares
// map cells with it for exact equality.
float floorDecibels() { return std::log(powerFloor) * decibelFactor(); }

TEST(MapConstants, FloorAndDecibelFactor) {
    // Comparing the bit pattern pins the exact float, which a decimal comparison would show less
    // directly.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &powerFloor, sizeof bits);
    EXPECT_EQ(bits, 0x1E3CE508u);
    EXPECT_EQ(decibelFactor(), 4.34294462f);
    EXPECT_EQ(decibelFactor(), static_cast<float>(10.0 / std::log(10.0)));
    // With a correctly rounded logarithm the floor is -199.999985 dB.
    EXPECT_EQ(floorDecibels(), -199.999985f);
}

struct FlatCase {
    const char* name;
    std::uint32_t samples;
    std::uint32_t chirps;
    // Floats from the start of one chirp to the start of the next; 0 makes all chirps read the
    // same samples.
    std::int32_t stride;
    bool constantChirps;  // else all zero
};

class FlatFrame : public ::testing::TestWithParam<FlatCase> {};

// Frames with nothing that moves or varies along a chirp give the floor everywhere.
TEST_P(FlatFrame, EveryCellAtTheFloor) {
    const FlatCase& c = GetParam();
    Frame frame(c.samples, c.chirps, -60.0f);
    // The last chirp needs only its own samples, not a full stride: 5 chirps of 17 at stride 23
    // take 4 * 23 + 17 = 109 floats, and stride 0 takes just one chirp's worth.
    const std::size_t length = (c.chirps - 1) * static_cast<std::size_t>(c.stride) + c.samples;
    std::vector<float> input(length, 0.0f);
    std::mt19937 generator(5);
    if (c.constantChirps) {
        for (std::uint32_t i = 0; i < c.chirps; ++i) {
            // Each chirp draws its own level, so the chirps differ from one another and the mean
            // removal along each chirp has to cancel them.
            const float level = std::uniform_real_distribution<float>(-100.0f, 100.0f)(generator);
            for (std::uint32_t n = 0; n < c.samples; ++n) input[i * c.stride + n] = level;
        }
    }
    // The shared chirp varies along its samples, so its range spectrum is not empty; what cancels
    // it is the Doppler stage's mean removal, as every chirp is identical.
    if (c.stride == 0) {
        for (float& v : input) v = std::uniform_real_distribution<float>(-1.0f, 1.0f)(generator);
    }
    const std::vector<float>& map = frame.process(input, c.stride);
    ASSERT_EQ(map.size(), frame.context.mapElementCount());
    for (std::size_t k = 0; k < map.size(); ++k) {
        // Equality is exact, so a rounding residue whose power exceeds 1e-20 in a single cell
        // fails the test.
        ASSERT_EQ(map[k], floorDecibels()) << "cell " << k;
    }
}

// The name field becomes part of the test name, so it must be unique here and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Frames, FlatFrame,
                         ::testing::Values(FlatCase{"Zero", 64, 32, 64, false},
                                           FlatCase{"ZeroSmallest", 3, 2, 3, false},
                                           FlatCase{"ConstantChirps", 100, 10, 100, true},
                                           FlatCase{"ConstantSpaced", 17, 5, 23, true},
                                           FlatCase{"StrideZero", 50, 7, 0, false}),
                         [](const auto& info) { return info.param.name; });

TEST(FrameStages, FloatsBetweenChirpsAreNeverRead) {
    const std::uint32_t samples = 40, chirps = 6;
    const std::int32_t stride = 57;
    std::mt19937 generator(1);
    std::normal_distribution<float> noise;
    std::vector<float> packed(samples * chirps), spaced(stride * (chirps - 1) + samples);
    // Fills the whole buffer with values a million times larger than the samples; the loop below
    // overwrites the chirps, leaving 57 - 40 = 17 large floats in each gap. Reading one of them
    // would change the map.
    for (float& v : spaced) v = 1e6f * noise(generator);  // what lies between chirps
    for (std::uint32_t i = 0; i < chirps; ++i) {
        for (std::uint32_t n = 0; n < samples; ++n) {
            packed[i * samples + n] = spaced[i * stride + n] = noise(generator);
        }
    }
    // Two Frames are needed because process returns a reference to the Frame's own map; with one,
    // both sides of the comparison would be the same vector.
    Frame a(samples, chirps, -50.0f), b(samples, chirps, -50.0f);
    EXPECT_EQ(a.process(packed, samples), b.process(spaced, stride));
}

TEST(FrameStages, OverlappingChirpsReadTheirOwnSamples) {
    const std::uint32_t samples = 32, chirps = 8;
    // Shorter than a chirp, so neighbours share 32 - 5 = 27 samples. The unpacked copy gives each
    // chirp its own storage, and the maps must still match exactly.
    const std::int32_t stride = 5;
    std::mt19937 generator(2);
    std::normal_distribution<float> noise;
    std::vector<float> overlapping(stride * (chirps - 1) + samples);
    for (float& v : overlapping) v = noise(generator);
    std::vector<float> unpacked(samples * chirps);
    for (std::uint32_t i = 0; i < chirps; ++i) {
        std::memcpy(&unpacked[i * samples], &overlapping[i * stride], samples * sizeof(float));
    }
    Frame a(samples, chirps, -50.0f), b(samples, chirps, -50.0f);
    EXPECT_EQ(a.process(overlapping, stride), b.process(unpacked, samples));
}

struct ToneCase {
    std::int32_t dopplerBin;  // of M; negative for approaching targets
};

class DopplerTone : public ::testing::TestWithParam<ToneCase> {};

// A target at range bin 20 moving by dopplerBin/M cycles per chirp: the strongest cell of the map
// is range bin 20, Doppler column (dopplerBin + M/2) mod M.
TEST_P(DopplerTone, LandsInItsColumn) {
    const std::uint32_t samples = 64, chirps = 16;
    Frame frame(samples, chirps, -80.0f);
    const std::uint32_t n = frame.context.rangeFftSize, m = frame.context.dopplerRowStride;
    const int bin = GetParam().dopplerBin;
    std::vector<float> input(samples * chirps);
    for (std::uint32_t i = 0; i < chirps; ++i) {
        for (std::uint32_t s = 0; s < samples; ++s) {
            // The phase advances 20/N cycles per sample, which centres the tone on range bin 20,
            // and bin/M cycles per chirp, which centres it on the Doppler bin. It is computed in
            // double and rounded only once, at the cast to float.
            const double phase = kTwoPi * (20.0 * s / n + static_cast<double>(bin) * i / m);
            input[i * samples + s] = static_cast<float>(std::cos(phase));
        }
    }
    const std::vector<float>& map = frame.process(input, samples);
    std::size_t strongest = 0;
    for (std::size_t k = 1; k < map.size(); ++k) {
        if (map[k] > map[strongest]) strongest = k;
    }
    EXPECT_EQ(strongest / m, 20u);
    // Adding M first keeps the sum positive for negative bins before it mixes with unsigned
    // operands. With M = 64, bin -12 gives (-12 + 64 + 32) mod 64 = column 20.
    EXPECT_EQ(strongest % m, static_cast<std::size_t>((bin + static_cast<int>(m) + m / 2) % m));
}

// Bins must stay within -M/2 to M/2 - 1, or they alias onto another bin.
INSTANTIATE_TEST_SUITE_P(Bins, DopplerTone,
                         ::testing::Values(ToneCase{4}, ToneCase{-4}, ToneCase{8}, ToneCase{-12},
                                           ToneCase{28}, ToneCase{-28}));

// A warm frame allocates nothing, neither through the kit's allocator and operator new nor from
// the C heap, where FFTW would take its run-time scratch. The shapes take the Doppler transform
// to orders 6, 10 and 12 and the range transform to orders 10, 8 and 3.
struct WarmShape {
    std::uint32_t samples;
    std::uint32_t chirps;
};

class WarmFrame : public ::testing::TestWithParam<WarmShape> {};

TEST_P(WarmFrame, RepeatableAndAllocationFree) {
    const WarmShape shape = GetParam();
    std::mt19937 generator(3);
    std::normal_distribution<float> noise;
    std::vector<float> input(std::size_t{shape.samples} * shape.chirps);
    for (float& v : input) v = noise(generator);
    Frame frame(shape.samples, shape.chirps, -70.0f);
    // The first run warms the context. Its map is copied, because the second run writes into the
    // same buffer.
    const std::vector<float> first = frame.process(input, static_cast<std::int32_t>(shape.samples));
    std::int64_t heapAllocations = 0;
    AllocationProbe probe;
    {
        const testing::HeapCounter heap;
        frame.process(input, static_cast<std::int32_t>(shape.samples));
        // Read inside the scope, so the counter is already destroyed when the expectations below
        // run.
        heapAllocations = heap.allocations();
    }
    EXPECT_EQ(probe.allocations(), 0);
    EXPECT_EQ(heapAllocations, 0) << (testing::HeapCounter::available()
                                          ? ""
                                          : testing::HeapCounter::unavailableReason());
    EXPECT_EQ(frame.map, first);
}

INSTANTIATE_TEST_SUITE_P(Shapes, WarmFrame,
                         ::testing::Values(WarmShape{300, 20}, WarmShape{64, 300},
                                           WarmShape{3, 2000}),
                         [](const ::testing::TestParamInfo<WarmShape>& info) {
                             // Gives names such as 300x20; test names may not contain punctuation
                             // such as a hyphen.
                             return std::to_string(info.param.samples) + "x" +
                                    std::to_string(info.param.chirps);
                         });

TEST(FrameStages, HalfSwapPutsZeroDopplerInTheMiddle) {
    // Drive the map stage alone: Doppler bin k of every row holds power k + 1.
    ProcessingContext context(3, 2, -60.0f);
    // Must be 8 for this two-chirp context, since the expected columns are listed for a row of 8.
    const std::uint32_t m = context.dopplerRowStride;
    Ipp32fc* matrix = reinterpret_cast<Ipp32fc*>(context.dopplerMatrix.data);
    for (std::uint32_t j = 0; j < context.rangeBinCount; ++j) {
        for (std::uint32_t k = 0; k < m; ++k) {
            // Power is the squared magnitude, so the square root as the real part yields k + 1.
            // The map stage works in place over this matrix, so the values do not survive the
            // call.
            matrix[j * m + k] = Ipp32fc{std::sqrt(static_cast<float>(k + 1)), 0.0f};
        }
    }
    std::vector<float> map(context.mapElementCount());
    runMapStage(context, map.data());
    // The Doppler bin expected in each column: bin 0 sits at column 8/2 = 4, and column 0 holds
    // bin 4, whose power 5 reads about 6.99 dB.
    const std::uint32_t expectedBins[8] = {4, 5, 6, 7, 0, 1, 2, 3};
    for (std::uint32_t j = 0; j < context.rangeBinCount; ++j) {
        for (std::uint32_t c = 0; c < m; ++c) {
            const float power = static_cast<float>(expectedBins[c] + 1);
            // A tolerance is needed here because the square root, squaring and logarithm each
            // round.
            EXPECT_NEAR(map[j * m + c], 10.0 * std::log10(power), 2e-5) << j << "," << c;
        }
    }
}

}  // namespace
}  // namespace tessivane
