// The kit's vector arithmetic on float data.
//
// Every operation works element by element in index order, so the in-place and overlapping
// forms that the header allows are safe. Results are those of IEEE single precision with
// rounding to nearest unless a comment says otherwise.
#include <cmath>

#include "kit/SignalKit.h"

namespace {

bool badLength(int len) { return len <= 0; }

}  // namespace

IppStatus ippsMean_32f(const Ipp32f* src, int len, Ipp32f* mean, IppHintAlgorithm) {
    if (src == nullptr || mean == nullptr) return ippStsNullPtrErr;
    if (badLength(len)) return ippStsSizeErr;
    double sum = 0.0;
    for (int k = 0; k < len; ++k) sum += src[k];
    *mean = static_cast<Ipp32f>(sum / static_cast<double>(len));
    return ippStsNoErr;
}

IppStatus ippsMean_32fc(const Ipp32fc* src, int len, Ipp32fc* mean, IppHintAlgorithm) {
    if (src == nullptr || mean == nullptr) return ippStsNullPtrErr;
    if (badLength(len)) return ippStsSizeErr;
    double re = 0.0;
    double im = 0.0;
    for (int k = 0; k < len; ++k) {
        re += src[k].re;
        im += src[k].im;
    }
    const double count = static_cast<double>(len);
    *mean = Ipp32fc{static_cast<Ipp32f>(re / count), static_cast<Ipp32f>(im / count)};
    return ippStsNoErr;
}

IppStatus ippsSubC_32f(const Ipp32f* src, Ipp32f val, Ipp32f* dst, int len) {
    if (src == nullptr || dst == nullptr) return ippStsNullPtrErr;
    if (badLength(len)) return ippStsSizeErr;
    for (int k = 0; k < len; ++k) dst[k] = src[k] - val;
    return ippStsNoErr;
}

IppStatus ippsSubC_32fc_I(Ipp32fc val, Ipp32fc* srcDst, int len) {
    if (srcDst == nullptr) return ippStsNullPtrErr;
    if (badLength(len)) return ippStsSizeErr;
    for (int k = 0; k < len; ++k) {
        srcDst[k].re -= val.re;
        srcDst[k].im -= val.im;
    }
    return ippStsNoErr;
}

IppStatus ippsMul_32f(const Ipp32f* src1, const Ipp32f* src2, Ipp32f* dst, int len) {
    if (src1 == nullptr || src2 == nullptr || dst == nullptr) return ippStsNullPtrErr;
    if (badLength(len)) return ippStsSizeErr;
    for (int k = 0; k < len; ++k) dst[k] = src1[k] * src2[k];
    return ippStsNoErr;
}

IppStatus ippsMul_32f32fc(const Ipp32f* src1, const Ipp32fc* src2, Ipp32fc* dst, int len) {
    if (src1 == nullptr || src2 == nullptr || dst == nullptr) return ippStsNullPtrErr;
    if (badLength(len)) return ippStsSizeErr;
    for (int k = 0; k < len; ++k) {
        const Ipp32fc value = src2[k];
        dst[k] = Ipp32fc{src1[k] * value.re, src1[k] * value.im};
    }
    return ippStsNoErr;
}

IppStatus ippsPowerSpectr_32fc(const Ipp32fc* src, Ipp32f* dst, int len) {
    if (src == nullptr || dst == nullptr) return ippStsNullPtrErr;
    if (badLength(len)) return ippStsSizeErr;
    for (int k = 0; k < len; ++k) {
        const Ipp32fc value = src[k];  // read before float k, which may overlap it, is written
        const Ipp32f re2 = value.re * value.re;
        const Ipp32f im2 = value.im * value.im;
        dst[k] = re2 + im2;
    }
    return ippStsNoErr;
}

IppStatus ippsThreshold_LT_32f_I(Ipp32f* srcDst, int len, Ipp32f level) {
    if (srcDst == nullptr) return ippStsNullPtrErr;
    if (badLength(len)) return ippStsSizeErr;
    for (int k = 0; k < len; ++k) {
        if (srcDst[k] < level) srcDst[k] = level;
    }
    return ippStsNoErr;
}

IppStatus ippsLn_32f_I(Ipp32f* srcDst, int len) {
    if (srcDst == nullptr) return ippStsNullPtrErr;
    if (badLength(len)) return ippStsSizeErr;
    for (int k = 0; k < len; ++k) srcDst[k] = std::log(srcDst[k]);
    return ippStsNoErr;
}

IppStatus ippsMulC_32f_I(Ipp32f val, Ipp32f* srcDst, int len) {
    if (srcDst == nullptr) return ippStsNullPtrErr;
    if (badLength(len)) return ippStsSizeErr;
    for (int k = 0; k < len; ++k) srcDst[k] = val * srcDst[k];
    return ippStsNoErr;
}
