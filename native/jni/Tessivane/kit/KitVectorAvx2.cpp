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

// The tables of VectorLog.h in registers, as 32-bit words of their doubles, so that one permute
// looks up eight cells: the high words of r (its low words are zero) and the low and the high
// words of -log r.
struct LogTables {
    __m256i rHigh;
    __m256i tLow;
    __m256i tHigh;
};

// The low words of eight doubles (first), then their high words (second).
TESSIVANE_AVX2 inline __attribute__((always_inline)) void splitWords(const double* table,
                                                                     __m256i& low, __m256i& high) {
    const __m256i words = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    // Doubles 0 to 3 and 4 to 7, each as four low words then four high words.
    const __m256i first = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table)), words);
    const __m256i second = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table + 4)), words);
    low = _mm256_permute2x128_si256(first, second, 0x20);
    high = _mm256_permute2x128_si256(first, second, 0x31);
}

TESSIVANE_AVX2 inline __attribute__((always_inline)) LogTables loadLogTables() {
    LogTables tables;
    __m256i rLow;
    splitWords(logconst::logTableR, rLow, tables.rHigh);
    splitWords(logconst::logTableT, tables.tLow, tables.tHigh);
    return tables;
}

// The logarithms of sixteen positive normal floats at p, written over them, as logOfFloat
// computes each. The work is four groups of four doubles, taken a step at a time for all four
// groups, so that neighbouring instructions are independent and the processor's scheduler is not
// filled with instructions waiting on one chain.
TESSIVANE_AVX2 inline __attribute__((always_inline)) void logOfSixteen(Ipp32f* p,
                                                                       const LogTables& tables) {
    using namespace logconst;
    const __m256i base = _mm256_set1_epi32(static_cast<int>(offsetBits));
    // Unpacking 32-bit words pairs them within 128-bit halves, so the looked-up words are put in
    // the order 0 1 4 5 2 3 6 7 first: then the unpacks give the doubles of floats 0 to 3 and of
    // floats 4 to 7. The permutes read the low three bits of each cell.
    const __m256i pairing = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    const __m256i zero = _mm256_setzero_si256();
    __m256d m[4], e[4], r[4], logR[4];
    for (int h = 0; h < 2; ++h) {
        const __m256i offset =
            _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8 * h)), base);
        const __m256i cell =
            _mm256_srli_epi32(_mm256_permutevar8x32_epi32(offset, pairing), cellShift);
        const __m256i rHigh = _mm256_permutevar8x32_epi32(tables.rHigh, cell);
        const __m256i tLow = _mm256_permutevar8x32_epi32(tables.tLow, cell);
        const __m256i tHigh = _mm256_permutevar8x32_epi32(tables.tHigh, cell);
        r[2 * h] = _mm256_castsi256_pd(_mm256_unpacklo_epi32(zero, rHigh));
        r[2 * h + 1] = _mm256_castsi256_pd(_mm256_unpackhi_epi32(zero, rHigh));
        logR[2 * h] = _mm256_castsi256_pd(_mm256_unpacklo_epi32(tLow, tHigh));
        logR[2 * h + 1] = _mm256_castsi256_pd(_mm256_unpackhi_epi32(tLow, tHigh));
        const __m256 mantissa = _mm256_castsi256_ps(
            _mm256_add_epi32(_mm256_and_si256(offset, _mm256_set1_epi32(0x007fffff)), base));
        m[2 * h] = _mm256_cvtps_pd(_mm256_castps256_ps128(mantissa));
        m[2 * h + 1] = _mm256_cvtps_pd(_mm256_extractf128_ps(mantissa, 1));
        const __m256i exponent = _mm256_srai_epi32(offset, 23);
        e[2 * h] = _mm256_cvtepi32_pd(_mm256_castsi256_si128(exponent));
        e[2 * h + 1] = _mm256_cvtepi32_pd(_mm256_extracti128_si256(exponent, 1));
    }
    __m256d t[4], t2[4], t4[4], a0[4], a1[4], a2[4], b0[4], b1[4], high[4];
    for (int g = 0; g < 4; ++g) {
        t[g] = _mm256_sub_pd(_mm256_mul_pd(m[g], r[g]), _mm256_set1_pd(1.0));
    }
    for (int g = 0; g < 4; ++g) t2[g] = _mm256_mul_pd(t[g], t[g]);
    for (int g = 0; g < 4; ++g) {
        a0[g] = _mm256_add_pd(_mm256_set1_pd(q0), _mm256_mul_pd(_mm256_set1_pd(q1), t[g]));
    }
    for (int g = 0; g < 4; ++g) {
        a1[g] = _mm256_add_pd(_mm256_set1_pd(q2), _mm256_mul_pd(_mm256_set1_pd(q3), t[g]));
    }
    for (int g = 0; g < 4; ++g) t4[g] = _mm256_mul_pd(t2[g], t2[g]);
    for (int g = 0; g < 4; ++g) {
        a2[g] = _mm256_add_pd(_mm256_set1_pd(q4), _mm256_mul_pd(_mm256_set1_pd(q5), t[g]));
    }
    for (int g = 0; g < 4; ++g) b0[g] = _mm256_add_pd(a0[g], _mm256_mul_pd(t2[g], a1[g]));
    for (int g = 0; g < 4; ++g) {
        b1[g] = _mm256_add_pd(a2[g], _mm256_mul_pd(t2[g], _mm256_set1_pd(q6)));
    }
    for (int g = 0; g < 4; ++g) {
        high[g] =
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(e[g], _mm256_set1_pd(ln2)), logR[g]), t[g]);
    }
    __m128 result[4];
    for (int g = 0; g < 4; ++g) {
        const __m256d y = _mm256_mul_pd(t2[g], _mm256_add_pd(b0[g], _mm256_mul_pd(t4[g], b1[g])));
        result[g] = _mm256_cvtpd_ps(_mm256_add_pd(high[g], y));
    }
    _mm256_storeu_ps(p, _mm256_setr_m128(result[0], result[1]));
    _mm256_storeu_ps(p + 8, _mm256_setr_m128(result[2], result[3]));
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
    const LogTables tables = loadLogTables();
    int k = 0;
    // Sixteen floats a step: four independent chains keep the multiply and add units busy.
    for (; k + 16 <= len; k += 16) {
        const __m256 a = _mm256_loadu_ps(srcDst + k);
        const __m256 b = _mm256_loadu_ps(srcDst + k + 8);
        if (!allPositiveNormal(a) || !allPositiveNormal(b)) {
            for (int j = 0; j < 16; ++j) srcDst[k + j] = logOfFloat(srcDst[k + j]);
            continue;
        }
        logOfSixteen(srcDst + k, tables);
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
