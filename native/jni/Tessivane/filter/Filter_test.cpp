/*
 * Checks the low-pass design and the filter built from it at three levels: the taps themselves,
 * their gain curve, and the samples that come out of the IPP IIR call. Most output tests build a
 * ButterworthLowpass, then run samples through filterFromRest, which clears the delay line held in
 * the filter's state before filtering, so the order of earlier runs does not matter. The memory
 * tests wrap construction in an AllocationProbe and compare its allocation and release counts,
 * both for successful filters and for those whose constructor throws std::bad_alloc.
 */
#include "filter/Filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "testing/AllocationSeam.h"

namespace {

using tessivane::ButterworthLowpass;
using tessivane::designButterworthLowpass;
using tessivane::Filter;
using tessivane::FilterTaps;
using tessivane::testing::AllocationProbe;

// A Filter built from any taps, for what ButterworthLowpass never passes.
class TapsFilter : public Filter {
  public:
    explicit TapsFilter(FilterTaps taps) : Filter(std::move(taps)) {}
};

// Lays the taps out as b0..bn followed by a0..an, so the order is half the count less one: 6
// values give order 2 and 28 give order 13. The array comes from new[], and the returned
// FilterTaps carries it from here on.
FilterTaps copyOfTaps(const std::vector<double>& taps) {
    double* const array = new double[taps.size()];
    std::memcpy(array, taps.data(), taps.size() * sizeof(double));
    return FilterTaps(array, static_cast<std::int32_t>(taps.size() / 2) - 1);
}

// Filters the samples from a cleared delay line, as the range stage does with each chirp.
std::vector<float> filterFromRest(const Filter& filter, std::vector<float> samples) {
    // A null source sets the delay line to zeros. The line lives in the filter's state, which
    // changes even through a const Filter, so without this call the output would depend on
    // whatever was filtered before.
    ippsIIRSetDlyLine64f_32f(filter.state->iirState, nullptr);
    // Filters in place. The samples were taken by value, so the caller's vector stays as it was
    // and can be used again for a second filter.
    ippsIIR64f_32f_I(samples.data(), static_cast<int>(samples.size()), filter.state->iirState);
    return samples;
}

// A chirp: a sine whose frequency sweeps from 0 up through the pass band and past the cut-off.
std::vector<float> chirp(std::size_t count) {
    std::vector<float> samples(count);
    for (std::size_t m = 0; m < count; ++m) {
        const double t = static_cast<double>(m);
        // The phase 0.004 t² grows by about 0.008 t radians per sample, so the frequency reaches
        // 0.375 of the sampling rate near t = 295. A count well below that, such as 17, stays in
        // the pass band.
        samples[m] = static_cast<float>(std::sin(0.004 * t * t));
    }
    return samples;
}

// Two units in the last place of a double near `value`.
double twoUlps(double value) {
    // The spacing is measured upwards from the value, so it follows the value's binade: 2 * 2^-52
    // for 1.138, but 2 * 2^-53 for 0.569.
    return 2.0 * (std::nextafter(value, std::numeric_limits<double>::infinity()) - value);
}

// |H(e^(j 2 pi f))| of second-order taps.
double gain(const double* taps, double f) {
    // Here f is a fraction of the sampling rate, with 0.5 as the highest meaningful frequency. At
    // f = 0 both powers of z are 1 and the result is the sum of the b taps over the sum of the a
    // taps, 2.276 / 2.276 = 1.
    const double pi = 3.14159265358979323846;
    const std::complex<double> z1 = std::polar(1.0, -2.0 * pi * f);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((taps[0] + taps[1] * z1 + taps[2] * z2) /
                    (taps[3] + taps[4] * z1 + taps[5] * z2));
}

TEST(ButterworthTaps, ThreeEighthsOfTheSamplingRate) {
    const double expected[6] = {0.569035593728849175, 1.138071187457698350,
                                0.569035593728849175, 1.0,
                                0.942809041582063366, 0.333333333333333333};
    const FilterTaps designed = designButterworthLowpass(0.375f);
    // Must stop the test on failure, because the loop reads 2 * (order + 1) = 6 taps.
    ASSERT_EQ(designed.order, 2);
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(designed.taps[k], expected[k], twoUlps(expected[k])) << "tap " << k;
    }
    // The loop would accept an a0 that is off by two units in the last place; this demands exactly
    // 1.
    EXPECT_EQ(designed.taps[3], 1.0);
}

