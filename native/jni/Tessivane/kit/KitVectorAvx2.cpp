// The AVX2 path of the kit's vector arithmetic: eight floats (or four doubles) a step, the tail
// handed to the scalar code. Compiled for AVX2 function by function, so that one binary serves
// every x86-64 processor; it runs only where the processor reports AVX2. Each function gives the
// scalar path's bits: no fused multiply-add, the means in the kit's fixed order, the logarithm
// by the same steps.
#include "kit/SignalKit.h"
#include "kit/VectorLog.h"
#include "kit/VectorPaths.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define TESSIVANE_AVX2 __attribute__((target("avx2")))
#define TESSIVANE_HAVE_AVX2 1
#endif

namespace tessivane::kit {

namespace avx2 {

#ifdef TESSIVANE_HAVE_AVX2

namespace {

// Lane sums of the first `blocked` floats (a multiple of 8) in the kit's order: the low and high
// halves of each block of eight go to two accumulators of four doubles, lanes j and j + 4.
TESSIVANE_AVX2 void laneSums(const Ipp32f* src, int blocked, __m256d& low, __m256d& high) {
    low = _mm256_setzero_pd();
    high = _mm256_setzero_pd();
    for (int k = 0; k < blocked; k += 8) {
        const __m256 v = _mm256_loadu_ps(src + k);
        low = _mm256_add_pd(low, _mm256_cvtps_pd(_mm256_castps256_ps128(v)));
        high = _mm256_add_pd(high, _mm256_cvtps_pd(_mm256_extractf128_ps(v, 1)));
    }
}

}  // namespace

TESSIVANE_AVX2 Ipp32f mean(const Ipp32f* src, int len) {
    const int blocked = len - len % 8;
    __m256d low, high;
    laneSums(src, blocked, low, high);
    const __m256d t = _mm256_add_pd(low, high);  // t[j] = a[j] + a[j + 4]
    // (t0 + t2) + (t1 + t3)
    const __m128d u = _mm_add_pd(_mm256_castpd256_pd128(t), _mm256_extractf128_pd(t, 1));
    double sum = _mm_cvtsd_f64(u) + _mm_cvtsd_f64(_mm_unpackhi_pd(u, u));
    for (int k = blocked; k < len; ++k) sum += static_cast<double>(src[k]);
    return static_cast<Ipp32f>(sum / static_cast<double>(len));
}

TESSIVANE_AVX2 Ipp32fc meanComplex(const Ipp32fc* src, int len) {
    const int blocked = len - len % 4;
    __m256d low, high;
    laneSums(reinterpret_cast<const Ipp32f*>(src), 2 * blocked, low, high);
    const __m256d t = _mm256_add_pd(low, high);
    // (t0 + t2) for the real parts, (t1 + t3) for the imaginary ones.
    const __m128d u = _mm_add_pd(_mm256_castpd256_pd128(t), _mm256_extractf128_pd(t, 1));
    double re = _mm_cvtsd_f64(u);
    double im = _mm_cvtsd_f64(_mm_unpackhi_pd(u, u));
    for (int k = blocked; k < len; ++k) {
        re += static_cast<double>(src[k].re);
        im += static_cast<double>(src[k].im);
    }
    const double count = static_cast<double>(len);
    return Ipp32fc{static_cast<Ipp32f>(re / count), static_cast<Ipp32f>(im / count)};
}

TESSIVANE_AVX2 void subC(const Ipp32f* src, Ipp32f val, Ipp32f* dst, int len) {
    const __m256 c = _mm256_set1_ps(val);
    int k = 0;
    for (; k + 8 <= len; k += 8)
        _mm256_storeu_ps(dst + k, _mm256_sub_ps(_mm256_loadu_ps(src + k), c));
    scalar::subC(src + k, val, dst + k, len - k);
}

TESSIVANE_AVX2 void subCComplex(Ipp32fc val, Ipp32fc* srcDst, int len) {
    const __m256 c = _mm256_setr_ps(val.re, val.im, val.re, val.im, val.re, val.im, val.re, val.im);
    Ipp32f* floats = reinterpret_cast<Ipp32f*>(srcDst);
    int k = 0;
    for (; k + 4 <= len; k += 4) {
        _mm256_storeu_ps(floats + 2 * k, _mm256_sub_ps(_mm256_loadu_ps(floats + 2 * k), c));
    }
    scalar::subCComplex(val, srcDst + k, len - k);
}

TESSIVANE_AVX2 void mul(const Ipp32f* src1, const Ipp32f* src2, Ipp32f* dst, int len) {
    int k = 0;
    for (; k + 8 <= len; k += 8) {
        _mm256_storeu_ps(dst + k,
                         _mm256_mul_ps(_mm256_loadu_ps(src1 + k), _mm256_loadu_ps(src2 + k)));
    }
    scalar::mul(src1 + k, src2 + k, dst + k, len - k);
}

TESSIVANE_AVX2 void mulRealComplex(const Ipp32f* src1, const Ipp32fc* src2, Ipp32fc* dst, int len) {
    const Ipp32f* in = reinterpret_cast<const Ipp32f*>(src2);
    Ipp32f* out = reinterpret_cast<Ipp32f*>(dst);
    int k = 0;
    for (; k + 4 <= len; k += 4) {
        // w0 w0 w1 w1 w2 w2 w3 w3
        const __m128 w = _mm_loadu_ps(src1 + k);
        const __m256 pairs = _mm256_setr_m128(_mm_unpacklo_ps(w, w), _mm_unpackhi_ps(w, w));
        _mm256_storeu_ps(out + 2 * k, _mm256_mul_ps(pairs, _mm256_loadu_ps(in + 2 * k)));
    }
    scalar::mulRealComplex(src1 + k, src2 + k, dst + k, len - k);
}

TESSIVANE_AVX2 void powerSpectrum(const Ipp32fc* src, Ipp32f* dst, int len) {
    const Ipp32f* in = reinterpret_cast<const Ipp32f*>(src);
    int k = 0;
    for (; k + 8 <= len; k += 8) {
        // Both loads come before the store, which may overlap what they read.
        const __m256 a = _mm256_loadu_ps(in + 2 * k);      // re0 im0 re1 im1 | re2 im2 re3 im3
        const __m256 b = _mm256_loadu_ps(in + 2 * k + 8);  // re4 im4 re5 im5 | re6 im6 re7 im7
        const __m256 a2 = _mm256_mul_ps(a, a);
        const __m256 b2 = _mm256_mul_ps(b, b);
        // Within each 128-bit half: re^2 of the pairs, then im^2 of the pairs.
        const __m256 re2 = _mm256_shuffle_ps(a2, b2, _MM_SHUFFLE(2, 0, 2, 0));
        const __m256 im2 = _mm256_shuffle_ps(a2, b2, _MM_SHUFFLE(3, 1, 3, 1));
        // Lanes now hold elements 0 1 4 5 | 2 3 6 7; put them in order.
        const __m256 sum = _mm256_add_ps(re2, im2);
        const __m256d ordered =
            _mm256_permute4x64_pd(_mm256_castps_pd(sum), _MM_SHUFFLE(3, 1, 2, 0));
        _mm256_storeu_ps(dst + k, _mm256_castpd_ps(ordered));
    }
    scalar::powerSpectrum(src + k, dst + k, len - k);
}

TESSIVANE_AVX2 void thresholdLt(Ipp32f* srcDst, int len, Ipp32f level) {
    const __m256 c = _mm256_set1_ps(level);
    int k = 0;
    for (; k + 8 <= len; k += 8) {
        const __m256 v = _mm256_loadu_ps(srcDst + k);
        const __m256 below = _mm256_cmp_ps(v, c, _CMP_LT_OQ);  // false for NaN: kept
        _mm256_storeu_ps(srcDst + k, _mm256_blendv_ps(v, c, below));
    }
    scalar::thresholdLt(srcDst + k, len - k, level);
}

namespace {

// The logarithm of four positive normal floats, as logOfFloat computes each.
TESSIVANE_AVX2 inline __attribute__((always_inline)) __m128 logOfFour(__m128 x) {
    using namespace logconst;
    const __m128i bits = _mm_castps_si128(x);
    __m128i e = _mm_sub_epi32(_mm_srli_epi32(bits, 23), _mm_set1_epi32(127));
    __m128 m = _mm_castsi128_ps(
        _mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(0x007fffff)), _mm_set1_epi32(0x3f800000)));
    const __m128 large = _mm_cmpgt_ps(m, _mm_set1_ps(sqrt2));
    m = _mm_blendv_ps(m, _mm_mul_ps(m, _mm_set1_ps(0.5f)), large);
    e = _mm_sub_epi32(e, _mm_castps_si128(large));  // the mask is -1 where halved

