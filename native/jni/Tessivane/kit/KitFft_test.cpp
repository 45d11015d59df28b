#ifdef TESSIVANE_FFT_FFTW
#include <fftw3.h>
#endif
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "kit/SignalKit.h"
#include "testing/AllocationSeam.h"
#include "testing/HeapCounter.h"

namespace {

struct KitFree {
    void operator()(void* block) const { ippsFree(block); }
};
using Block = std::unique_ptr<Ipp8u, KitFree>;
using FloatBlock = std::unique_ptr<Ipp32f, KitFree>;

// A float array on a 64-byte boundary with room for `floats` floats `offset` floats past it.
class Row {
  public:
    Row(std::size_t floats, int offset)
        : block_(ippsMalloc_32f(static_cast<int>(floats) + 4)), offset_(offset) {}
    float* get() { return block_.get() + offset_; }
    Ipp32fc* complex() { return reinterpret_cast<Ipp32fc*>(get()); }

  private:
    FloatBlock block_;
    int offset_;
};

template <typename Spec>
struct KitCalls;
template <>
struct KitCalls<IppsFFTSpec_R_32f> {
    static constexpr auto getSize = ippsFFTGetSize_R_32f;
    static constexpr auto init = ippsFFTInit_R_32f;
};
template <>
struct KitCalls<IppsFFTSpec_C_32fc> {
    static constexpr auto getSize = ippsFFTGetSize_C_32fc;
    static constexpr auto init = ippsFFTInit_C_32fc;
};

// One set-up as the library makes it: blocks of the reported sizes, the temporary buffer
// released after Init. workOffset places the work buffer that many bytes past a boundary.
template <typename Spec>
class KitSetup {
  public:
    explicit KitSetup(int order, int workOffset = 0) {
        int specSize = 0;
        int initSize = 0;
        int workSize = 0;
        EXPECT_EQ(KitCalls<Spec>::getSize(order, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone, &specSize,
                                          &initSize, &workSize),
                  ippStsNoErr);
        specMemory_.reset(ippsMalloc_8u(specSize));
        if (workSize > 0) {
            work_.reset(ippsMalloc_8u(workSize + workOffset));
        }
        Block initBuffer(initSize > 0 ? ippsMalloc_8u(initSize) : nullptr);
        EXPECT_EQ(KitCalls<Spec>::init(&spec_, order, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone,
                                       specMemory_.get(), initBuffer.get()),
                  ippStsNoErr);
        workOffset_ = workOffset;
    }
    const Spec* spec() const { return spec_; }
    Ipp8u* work() const { return work_ ? work_.get() + workOffset_ : nullptr; }

  private:
    Block specMemory_;
    Block work_;
    int workOffset_ = 0;
    Spec* spec_ = nullptr;
};
using RealSetup = KitSetup<IppsFFTSpec_R_32f>;
using ComplexSetup = KitSetup<IppsFFTSpec_C_32fc>;

std::vector<float> randomFloats(std::size_t count, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> values(count);
    for (float& value : values) {
        value = uniform(generator);
    }
    return values;
}

// Runs the real transform from a row `srcOffset` floats past a boundary, into the same row or
// into a row `dstOffset` floats past one, and returns the packed output.
constexpr int kInPlace = -1;
std::vector<float> realForward(const RealSetup& setup, const std::vector<float>& input,
                               int srcOffset, int dstOffset = kInPlace) {
    const std::size_t length = input.size();
    const std::size_t outputFloats = 2 * (length / 2 + 1);  // L + 2, but 2 for L = 1
    Row src(outputFloats, srcOffset);
    Row dst(outputFloats, dstOffset == kInPlace ? 0 : dstOffset);
    float* out = dstOffset == kInPlace ? src.get() : dst.get();
    std::memcpy(src.get(), input.data(), length * sizeof(float));
    EXPECT_EQ(ippsFFTFwd_RToCCS_32f(src.get(), out, setup.spec(), setup.work()), ippStsNoErr);
    return std::vector<float>(out, out + outputFloats);
}

// The complex transform of input (re, im pairs) on a row `offset` floats past a boundary.
std::vector<float> complexForward(const ComplexSetup& setup, const std::vector<float>& input,
                                  int offset) {
    Row row(input.size(), offset);
    std::memcpy(row.get(), input.data(), input.size() * sizeof(float));
    EXPECT_EQ(ippsFFTFwd_CToC_32fc_I(row.complex(), setup.spec(), setup.work()), ippStsNoErr);
    return std::vector<float>(row.get(), row.get() + input.size());
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// ---------------------------------------------------------------------------------------------
// Exact small transforms.

struct ExactCase {
    std::string name;
    bool isReal;
    int order;
    std::vector<float> input;     // real: L floats; complex: L (re, im) pairs
    std::vector<float> expected;  // real: the packed spectrum; complex: L (re, im) pairs
};

std::vector<float> tone(int length, int cycles) {
    std::vector<float> values;
    for (int n = 0; n < length; ++n) {
        const double phase = 2.0 * 3.14159265358979323846 * cycles * n / length;
        values.push_back(static_cast<float>(std::cos(phase)));
        values.push_back(static_cast<float>(std::sin(phase)));
    }
    return values;
}

class Exact : public ::testing::TestWithParam<ExactCase> {};

TEST_P(Exact, Spectrum) {
    const ExactCase& c = GetParam();
    const std::vector<float> out = c.isReal ? realForward(RealSetup(c.order), c.input, 0)
                                            : complexForward(ComplexSetup(c.order), c.input, 0);
    ASSERT_EQ(out.size(), c.expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i], c.expected[i], 1e-5) << "float " << i;
    }
}

