#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "kit/SignalKit.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Distance in units in the last place between two finite doubles of the same sign.
std::int64_t ulpDistance(double a, double b) {
    std::int64_t ia = 0;
    std::int64_t ib = 0;
    std::memcpy(&ia, &a, sizeof a);
    std::memcpy(&ib, &b, sizeof b);
    return ia > ib ? ia - ib : ib - ia;
}

// The kit's design into a fresh taps array, through a work buffer of exactly the reported size
// that starts `offset` bytes into its allocation (so that any alignment is exercised and an
// overrun reaches the sanitizer's red zone).
std::vector<double> design(int order, double f, std::size_t offset = 0) {
    int bufferSize = 0;
    EXPECT_EQ(ippsIIRGenGetBufferSize(order, &bufferSize), ippStsNoErr);
    std::vector<Ipp8u> buffer(offset + static_cast<std::size_t>(bufferSize));
    std::vector<double> taps(2 * order + 2);
    EXPECT_EQ(
        ippsIIRGenLowpass_64f(f, 0.0, order, taps.data(), ippButterworth, buffer.data() + offset),
        ippStsNoErr);
    return taps;
}

// A kit state in memory of exactly the reported size, placed `offset` bytes into it.
struct KitFilter {
    std::vector<Ipp8u> memory;
    IppsIIRState64f_32f* state = nullptr;

    KitFilter(const std::vector<double>& taps, const double* dlyLine = nullptr,
              std::size_t offset = 0) {
        const int order = static_cast<int>(taps.size() / 2) - 1;
        int stateSize = 0;
        EXPECT_EQ(ippsIIRGetStateSize64f_32f(order, &stateSize), ippStsNoErr);
        memory.resize(offset + static_cast<std::size_t>(stateSize));
        EXPECT_EQ(ippsIIRInit64f_32f(&state, taps.data(), order, dlyLine, memory.data() + offset),
                  ippStsNoErr);
    }

    KitFilter(const KitFilter&) = delete;  // the state points into this object's memory
    KitFilter& operator=(const KitFilter&) = delete;

    std::vector<float> run(std::vector<float> samples) {
        EXPECT_EQ(ippsIIR64f_32f_I(samples.data(), static_cast<int>(samples.size()), state),
                  ippStsNoErr);
        return samples;
    }
};

// Deterministic samples in [-1, 1).
std::vector<float> noise(std::size_t count) {
    std::vector<float> samples(count);
    std::uint32_t seed = 12345u;
    for (float& sample : samples) {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    return samples;
}

// H(e^(j 2 pi f)) of Butterworth taps. The numerator is taken as B0 (1 + z^-1)^order, the form
// that the design test below establishes: expanded, its value near half the sampling rate drowns
// in the cancellation of its binomial terms. The denominator goes by Horner's rule in z^-1.
std::complex<double> response(const std::vector<double>& taps, double f) {
    const int order = static_cast<int>(taps.size() / 2) - 1;
    const std::complex<double> zInv = std::polar(1.0, -2.0 * kPi * f);
    const std::complex<double> numerator = taps[0] * std::pow(1.0 + zInv, order);
    std::complex<double> denominator = 0.0;
    for (int k = order; k >= 0; --k) {
        denominator = denominator * zInv + taps[order + 1 + k];
    }
    return numerator / denominator;
}

TEST(KitIirDesign, OrderTwoAtThreeEighthsMatchesTheClosedForms) {
    const double root2 = std::sqrt(2.0);
    const double expected[6] = {(2.0 + root2) / 6.0, (2.0 + root2) / 3.0,
                                (2.0 + root2) / 6.0, 1.0,
                                2.0 * root2 / 3.0,   1.0 / 3.0};
    const std::vector<double> taps = design(2, 0.375);
    for (int k = 0; k < 6; ++k) {
        EXPECT_LE(ulpDistance(taps[k], expected[k]), 2) << "tap " << k << " = " << taps[k];
    }
    EXPECT_EQ(taps[3], 1.0);
}

TEST(KitIirDesign, WorkBufferAndTapsAtAnyAlignment) {
    const std::vector<double> aligned = design(7, 0.2);
    for (std::size_t offset : {1u, 3u, 4u, 7u, 13u}) {
        EXPECT_EQ(design(7, 0.2, offset), aligned) << "offset " << offset;
    }
}

struct DesignCase {
    int order;
    double f;
};

class ButterworthDesign : public ::testing::TestWithParam<DesignCase> {};

// Direct-form taps of high order pin the poles down less and less well as the cut-off nears 0
// or 0.5 (at order 12 even correctly rounded taps put the -3 dB point off by 1e-6 dB at f = 0.45),
// so the tight bounds are checked over the cut-offs where they hold at every order.
TEST_P(ButterworthDesign, UnitDcGainHalfPowerAtCutoffAndMonotonic) {
    const DesignCase c = GetParam();
    const std::vector<double> taps = design(c.order, c.f);
    const double* const b = taps.data();
    const double* const a = taps.data() + c.order + 1;

    EXPECT_EQ(a[0], 1.0);
    // All zeros at z = -1: the numerator is B0 (1 + z^-1)^order.
    double binomial = 1.0;
    for (int k = 0; k <= c.order; ++k) {
        EXPECT_NEAR(b[k] / b[0], binomial, 1e-15 * binomial) << "B" << k;
        binomial = binomial * (c.order - k) / (k + 1);
    }

    EXPECT_NEAR(std::abs(response(taps, 0.0)), 1.0, 1e-9);
    const double halfPowerDb = -10.0 * std::log10(2.0);
    EXPECT_NEAR(20.0 * std::log10(std::abs(response(taps, c.f))), halfPowerDb, 1e-9);

    double previous = std::abs(response(taps, 0.0));
    for (int i = 1; i <= 500; ++i) {
        const double magnitude = std::abs(response(taps, 0.5 * i / 500.0));
        EXPECT_LE(magnitude, previous + 1e-9) << "f = " << 0.5 * i / 500.0;
        previous = magnitude;
    }
    EXPECT_LT(previous, 1e-12);
}

TEST_P(ButterworthDesign, FilteredStepSettlesAtOne) {
    const DesignCase c = GetParam();
    KitFilter filter(design(c.order, c.f));
    const std::vector<float> out = filter.run(std::vector<float>(4096, 1.0f));
    EXPECT_NEAR(out.back(), 1.0f, 1e-6f);
}

std::vector<DesignCase> allOrdersAtFourCutoffs() {
    std::vector<DesignCase> cases;
    for (int order = 1; order <= 12; ++order) {
        for (double f : {0.1, 0.2, 0.25, 0.375}) {
            cases.push_back({order, f});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(OrdersAndCutoffs, ButterworthDesign,
                         ::testing::ValuesIn(allOrdersAtFourCutoffs()),
                         [](const ::testing::TestParamInfo<DesignCase>& info) {
                             return "order" + std::to_string(info.param.order) + "_f" +
                                    std::to_string(static_cast<int>(info.param.f * 1000));
                         });

// Filtering a fixed run of samples with Butterworth taps of the order under test.
class KitIirFiltering : public ::testing::TestWithParam<int> {
  protected:
    const int order = GetParam();
    const std::vector<double> taps = design(order, 0.3);
    const std::vector<float> input = noise(300);

    std::vector<double> scaledTaps(double factor) const {
        std::vector<double> scaled = taps;
        for (double& tap : scaled) {
            tap *= factor;
        }
        return scaled;
    }

    std::vector<float> fromRest() const { return KitFilter(taps).run(input); }
};

// Against the difference equation y[m] = (sum B_k x[m-k] - sum_(k>=1) A_k y[m-k]) / A0 in long
// double, with A0 = 3 so that the normalisation by A0 is part of what is checked.
TEST_P(KitIirFiltering, MatchesTheDifferenceEquation) {
    const std::vector<double> thrice = scaledTaps(3.0);
    const std::vector<float> out = KitFilter(thrice).run(input);

    std::vector<long double> y(input.size());
    for (std::size_t m = 0; m < input.size(); ++m) {
        long double acc = 0.0L;
        for (int k = 0; k <= order && k <= static_cast<int>(m); ++k) {
            acc += static_cast<long double>(thrice[k]) * input[m - k];
            if (k > 0) {
                acc -= static_cast<long double>(thrice[order + 1 + k]) * y[m - k];
            }
        }
        y[m] = acc / static_cast<long double>(thrice[order + 1]);
        EXPECT_NEAR(out[m], static_cast<double>(y[m]), 1e-6 * std::max(1.0L, std::fabs(y[m])))
            << "sample " << m;
    }
}

// Bit for bit against the transposed direct form II in double, each sample's steps in this
// order: y = b0 x + d0; d_i = (b_(i+1) x - a_(i+1) y) + d_(i+1); d_(n-1) = b_n x - a_n y; the
// output y rounded to float. With A0 = 1 the normalised taps are the designed ones.
TEST_P(KitIirFiltering, MatchesTheRecursionBitForBit) {
    const std::vector<float> out = fromRest();
    const double* b = taps.data();
    const double* a = taps.data() + order + 1;
    ASSERT_EQ(a[0], 1.0);
    std::vector<double> d(order, 0.0);
    for (std::size_t m = 0; m < input.size(); ++m) {
        const double x = input[m];
        const double y = b[0] * x + d[0];
        for (int i = 0; i + 1 < order; ++i) {
            d[i] = b[i + 1] * x - a[i + 1] * y + d[i + 1];
        }
        d[order - 1] = b[order] * x - a[order] * y;
        ASSERT_EQ(out[m], static_cast<float>(y)) << "sample " << m;
    }
}

TEST_P(KitIirFiltering, ScalingAllTapsByAPowerOfTwoChangesNoBit) {
    EXPECT_EQ(KitFilter(scaledTaps(4.0)).run(input), fromRest());
}

TEST_P(KitIirFiltering, DelayLineCarriesOverBetweenCalls) {
    const std::vector<float> expected = fromRest();
    for (std::size_t split : {1u, 2u, 13u, 299u}) {
        KitFilter pieces(taps);
        std::vector<float> out =
            pieces.run(std::vector<float>(input.begin(), input.begin() + split));
        const std::vector<float> rest =
            pieces.run(std::vector<float>(input.begin() + split, input.end()));
        out.insert(out.end(), rest.begin(), rest.end());
        EXPECT_EQ(out, expected) << "split at " << split;
    }
}

TEST_P(KitIirFiltering, DelayLineFromInitOrSetDlyLineAndClear) {
    std::vector<double> line(order);
    for (int i = 0; i < order; ++i) {
        line[i] = 0.25 * (i + 1) - 1.0 / 3.0;
    }
    const std::vector<float> seeded = KitFilter(taps, line.data()).run(input);
    // With a zero input the first output is d0 alone.
    EXPECT_EQ(KitFilter(taps, line.data()).run({0.0f})[0], static_cast<float>(line[0]));

    KitFilter reused(taps);
    reused.run(input);
    ASSERT_EQ(ippsIIRSetDlyLine64f_32f(reused.state, line.data()), ippStsNoErr);
    EXPECT_EQ(reused.run(input), seeded);
    ASSERT_EQ(ippsIIRSetDlyLine64f_32f(reused.state, nullptr), ippStsNoErr);
    EXPECT_EQ(reused.run(input), fromRest());
}

TEST_P(KitIirFiltering, StateMemoryAtAnyAlignment) {
    const std::vector<float> expected = fromRest();
    for (std::size_t offset : {1u, 2u, 4u, 7u, 8u, 13u}) {
        EXPECT_EQ(KitFilter(taps, nullptr, offset).run(input), expected) << "offset " << offset;
    }
}

// Order 1 has no middle delay step and order 12 the most.
INSTANTIATE_TEST_SUITE_P(Orders, KitIirFiltering, ::testing::Values(1, 2, 3, 6, 12));

// ---------------------------------------------------------------------------------------------
// Errors: the status, and nothing written.

constexpr int kUntouched = -7;

class KitIirBadOrder : public ::testing::TestWithParam<int> {};

TEST_P(KitIirBadOrder, EveryCallThatTakesAnOrderRefusesIt) {
    const int order = GetParam();
    int size = kUntouched;
    EXPECT_EQ(ippsIIRGenGetBufferSize(order, &size), ippStsIIROrderErr);
    EXPECT_EQ(size, kUntouched);
    EXPECT_EQ(ippsIIRGetStateSize64f_32f(order, &size), ippStsIIROrderErr);
    EXPECT_EQ(size, kUntouched);

    std::vector<Ipp8u> memory(4096);
    std::vector<double> taps(32, 0.5);
    EXPECT_EQ(ippsIIRGenLowpass_64f(0.25, 0.0, order, taps.data(), ippButterworth, memory.data()),
              ippStsIIROrderErr);
    EXPECT_EQ(taps, std::vector<double>(32, 0.5));

    IppsIIRState64f_32f* state = nullptr;
    EXPECT_EQ(ippsIIRInit64f_32f(&state, taps.data(), order, nullptr, memory.data()),
              ippStsIIROrderErr);
    EXPECT_EQ(state, nullptr);
}

INSTANTIATE_TEST_SUITE_P(OutsideOneToTwelve, KitIirBadOrder,
                         ::testing::Values(0, -1, 13, std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max()));

class KitIirBadFrequency : public ::testing::TestWithParam<double> {};

TEST_P(KitIirBadFrequency, DesignRefusesIt) {
    int bufferSize = 0;
    ASSERT_EQ(ippsIIRGenGetBufferSize(2, &bufferSize), ippStsNoErr);
    std::vector<Ipp8u> buffer(bufferSize);
    std::vector<double> taps(6, 0.5);
    EXPECT_EQ(ippsIIRGenLowpass_64f(GetParam(), 0.0, 2, taps.data(), ippButterworth, buffer.data()),
              ippStsFilterFrequencyErr);
    EXPECT_EQ(taps, std::vector<double>(6, 0.5));
}

INSTANTIATE_TEST_SUITE_P(OutsideZeroToHalf, KitIirBadFrequency,
                         ::testing::Values(0.0, -0.0, -0.1, 0.5, 0.75, 1.0,
                                           std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::infinity(),
                                           -std::numeric_limits<double>::denorm_min()));

TEST(KitIirErrors, DesignNeedsTapsAndItsWorkBuffer) {
    std::vector<Ipp8u> buffer(4096);
    std::vector<double> taps(6, 0.5);
    EXPECT_EQ(ippsIIRGenLowpass_64f(0.25, 0.0, 2, nullptr, ippButterworth, buffer.data()),
              ippStsNullPtrErr);
    EXPECT_EQ(ippsIIRGenLowpass_64f(0.25, 0.0, 2, taps.data(), ippButterworth, nullptr),
              ippStsNullPtrErr);
    EXPECT_EQ(taps, std::vector<double>(6, 0.5));
    EXPECT_EQ(ippsIIRGenGetBufferSize(2, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(ippsIIRGetStateSize64f_32f(2, nullptr), ippStsNullPtrErr);
}

TEST(KitIirErrors, InitRefusesNullsAndAZeroA0) {
    const std::vector<double> taps = design(2, 0.375);
    std::vector<Ipp8u> memory(4096);
    auto* const marker = reinterpret_cast<IppsIIRState64f_32f*>(memory.data());
    IppsIIRState64f_32f* state = marker;
    EXPECT_EQ(ippsIIRInit64f_32f(nullptr, taps.data(), 2, nullptr, memory.data()),
              ippStsNullPtrErr);
    EXPECT_EQ(ippsIIRInit64f_32f(&state, nullptr, 2, nullptr, memory.data()), ippStsNullPtrErr);
    EXPECT_EQ(ippsIIRInit64f_32f(&state, taps.data(), 2, nullptr, nullptr), ippStsNullPtrErr);
    std::vector<double> zeroA0 = taps;
    zeroA0[3] = 0.0;
    EXPECT_EQ(ippsIIRInit64f_32f(&state, zeroA0.data(), 2, nullptr, memory.data()),
              ippStsDivByZeroErr);
    zeroA0[3] = -0.0;
    EXPECT_EQ(ippsIIRInit64f_32f(&state, zeroA0.data(), 2, nullptr, memory.data()),
              ippStsDivByZeroErr);
    EXPECT_EQ(state, marker);
    EXPECT_EQ(memory, std::vector<Ipp8u>(4096, 0));
}

TEST(KitIirErrors, FilteringRefusesNullsAndEmptyRuns) {
    KitFilter filter(design(2, 0.375));
    std::vector<float> samples = {1.0f, 2.0f};
    EXPECT_EQ(ippsIIR64f_32f_I(nullptr, 2, filter.state), ippStsNullPtrErr);
    EXPECT_EQ(ippsIIR64f_32f_I(samples.data(), 2, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(ippsIIR64f_32f_I(samples.data(), 0, filter.state), ippStsSizeErr);
    EXPECT_EQ(ippsIIR64f_32f_I(samples.data(), -1, filter.state), ippStsSizeErr);
    EXPECT_EQ(samples, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(ippsIIRSetDlyLine64f_32f(nullptr, nullptr), ippStsNullPtrErr);
    // The refused calls left the delay line at rest.
    EXPECT_EQ(filter.run({1.0f})[0], static_cast<float>(design(2, 0.375)[0]));
}

}  // namespace