    const __m256d dm = _mm256_cvtps_pd(m);
    const __m256d de = _mm256_cvtepi32_pd(e);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d f = _mm256_sub_pd(dm, one);
    const __m256d s = _mm256_div_pd(f, _mm256_add_pd(_mm256_set1_pd(2.0), f));
    const __m256d z = _mm256_mul_pd(s, s);
    __m256d p = _mm256_mul_pd(z, _mm256_set1_pd(lg7));
    p = _mm256_mul_pd(z, _mm256_add_pd(_mm256_set1_pd(lg6), p));
    p = _mm256_mul_pd(z, _mm256_add_pd(_mm256_set1_pd(lg5), p));
    p = _mm256_mul_pd(z, _mm256_add_pd(_mm256_set1_pd(lg4), p));
    p = _mm256_mul_pd(z, _mm256_add_pd(_mm256_set1_pd(lg3), p));
    p = _mm256_mul_pd(z, _mm256_add_pd(_mm256_set1_pd(lg2), p));
    const __m256d r = _mm256_mul_pd(z, _mm256_add_pd(_mm256_set1_pd(lg1), p));
    const __m256d hfsq = _mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(0.5), f), f);
    const __m256d inner = _mm256_add_pd(_mm256_mul_pd(s, _mm256_add_pd(hfsq, r)),
                                        _mm256_mul_pd(de, _mm256_set1_pd(ln2Lo)));
    const __m256d result = _mm256_sub_pd(_mm256_mul_pd(de, _mm256_set1_pd(ln2Hi)),
                                         _mm256_sub_pd(_mm256_sub_pd(hfsq, inner), f));
    return _mm256_cvtpd_ps(result);
}

}  // namespace