constexpr float kHalfRoot2 = 0.70710677f;

INSTANTIATE_TEST_SUITE_P(
    Cases, Exact,
    ::testing::Values(
        ExactCase{"RealOnePoint", true, 0, {2.5f}, {2.5f, 0}},
        ExactCase{"RealTwoPoints", true, 1, {3, 1}, {4, 0, 2, 0}},
        ExactCase{"RealImpulse", true, 3, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
        // No scaling by 1/N.
        ExactCase{"RealAllOnes", true, 3, {1, 1, 1, 1, 1, 1, 1, 1}, {8, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // The exponent is negative: bin 1 of a delay by one sample is e^(-i pi/4).
        ExactCase{"RealShiftedImpulse",
                  true,
                  3,
                  {0, 1, 0, 0, 0, 0, 0, 0},
                  {1, 0, kHalfRoot2, -kHalfRoot2, 0, -1, -kHalfRoot2, -kHalfRoot2, -1, 0}},
        ExactCase{"ComplexOnePointIsIdentity", false, 0, {1.5f, -2}, {1.5f, -2}},
        ExactCase{"ComplexTwoPoints", false, 1, {1, 2, 3, 4}, {4, 6, -2, -2}},
        // A tone of positive frequency lands in bin 1, not bin 7.
        ExactCase{"ComplexPositiveTone",
                  false,
                  3,
                  tone(8, 1),
                  {0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        ExactCase{"ComplexAllOnes",
                  false,
                  3,
                  {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0},
                  {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<ExactCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Accuracy against a direct DFT in long double.

struct Bin {
    long double re;
    long double im;
};

// X[k] of (re, im) input pairs, for the listed bins; twiddles indexed by k*n mod L.
std::vector<Bin> directDft(const std::vector<float>& pairs, const std::vector<std::size_t>& bins) {
    const std::size_t length = pairs.size() / 2;
    const long double pi = std::acos(-1.0L);
    std::vector<Bin> twiddle(length);
    for (std::size_t m = 0; m < length; ++m) {
        const long double angle = -2.0L * pi * static_cast<long double>(m) / length;
        twiddle[m] = Bin{std::cos(angle), std::sin(angle)};
    }
    std::vector<Bin> x(length);
    bool realInput = true;
    for (std::size_t n = 0; n < length; ++n) {
        x[n] = Bin{pairs[2 * n], pairs[2 * n + 1]};
        realInput = realInput && x[n].im == 0;
    }
    std::vector<Bin> result;
    for (const std::size_t k : bins) {
        long double re = 0;
        long double im = 0;
        std::size_t index = 0;
        for (const Bin& value : x) {
            const Bin& w = twiddle[index];
            re += value.re * w.re;
            im += value.re * w.im;
            if (!realInput) {  // half the work for real input, the larger orders take seconds
                re -= value.im * w.im;
                im += value.im * w.re;
            }
            index = (index + k) & (length - 1);
        }
        result.push_back(Bin{re, im});
    }
    return result;
}

// ||X - reference|| / ||reference|| over the listed bins of an output of (re, im) pairs.
double relativeError(const std::vector<float>& out, const std::vector<Bin>& reference,
                     const std::vector<std::size_t>& bins) {
    long double error = 0;
    long double norm = 0;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        const long double dr = out[2 * bins[i]] - reference[i].re;
        const long double di = out[2 * bins[i] + 1] - reference[i].im;
        error += dr * dr + di * di;
        norm += reference[i].re * reference[i].re + reference[i].im * reference[i].im;
    }
    return static_cast<double>(std::sqrt(error / norm));
}

// An FFT's rounding error grows with the number of its passes: the relative L2 error stays
// within a few single-precision epsilons (2^-24 = 6e-8) per pass on random data.
double errorBound(int order) { return 1e-7 * order; }

std::vector<std::size_t> allBins(std::size_t count) {
    std::vector<std::size_t> bins(count);
    for (std::size_t k = 0; k < count; ++k) {
        bins[k] = k;
    }
    return bins;
}

// For orders too large for a full direct DFT: the first and last bin and some random others.
std::vector<std::size_t> sampledBins(std::size_t count, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<std::size_t> pick(1, count - 2);
    std::vector<std::size_t> bins{0, count - 1};
    for (int i = 0; i < 30; ++i) {
        bins.push_back(pick(generator));
    }
    return bins;
}

std::vector<float> asPairs(const std::vector<float>& real) {
    std::vector<float> pairs;
    for (const float value : real) {
        pairs.push_back(value);
        pairs.push_back(0.0f);
    }
    return pairs;
}

class Accuracy : public ::testing::TestWithParam<int> {
  protected:
    int order() const { return GetParam(); }
    std::size_t length() const { return std::size_t{1} << order(); }
    // Orders up to 14 are checked on every bin, larger ones on a sample of bins.
    std::vector<std::size_t> bins(std::size_t count) const {
        return order() <= 14 ? allBins(count) : sampledBins(count, 11u);
    }
};

TEST_P(Accuracy, RealMatchesDirectDft) {
    const RealSetup setup(order());
    const std::vector<float> input = randomFloats(length(), 1234u + order());
    const std::vector<float> out = realForward(setup, input, 0);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[length() + 1], 0.0f);
    const std::vector<std::size_t> checked = bins(length() / 2 + 1);
    const std::vector<Bin> reference = directDft(asPairs(input), checked);
    EXPECT_LE(relativeError(out, reference, checked), errorBound(order()));
}

TEST_P(Accuracy, ComplexMatchesDirectDft) {
    const ComplexSetup setup(order());
    const std::vector<float> input = randomFloats(2 * length(), 4321u + order());
    const std::vector<float> out = complexForward(setup, input, 0);
    const std::vector<std::size_t> checked = bins(length());
    const std::vector<Bin> reference = directDft(input, checked);
    EXPECT_LE(relativeError(out, reference, checked), errorBound(order()));
}

// 2 to 14 on every bin: the stack-scratch orders and the work-buffer orders; 18 is the largest
// complex transform in one FFTW plan, 19 the smallest split into two passes (of 2^9 and 2^10
// points, which shows the two lengths apart).
INSTANTIATE_TEST_SUITE_P(Orders, Accuracy,
                         ::testing::Values(2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19));

// ---------------------------------------------------------------------------------------------
// Where the rows sit in memory does not change a single bit.

using RealPlacement = std::tuple<int, int, int>;  // order, source offset, destination offset

class RealRowPlacement : public ::testing::TestWithParam<RealPlacement> {};

TEST_P(RealRowPlacement, BitIdenticalToAlignedInPlace) {
    const auto [order, srcOffset, dstOffset] = GetParam();
    const RealSetup setup(order);
    const std::vector<float> input = randomFloats(std::size_t{1} << order, 77u);
    const std::vector<float> reference = realForward(setup, input, 0);
    const std::vector<float> out = realForward(setup, input, srcOffset, dstOffset);
    EXPECT_TRUE(sameBits(out, reference));
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out.back(), 0.0f);
}

// Orders 3 and 6 run in stack scratch, 7 and 12 in the work buffer.
INSTANTIATE_TEST_SUITE_P(Offsets, RealRowPlacement,
                         ::testing::Combine(::testing::Values(3, 6, 7, 12),
                                            ::testing::Values(0, 1, 2, 3),
                                            ::testing::Values(kInPlace, 0, 1, 2, 3)));

using ComplexPlacement = std::tuple<int, int>;  // order, row offset

class ComplexRowPlacement : public ::testing::TestWithParam<ComplexPlacement> {};

TEST_P(ComplexRowPlacement, BitIdenticalToAligned) {
    const auto [order, offset] = GetParam();
    const ComplexSetup setup(order);
    const std::vector<float> input = randomFloats(std::size_t{2} << order, 78u);
    EXPECT_TRUE(sameBits(complexForward(setup, input, offset), complexForward(setup, input, 0)));
}

// 3 and 6 in stack scratch, 7, 12 and 18 in the work buffer, 19 split.
INSTANTIATE_TEST_SUITE_P(Offsets, ComplexRowPlacement,
                         ::testing::Combine(::testing::Values(3, 6, 7, 12, 18, 19),
                                            ::testing::Values(1, 2, 3)));

// Out of place, the source is only read. Orders 4 and 12 run an even number of passes of the
// built-in FFT, 7 and 14 an odd one.
TEST(KitFft, RealOutOfPlaceLeavesTheSourceAsItWas) {
    for (const int order : {4, 7, 12, 14}) {
        const std::size_t length = std::size_t{1} << order;
        const RealSetup setup(order);
        const std::vector<float> input = randomFloats(length, 83u);
        Row src(length + 2, 1);
        Row dst(length + 2, 0);
        std::memcpy(src.get(), input.data(), length * sizeof(float));
        ASSERT_EQ(ippsFFTFwd_RToCCS_32f(src.get(), dst.get(), setup.spec(), setup.work()),
                  ippStsNoErr);
        EXPECT_EQ(std::memcmp(src.get(), input.data(), length * sizeof(float)), 0)
            << "order " << order;
    }
}

TEST(KitFft, WorkBufferNeedNotStartOnABoundary) {
    for (const int order : {9, 19}) {
        const std::vector<float> real = randomFloats(std::size_t{1} << order, 79u);
        const std::vector<float> pairs = randomFloats(std::size_t{2} << order, 80u);
        for (const int workOffset : {1, 12, 60}) {
            EXPECT_TRUE(sameBits(realForward(RealSetup(order, workOffset), real, 1),
                                 realForward(RealSetup(order), real, 1)))
                << "order " << order << ", offset " << workOffset;
            EXPECT_TRUE(sameBits(complexForward(ComplexSetup(order, workOffset), pairs, 1),
                                 complexForward(ComplexSetup(order), pairs, 1)))
                << "order " << order << ", offset " << workOffset;
        }
    }
}

// A set-up made again for a size already planned gives the same bits (a rebuilt context
// reproduces its maps exactly).
class SetUpAgain : public ::testing::TestWithParam<int> {};

TEST_P(SetUpAgain, BitIdenticalOutput) {
    const int order = GetParam();
    const std::vector<float> real = randomFloats(std::size_t{1} << order, 81u);
    const std::vector<float> pairs = randomFloats(std::size_t{2} << order, 82u);
    const std::vector<float> realFirst = realForward(RealSetup(order), real, 0);
    const std::vector<float> complexFirst = complexForward(ComplexSetup(order), pairs, 0);
    EXPECT_TRUE(sameBits(realForward(RealSetup(order), real, 0), realFirst));
    EXPECT_TRUE(sameBits(complexForward(ComplexSetup(order), pairs, 0), complexFirst));
}

INSTANTIATE_TEST_SUITE_P(Orders, SetUpAgain, ::testing::Values(5, 11, 16, 19));

#ifdef TESSIVANE_FFT_BUILTIN
// The built-in FFT gives the same bits on every processor and in every build: its outputs for
// fixed inputs are pinned here, as the 64-bit and the 32-bit x86 builds give them (and as they
// are with the compiler's vectorisation off or at AVX2). A change to the algorithm or to its
// twiddle factors shows here, and pins them anew.
struct PinnedCase {
    int order;
    std::uint64_t realHash;     // FNV-1a of the packed spectrum's bytes
    std::uint64_t complexHash;  // of the complex transform's
};

// Floats in [-1, 1) from a linear congruential generator: the same on every platform.
std::vector<float> pinnedInput(std::size_t count) {
    std::vector<float> values(count);
    std::uint32_t state = 12345u;
    for (float& value : values) {
        state = state * 1664525u + 1013904223u;
        const std::int32_t top = static_cast<std::int32_t>(state >> 8) - (1 << 23);
        value = static_cast<float>(top) / static_cast<float>(1 << 23);
    }
    return values;
}

std::uint64_t fnv1a(const std::vector<float>& values) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const float value : values) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int byte = 0; byte < 4; ++byte) {
            hash ^= (bits >> (8 * byte)) & 0xFFu;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

class PinnedBits : public ::testing::TestWithParam<PinnedCase> {};

TEST_P(PinnedBits, SameOnEveryProcessor) {
    const PinnedCase& c = GetParam();
    const std::size_t length = std::size_t{1} << c.order;
    EXPECT_EQ(fnv1a(realForward(RealSetup(c.order), pinnedInput(length), 1)), c.realHash);
    EXPECT_EQ(fnv1a(complexForward(ComplexSetup(c.order), pinnedInput(2 * length), 1)),
              c.complexHash);
}

// One pass and several, odd and even counts of them, a radix-2 pass last or not, stack scratch
// and work buffer.
INSTANTIATE_TEST_SUITE_P(
    Orders, PinnedBits,
    ::testing::Values(PinnedCase{1, 0xc4f4218e59a06311ull, 0x182fc1138388d833ull},
                      PinnedCase{2, 0x87ae7e17807ded20ull, 0x0dc4b8b55b532a3cull},
                      PinnedCase{3, 0xa2ab056d8744bda5ull, 0xc9b129bd51341dd3ull},
                      PinnedCase{4, 0x4096d2806f079df4ull, 0xabeed6ebede4c50cull},
                      PinnedCase{5, 0x3cdc4cf89d79f851ull, 0xd290e3c7f4f89fb4ull},
                      PinnedCase{8, 0x8e93079836b25b49ull, 0xb2fb4e03a41e4e5cull},
                      PinnedCase{13, 0x0dd4df93ad380f50ull, 0xba62f04192031c49ull},
                      PinnedCase{19, 0x788668d4ea829333ull, 0x4e17dde650c06b60ull}),
    [](const ::testing::TestParamInfo<PinnedCase>& info) {
        return "Order" + std::to_string(info.param.order);
    });
#endif

// Through operator new (also where the C heap cannot be counted, as under the sanitizers).
TEST(KitFft, TransformsAllocateNothing) {
    for (const int order : {4, 10, 19}) {
        const RealSetup real(order);
        const ComplexSetup complex(order);
        const std::size_t length = std::size_t{1} << order;
        Row aligned(2 * length, 0);
        Row misaligned(2 * length, 1);
        std::memset(aligned.get(), 0, 2 * length * sizeof(float));
        std::memset(misaligned.get(), 0, 2 * length * sizeof(float));
        const tessivane::testing::AllocationProbe probe;
        for (Row* row : {&aligned, &misaligned}) {
            ippsFFTFwd_RToCCS_32f(row->get(), row->get(), real.spec(), real.work());
            ippsFFTFwd_CToC_32fc_I(row->complex(), complex.spec(), complex.work());
        }
        EXPECT_EQ(probe.allocations(), 0) << "order " << order;
    }
}

// On the C heap, which FFTW allocates from (and which the built-in FFT never touches). Every
// order up to the largest that a processing context can reach is checked, from the first run
// on, for rows on and off a 16-byte boundary: a context of a larger order would need a Doppler
// matrix of more than the 2^31 - 1 bytes that the kit's allocator hands out (16 (N/2 + 1)
// floats at real order 26 with the smallest Doppler length, 40 M bytes at complex order 26 with
// the smallest range).
constexpr int kMaxReachableOrder = 25;

#ifdef TESSIVANE_FFT_FFTW
TEST(HeapCounter, SeesTheAllocationsOfFftw) {
    if (!tessivane::testing::HeapCounter::available()) {
        GTEST_SKIP() << tessivane::testing::HeapCounter::unavailableReason();
    }
    const tessivane::testing::HeapCounter counter;
    void* block = fftwf_malloc(64);
    fftwf_free(block);
    EXPECT_EQ(counter.allocations(), 1);
}
#else
// The counter the tests below rely on sees a malloc from this executable too.
TEST(HeapCounter, SeesAMallocOfTheTest) {
    if (!tessivane::testing::HeapCounter::available()) {
        GTEST_SKIP() << tessivane::testing::HeapCounter::unavailableReason();
    }
    // Through a volatile pointer: a malloc whose block is freed unused may otherwise be elided.
    static void* (*volatile const allocate)(std::size_t) = std::malloc;
    const tessivane::testing::HeapCounter counter;
    void* block = allocate(64);
    std::free(block);
    EXPECT_EQ(counter.allocations(), 1);
}
#endif

// Init with the C heap failing its first allocation. The blocks are taken before counting, as
// the library takes them before Init; `allocations` gets what Init asked of the C heap.
template <typename Spec>
IppStatus initWithTheFirstMallocFailing(int order, std::int64_t* allocations = nullptr) {
    int specSize = 0;
    int initSize = 0;
    int workSize = 0;
    KitCalls<Spec>::getSize(order, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone, &specSize, &initSize,
                            &workSize);
    const Block specMemory(ippsMalloc_8u(specSize));
    const Block initBuffer(initSize > 0 ? ippsMalloc_8u(initSize) : nullptr);
    Spec* spec = nullptr;
    const tessivane::testing::HeapCounter failing(1);
    const IppStatus status = KitCalls<Spec>::init(
        &spec, order, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone, specMemory.get(), initBuffer.get());
    if (allocations != nullptr) {
        *allocations = failing.allocations();
    }
    return status;
}

#ifdef TESSIVANE_FFT_FFTW
// FFTW aborts the process when malloc fails while it plans. Init first asks the C heap for more
// than the plans need; when that fails, the set-up fails and reports it.
TEST(KitFft, InitReportsACHeapWithoutRoomForThePlans) {
    if (!tessivane::testing::HeapCounter::available()) {
        GTEST_SKIP() << tessivane::testing::HeapCounter::unavailableReason();
    }
    // Orders planned before in this process and orders planned here for the first time alike;
    // order 0 has no plan and asks for nothing.
    for (const int order : {0, 3, 10, 17, 22}) {
        const IppStatus expected = order == 0 ? ippStsNoErr : ippStsMemAllocErr;
        EXPECT_EQ(initWithTheFirstMallocFailing<IppsFFTSpec_R_32f>(order), expected)
            << "real order " << order;
        EXPECT_EQ(initWithTheFirstMallocFailing<IppsFFTSpec_C_32fc>(order), expected)
            << "complex order " << order;
        // The heap back, the same sizes set up and run.
        const std::vector<float> impulse = [order] {
            std::vector<float> values(std::size_t{1} << order, 0.0f);
            values[0] = 1.0f;
            return values;
        }();
        const std::vector<float> spectrum = realForward(RealSetup(order), impulse, 0);
        EXPECT_EQ(spectrum[0], 1.0f) << "order " << order;
    }
}
#else
// The built-in FFT's set-up takes its memory from the caller's blocks alone: Init asks nothing
// of the C heap, so one that has none left does not fail it.
TEST(KitFft, InitNeedsNothingFromTheCHeap) {
    if (!tessivane::testing::HeapCounter::available()) {
        GTEST_SKIP() << tessivane::testing::HeapCounter::unavailableReason();
    }
    for (const int order : {0, 3, 7, 10, 17, 22}) {
        std::int64_t realAllocations = -1;
        std::int64_t complexAllocations = -1;
        EXPECT_EQ(initWithTheFirstMallocFailing<IppsFFTSpec_R_32f>(order, &realAllocations),
                  ippStsNoErr)
            << "real order " << order;
        EXPECT_EQ(initWithTheFirstMallocFailing<IppsFFTSpec_C_32fc>(order, &complexAllocations),
                  ippStsNoErr)
            << "complex order " << order;
        EXPECT_EQ(realAllocations, 0) << "real order " << order;
        EXPECT_EQ(complexAllocations, 0) << "complex order " << order;
    }
}
#endif

class WarmTransforms : public ::testing::TestWithParam<int> {};

TEST_P(WarmTransforms, AllocateNothingOnTheCHeap) {
    if (!tessivane::testing::HeapCounter::available()) {
        GTEST_SKIP() << tessivane::testing::HeapCounter::unavailableReason();
    }
    const int order = GetParam();
    const RealSetup real(order);
    const ComplexSetup complex(order);
    const std::size_t floats = std::size_t{2} << order;
    Row aligned(floats, 0);
    Row misaligned(floats, 1);
    std::memset(aligned.get(), 0, floats * sizeof(float));
    std::memset(misaligned.get(), 0, floats * sizeof(float));
    const tessivane::testing::HeapCounter counter;
    for (Row* row : {&aligned, &misaligned}) {
        ippsFFTFwd_RToCCS_32f(row->get(), row->get(), real.spec(), real.work());
        ippsFFTFwd_CToC_32fc_I(row->complex(), complex.spec(), complex.work());
    }
    ippsFFTFwd_RToCCS_32f(aligned.get(), misaligned.get(), real.spec(), real.work());
    ippsFFTFwd_RToCCS_32f(misaligned.get(), aligned.get(), real.spec(), real.work());
    EXPECT_EQ(counter.allocations(), 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, WarmTransforms, ::testing::Range(0, kMaxReachableOrder + 1));

// ---------------------------------------------------------------------------------------------
// Sizes.

TEST(KitFft, SizesFitEveryOrderWithScratchOnlyAboveTheStackOrders) {
    // The larger orders need more than 2^31 - 1 bytes of scratch (next test).
    for (const bool isReal : {true, false}) {
        const int maxOrder = isReal ? 28 : 26;
        for (int order = 0; order <= maxOrder; ++order) {
            int specSize = -1;
            int initSize = -1;
            int workSize = -1;
            const auto getSize = isReal ? ippsFFTGetSize_R_32f : ippsFFTGetSize_C_32fc;
            ASSERT_EQ(getSize(order, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone, &specSize, &initSize,
                              &workSize),
                      ippStsNoErr)
                << "order " << order;
            EXPECT_GT(specSize, 0);
            // Above order 6 both buffers hold at least a transform's input and output: the
            // packed spectrum in place, or two arrays of complex values.
            const std::int64_t length = std::int64_t{1} << order;
            const std::int64_t dataBytes = order <= 6 ? 0 : isReal ? 4 * (length + 2) : 16 * length;
            EXPECT_GE(initSize, dataBytes) << "order " << order;
            EXPECT_GE(workSize, dataBytes) << "order " << order;
            EXPECT_EQ(workSize == 0, order <= 6) << "order " << order;
            EXPECT_EQ(initSize == 0, order <= 6) << "order " << order;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Errors: a failing call returns its status and writes nothing.

constexpr int kSentinel = -7;

struct GetSizeCase {
    std::string name;
    bool isReal;
    int order;
    int flag;
    int nullOutput;  // 0: none; 1, 2, 3: specSize, initBufferSize, workBufferSize
    IppStatus expected;
};

class GetSizeErrors : public ::testing::TestWithParam<GetSizeCase> {};

TEST_P(GetSizeErrors, ReturnsStatusAndWritesNothing) {
    const GetSizeCase& c = GetParam();
    int sizes[3] = {kSentinel, kSentinel, kSentinel};
    int* outputs[3] = {&sizes[0], &sizes[1], &sizes[2]};
    if (c.nullOutput > 0) {
        outputs[c.nullOutput - 1] = nullptr;
    }
    const auto getSize = c.isReal ? ippsFFTGetSize_R_32f : ippsFFTGetSize_C_32fc;
    EXPECT_EQ(getSize(c.order, c.flag, ippAlgHintNone, outputs[0], outputs[1], outputs[2]),
              c.expected);
    for (const int size : sizes) {
        EXPECT_EQ(size, kSentinel);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetSizeErrors,
    ::testing::Values(GetSizeCase{"RealNegativeOrder", true, -1, 8, 0, ippStsFftOrderErr},
                      GetSizeCase{"RealOrder30", true, 30, 8, 0, ippStsFftOrderErr},
                      GetSizeCase{"RealOrder29TooLarge", true, 29, 8, 0, ippStsSizeErr},
                      GetSizeCase{"ComplexNegativeOrder", false, -1, 8, 0, ippStsFftOrderErr},
                      GetSizeCase{"ComplexOrder29", false, 29, 8, 0, ippStsFftOrderErr},
                      GetSizeCase{"ComplexOrder27TooLarge", false, 27, 8, 0, ippStsSizeErr},
                      GetSizeCase{"ComplexOrder28TooLarge", false, 28, 8, 0, ippStsSizeErr},
                      GetSizeCase{"RealFlagZero", true, 5, 0, 0, ippStsFftFlagErr},
                      GetSizeCase{"ComplexFlagDivByN", false, 5, 2, 0, ippStsFftFlagErr},
                      GetSizeCase{"NullSpecSize", true, 5, 8, 1, ippStsNullPtrErr},
                      GetSizeCase{"NullInitSize", false, 5, 8, 2, ippStsNullPtrErr},
                      GetSizeCase{"NullWorkSize", true, 5, 8, 3, ippStsNullPtrErr}),
    [](const ::testing::TestParamInfo<GetSizeCase>& info) { return info.param.name; });

struct InitCase {
    std::string name;
    bool isReal;
    int order;
    int flag;
    bool nullSpec;
    bool nullSpecMemory;
    bool nullInitBuffer;
    IppStatus expected;
};

class InitErrors : public ::testing::TestWithParam<InitCase> {};

TEST_P(InitErrors, ReturnsStatusAndWritesNothing) {
    const InitCase& c = GetParam();
    constexpr int kBytes = 4096;  // more than any of these calls could use
    Block specMemory(ippsMalloc_8u(kBytes));
    Block initBuffer(ippsMalloc_8u(kBytes));
    std::memset(specMemory.get(), 0xA5, kBytes);
    const std::vector<Ipp8u> before(specMemory.get(), specMemory.get() + kBytes);
    // Set to something that no Init would write, to see that a failing one writes nothing.
    auto* const realSentinel = reinterpret_cast<IppsFFTSpec_R_32f*>(initBuffer.get() + 1);
    auto* const complexSentinel = reinterpret_cast<IppsFFTSpec_C_32fc*>(initBuffer.get() + 1);
    IppsFFTSpec_R_32f* realSpec = realSentinel;
    IppsFFTSpec_C_32fc* complexSpec = complexSentinel;
    Ipp8u* memory = c.nullSpecMemory ? nullptr : specMemory.get();
    Ipp8u* init = c.nullInitBuffer ? nullptr : initBuffer.get();
    const IppStatus status = c.isReal
                                 ? ippsFFTInit_R_32f(c.nullSpec ? nullptr : &realSpec, c.order,
                                                     c.flag, ippAlgHintNone, memory, init)
                                 : ippsFFTInit_C_32fc(c.nullSpec ? nullptr : &complexSpec, c.order,
                                                      c.flag, ippAlgHintNone, memory, init);
    EXPECT_EQ(status, c.expected);
    EXPECT_EQ(realSpec, realSentinel);
    EXPECT_EQ(complexSpec, complexSentinel);
    EXPECT_EQ(std::memcmp(specMemory.get(), before.data(), kBytes), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InitErrors,
    ::testing::Values(
        InitCase{"RealOrder30", true, 30, 8, false, false, false, ippStsFftOrderErr},
        InitCase{"RealOrder29TooLarge", true, 29, 8, false, false, false, ippStsSizeErr},
        InitCase{"ComplexOrder29", false, 29, 8, false, false, false, ippStsFftOrderErr},
        InitCase{"ComplexNegativeOrder", false, -1, 8, false, false, false, ippStsFftOrderErr},
        InitCase{"RealFlagZero", true, 3, 0, false, false, false, ippStsFftFlagErr},
        InitCase{"NullSpec", true, 3, 8, true, false, false, ippStsNullPtrErr},
        InitCase{"NullSpecMemory", false, 3, 8, false, true, false, ippStsNullPtrErr},
        // Order 7 is the first that reports a temporary buffer.
        InitCase{"RealNullInitBuffer", true, 7, 8, false, false, true, ippStsNullPtrErr},
        InitCase{"ComplexNullInitBuffer", false, 8, 8, false, false, true, ippStsNullPtrErr}),
    [](const ::testing::TestParamInfo<InitCase>& info) { return info.param.name; });

TEST(KitFft, InitWithoutTemporaryBufferWhereNoneIsReported) {
    int specSize = 0;
    int initSize = -1;
    int workSize = -1;
    ASSERT_EQ(ippsFFTGetSize_R_32f(6, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone, &specSize, &initSize,
                                   &workSize),
              ippStsNoErr);
    ASSERT_EQ(initSize, 0);
    Block specMemory(ippsMalloc_8u(specSize));
    IppsFFTSpec_R_32f* spec = nullptr;
    EXPECT_EQ(ippsFFTInit_R_32f(&spec, 6, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone, specMemory.get(),
                                nullptr),
              ippStsNoErr);
    EXPECT_GE(reinterpret_cast<Ipp8u*>(spec), specMemory.get());
    EXPECT_LT(reinterpret_cast<Ipp8u*>(spec), specMemory.get() + specSize);
}

struct ForwardCase {
    std::string name;
    bool isReal;
    int order;
    bool nullSrc;
    bool nullDst;
    bool nullSpec;
    bool nullWork;
};

class ForwardErrors : public ::testing::TestWithParam<ForwardCase> {};

TEST_P(ForwardErrors, NullPointerWritesNothing) {
    const ForwardCase& c = GetParam();
    const std::size_t length = std::size_t{1} << c.order;
    const RealSetup real(c.order);
    const ComplexSetup complex(c.order);
    Row src(2 * length, 1);
    Row dst(2 * length, 1);
    for (std::size_t i = 0; i < 2 * length; ++i) {
        src.get()[i] = 1.0f;
        dst.get()[i] = 2.0f;
    }
    IppStatus status;
    if (c.isReal) {
        status = ippsFFTFwd_RToCCS_32f(
            c.nullSrc ? nullptr : src.get(), c.nullDst ? nullptr : dst.get(),
            c.nullSpec ? nullptr : real.spec(), c.nullWork ? nullptr : real.work());
    } else {
        status = ippsFFTFwd_CToC_32fc_I(c.nullDst ? nullptr : dst.complex(),
                                        c.nullSpec ? nullptr : complex.spec(),
                                        c.nullWork ? nullptr : complex.work());
    }
    EXPECT_EQ(status, ippStsNullPtrErr);
    for (std::size_t i = 0; i < 2 * length; ++i) {
        ASSERT_EQ(dst.get()[i], 2.0f) << "float " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForwardErrors,
    ::testing::Values(ForwardCase{"RealNullSrc", true, 3, true, false, false, false},
                      ForwardCase{"RealNullDst", true, 3, false, true, false, false},
                      ForwardCase{"RealNullSpec", true, 3, false, false, true, false},
                      // Order 7 is the first that reports a work buffer.
                      ForwardCase{"RealNullWorkBuffer", true, 7, false, false, false, true},
                      ForwardCase{"ComplexNullData", false, 3, false, true, false, false},
                      ForwardCase{"ComplexNullSpec", false, 3, false, false, true, false},
                      ForwardCase{"ComplexNullWorkBuffer", false, 7, false, false, false, true}),
    [](const ::testing::TestParamInfo<ForwardCase>& info) { return info.param.name; });

}  // namespace
