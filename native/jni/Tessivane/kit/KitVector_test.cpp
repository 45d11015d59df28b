/*
 * Checks the kit's vector arithmetic from three sides. The ipps calls are compared with results
 * worked out by hand, the AVX2 path with the scalar path bit for bit, and the logarithm with the
 * double std::log rounded to float. Random and edge inputs are built once and copied for each
 * path, because many of the operations overwrite their data. The AVX2 comparisons are skipped on a
 * processor without it; the other tests run everywhere.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kit/SignalKit.h"

namespace {

TEST(KitVector, MeanAccumulatesInDouble) {
    // 2^24 + 1 is not a float, so a float accumulator would lose the ones; in double the sum of
    // 16777216 followed by three ones is exact and the mean rounds once.
    const std::vector<Ipp32f> values = {16777216.0f, 1.0f, 1.0f, 1.0f};
    Ipp32f mean = 0.0f;
    ASSERT_EQ(ippsMean_32f(values.data(), 4, &mean, ippAlgHintNone), ippStsNoErr);
    // 16777219 / 4 is 4194304.75, halfway between two floats 0.5 apart, and ties-to-even makes it
    // 4194305. A float accumulator would stay at 16777216 and give 4194304.
    EXPECT_EQ(mean, static_cast<Ipp32f>(16777219.0 / 4.0));
}

// A sum of up to 1001 copies of a 24-bit float needs at most 34 bits, so every partial sum is
// exact in double and the division gives back the constant itself. That is why no tolerance is
// needed. 1001 is 125 * 8 + 1, which leaves one element for the tail after the eight accumulators.
TEST(KitVector, MeanOfConstantIsTheConstant) {
    const std::vector<Ipp32f> values(1001, 0.1f);
    Ipp32f mean = 0.0f;
    ippsMean_32f(values.data(), 1001, &mean, ippAlgHintNone);
    EXPECT_EQ(mean, 0.1f);

    // The parts differ in size and sign, so a sum that mixed or swapped them would show.
    const std::vector<Ipp32fc> complexValues(77, Ipp32fc{-3.3f, 7.7f});
    Ipp32fc complexMean{0.0f, 0.0f};
    ippsMean_32fc(complexValues.data(), 77, &complexMean, ippAlgHintNone);
    EXPECT_EQ(complexMean.re, -3.3f);
    EXPECT_EQ(complexMean.im, 7.7f);
}

// Operands and results are short binary fractions that float holds exactly, so plain equality is
// enough. Later calls work on what earlier ones left in a and c.
TEST(KitVector, ElementwiseArithmetic) {
    std::vector<Ipp32f> a = {1.0f, -2.0f, 3.5f};
    const std::vector<Ipp32f> b = {2.0f, 0.25f, -1.0f};
    std::vector<Ipp32f> out(3);
    ippsSubC_32f(a.data(), 0.5f, out.data(), 3);
    EXPECT_EQ(out, (std::vector<Ipp32f>{0.5f, -2.5f, 3.0f}));
    // The destination is also the first source.
    ippsMul_32f(a.data(), b.data(), a.data(), 3);
    EXPECT_EQ(a, (std::vector<Ipp32f>{2.0f, -0.5f, -3.5f}));
    ippsMulC_32f_I(-2.0f, a.data(), 3);
    EXPECT_EQ(a, (std::vector<Ipp32f>{-4.0f, 1.0f, 7.0f}));

    std::vector<Ipp32fc> c = {{1.0f, 2.0f}, {-3.0f, 4.0f}};
    ippsSubC_32fc_I(Ipp32fc{1.0f, -1.0f}, c.data(), 2);
    EXPECT_EQ(c[0].re, 0.0f);
    EXPECT_EQ(c[0].im, 3.0f);
    EXPECT_EQ(c[1].re, -4.0f);
    EXPECT_EQ(c[1].im, 5.0f);
    const std::vector<Ipp32f> w = {0.5f, 2.0f};
    // One real weight scales both parts of a complex value, here in place: (-4, 5) times 2 gives
    // (-8, 10).
    ippsMul_32f32fc(w.data(), c.data(), c.data(), 2);
    EXPECT_EQ(c[0].im, 1.5f);
    EXPECT_EQ(c[1].re, -8.0f);
    EXPECT_EQ(c[1].im, 10.0f);
}

TEST(KitVector, PowerSpectrumOverItsOwnInput) {
    // The power of element k lands in float k of the same buffer.
    std::vector<Ipp32fc> data = {{3.0f, 4.0f}, {1.0f, -1.0f}, {0.0f, 2.0f}, {-0.5f, 0.0f}};
    // Element k occupies floats 2k and 2k + 1, so a power written to float k never reaches an
    // element after k. The power of element 3, for example, replaces the imaginary part of element
    // 1.
    Ipp32f* asFloats = reinterpret_cast<Ipp32f*>(data.data());
    ippsPowerSpectr_32fc(data.data(), asFloats, 4);
    EXPECT_EQ(asFloats[0], 25.0f);
    EXPECT_EQ(asFloats[1], 2.0f);
    EXPECT_EQ(asFloats[2], 4.0f);
    EXPECT_EQ(asFloats[3], 0.25f);
}

TEST(KitVector, ThresholdAndLogOfTheFloor) {
    const Ipp32f floor = 1e-20f;
    std::vector<Ipp32f> v = {0.0f, 1e-30f, 1e-20f, 1.0f, -5.0f};
    // The comparison is strict, so the element equal to the floor keeps its value. Zero and the
    // negative element are raised too, which leaves only positive inputs for the logarithm below.
    ippsThreshold_LT_32f_I(v.data(), 5, floor);
    EXPECT_EQ(v, (std::vector<Ipp32f>{floor, floor, floor, 1.0f, floor}));
    ippsLn_32f_I(v.data(), 5);
    // ln 1 is exactly 0: e is 0, the table entry is 0 and t is 0.
    EXPECT_EQ(v[3], 0.0f);
    // The result is near -46.05, where floats lie 2^-18 or about 3.8e-6 apart, so the tolerance is
    // roughly one unit in the last place.
    EXPECT_NEAR(v[0], std::log(static_cast<double>(floor)), 4e-6);
}

TEST(KitVector, RejectsBadArguments) {
    Ipp32f x = 1.0f;
    Ipp32f mean = 0.0f;
    EXPECT_EQ(ippsMean_32f(&x, 0, &mean, ippAlgHintNone), ippStsSizeErr);
    EXPECT_EQ(ippsMean_32f(nullptr, 1, &mean, ippAlgHintNone), ippStsNullPtrErr);
    EXPECT_EQ(ippsLn_32f_I(&x, -1), ippStsSizeErr);
    // Both failed calls were given this variable, and it still holds its starting value.
    EXPECT_EQ(mean, 0.0f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Every vector path against the scalar one, bit for bit.

#include <cstdint>
#include <limits>
#include <random>

#include "kit/VectorLog.h"
#include "kit/VectorPaths.h"

namespace {

namespace kit = tessivane::kit;

// Comparing bits tells 0 from -0 and lets a NaN equal itself, neither of which == does. memcpy
// reads the representation without breaking the aliasing rules.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float fromBits(std::uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The floats where the logarithm's reduction changes course, with their neighbours: the edges of
// the eight cells of m (the first at 17/24, the last at 17/12, where e steps), in binades from the
// smallest normal floats to the largest.
std::vector<float> logCellEdges() {
    std::vector<float> edges;
    for (const int e : {-125, -1, 0, 1, 127}) {
        for (std::uint32_t cell = 0; cell <= 8; ++cell) {
            // A negative e wraps in unsigned arithmetic, so the sum moves down by |e| binades.
            // With e = -125 the exponent field drops from 126 to 1, the lowest normal one; e = 127
            // with cell 8 reaches 254, the highest finite one. Cell 8 of one binade is cell 0 of
            // the next, so a few edges occur twice.
            const std::uint32_t edge = tessivane::kit::logconst::offsetBits + (cell << 20) +
                                       static_cast<std::uint32_t>(e) * (1u << 23);
            for (const std::uint32_t bits : {edge - 1, edge, edge + 1}) {
                edges.push_back(fromBits(bits));
            }
        }
    }
    return edges;
}

void expectSameBits(const std::vector<float>& a, const std::vector<float>& b, const char* what,
                    int len) {
    // Equal sizes are required before b is indexed by a's length. A failed ASSERT leaves only this
    // helper, and the calling test carries on.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        ASSERT_EQ(bitsOf(a[k]), bitsOf(b[k])) << what << " length " << len << " element " << k;
    }
}

class Avx2Path : public ::testing::Test {
  protected:
    // A skip during SetUp keeps the test body from running, so no AVX2 code is reached on a
    // processor that lacks it.
    void SetUp() override {
        if (!kit::hasAvx2()) GTEST_SKIP() << "this processor has no AVX2";
    }

    // Random floats of mixed magnitudes and signs, with an offset so rows start unaligned.
    static std::vector<float> randomFloats(std::size_t count, unsigned seed) {
        std::mt19937 generator(seed);
        std::normal_distribution<float> mantissa;
        std::uniform_int_distribution<int> exponent(-30, 30);
        std::vector<float> values(count);
        for (float& v : values) v = std::ldexp(mantissa(generator), exponent(generator));
        return values;
    }
};

TEST_F(Avx2Path, ElementwiseAndMeansMatchScalar) {
    // These lengths cover rows shorter than eight elements, every remainder modulo 8 and several
    // full blocks.
    for (int len = 1; len <= 75; ++len) {
        for (int offset = 0; offset < 3; ++offset) {
            // Twice len floats, so that the same row can also be read as len complex values.
            const std::vector<float> a = randomFloats(2 * len + offset, len * 7 + offset);
            const std::vector<float> b = randomFloats(2 * len + offset, len * 11 + offset);
            const float* a0 = a.data() + offset;
            const float* b0 = b.data() + offset;
            const auto* ac = reinterpret_cast<const Ipp32fc*>(a0);

            EXPECT_EQ(bitsOf(kit::avx2::mean(a0, len)), bitsOf(kit::scalar::mean(a0, len)));
            const Ipp32fc m = kit::avx2::meanComplex(ac, len);
            const Ipp32fc ms = kit::scalar::meanComplex(ac, len);
            EXPECT_EQ(bitsOf(m.re), bitsOf(ms.re)) << len;
            EXPECT_EQ(bitsOf(m.im), bitsOf(ms.im)) << len;

            std::vector<float> out(len), ref(len);
            kit::avx2::subC(a0, 0.75f, out.data(), len);
            kit::scalar::subC(a0, 0.75f, ref.data(), len);
            expectSameBits(out, ref, "subC", len);
            kit::avx2::mul(a0, b0, out.data(), len);
            kit::scalar::mul(a0, b0, ref.data(), len);
            expectSameBits(out, ref, "mul", len);

            // The in-place operations get a copy for each path, since a0 is needed again
            // afterwards.
            std::vector<float> x(a0, a0 + len), y(a0, a0 + len);
            kit::avx2::mulC(-3.3f, x.data(), len);
            kit::scalar::mulC(-3.3f, y.data(), len);
            expectSameBits(x, y, "mulC", len);
            x.assign(a0, a0 + len);
            y.assign(a0, a0 + len);
            kit::avx2::thresholdLt(x.data(), len, 0.5f);
            kit::scalar::thresholdLt(y.data(), len, 0.5f);
            expectSameBits(x, y, "threshold", len);

            // The three complex operations run as a chain, each on the previous one's output, and
            // are compared after every step so that the first to differ is named first.
            std::vector<float> cx(a0, a0 + 2 * len), cy(a0, a0 + 2 * len);
            kit::avx2::subCComplex(Ipp32fc{0.5f, -2.0f}, reinterpret_cast<Ipp32fc*>(cx.data()),
                                   len);
            kit::scalar::subCComplex(Ipp32fc{0.5f, -2.0f}, reinterpret_cast<Ipp32fc*>(cy.data()),
                                     len);
            expectSameBits(cx, cy, "subCComplex", len);
            kit::avx2::mulRealComplex(b0, reinterpret_cast<Ipp32fc*>(cx.data()),
                                      reinterpret_cast<Ipp32fc*>(cx.data()), len);
            kit::scalar::mulRealComplex(b0, reinterpret_cast<Ipp32fc*>(cy.data()),
                                        reinterpret_cast<Ipp32fc*>(cy.data()), len);
            expectSameBits(cx, cy, "mulRealComplex", len);
            // The power written over its own input, as the map stage does.
            kit::avx2::powerSpectrum(reinterpret_cast<Ipp32fc*>(cx.data()), cx.data(), len);
            kit::scalar::powerSpectrum(reinterpret_cast<Ipp32fc*>(cy.data()), cy.data(), len);
            // Only the first len floats are powers. The other len still hold the earlier products,
            // so this also catches a write past the end of the output.
            expectSameBits(cx, cy, "powerSpectrum", len);
        }
    }
}

TEST_F(Avx2Path, LogarithmMatchesScalarOnEveryKindOfInput) {
    std::vector<float> values = randomFloats(4000, 99);
    for (float& v : values) v = std::fabs(v);
    const float specials[] = {0.0f,
                              -0.0f,
                              -1.0f,
                              1.0f,
                              1e-20f,
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(),
                              1.41421354f,
                              1.41421366f,
                              0.70710677f};
    // A step of 37 is odd, so the 13 specials fall at varying positions within groups of four or
    // eight, among ordinary values. The last lands at index 444.
    for (std::size_t k = 0; k < sizeof specials / sizeof specials[0]; ++k) {
        values[k * 37] = specials[k];
    }
    const std::vector<float> edges = logCellEdges();
    // The 135 edges bring the count to 4135, or 516 * 8 + 7, so the final ones lie beyond the last
    // full group of eight.
    values.insert(values.end(), edges.begin(), edges.end());
    std::vector<float> x = values, y = values;
    kit::avx2::ln(x.data(), static_cast<int>(x.size()));
    kit::scalar::ln(y.data(), static_cast<int>(y.size()));
    expectSameBits(x, y, "ln", static_cast<int>(x.size()));
}

TEST(KitVector, LogarithmIsCorrectlyRoundedAlmostEverywhere) {
    // Against the double logarithm rounded to float, over a spread of positive floats: never more
    // than one unit in the last place off, and equal in all but a vanishing share of cases.
    std::mt19937 generator(7);
    // The smallest and largest positive normal floats. Drawing bit patterns evenly gives every
    // binade the same weight.
    std::uniform_int_distribution<std::uint32_t> bits(0x00800000u, 0x7f7fffffu);
    int differing = 0;
    const int count = 200000;
    for (int k = 0; k < count; ++k) {
        std::uint32_t pattern = bits(generator);
        float x = 0.0f;
        std::memcpy(&x, &pattern, sizeof x);
        float got = x;
        kit::scalar::ln(&got, 1);
        const float expected = static_cast<float>(std::log(static_cast<double>(x)));
        if (got != expected) {
            ++differing;
            // Neighbouring floats of one sign have consecutive bit patterns, so the difference
            // counts units in the last place. The 64-bit signed type keeps it from wrapping.
            ASSERT_LE(std::abs(static_cast<std::int64_t>(bitsOf(got)) -
                               static_cast<std::int64_t>(bitsOf(expected))),
                      1)
                << x;
        }
    }
    // Allows 2 differing results in 200000.
    EXPECT_LE(differing, count / 100000);
    // The floor of the map: ln(1e-20f) to the nearest float.
    float floor = 1e-20f;
    ippsLn_32f_I(&floor, 1);
    EXPECT_EQ(floor, static_cast<float>(std::log(static_cast<double>(1e-20f))));
}

TEST(KitVector, LogarithmIsCorrectlyRoundedNearOneAndAtCellEdges) {
    // Within 1/24 of 1 the result is t + t^2 Q(t) with no table term to cancel, so its relative
    // accuracy is the polynomial's: every float there, and every float at or next to a cell edge,
    // gives the double logarithm rounded to float, on the scalar path and on this processor's.
    std::vector<float> values;
    // Counting up through bit patterns visits every float in the interval, passing from one binade
    // to the next at 1.0. These are 2^20 + 1 values.
    for (std::uint32_t bits = bitsOf(23.0f / 24.0f); bits <= bitsOf(25.0f / 24.0f); ++bits) {
        values.push_back(fromBits(bits));
    }
    const std::vector<float> edges = logCellEdges();
    values.insert(values.end(), edges.begin(), edges.end());
    const int count = static_cast<int>(values.size());
    std::vector<float> scalar = values, chosen = values;
    kit::scalar::ln(scalar.data(), count);
    // Goes through the public call, which uses the path picked for this processor.
    ASSERT_EQ(ippsLn_32f_I(chosen.data(), count), ippStsNoErr);
    for (std::size_t k = 0; k < values.size(); ++k) {
        const float expected = static_cast<float>(std::log(static_cast<double>(values[k])));
        // At x = 1 the bits also require +0 rather than -0.
        ASSERT_EQ(bitsOf(scalar[k]), bitsOf(expected)) << std::hexfloat << values[k];
        ASSERT_EQ(bitsOf(chosen[k]), bitsOf(expected)) << std::hexfloat << values[k];
    }
}

}  // namespace
