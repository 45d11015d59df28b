#include "window/ChebyshevWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "common/Pi.h"
#include "testing/AllocationSeam.h"
#include "window/WindowSteps.h"
#include "window/WindowTesting.h"

namespace tessivane {
namespace {

using window_testing::bitsOf;

std::vector<float> chebyshev(std::uint32_t n, float level) {
    std::vector<float> window(n);
    chebyshevWindow(window.data(), n, level);
    return window;
}

// A double intermediate as its value is known: rounded to so many significant decimal digits.
// Rounding it to float first would move some of them by one in the last digit.
std::string significant(double value, int digits = 8) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

std::vector<std::string> significant(const std::vector<double>& values) {
    std::vector<std::string> texts;
    for (double value : values) {
        texts.push_back(significant(value));
    }
    return texts;
}

// The generator's steps one by one, with what each leaves behind.
struct Steps {
    window_steps::ChebyshevShape shape;
    std::vector<double> arguments;
    std::vector<double> spectrum;
    std::vector<float> folded;    // after the cosine sum, element n-1 not yet written
    std::vector<float> unscaled;  // after the end elements are completed
    float sum;
};

Steps runSteps(std::uint32_t n, float level) {
    Steps steps;
    steps.shape = window_steps::chebyshevShape(n, level);
    steps.arguments.assign(n - 1, 0.0);
    window_steps::chebyshevArguments(steps.arguments.data(), n, steps.shape.zeroArgument);
    steps.spectrum = steps.arguments;
    window_steps::chebyshevSpectrum(steps.spectrum.data(), n);
    steps.folded.assign(n, 0.0f);
    window_steps::chebyshevCosineSum(steps.folded.data(), steps.spectrum.data(), n);
    steps.unscaled = steps.folded;
    window_steps::chebyshevCompleteEnds(steps.unscaled.data(), n);
    steps.sum = window_steps::sumInIndexOrder(steps.unscaled.data(), n);
    return steps;
}

struct TableCase {
    std::uint32_t n;
    float level;
    float sum;
    float reciprocal;
    std::vector<float> firstHalf;  // elements 0 .. (n - 1) / 2; the rest mirrors them
};

std::ostream& operator<<(std::ostream& out, const TableCase& c) {
    return out << c.n << " points at " << c.level << " dB";
}

class ChebyshevTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(ChebyshevTable, SumReciprocalAndWindowMatch) {
    const TableCase& c = GetParam();
    const Steps steps = runSteps(c.n, c.level);
    EXPECT_EQ(steps.sum, c.sum);
    EXPECT_EQ(1.0f / steps.sum, c.reciprocal);
    const std::vector<float> window = chebyshev(c.n, c.level);
    for (std::uint32_t i = 0; i < c.firstHalf.size(); ++i) {
        EXPECT_EQ(window[i], c.firstHalf[i]) << "element " << i;
        EXPECT_EQ(window[c.n - 1 - i], c.firstHalf[i]) << "element " << c.n - 1 - i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChebyshevTable,
    ::testing::Values(
        TableCase{2, -30.0f, 31.622776f, 0.031622779f, {0.5f}},
        TableCase{3, -30.0f, 63.245552f, 0.015811389f, {0.25790569f, 0.48418865f}},
        TableCase{4, -30.0f, 94.868324f, 0.010540926f, {0.15010987f, 0.34989014f}},
        // In two places eight digits fit two floats, and a ninth is written. S = 126.49110 may
        // be 126.491096 or 126.491104: the float sum of 12.694430, 30.622776, 39.856693,
        // 30.622776 and 12.694430 (the 5-point example below) is the second. Element 1 of
        // 8 points, 0.10003129, may be 0.100031286 or 0.100031294: 22.142872 times
        // r = 0.0045175394 rounds to the second.
        TableCase{5, -30.0f, 126.491104f, 0.0079056947f, {0.10035829f, 0.24209432f, 0.31509486f}},
        TableCase{8,
                  -30.0f,
                  221.35944f,
                  0.0045175394f,
                  {0.050563864f, 0.100031294f, 0.15657230f, 0.19283251f}},
        TableCase{2, -60.0f, 1000.0f, 0.0010000000f, {0.5f}},
        TableCase{3, -60.0f, 2000.0f, 0.00050000002f, {0.25025001f, 0.49950004f}},
        TableCase{4, -60.0f, 3000.0f, 0.00033333333f, {0.12737724f, 0.37262276f}},
        TableCase{5, -60.0f, 3999.9998f, 0.00025000001f, {0.068280466f, 0.24975002f, 0.36393908f}},
        TableCase{8,
                  -60.0f,
                  6999.9995f,
                  0.00014285716f,
                  {0.016632060f, 0.073649034f, 0.16682848f, 0.24289046f}},
        TableCase{9,
                  -60.0f,
                  8000.0f,
                  0.00012500001f,
                  {0.011910697f, 0.052154988f, 0.12352316f, 0.19759503f, 0.22963230f}}));

TEST(ChebyshevWindow, FivePointsAtMinus30dBStepByStep) {
    // Sample 1 comes from the branch above 1; sample 3 from the branch below -1, positive for
    // the even degree 4, and is then negated for its odd index.
    const Steps steps = runSteps(5, -30.0f);
    EXPECT_EQ(steps.shape.degree, 4.0);
    EXPECT_EQ(steps.shape.peakRatio, 31.622776601683793);
    EXPECT_EQ(significant(steps.shape.zeroArgument), "1.5872517");
    ASSERT_EQ(steps.arguments.size(), 4u);
    EXPECT_EQ(significant(steps.arguments[0]), "1.5872517");
    EXPECT_EQ(significant(steps.arguments[1]), "1.1223564");
    // cos(pi/2) in double is 6.1e-17, not 0, and x0 times it is known to two digits.
    EXPECT_EQ(significant(steps.arguments[2], 2), "9.7e-17");
    EXPECT_EQ(significant(steps.arguments[3]), "-1.1223564");
    EXPECT_EQ(significant(steps.spectrum),
              (std::vector<std::string>{"31.622777", "-3.6169582", "1", "-3.6169582"}));
    EXPECT_EQ(std::vector<float>(steps.folded.begin(), steps.folded.end() - 1),
              (std::vector<float>{25.388861f, 30.622776f, 39.856693f, 30.622776f}));
    EXPECT_EQ(steps.unscaled.front(), 12.694430f);
    EXPECT_EQ(steps.unscaled.back(), 12.694430f);
}

TEST(ChebyshevWindow, NinePointsAtMinus60dBStepByStep) {
    // Samples 6 and 7 come from the branch below -1.
    const Steps steps = runSteps(9, -60.0f);
    EXPECT_EQ(steps.shape.peakRatio, 1000.0);
    EXPECT_EQ(significant(steps.shape.zeroArgument), "1.4863493");
    EXPECT_EQ(significant(steps.spectrum),
              (std::vector<std::string>{"1000", "-411.49415", "6.4073664", "-0.12764306", "1",
                                        "-0.12764306", "6.4073664", "-411.49415"}));
    EXPECT_EQ(std::vector<float>(steps.folded.begin(), steps.folded.end() - 1),
              (std::vector<float>{190.57115f, 417.23990f, 988.18524f, 1580.7601f, 1837.0583f,
                                  1580.7601f, 988.18524f, 417.23990f}));
    EXPECT_EQ(steps.unscaled.front(), 95.285576f);
    EXPECT_EQ(steps.unscaled.back(), 95.285576f);
}

TEST(ChebyshevWindow, TwoPointsAtMinus1dBRoundBelowOneHalf) {
    EXPECT_EQ(chebyshev(2, -1.0f), (std::vector<float>{0.49999997f, 0.49999997f}));
}

TEST(ChebyshevWindow, LevelZeroThreePointsIsExact) {
    const std::vector<float> window = chebyshev(3, 0.0f);
    EXPECT_EQ(window, (std::vector<float>{0.5f, 0.0f, 0.5f}));
}

class ChebyshevLevelZero : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(ChebyshevLevelZero, EndsCarryTheWholeSum) {
    // t = x0 = 1 exactly, every spectrum sample is 1, and the cosine sum leaves n - 1 at
    // position 0 and only rounding residues elsewhere.
    const std::uint32_t n = GetParam();
    const Steps steps = runSteps(n, 0.0f);
    EXPECT_EQ(steps.shape.peakRatio, 1.0);
    EXPECT_EQ(steps.shape.zeroArgument, 1.0);
    for (double sample : steps.spectrum) {
        ASSERT_EQ(sample, 1.0);
    }
    EXPECT_EQ(steps.folded.front(), static_cast<float>(n - 1));
    const std::vector<float> window = chebyshev(n, 0.0f);
    EXPECT_TRUE(window.front() == 0.5f || window.front() == 0.49999997f) << window.front();
    EXPECT_EQ(window.back(), window.front());
    for (std::uint32_t i = 1; i + 1 < n; ++i) {
        ASSERT_LT(std::abs(window[i]), 1e-12f) << "element " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, ChebyshevLevelZero,
                         ::testing::Values(4u, 5u, 17u, 64u, 255u, 256u, 1000u, 1024u));

TEST(ChebyshevWindow, SymmetricBitForBit) {
    // Each inner pair comes from two separate cosine sums that differ only by rounding. The
    // levels include ones on both sides of where arguments below -1 first appear. Close to
    // 0 dB and far below -120 dB some inner elements are small against the rounding of their
    // sums, and a pair there can land on neighbouring floats (116 points at -1 dB, for one).
    const float levels[] = {-2.0f,  -6.0f,  -10.0f, -21.0f, -21.5f, -22.3f,  -24.5f, -24.7f,
                            -28.2f, -28.4f, -30.0f, -45.5f, -60.0f, -100.0f, -120.0f};
    for (float level : levels) {
        for (std::uint32_t n = 2; n <= 130; ++n) {
            const std::vector<float> window = chebyshev(n, level);
            for (std::uint32_t i = 0; i < n / 2; ++i) {
                ASSERT_EQ(bitsOf(window[i]), bitsOf(window[n - 1 - i]))
                    << n << " points at " << level << " dB, element " << i;
            }
        }
    }
}

TEST(ChebyshevWindow, WritesItsLengthAndNothingElse) {
    for (std::uint32_t n : {2u, 3u, 8u, 33u}) {
        window_testing::expectWritesExactly(
            n, [n](float* destination) { chebyshevWindow(destination, n, -40.0f); });
    }
}

TEST(ChebyshevWindow, ReleasesItsSpectrumArray) {
    std::vector<float> window(16);
    std::int64_t allocations = 0;
    std::int64_t releases = 0;
    {
        testing::AllocationProbe probe;
        chebyshevWindow(window.data(), 16, -60.0f);
        allocations = probe.allocations();
        releases = probe.releases();
    }
    EXPECT_EQ(allocations, 1);
    EXPECT_EQ(releases, 1);
}

TEST(ChebyshevWindow, AllocationFailureThrowsBeforeWritingAnything) {
    constexpr float kUntouched = -7.0f;
    std::vector<float> window(9, kUntouched);
    bool failed = false;
    {
        testing::AllocationProbe probe(1);
        EXPECT_THROW(chebyshevWindow(window.data(), 9, -60.0f), std::bad_alloc);
        failed = probe.failed();
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(window, std::vector<float>(9, kUntouched));
}

TEST(ChebyshevWindow, ArgumentsOutsideTheLimitsStayInBounds) {
    // Exactly n floats, so that the sanitizers catch any access past them. The values are
    // anything; only safety is asked.
    for (std::uint32_t n : {0u, 1u}) {
        std::vector<float> window(n);
        chebyshevWindow(window.data(), n, -30.0f);
    }
    for (float level : {3.0f, std::numeric_limits<float>::quiet_NaN(), -2000.0f}) {
        std::vector<float> window(7);
        chebyshevWindow(window.data(), 7, level);
    }
}

// --- The window's spectrum ---

// |W(f)| of the float window, in double, with the linear phase of its centre removed: the window
// is symmetric, so the rest is a real cosine sum.
double magnitudeAt(const std::vector<float>& window, double f) {
    const double centre = (static_cast<double>(window.size()) - 1.0) / 2.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < window.size(); ++i) {
        sum += static_cast<double>(window[i]) *
               std::cos(2.0 * PI * f * (static_cast<double>(i) - centre));
    }
    return std::abs(sum);
}

struct SpectrumCase {
    std::uint32_t n;
    float level;
};

std::ostream& operator<<(std::ostream& out, const SpectrumCase& c) {
    return out << c.n << " points at " << c.level << " dB";
}

// The window's spectrum beyond its main lobe, in dB below the main-lobe peak, sampled on a grid
// of 16384 steps up to half the sampling rate (for windows of up to 128 points a sidelobe is
// hundreds of steps wide, so its top is read to well within a thousandth of a decibel): its
// highest value, and the value at each local peak.
struct Sidelobes {
    double highest;
    std::vector<double> peaks;
};

Sidelobes sidelobesDb(const std::vector<float>& window, float level) {
    constexpr int kGrid = 16384;
    std::vector<double> db(kGrid + 1);
    const double peak = magnitudeAt(window, 0.0);
    for (int j = 0; j <= kGrid; ++j) {
        const double f = 0.5 * j / kGrid;
        db[j] = 20.0 * std::log10(std::max(magnitudeAt(window, f) / peak, 1e-300));
    }
    // The main lobe ends at its first zero; everything beyond it is sidelobes.
    const double degree = static_cast<double>(window.size()) - 1.0;
    const double x0 = std::cosh(std::acosh(std::pow(10.0, level / -20.0)) / degree);
    const double firstNull = std::acos(std::cos(PI / (2.0 * degree)) / x0) / PI;
    const int start = static_cast<int>(std::ceil(firstNull * 2.0 * kGrid));
    EXPECT_LT(start, kGrid);
    Sidelobes found{*std::max_element(db.begin() + std::min(start, kGrid), db.end()), {}};
    for (int j = start + 1; j <= kGrid; ++j) {
        const bool risesToIt = db[j] > db[j - 1];
        const bool fallsAfter = j == kGrid || db[j] >= db[j + 1];
        if (risesToIt && fallsAfter) {
            found.peaks.push_back(db[j]);
        }
    }
    return found;
}

class ChebyshevSpectrumShape : public ::testing::TestWithParam<SpectrumCase> {};

TEST_P(ChebyshevSpectrumShape, EverySidelobePeakLiesAtTheLevel) {
    constexpr double kToleranceDb = 0.1;
    const SpectrumCase& c = GetParam();
    const Sidelobes found = sidelobesDb(chebyshev(c.n, c.level), c.level);
    EXPECT_NEAR(found.highest, c.level, kToleranceDb);
    for (double peak : found.peaks) {
        EXPECT_NEAR(peak, c.level, kToleranceDb);
    }
    // A window of n points has about (n - 1) / 2 sidelobes between its main lobe and f = 0.5.
    EXPECT_GE(found.peaks.size(), static_cast<std::size_t>((c.n - 2) / 2));
}

// Sidelobe levels known to three decimals: every peak rounds to the level itself.
class ChebyshevSidelobeDigits : public ::testing::TestWithParam<SpectrumCase> {};

TEST_P(ChebyshevSidelobeDigits, EveryPeakAtTheLevelToAThousandthOfADecibel) {
    const SpectrumCase& c = GetParam();
    const Sidelobes found = sidelobesDb(chebyshev(c.n, c.level), c.level);
    ASSERT_FALSE(found.peaks.empty());
    EXPECT_NEAR(found.highest, c.level, 0.0005);
    for (double peak : found.peaks) {
        EXPECT_NEAR(peak, c.level, 0.0005);
    }
}

INSTANTIATE_TEST_SUITE_P(Printed, ChebyshevSidelobeDigits,
                         ::testing::Values(SpectrumCase{16, -60.0f}, SpectrumCase{9, -60.0f},
                                           SpectrumCase{17, -30.0f}));

INSTANTIATE_TEST_SUITE_P(
    LengthsAndLevels, ChebyshevSpectrumShape,
    ::testing::Values(SpectrumCase{16, -30.0f}, SpectrumCase{16, -60.0f}, SpectrumCase{16, -100.0f},
                      SpectrumCase{17, -30.0f}, SpectrumCase{17, -60.0f}, SpectrumCase{17, -100.0f},
                      SpectrumCase{64, -30.0f}, SpectrumCase{64, -60.0f}, SpectrumCase{64, -100.0f},
                      SpectrumCase{128, -30.0f}, SpectrumCase{128, -60.0f},
                      SpectrumCase{128, -100.0f},
                      // On both sides of the level where arguments below -1 first appear.
                      SpectrumCase{4, -28.2f}, SpectrumCase{4, -28.4f}, SpectrumCase{5, -24.5f},
                      SpectrumCase{5, -24.7f}, SpectrumCase{9, -21.9f}, SpectrumCase{9, -22.1f}));

}  // namespace
}  // namespace tessivane
