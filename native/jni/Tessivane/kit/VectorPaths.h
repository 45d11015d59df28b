// The kit's vector arithmetic, path by path. KitVector.cpp checks the arguments and picks the
// path that the processor supports, once per process; the tests run every path against the
// scalar one, which always exists and which each vector path matches bit for bit.
//
// Bit-for-bit agreement is by construction: the element-wise operations round each product and
// sum on its own in every path (no fused multiply-add), the means add their elements in one
// fixed order (eight interleaved double accumulators, combined pairwise, then the tail in index
// order) whatever the vector width, and the logarithm is one double-precision algorithm written
// twice with the same operations in the same order. No SIMD types appear here.
//
// Each path offers the same operations, for len > 0 and valid pointers, with the aliasing that
// SignalKit.h allows.
#pragma once

#include "kit/SignalKit.h"

#define TESSIVANE_VECTOR_OPERATIONS                                                      \
    Ipp32f mean(const Ipp32f* src, int len);                                             \
    Ipp32fc meanComplex(const Ipp32fc* src, int len);                                    \
    void subC(const Ipp32f* src, Ipp32f val, Ipp32f* dst, int len);                      \
    void subCComplex(Ipp32fc val, Ipp32fc* srcDst, int len);                             \
    void mul(const Ipp32f* src1, const Ipp32f* src2, Ipp32f* dst, int len);              \
    void mulRealComplex(const Ipp32f* src1, const Ipp32fc* src2, Ipp32fc* dst, int len); \
    void powerSpectrum(const Ipp32fc* src, Ipp32f* dst, int len);                        \
    void thresholdLt(Ipp32f* srcDst, int len, Ipp32f level);                             \
    void ln(Ipp32f* srcDst, int len);                                                    \
    void mulC(Ipp32f val, Ipp32f* srcDst, int len);

namespace tessivane::kit {

// Whether this processor runs the AVX2 path (checked once).
bool hasAvx2();

// The logarithm of one float (VectorLog.h); the vector path hands its special inputs here.
Ipp32f logOfFloat(Ipp32f x);

// The sum of n floats in the kit's fixed order.
double sumInKitOrder(const Ipp32f* src, int n);

namespace scalar {
TESSIVANE_VECTOR_OPERATIONS
}  // namespace scalar

// Runs only where hasAvx2().
namespace avx2 {
TESSIVANE_VECTOR_OPERATIONS
}  // namespace avx2

}  // namespace tessivane::kit

#undef TESSIVANE_VECTOR_OPERATIONS
