// The whole frame pipeline against an independent double-precision model of it.
//
// The model below is written from the mathematics alone: it uses none of the library's kit,
// windows, filter or transforms. It removes each chirp's mean, runs the second-order Butterworth
// low-pass at 0.375 of the sampling rate from rest as a direct-form difference equation, applies
// the symmetric Hann window scaled to unit sum, zero-pads to N = 2^floor(log2(4 S)) and takes a
// radix-2 DFT keeping bins 0..N/2; then per range bin it removes the complex mean over the chirps,
// applies a Dolph-Chebyshev window built by frequency sampling (the Chebyshev polynomial by its
// three-term recurrence, the inverse DFT by exact integer phase indices), zero-pads to
// M = 2^floor(log2(4 C)) and transforms; finally 10 log10 of the power floored at 1e-20, with
// each row's halves swapped. Every step is in double precision, so its own error lies some
// 300 dB below the strongest cell and the differences measured are the library's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "cache/ProcessingCache.h"
#include "context/ProcessingContext.h"

namespace tessivane {
namespace {

using Complex = std::complex<double>;

constexpr double kPi = 3.14159265358979323846;

// The power of two in (2 count, 4 count], that is 2^floor(log2(4 count)), in integers.
std::uint32_t paddedLength(std::uint32_t count) {
    std::uint64_t length = 1;
    while (length * 2 <= 4 * static_cast<std::uint64_t>(count)) length *= 2;
    return static_cast<std::uint32_t>(length);
}

// In place, X[k] = sum over n of x[n] exp(-2 pi i k n / N), N a power of two. Each twiddle comes
// straight from cos and sin of its own angle (no running products), so the error stays within
// a few units of double precision times log2 N of the largest value.
void forwardFft(std::vector<Complex>& x) {
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    std::vector<double> cosine(n / 2);
    std::vector<double> sine(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k) {
        const double angle = 2.0 * kPi * static_cast<double>(k) / static_cast<double>(n);
        cosine[k] = std::cos(angle);
        sine[k] = -std::sin(angle);
    }
    for (std::size_t half = 1; half < n; half *= 2) {
        const std::size_t step = n / (2 * half);
        for (std::size_t start = 0; start < n; start += 2 * half) {
            for (std::size_t k = 0; k < half; ++k) {
                const double wr = cosine[k * step];
                const double wi = sine[k * step];
                const Complex b = x[start + k + half];
                const Complex odd(b.real() * wr - b.imag() * wi, b.real() * wi + b.imag() * wr);
                const Complex even = x[start + k];
                x[start + k] = even + odd;
                x[start + k + half] = even - odd;
            }
        }
    }
}

// H(z) = (B0 + B1 z^-1 + B2 z^-2) / (1 + A1 z^-1 + A2 z^-2): the bilinear-transform Butterworth
// with Omega = tan(3 pi / 8) = 1 + sqrt 2, run from rest.
void lowpassFromRest(std::vector<double>& samples) {
    const double root2 = std::sqrt(2.0);
    const double b0 = (2.0 + root2) / 6.0;
    const double b1 = (2.0 + root2) / 3.0;
    const double b2 = b0;
    const double a1 = 2.0 * root2 / 3.0;
    const double a2 = 1.0 / 3.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (double& sample : samples) {
        const double y = b0 * sample + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = sample;
        y2 = y1;
        y1 = y;
        sample = y;
    }
}

std::vector<double> hann(std::uint32_t n) {
    std::vector<double> w(n);
    double sum = 0.0;
    for (std::uint32_t i = 0; i < n; ++i) {
        w[i] = 0.5 * (1.0 - std::cos(2.0 * kPi * i / (n - 1.0)));
        sum += w[i];
    }
    for (double& v : w) v /= sum;
    return w;
}

// T_degree(x) by T_{k+1} = 2x T_k - T_{k-1}.
double chebyshevPolynomial(std::uint32_t degree, double x) {
    if (degree == 0) return 1.0;
    double previous = 1.0;
    double current = x;
    for (std::uint32_t k = 1; k < degree; ++k) {
        const double next = 2.0 * x * current - previous;
        previous = current;
        current = next;
    }
    return current;
}

// Frequency sampling: the spectrum T_D(x0 cos(pi k / D)) (-1)^k at the D = n - 1 frequencies
// k / D, back through the inverse DFT (phases indexed by k m mod D, exact), the folded end
// element halved and copied to the last, then unit sum.
std::vector<double> dolphChebyshev(std::uint32_t n, double level) {
    const std::uint32_t d = n - 1;
    const double ratio = std::pow(10.0, -level / 20.0);
    const double x0 = std::cosh(std::acosh(ratio) / d);
    std::vector<double> spectrum(d);
    for (std::uint32_t k = 0; k < d; ++k) {
        const double value = chebyshevPolynomial(d, x0 * std::cos(kPi * k / d));
        spectrum[k] = (k % 2 == 0) ? value : -value;
    }
    std::vector<double> cosine(d);
    for (std::uint32_t r = 0; r < d; ++r) cosine[r] = std::cos(2.0 * kPi * r / d);
    std::vector<double> w(n);
    for (std::uint32_t m = 0; m < d; ++m) {
        double sum = 0.0;
        for (std::uint32_t k = 0; k < d; ++k) {
            sum += spectrum[k] * cosine[static_cast<std::uint64_t>(k) * m % d];
        }
        w[m] = sum;
    }
    w[0] *= 0.5;
    w[n - 1] = w[0];
    double total = 0.0;
    for (double v : w) total += v;
    for (double& v : w) v /= total;
    return w;
}

struct Shape {
    std::uint32_t samples;
    std::uint32_t chirps;
    std::uint32_t rangeLength;    // N
    std::uint32_t dopplerLength;  // M
    std::uint32_t rangeBins() const { return rangeLength / 2 + 1; }
};

Shape shapeOf(std::uint32_t samples, std::uint32_t chirps) {
    return {samples, chirps, paddedLength(samples), paddedLength(chirps)};
}

// Row j, column c: range bin j, Doppler bin (c + M/2) mod M, in dB.
std::vector<double> referenceMap(const std::vector<float>& frame, const Shape& shape,
                                 std::int32_t stride, float level) {
    const std::uint32_t s = shape.samples;
    const std::uint32_t c = shape.chirps;
    const std::uint32_t n = shape.rangeLength;
    const std::uint32_t m = shape.dopplerLength;
    const std::uint32_t bins = shape.rangeBins();
    const std::vector<double> rangeWindow = hann(s);
    const std::vector<double> dopplerWindow = dolphChebyshev(c, level);

    std::vector<Complex> spectra(static_cast<std::size_t>(c) * bins);
    std::vector<double> chirp(s);
    std::vector<Complex> row(n);
    for (std::uint32_t i = 0; i < c; ++i) {
        const float* source = frame.data() + static_cast<std::size_t>(i) * stride;
        double mean = 0.0;
        for (std::uint32_t k = 0; k < s; ++k) mean += source[k];
        mean /= s;
        for (std::uint32_t k = 0; k < s; ++k) chirp[k] = source[k] - mean;
        lowpassFromRest(chirp);
        std::fill(row.begin(), row.end(), Complex());
        for (std::uint32_t k = 0; k < s; ++k) row[k] = chirp[k] * rangeWindow[k];
        forwardFft(row);
        std::copy(row.begin(), row.begin() + bins, spectra.begin() + std::size_t{i} * bins);
    }

    std::vector<double> map(static_cast<std::size_t>(bins) * m);
    std::vector<Complex> doppler(m);
    for (std::uint32_t j = 0; j < bins; ++j) {
        Complex mean;
        for (std::uint32_t i = 0; i < c; ++i) mean += spectra[std::size_t{i} * bins + j];
        mean /= static_cast<double>(c);
        std::fill(doppler.begin(), doppler.end(), Complex());
        for (std::uint32_t i = 0; i < c; ++i) {
            doppler[i] = (spectra[std::size_t{i} * bins + j] - mean) * dopplerWindow[i];
        }
        forwardFft(doppler);
        for (std::uint32_t k = 0; k < m; ++k) {
            const double power = std::max(std::norm(doppler[k]), 1e-20);
            map[std::size_t{j} * m + (k + m / 2) % m] = 10.0 * std::log10(power);
        }
    }
    return map;
}

// The library's map for a frame, through a context of its own; the process-wide output
// buffer is pointed at the result for the call and restored afterwards.
std::vector<float> libraryMap(const std::vector<float>& frame, const Shape& shape,
                              std::int32_t stride, float level) {
    ProcessingContext context(shape.samples, shape.chirps, level);
    EXPECT_EQ(context.rangeBinCount, shape.rangeBins());
    EXPECT_EQ(context.dopplerRowStride, shape.dopplerLength);
    std::vector<float> map(context.mapElementCount());
    float* const saved = outputBuffer;
    outputBuffer = map.data();
    context.processFrame(frame.data(), stride);
    outputBuffer = saved;
    return map;
}

// --- The model's own pieces against known values ---

TEST(ReferenceModel, FftMatchesTheDirectSum) {
    std::mt19937 generator(11);
    std::normal_distribution<double> normal;
    std::vector<Complex> x(32);
    for (Complex& v : x) v = Complex(normal(generator), normal(generator));
    std::vector<Complex> transformed = x;
    forwardFft(transformed);
    for (std::size_t k = 0; k < x.size(); ++k) {
        Complex direct;
        for (std::size_t t = 0; t < x.size(); ++t) {
            direct += x[t] * std::polar(1.0, -2.0 * kPi * static_cast<double>(k * t % 32) / 32.0);
        }
        EXPECT_NEAR(std::abs(transformed[k] - direct), 0.0, 1e-12) << "bin " << k;
    }
}

TEST(ReferenceModel, LowpassImpulseAndStepResponses) {
    std::vector<double> impulse(6, 0.0);
    impulse[0] = 1.0;
    lowpassFromRest(impulse);
    const double impulseExpected[] = {0.5690356,  0.6015793, -0.1878173,
                                      -0.0234506, 0.0847152, -0.0720534};
    std::vector<double> step(5, 1.0);
    lowpassFromRest(step);
    const double stepExpected[] = {0.5690356, 1.1706148, 0.9827976, 0.9593470, 1.0440621};
    for (std::size_t k = 0; k < impulse.size(); ++k) {
        EXPECT_NEAR(impulse[k], impulseExpected[k], 1e-7) << "impulse sample " << k;
    }
    for (std::size_t k = 0; k < step.size(); ++k) {
        EXPECT_NEAR(step[k], stepExpected[k], 1e-7) << "step sample " << k;
    }
}

TEST(ReferenceModel, HannValues) {
    const std::vector<double> eight = hann(8);
    const double expected[] = {0.0, 0.053787176, 0.17464586, 0.27156699};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(eight[i], expected[i], 1e-6 * expected[i]) << "element " << i;
        EXPECT_NEAR(eight[7 - i], expected[i], 1e-6 * expected[i]) << "element " << 7 - i;
    }
}

struct WindowCase {
    std::uint32_t n;
    float level;
    std::vector<double> firstHalf;  // elements 0 .. (n - 1) / 2; the rest mirrors them
};

std::ostream& operator<<(std::ostream& out, const WindowCase& c) {
    return out << c.n << " points at " << c.level << " dB";
}

class ReferenceChebyshev : public ::testing::TestWithParam<WindowCase> {};

// Published single-precision values; the double model agrees with them to their rounding.
TEST_P(ReferenceChebyshev, MatchesPublishedValues) {
    const WindowCase& c = GetParam();
    const std::vector<double> w = dolphChebyshev(c.n, c.level);
    ASSERT_EQ(w.size(), c.n);
    for (std::size_t i = 0; i < c.firstHalf.size(); ++i) {
        const double tolerance = 1e-6 * std::abs(c.firstHalf[i]) + 1e-12;
        EXPECT_NEAR(w[i], c.firstHalf[i], tolerance) << "element " << i;
        EXPECT_NEAR(w[c.n - 1 - i], c.firstHalf[i], tolerance) << "element " << c.n - 1 - i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReferenceChebyshev,
    ::testing::Values(
        WindowCase{2, -30.0f, {0.5}}, WindowCase{3, -30.0f, {0.25790569, 0.48418865}},
        WindowCase{4, -30.0f, {0.15010987, 0.34989014}},
        WindowCase{5, -30.0f, {0.10035829, 0.24209432, 0.31509486}},
        WindowCase{8, -30.0f, {0.050563864, 0.10003129, 0.15657230, 0.19283251}},
        WindowCase{5, -60.0f, {0.068280466, 0.24975002, 0.36393908}},
        WindowCase{8, -60.0f, {0.016632060, 0.073649034, 0.16682848, 0.24289046}},
        WindowCase{9, -60.0f, {0.011910697, 0.052154988, 0.12352316, 0.19759503, 0.22963230}},
        WindowCase{3, 0.0f, {0.5, 0.0}}));

// --- The library's map against the model ---

// The single-precision pipeline behaves as if it carried an absolute amplitude error of a few
// 1e-8 of the strongest cell (its noise floor lies 130 to 150 dB down), so its error in dB grows
// about threefold per 10 dB of depth below the peak. Two tiers follow that:
//  - cells within kNearRange dB of the reference peak agree to kNearToleranceDb; measured worst
//    over the table below: 8.2e-5 dB (256 x 128 overlapping noise);
//  - cells within kCompareRange dB agree to kToleranceDb; measured worst 0.0166 dB (1000 x 127
//    targets at -100 dB).
// Release and Debug builds with the sanitizers measure the same. FFTs that order their sums
// otherwise (other plans, other vector units) move these worst cases a little, up to 1.0e-4 dB
// near the peak with the timed plans tried earlier; the bounds keep a margin for that.
constexpr double kNearRange = 40.0;
constexpr double kNearToleranceDb = 0.001;
constexpr double kCompareRange = 90.0;
constexpr double kToleranceDb = 0.03;
// Cells further down need only stay well below the peak in the library's map too.
constexpr double kQuietDepth = 70.0;
// ln(1e-20f) times the float decibel factor, with room for the logarithm's last bit.
constexpr double kFloorDb = -200.0001;

enum class Content { Noise, Targets };

struct MapCase {
    const char* name;
    std::uint32_t samples;
    std::uint32_t chirps;
    std::int32_t stride;
    float level;
    Content content;
    bool checkPlacement;  // large enough for the targets to resolve into separate peaks
    std::uint32_t seed;
};

std::ostream& operator<<(std::ostream& out, const MapCase& c) { return out << c.name; }

// A real tone cos(2 pi (fr n + fd i) + phase) on sample n of chirp i.
struct Target {
    double rangeFraction;    // cycles per sample, roughly; snapped to a bin below
    double dopplerFraction;  // cycles per chirp, roughly; snapped to a bin below
    double amplitude;
    double phase;
};

const Target kTargets[] = {
    {0.11, 0.20, 1.0, 0.3},
    {0.23, -0.30, 0.3, 1.7},
    {0.32, 0.40, 0.1, -2.2},
};
constexpr double kOffset = 5.0;   // removed with each chirp's mean
constexpr double kNoise = 0.003;  // standard deviation of the added Gaussian noise

struct Placement {
    std::uint32_t rangeBin;
    std::uint32_t column;
};

// Floats between chirps (stride above the chirp length) are NaN: reading one would poison the
// map. With overlapping chirps (stride below it) a tone is written once per float index p,
// cos(2 pi fr p + phase), so chirp i sees the Doppler step fr * stride per chirp.
std::vector<float> makeFrame(const MapCase& c, const Shape& shape,
                             std::vector<Placement>& placements) {
    const std::size_t length =
        static_cast<std::size_t>(c.chirps - 1) * static_cast<std::size_t>(c.stride) + c.samples;
    std::vector<float> frame(length, std::numeric_limits<float>::quiet_NaN());
    std::mt19937 generator(c.seed);
    std::normal_distribution<double> normal;
    const auto chirpStart = [&](std::uint32_t i) { return std::size_t{i} * c.stride; };

    if (c.content == Content::Noise) {
        for (std::uint32_t i = 0; i < c.chirps; ++i) {
            for (std::uint32_t k = 0; k < c.samples; ++k) {
                frame[chirpStart(i) + k] = static_cast<float>(normal(generator));
            }
        }
        return frame;
    }

    const double n = shape.rangeLength;
    const double m = shape.dopplerLength;
    const bool overlapping = c.stride < static_cast<std::int32_t>(c.samples);
    std::vector<double> value(length, 0.0);
    for (const Target& target : kTargets) {
        // Even bins: with the overlapping strides of the table the implied Doppler step then
        // falls on a Doppler bin.
        const std::int64_t rangeBin = 2 * std::llround(target.rangeFraction * n / 2.0);
        std::int64_t dopplerBin = 0;
        if (overlapping) {
            const double cycles = static_cast<double>(rangeBin * c.stride) / n;
            const double dopplerBins = (cycles - std::floor(cycles)) * m;
            dopplerBin = std::llround(dopplerBins);
            EXPECT_NEAR(dopplerBins, static_cast<double>(dopplerBin), 0.25) << "case design";
            // Near zero Doppler the chirps barely differ and the mean removal takes the tone.
            EXPECT_GE(std::min(dopplerBin, std::int64_t{shape.dopplerLength} - dopplerBin),
                      std::int64_t{shape.dopplerLength / 16})
                << "case design";
            for (std::size_t p = 0; p < length; ++p) {
                const double cyclesAtP = static_cast<double>(rangeBin * p % shape.rangeLength) / n;
                value[p] += target.amplitude * std::cos(2.0 * kPi * cyclesAtP + target.phase);
            }
        } else {
            // A quarter of a range bin and a fifth of a Doppler bin off the grid, so the peaks
            // leak into their neighbours but stay in the rounded bin.
            dopplerBin = std::llround(target.dopplerFraction * m);
            const double fr = (static_cast<double>(rangeBin) + 0.25) / n;
            const double fd = (static_cast<double>(dopplerBin) - 0.2) / m;
            for (std::uint32_t i = 0; i < c.chirps; ++i) {
                for (std::uint32_t k = 0; k < c.samples; ++k) {
                    value[chirpStart(i) + k] +=
                        target.amplitude * std::cos(2.0 * kPi * (fr * k + fd * i) + target.phase);
                }
            }
        }
        const std::int64_t bin =
            ((dopplerBin % shape.dopplerLength) + shape.dopplerLength) % shape.dopplerLength;
        placements.push_back(
            {static_cast<std::uint32_t>(rangeBin),
             static_cast<std::uint32_t>((bin + shape.dopplerLength / 2) % shape.dopplerLength)});
    }
    for (std::uint32_t i = 0; i < c.chirps; ++i) {
        for (std::uint32_t k = 0; k < c.samples; ++k) {
            const std::size_t p = chirpStart(i) + k;
            frame[p] = static_cast<float>(value[p] + kOffset + kNoise * normal(generator));
        }
    }
    return frame;
}

class ReferenceMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(ReferenceMap, LibraryAgreesWithTheDoublePrecisionModel) {
    const MapCase& c = GetParam();
    const Shape shape = shapeOf(c.samples, c.chirps);
    std::vector<Placement> placements;
    const std::vector<float> frame = makeFrame(c, shape, placements);
    const std::vector<double> reference = referenceMap(frame, shape, c.stride, c.level);
    const std::vector<float> map = libraryMap(frame, shape, c.stride, c.level);
    ASSERT_EQ(map.size(), reference.size());

    const double peak = *std::max_element(reference.begin(), reference.end());
    double worstNear = 0.0;
    double worst = 0.0;
    for (std::size_t k = 0; k < map.size(); ++k) {
        ASSERT_GE(map[k], kFloorDb) << "cell " << k;
        const double depth = peak - reference[k];
        const double error = std::abs(map[k] - reference[k]);
        const auto where = [&] {
            return ::testing::Message()
                   << "row " << k / shape.dopplerLength << " column " << k % shape.dopplerLength
                   << ": library " << map[k] << " dB, reference " << reference[k] << " dB, peak "
                   << peak << " dB";
        };
        if (depth <= kNearRange) {
            ASSERT_LE(error, kNearToleranceDb) << where();
            worstNear = std::max(worstNear, error);
        } else if (depth <= kCompareRange) {
            ASSERT_LE(error, kToleranceDb) << where();
        } else {
            ASSERT_LE(map[k], peak - kQuietDepth) << where();
            continue;
        }
        worst = std::max(worst, error);
    }
    // The measured worst cases, for the XML report.
    RecordProperty("worstNearDb", (::testing::Message() << worstNear).GetString());
    RecordProperty("worstDb", (::testing::Message() << worst).GetString());

    if (!c.checkPlacement) return;
    // Each target is the highest cell of its neighbourhood, and the strongest is the map's peak.
    const std::uint32_t m = shape.dopplerLength;
    const std::uint32_t bins = shape.rangeBins();
    const auto at = [&](std::int64_t row, std::int64_t column) {
        return map[static_cast<std::size_t>(row) * m + static_cast<std::size_t>((column + m) % m)];
    };
    for (const Placement& p : placements) {
        const float value = at(p.rangeBin, p.column);
        for (std::int64_t row = std::max<std::int64_t>(0, std::int64_t{p.rangeBin} - 3);
             row <= std::min<std::int64_t>(bins - 1, std::int64_t{p.rangeBin} + 3); ++row) {
            for (std::int64_t column = std::int64_t{p.column} - 3;
                 column <= std::int64_t{p.column} + 3; ++column) {
                ASSERT_LE(at(row, column), value)
                    << "target at row " << p.rangeBin << " column " << p.column
                    << " outshone by row " << row << " column " << (column + m) % m;
            }
        }
    }
    const std::size_t strongest =
        static_cast<std::size_t>(std::max_element(map.begin(), map.end()) - map.begin());
    EXPECT_EQ(strongest / m, placements[0].rangeBin);
    EXPECT_EQ(strongest % m, placements[0].column);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReferenceMap,
    ::testing::Values(
        // Smallest shape: N = 8, M = 8.
        MapCase{"Noise3x2", 3, 2, 3, -30.0f, Content::Noise, false, 1},
        MapCase{"Noise3x2Overlapping", 3, 2, 1, -60.0f, Content::Noise, false, 2},
        MapCase{"Noise3x2Gapped", 3, 2, 7, 0.0f, Content::Noise, false, 3},
        // Odd small shape: N = 64, M = 8.
        MapCase{"Noise17x3", 17, 3, 17, -60.0f, Content::Noise, false, 4},
        MapCase{"Noise17x3Overlapping", 17, 3, 5, -100.0f, Content::Noise, false, 5},
        MapCase{"Noise17x3Level0", 17, 3, 20, 0.0f, Content::Noise, false, 6},
        MapCase{"Targets17x3", 17, 3, 17, -30.0f, Content::Targets, false, 7},
        // Powers of two: N = 256, M = 128.
        MapCase{"Noise64x32", 64, 32, 64, -60.0f, Content::Noise, false, 8},
        MapCase{"Noise64x32Overlapping", 64, 32, 40, -30.0f, Content::Noise, false, 9},
        MapCase{"Targets64x32", 64, 32, 64, -60.0f, Content::Targets, true, 10},
        MapCase{"Targets64x32Overlapping", 64, 32, 48, -100.0f, Content::Targets, true, 11},
        // N = 256, M = 128 again from other counts.
        MapCase{"Noise100x50", 100, 50, 100, -100.0f, Content::Noise, false, 12},
        MapCase{"Noise100x50Gapped", 100, 50, 130, -60.0f, Content::Noise, false, 13},
        MapCase{"Targets100x50", 100, 50, 100, -30.0f, Content::Targets, true, 14},
        MapCase{"Targets100x50Level0", 100, 50, 123, 0.0f, Content::Targets, false, 15},
        // N = 1024, M = 512.
        MapCase{"Noise256x128", 256, 128, 256, -60.0f, Content::Noise, false, 16},
        MapCase{"Noise256x128Overlapping", 256, 128, 200, -100.0f, Content::Noise, false, 17},
        MapCase{"Targets256x128Gapped", 256, 128, 300, -100.0f, Content::Targets, true, 18},
        // N = 2048, M = 256.
        MapCase{"Noise1000x127", 1000, 127, 1000, -60.0f, Content::Noise, false, 19},
        MapCase{"Targets1000x127", 1000, 127, 1000, -100.0f, Content::Targets, true, 20},
        MapCase{"Targets1000x127Overlapping", 1000, 127, 700, -60.0f, Content::Targets, true, 21}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessivane
