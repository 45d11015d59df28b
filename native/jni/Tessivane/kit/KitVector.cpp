// The kit's vector arithmetic: argument checks, the choice of path, and the scalar path.
//
// The scalar path is the reference: every vector path (KitVectorAvx2.cpp) gives the same bits.
// Element-wise results are those of IEEE single precision rounded to nearest; the operations run
// in index order, so the in-place and overlapping forms that the header allows are safe.
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#endif

#include "kit/SignalKit.h"
#include "kit/VectorLog.h"
#include "kit/VectorPaths.h"

namespace tessivane::kit {

// The sum of n floats in the kit's fixed order: eight interleaved double accumulators over the
// first n - n % 8 elements, lane j taking elements j, j + 8, ...; combined as
// ((a0 + a4) + (a2 + a6)) + ((a1 + a5) + (a3 + a7)); then the remaining elements in index order.
// `step` reads every step-th float, so that the real and imaginary parts of complex data can be
// summed on their own with the lanes that a vector of eight floats gives them.
double sumInKitOrder(const Ipp32f* src, int n) {
    double lane[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    const int blocked = n - n % 8;
    for (int k = 0; k < blocked; k += 8) {
        for (int j = 0; j < 8; ++j) lane[j] += static_cast<double>(src[k + j]);
    }
    double t[4];
    for (int j = 0; j < 4; ++j) t[j] = lane[j] + lane[j + 4];
    double sum = (t[0] + t[2]) + (t[1] + t[3]);
    for (int k = blocked; k < n; ++k) sum += static_cast<double>(src[k]);
    return sum;
}

namespace scalar {

Ipp32f mean(const Ipp32f* src, int len) {
    return static_cast<Ipp32f>(sumInKitOrder(src, len) / static_cast<double>(len));
}

Ipp32fc meanComplex(const Ipp32fc* src, int len) {
    // Blocks of four complex values are eight floats: lanes 0, 2, 4, 6 hold real parts and lanes
    // 1, 3, 5, 7 imaginary ones, combined as (a0 + a4) + (a2 + a6) and (a1 + a5) + (a3 + a7).
    const Ipp32f* floats = reinterpret_cast<const Ipp32f*>(src);
    double lane[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    const int blocked = len - len % 4;
    for (int k = 0; k < 2 * blocked; k += 8) {
        for (int j = 0; j < 8; ++j) lane[j] += static_cast<double>(floats[k + j]);
    }
    double t[4];
    for (int j = 0; j < 4; ++j) t[j] = lane[j] + lane[j + 4];
    double re = t[0] + t[2];
    double im = t[1] + t[3];
    for (int k = blocked; k < len; ++k) {
        re += static_cast<double>(src[k].re);
        im += static_cast<double>(src[k].im);
    }
    const double count = static_cast<double>(len);
    return Ipp32fc{static_cast<Ipp32f>(re / count), static_cast<Ipp32f>(im / count)};
}

void subC(const Ipp32f* src, Ipp32f val, Ipp32f* dst, int len) {
    for (int k = 0; k < len; ++k) dst[k] = src[k] - val;
}

void subCComplex(Ipp32fc val, Ipp32fc* srcDst, int len) {
    for (int k = 0; k < len; ++k) {
        srcDst[k].re = srcDst[k].re - val.re;
        srcDst[k].im = srcDst[k].im - val.im;
    }
}

void mul(const Ipp32f* src1, const Ipp32f* src2, Ipp32f* dst, int len) {
    for (int k = 0; k < len; ++k) dst[k] = src1[k] * src2[k];
}

void mulRealComplex(const Ipp32f* src1, const Ipp32fc* src2, Ipp32fc* dst, int len) {
    for (int k = 0; k < len; ++k) {
        const Ipp32fc value = src2[k];
        dst[k] = Ipp32fc{src1[k] * value.re, src1[k] * value.im};
    }
}

void powerSpectrum(const Ipp32fc* src, Ipp32f* dst, int len) {
    for (int k = 0; k < len; ++k) {
        const Ipp32fc value = src[k];  // read before float k, which may overlap it, is written
        const Ipp32f re2 = value.re * value.re;
        const Ipp32f im2 = value.im * value.im;
        dst[k] = re2 + im2;
    }
}

void thresholdLt(Ipp32f* srcDst, int len, Ipp32f level) {
    for (int k = 0; k < len; ++k) {
        if (srcDst[k] < level) srcDst[k] = level;  // NaN is not below the level: kept
    }
}

}  // namespace scalar

// One float's logarithm by the steps of VectorLog.h; the vector path repeats them lane by lane
// and hands non-normal inputs (zero, negative, subnormal, infinite, NaN) back to this function.
Ipp32f logOfFloat(Ipp32f x) {
    using namespace logconst;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const std::uint32_t exponentBits = (bits >> 23) & 0xffu;
    if ((bits >> 31) != 0 || exponentBits == 0 || exponentBits == 0xffu) {
        // Outside the positive normal floats: the library's own double logarithm, correctly
        // giving -inf, NaN, +inf and the logarithm of a subnormal.
        return static_cast<Ipp32f>(std::log(static_cast<double>(x)));
    }
    // The offset wraps below 17/24; e is its top nine bits read as signed, here by shifting the
    // offset raised by 2^31 (no wrap for a finite float) and taking 256 off.
    const std::uint32_t offset = bits - offsetBits;
    const std::int32_t e = static_cast<std::int32_t>((offset + 0x80000000u) >> 23) - 256;
    const std::uint32_t cell = (offset >> cellShift) & 7u;
    const std::uint32_t mantissaBits = (offset & 0x007fffffu) + offsetBits;
    Ipp32f m = 0.0f;
    std::memcpy(&m, &mantissaBits, sizeof m);
    const double t = static_cast<double>(m) * logTableR[cell] - 1.0;
    // Q by Estrin's scheme: short independent chains, which the vector code runs side by side.
    const double t2 = t * t;
    const double t4 = t2 * t2;
    const double a0 = q0 + q1 * t;
    const double a1 = q2 + q3 * t;
    const double a2 = q4 + q5 * t;
    const double b0 = a0 + t2 * a1;
    const double b1 = a2 + t2 * q6;
    const double y = t2 * (b0 + t4 * b1);
    const double high = (static_cast<double>(e) * ln2 + logTableT[cell]) + t;
    const double result = high + y;
    return static_cast<Ipp32f>(result);
}

namespace scalar {

void ln(Ipp32f* srcDst, int len) {
    for (int k = 0; k < len; ++k) srcDst[k] = logOfFloat(srcDst[k]);
}

void mulC(Ipp32f val, Ipp32f* srcDst, int len) {
    for (int k = 0; k < len; ++k) srcDst[k] = val * srcDst[k];
}

}  // namespace scalar

// AVX2 needs the instructions (CPUID leaf 7, EBX bit 5) and the operating system's saving of the
// 256-bit registers (OSXSAVE, then XCR0 bits 1 and 2). Asked of the processor directly, once, on
// the first vector call: the library runs no initializer of its own for it.
bool hasAvx2() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    static const bool supported = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
        const bool osxsave = (ecx & (1u << 27)) != 0;
        const bool avx = (ecx & (1u << 28)) != 0;
        if (!osxsave || !avx) return false;
        unsigned xcr0Low = 0, xcr0High = 0;
        __asm__("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
        if ((xcr0Low & 0x6u) != 0x6u) return false;
        if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
        return (ebx & (1u << 5)) != 0;
    }();
    return supported;
#else
    return false;
#endif
}

}  // namespace tessivane::kit

// ---------------------------------------------------------------------------------------------
// The kit's calls: checks, then the best path.

namespace kit = tessivane::kit;

// The path for this processor.
#define TESSIVANE_RUN(name, ...) \
    (kit::hasAvx2() ? kit::avx2::name(__VA_ARGS__) : kit::scalar::name(__VA_ARGS__))

IppStatus ippsMean_32f(const Ipp32f* src, int len, Ipp32f* mean, IppHintAlgorithm) {
    if (src == nullptr || mean == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    *mean = TESSIVANE_RUN(mean, src, len);
    return ippStsNoErr;
}

IppStatus ippsMean_32fc(const Ipp32fc* src, int len, Ipp32fc* mean, IppHintAlgorithm) {
    if (src == nullptr || mean == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    *mean = TESSIVANE_RUN(meanComplex, src, len);
    return ippStsNoErr;
}

IppStatus ippsSubC_32f(const Ipp32f* src, Ipp32f val, Ipp32f* dst, int len) {
    if (src == nullptr || dst == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    TESSIVANE_RUN(subC, src, val, dst, len);
    return ippStsNoErr;
}

IppStatus ippsSubC_32fc_I(Ipp32fc val, Ipp32fc* srcDst, int len) {
    if (srcDst == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    TESSIVANE_RUN(subCComplex, val, srcDst, len);
    return ippStsNoErr;
}

IppStatus ippsMul_32f(const Ipp32f* src1, const Ipp32f* src2, Ipp32f* dst, int len) {
    if (src1 == nullptr || src2 == nullptr || dst == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    TESSIVANE_RUN(mul, src1, src2, dst, len);
    return ippStsNoErr;
}

IppStatus ippsMul_32f32fc(const Ipp32f* src1, const Ipp32fc* src2, Ipp32fc* dst, int len) {
    if (src1 == nullptr || src2 == nullptr || dst == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    TESSIVANE_RUN(mulRealComplex, src1, src2, dst, len);
    return ippStsNoErr;
}

IppStatus ippsPowerSpectr_32fc(const Ipp32fc* src, Ipp32f* dst, int len) {
    if (src == nullptr || dst == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    TESSIVANE_RUN(powerSpectrum, src, dst, len);
    return ippStsNoErr;
}

IppStatus ippsThreshold_LT_32f_I(Ipp32f* srcDst, int len, Ipp32f level) {
    if (srcDst == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    TESSIVANE_RUN(thresholdLt, srcDst, len, level);
    return ippStsNoErr;
}

IppStatus ippsLn_32f_I(Ipp32f* srcDst, int len) {
    if (srcDst == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    TESSIVANE_RUN(ln, srcDst, len);
    return ippStsNoErr;
}

IppStatus ippsMulC_32f_I(Ipp32f val, Ipp32f* srcDst, int len) {
    if (srcDst == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    TESSIVANE_RUN(mulC, val, srcDst, len);
    return ippStsNoErr;
}