namespace {

// Whether all eight floats are positive normal numbers (exponent bits from 1 to 254, sign clear):
// as unsigned integers, bits - 0x00800000 < 0x7f000000, compared signed after flipping the sign
// bit of both sides.
TESSIVANE_AVX2 inline __attribute__((always_inline)) bool allPositiveNormal(__m256 v) {
    const __m256i flip = _mm256_set1_epi32(static_cast<int>(0x80000000u));
    const __m256i offset = _mm256_xor_si256(
        _mm256_sub_epi32(_mm256_castps_si256(v), _mm256_set1_epi32(0x00800000)), flip);
    const __m256i span = _mm256_xor_si256(_mm256_set1_epi32(0x7f000000), flip);
    return _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(span, offset))) == 0xff;
}

}  // namespace

TESSIVANE_AVX2 void ln(Ipp32f* srcDst, int len) {
    int k = 0;
    // Sixteen floats a step: four independent chains keep the multiply and add units busy.
    for (; k + 16 <= len; k += 16) {
        const __m256 a = _mm256_loadu_ps(srcDst + k);
        const __m256 b = _mm256_loadu_ps(srcDst + k + 8);
        if (!allPositiveNormal(a) || !allPositiveNormal(b)) {
            for (int j = 0; j < 16; ++j) srcDst[k + j] = logOfFloat(srcDst[k + j]);
            continue;
        }
        const __m128 a0 = logOfFour(_mm256_castps256_ps128(a));
        const __m128 a1 = logOfFour(_mm256_extractf128_ps(a, 1));
        const __m128 b0 = logOfFour(_mm256_castps256_ps128(b));
        const __m128 b1 = logOfFour(_mm256_extractf128_ps(b, 1));
        _mm256_storeu_ps(srcDst + k, _mm256_setr_m128(a0, a1));
        _mm256_storeu_ps(srcDst + k + 8, _mm256_setr_m128(b0, b1));
    }
    for (; k < len; ++k) srcDst[k] = logOfFloat(srcDst[k]);
}

TESSIVANE_AVX2 void mulC(Ipp32f val, Ipp32f* srcDst, int len) {
    const __m256 c = _mm256_set1_ps(val);
    int k = 0;
    for (; k + 8 <= len; k += 8) {
        _mm256_storeu_ps(srcDst + k, _mm256_mul_ps(c, _mm256_loadu_ps(srcDst + k)));
    }
    scalar::mulC(val, srcDst + k, len - k);
}

#else  // no AVX2 on this target: never selected, defined for the linker

Ipp32f mean(const Ipp32f*, int) { return 0.0f; }
Ipp32fc meanComplex(const Ipp32fc*, int) { return Ipp32fc{0.0f, 0.0f}; }
void subC(const Ipp32f*, Ipp32f, Ipp32f*, int) {}
void subCComplex(Ipp32fc, Ipp32fc*, int) {}
void mul(const Ipp32f*, const Ipp32f*, Ipp32f*, int) {}
void mulRealComplex(const Ipp32f*, const Ipp32fc*, Ipp32fc*, int) {}
void powerSpectrum(const Ipp32fc*, Ipp32f*, int) {}
void thresholdLt(Ipp32f*, int, Ipp32f) {}
void ln(Ipp32f*, int) {}
void mulC(Ipp32f, Ipp32f*, int) {}

#endif

}  // namespace avx2
}  // namespace tessivane::kit