struct RatioCase {
    float cutoff;
    float sampleRate;
};

class ButterworthRatio : public ::testing::TestWithParam<RatioCase> {};

// Only the single-precision quotient enters the design: the filter runs bit for bit as the one
// built from the taps of that quotient.
TEST_P(ButterworthRatio, OnlyTheFloatQuotientCounts) {
    const RatioCase c = GetParam();
    const float f = c.cutoff / c.sampleRate;
    const ButterworthLowpass lowpass(c.cutoff, c.sampleRate);
    const TapsFilter reference(designButterworthLowpass(f));
    const std::vector<float> input = chirp(512);
    EXPECT_EQ(filterFromRest(lowpass, input), filterFromRest(reference, input));
}

// The first three quotients are exactly 0.375 despite their different scales. 1/7 has no exact
// float, so a design that divided in double would start from a different value and could be told
// apart.
INSTANTIATE_TEST_SUITE_P(Ratios, ButterworthRatio,
                         ::testing::Values(RatioCase{0.375f, 1.0f}, RatioCase{0.75f, 2.0f},
                                           RatioCase{3000.0f, 8000.0f}, RatioCase{0.1f, 0.3f},
                                           RatioCase{1.0f, 7.0f}));

TEST(ButterworthTaps, SameTapsForTheSameQuotient) {
    const FilterTaps a = designButterworthLowpass(0.375f);
    const FilterTaps b = designButterworthLowpass(0.75f / 2.0f);
    // Compares bit patterns, which is stricter than comparing values: 0.0 and -0.0 would differ
    // here.
    EXPECT_EQ(std::memcmp(a.taps, b.taps, 6 * sizeof(double)), 0);
}

// The buffer leaves 23 characters for the sign and integer digits; snprintf cuts off anything
// longer. The responses compared here stay near 1.
std::string sevenDecimals(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7f", static_cast<double>(value));
    return text;
}

// One input signal, given as a function of the sample index, and what the filter must make of it.
// An empty start list skips the comparison of first outputs and leaves only the settling check.
struct ResponseCase {
    const char* name;
    float (*input)(int m);
    std::vector<std::string> start;  // the first outputs as printed, to seven decimals
    float settlesAt;                 // the value the output tends to
};

class LowpassResponse : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(LowpassResponse, FromAClearedDelayLine) {
    const ResponseCase c = GetParam();
    const ButterworthLowpass lowpass(0.375f, 1.0f);
    std::vector<float> samples(200);
    for (int m = 0; m < 200; ++m) {
        samples[m] = c.input(m);
    }
    const std::vector<float> out = filterFromRest(lowpass, samples);
    // Compared as printed: a tolerance of one unit in the seventh decimal would let a wrong
    // last digit through.
    for (std::size_t m = 0; m < c.start.size(); ++m) {
        EXPECT_EQ(sevenDecimals(out[m]), c.start[m]) << "sample " << m;
    }
    // The poles have radius 1/sqrt(3): after 100 samples the transient is below 1e-23.
    for (int m = 100; m < 200; ++m) {
        EXPECT_NEAR(out[m], c.settlesAt, 1e-7) << "sample " << m;
    }
}

// The impulse values follow from the taps: the second is b1 - a1 * b0 = 1.1380712 - 0.9428090 *
// 0.5690356 = 0.6015793. The step values are their running sums, apart from rounding in the last
// digit: 0.5690356 + 0.6015793 gives 1.1706148. The names become part of the test names, so they
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Inputs, LowpassResponse,
    ::testing::Values(
        ResponseCase{
            "impulse",
            [](int m) { return m == 0 ? 1.0f : 0.0f; },
            {"0.5690356", "0.6015793", "-0.1878173", "-0.0234506", "0.0847152", "-0.0720534"},
            0.0f},
        ResponseCase{"step",
                     [](int) { return 1.0f; },
                     {"0.5690356", "1.1706148", "0.9827976", "0.9593470", "1.0440621"},
                     1.0f},
        // Half the sampling rate meets the double zero there.
        ResponseCase{"alternating", [](int m) { return m % 2 == 0 ? 1.0f : -1.0f; }, {}, 0.0f}),
    [](const ::testing::TestParamInfo<ResponseCase>& info) { return info.param.name; });

