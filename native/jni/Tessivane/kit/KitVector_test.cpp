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
    EXPECT_EQ(mean, static_cast<Ipp32f>(16777219.0 / 4.0));
}

TEST(KitVector, MeanOfConstantIsTheConstant) {
    const std::vector<Ipp32f> values(1001, 0.1f);
    Ipp32f mean = 0.0f;
    ippsMean_32f(values.data(), 1001, &mean, ippAlgHintNone);
    EXPECT_EQ(mean, 0.1f);

    const std::vector<Ipp32fc> complexValues(77, Ipp32fc{-3.3f, 7.7f});
    Ipp32fc complexMean{0.0f, 0.0f};
    ippsMean_32fc(complexValues.data(), 77, &complexMean, ippAlgHintNone);
    EXPECT_EQ(complexMean.re, -3.3f);
    EXPECT_EQ(complexMean.im, 7.7f);
}

TEST(KitVector, ElementwiseArithmetic) {
    std::vector<Ipp32f> a = {1.0f, -2.0f, 3.5f};
    const std::vector<Ipp32f> b = {2.0f, 0.25f, -1.0f};
    std::vector<Ipp32f> out(3);
    ippsSubC_32f(a.data(), 0.5f, out.data(), 3);
    EXPECT_EQ(out, (std::vector<Ipp32f>{0.5f, -2.5f, 3.0f}));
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
    ippsMul_32f32fc(w.data(), c.data(), c.data(), 2);
    EXPECT_EQ(c[0].im, 1.5f);
    EXPECT_EQ(c[1].re, -8.0f);
    EXPECT_EQ(c[1].im, 10.0f);
}

TEST(KitVector, PowerSpectrumOverItsOwnInput) {
    // The power of element k lands in float k of the same buffer.
    std::vector<Ipp32fc> data = {{3.0f, 4.0f}, {1.0f, -1.0f}, {0.0f, 2.0f}, {-0.5f, 0.0f}};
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
    ippsThreshold_LT_32f_I(v.data(), 5, floor);
    EXPECT_EQ(v, (std::vector<Ipp32f>{floor, floor, floor, 1.0f, floor}));
    ippsLn_32f_I(v.data(), 5);
    EXPECT_EQ(v[3], 0.0f);
    EXPECT_NEAR(v[0], std::log(static_cast<double>(floor)), 4e-6);
}

TEST(KitVector, RejectsBadArguments) {
    Ipp32f x = 1.0f;
    Ipp32f mean = 0.0f;
    EXPECT_EQ(ippsMean_32f(&x, 0, &mean, ippAlgHintNone), ippStsSizeErr);
    EXPECT_EQ(ippsMean_32f(nullptr, 1, &mean, ippAlgHintNone), ippStsNullPtrErr);
    EXPECT_EQ(ippsLn_32f_I(&x, -1), ippStsSizeErr);
    EXPECT_EQ(mean, 0.0f);
}

}  // namespace