class LowpassSingleSample : public ::testing::TestWithParam<float> {};

// With a zero delay line the first output is b0 * x alone. Exact equality requires the product to
// be formed in double and rounded to float once.
TEST_P(LowpassSingleSample, BecomesB0TimesTheSample) {
    const float x = GetParam();
    const ButterworthLowpass lowpass(0.375f, 1.0f);
    const FilterTaps designed = designButterworthLowpass(0.375f);
    const std::vector<float> out = filterFromRest(lowpass, {x});
    EXPECT_EQ(out[0], static_cast<float>(designed.taps[0] * static_cast<double>(x)));
}

INSTANTIATE_TEST_SUITE_P(Values, LowpassSingleSample,
                         ::testing::Values(1.0f, -1.0f, 0.1f, -2.5e-3f, 12345.678f, 3.0e38f,
                                           std::numeric_limits<float>::denorm_min()));

TEST(Lowpass, ClearingStartsEveryRunFromRest) {
    const ButterworthLowpass lowpass(0.375f, 1.0f);
    const std::vector<float> samples = chirp(333);
    const std::vector<float> first = filterFromRest(lowpass, samples);
    filterFromRest(lowpass, chirp(17));  // leaves other values in the delay line
    EXPECT_EQ(filterFromRest(lowpass, samples), first);
}

TEST(Lowpass, DelayLineCarriesOverBetweenCalls) {
    const ButterworthLowpass lowpass(0.375f, 1.0f);
    const std::vector<float> head = filterFromRest(lowpass, {1.0f, 0.0f});
    std::vector<float> tail = {0.0f};
    // Calls the filter directly, since filterFromRest would clear the line and turn this zero
    // sample into a zero output. The three outputs together are the start of the impulse response,
    // split over two calls.
    ippsIIR64f_32f_I(tail.data(), 1, lowpass.state->iirState);
    EXPECT_EQ(sevenDecimals(head[0]), "0.5690356");
    EXPECT_EQ(sevenDecimals(head[1]), "0.6015793");
    EXPECT_EQ(sevenDecimals(tail[0]), "-0.1878173");
}

// A frequency as a fraction of the sampling rate, with the gain there to six decimals and in
// decibels to four; the tolerances in the test match those digits.
struct GainCase {
    double f;
    double gain;
    double decibels;
};

class LowpassGain : public ::testing::TestWithParam<GainCase> {};

TEST_P(LowpassGain, FromTheTaps) {
    const GainCase c = GetParam();
    const FilterTaps designed = designButterworthLowpass(0.375f);
    const double g = gain(designed.taps, c.f);
    EXPECT_NEAR(g, c.gain, 1e-6);
    EXPECT_NEAR(20.0 * std::log10(g), c.decibels, 5e-5);
}

// The values agree with 1 / sqrt(1 + (tan(pi f) / tan(pi 0.375))^4). For f = 0.25 that is 1 /
// sqrt(1 + (1 / 2.41421)^4) = 0.985599.
INSTANTIATE_TEST_SUITE_P(Frequencies, LowpassGain,
                         ::testing::Values(GainCase{0.1, 0.999836, -0.0014},
                                           GainCase{0.25, 0.985599, -0.1260},
                                           GainCase{0.375, 0.707107, -3.0103},
                                           GainCase{0.45, 0.144672, -16.7923}));

TEST(LowpassGainCurve, FallsMonotonicallyFromOneToZero) {
    const FilterTaps designed = designButterworthLowpass(0.375f);
    EXPECT_NEAR(gain(designed.taps, 0.0), 1.0, 1e-15);
    EXPECT_NEAR(gain(designed.taps, 0.375), 1.0 / std::sqrt(2.0), 1e-12);
    double previous = gain(designed.taps, 0.0);
    // The step of 0.0005 is coarse enough for the strict comparison: the first one lowers the gain
    // by about 9e-14, far above the spacing of doubles near 1. A step ten times finer would lower
    // it by about 9e-18, which rounds away.
    for (int i = 1; i <= 1000; ++i) {
        const double g = gain(designed.taps, 0.5 * i / 1000.0);
        EXPECT_LT(g, previous) << "f = " << 0.5 * i / 1000.0;
        previous = g;
    }
    EXPECT_LT(previous, 1e-15);
}

// ---------------------------------------------------------------------------------------------
// Ownership and running out of memory.

TEST(LowpassMemory, ConstructionKeepsOnlyTheStateAndDestructionReleasesIt) {
    AllocationProbe probe;
    std::unique_ptr<Filter> filter(new ButterworthLowpass(0.375f, 1.0f));
    // Held now: the object, its FilterState record and the kit's state memory; the design's work
    // buffer and the taps array are gone.
    const std::int64_t held = probe.allocations() - probe.releases();
    filter.reset();  // through the base class
    // The counts are copied before the first EXPECT, so nothing the assertions allocate can enter
    // them.
    const std::int64_t releases = probe.releases();
    const std::int64_t allocations = probe.allocations();
    EXPECT_EQ(held, 3);
    EXPECT_EQ(releases, allocations);
}

// Fails the first allocation, then the second, and so on, with a fresh probe each time, until a
// construction gets through without reaching the failing one. That last pass ends the loop, so the
// number of allocations need not be known here.
TEST(LowpassMemory, EveryFailedAllocationThrowsAndLeaksNothing) {
    std::int64_t failAt = 1;
    for (;; ++failAt) {
        AllocationProbe probe(failAt);
        bool threw = false;
        try {
            // The filter is destroyed at the end of the try block, so the counts read below
            // include its releases.
            const ButterworthLowpass lowpass(0.375f, 1.0f);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        const bool failed = probe.failed();
        const std::int64_t allocations = probe.allocations();
        const std::int64_t releases = probe.releases();
        if (!failed) {
            EXPECT_FALSE(threw);
            EXPECT_EQ(releases, allocations);
            break;
        }
        EXPECT_TRUE(threw) << "allocation " << failAt;
        // The refused allocation is counted but has nothing to release. If the third fails and
        // nothing is allocated after it, 3 allocations must be matched by 2 releases.
        EXPECT_EQ(releases, allocations - 1) << "allocation " << failAt;
    }
}

struct RefusedCase {
    const char* name;
    float cutoff;
    float sampleRate;
};

class LowpassRefused : public ::testing::TestWithParam<RefusedCase> {};

// An unusable cut-off is reported as std::bad_alloc, the same type as a lack of memory; any other
// exception would escape the handler and fail the test.
TEST_P(LowpassRefused, ThrowsAndLeaksNothing) {
    const RefusedCase c = GetParam();
    AllocationProbe probe;
    bool threw = false;
    try {
        const ButterworthLowpass lowpass(c.cutoff, c.sampleRate);
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    const std::int64_t allocations = probe.allocations();
    const std::int64_t releases = probe.releases();
    EXPECT_TRUE(threw);
    EXPECT_EQ(releases, allocations);
}

// The usable quotients lie strictly between 0 and 0.5: 0.5 itself is refused, as is 3/4. A rate of
// zero makes the quotient infinite.
INSTANTIATE_TEST_SUITE_P(
    OutsideTheBand, LowpassRefused,
    ::testing::Values(RefusedCase{"half", 0.5f, 1.0f}, RefusedCase{"above", 3.0f, 4.0f},
                      RefusedCase{"zero", 0.0f, 1.0f}, RefusedCase{"negative", -0.1f, 1.0f},
                      RefusedCase{"zeroRate", 1.0f, 0.0f},
                      RefusedCase{"nan", std::numeric_limits<float>::quiet_NaN(), 1.0f}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST(FilterMemory, TapsTheKitRefusesThrowAndLeakNothing) {
    // The fourth value is a0, the divisor that normalises the other taps, so zero cannot be
    // accepted.
    std::vector<double> zeroA0 = {0.5, 1.0, 0.5, 0.0, 0.25, 0.125};
    // Every value is 0.5, a0 included, so it is the order, 28 / 2 - 1 = 13, that gets these taps
    // refused.
    std::vector<double> orderThirteen(28, 0.5);
    for (const std::vector<double>* taps : {&zeroA0, &orderThirteen}) {
        AllocationProbe probe;
        bool threw = false;
        try {
            // The copy is made while the probe is counting, so the failing constructor must also
            // give back the taps array it was handed.
            const TapsFilter filter(copyOfTaps(*taps));
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        const std::int64_t allocations = probe.allocations();
        const std::int64_t releases = probe.releases();
        EXPECT_TRUE(threw) << taps->size() << " taps";
        EXPECT_EQ(releases, allocations) << taps->size() << " taps";
    }
}

}  // namespace
