// The kit's IIR filters: Butterworth low-pass design, the filter state and in-place filtering.
//
// Design: the analogue Butterworth prototype's poles lie on the unit circle at the angles
// pi/2 + (2k+1) pi/(2 order), k = 0 .. order-1. They are scaled to the pre-warped cut-off
// Omega = tan(pi f) and mapped to the z-plane by the bilinear transform s = (z-1)/(z+1). The
// poles are taken a conjugate pair at a time (plus the real pole at -Omega of an odd order): each
// pair s^2 + 2 sin(t) Omega s + Omega^2, with t = (2k+1) pi/(2 order), becomes the real section
// (1 + c + Omega^2) + 2 (Omega^2 - 1) z^-1 + (1 - c + Omega^2) z^-2 with c = 2 sin(t) Omega, which
// is then normalised by its leading term. Building the sections from real quantities keeps
// complex divisions out of the taps, which for order 2 then agree with the closed forms
// A1 = 2 (Omega^2 - 1)/D and A2 = (1 - sqrt2 Omega + Omega^2)/D to within an ulp or two.
// The denominator is the product of the sections; all zeros lie at z = -1, so the numerator is a
// multiple of the binomial coefficients, scaled so that its taps sum to the denominator's sum as
// stored: that makes the gain at zero frequency 1 for the taps exactly as they are, rounding
// included.
//
// State: a header followed by b[0..order], a[0..order] and the delay line d[0..order-1], all
// doubles, inside the caller's memory. The memory may come at any alignment; the size query
// includes the slack to align the header.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "kit/SignalKit.h"

struct IppsIIRState64f_32f {
    std::int32_t order;
    double* b;      // order + 1 numerator taps, divided by A0
    double* a;      // order + 1 denominator taps, divided by A0 (a[0] = 1)
    double* delay;  // order values of the transposed direct form II
};

namespace {

constexpr int kMinOrder = 1;
constexpr int kMaxOrder = 12;

// The double nearest pi, the value that 4 * atan(1) gives.
constexpr double kPi = 3.14159265358979323846;

constexpr std::size_t kStateAlignment = alignof(IppsIIRState64f_32f) > alignof(double)
                                            ? alignof(IppsIIRState64f_32f)
                                            : alignof(double);

constexpr std::size_t roundUp(std::size_t value, std::size_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// The doubles of a state start here, past the header.
constexpr std::size_t kStateHeaderBytes = roundUp(sizeof(IppsIIRState64f_32f), alignof(double));

bool validOrder(int order) { return order >= kMinOrder && order <= kMaxOrder; }

// The first address at or after `memory` that is a multiple of `alignment` (a power of two).
void* alignUp(void* memory, std::size_t alignment) {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t mask = std::uintptr_t{alignment} - 1;
    return reinterpret_cast<void*>((address + mask) & ~mask);
}

// Multiplies the polynomial poly[0..degree] in z^-1 by the monic section 1 + c1 z^-1 + c2 z^-2
// in place; poly must have room for degree + 3 values. Returns the new degree.
int multiplyBySection(double* poly, int degree, double c1, double c2) {
    poly[degree + 1] = 0.0;
    poly[degree + 2] = 0.0;
    for (int i = degree + 2; i >= 1; --i) {
        double term = c1 * poly[i - 1];
        if (i >= 2) {
            term = term + c2 * poly[i - 2];
        }
        poly[i] = poly[i] + term;
    }
    return degree + 2;
}

// The same for the first-order section 1 + c1 z^-1; poly must have room for degree + 2 values.
int multiplyByFirstOrder(double* poly, int degree, double c1) {
    poly[degree + 1] = 0.0;
    for (int i = degree + 1; i >= 1; --i) {
        poly[i] = poly[i] + c1 * poly[i - 1];
    }
    return degree + 1;
}

// The denominator A0..A_order of the Butterworth low-pass, A0 = 1, into poly[0..order].
void butterworthDenominator(double rFreq, int order, double* poly) {
    const double omega = std::tan(kPi * rFreq);
    const double omega2 = omega * omega;
    poly[0] = 1.0;
    int degree = 0;
    for (int k = 0; k < order / 2; ++k) {
        // The pair at pi/2 +- (2k+1) pi/(2 order) has real part -sin((2k+1) pi/(2 order)).
        const double angle = static_cast<double>(2 * k + 1) * kPi / static_cast<double>(2 * order);
        const double c = 2.0 * std::sin(angle) * omega;
        const double lead = 1.0 + c + omega2;
        degree =
            multiplyBySection(poly, degree, 2.0 * (omega2 - 1.0) / lead, (1.0 - c + omega2) / lead);
    }
    if (order % 2 != 0) {
        // The real pole at s = -Omega: (1 + Omega) + (Omega - 1) z^-1.
        multiplyByFirstOrder(poly, degree, (omega - 1.0) / (omega + 1.0));
    }
}

// Bytes of the design's work buffer: the denominator while it is expanded (order + 1 doubles)
// and room to align it.
int genBufferBytes(int order) {
    return static_cast<int>((static_cast<std::size_t>(order) + 1) * sizeof(double) +
                            alignof(double) - 1);
}

int stateBytes(int order) {
    const std::size_t doubles = 3 * static_cast<std::size_t>(order) + 2;
    return static_cast<int>(kStateHeaderBytes + doubles * sizeof(double) + kStateAlignment - 1);
}

// The two size queries: their checks, and the size of a valid order.
IppStatus reportSize(int order, int* size, int (*bytesOfOrder)(int)) {
    if (size == nullptr) {
        return ippStsNullPtrErr;
    }
    if (!validOrder(order)) {
        return ippStsIIROrderErr;
    }
    *size = bytesOfOrder(order);
    return ippStsNoErr;
}

}  // namespace

IppStatus ippsIIRGenGetBufferSize(int order, int* bufferSize) {
    return reportSize(order, bufferSize, genBufferBytes);
}

IppStatus ippsIIRGenLowpass_64f(Ipp64f rFreq, Ipp64f /*ripple*/, int order, Ipp64f* taps,
                                IppsIIRFilterType /*filterType*/, Ipp8u* buffer) {
    if (taps == nullptr || buffer == nullptr) {
        return ippStsNullPtrErr;
    }
    if (!validOrder(order)) {
        return ippStsIIROrderErr;
    }
    if (!(rFreq > 0.0 && rFreq < 0.5)) {  // NaN fails too
        return ippStsFilterFrequencyErr;
    }

    double* const denominator = static_cast<double*>(alignUp(buffer, alignof(double)));
    butterworthDenominator(rFreq, order, denominator);

    double denominatorSum = 0.0;
    for (int k = 0; k <= order; ++k) {
        denominatorSum = denominatorSum + denominator[k];
    }
    // (1 + z^-1)^order sums to 2^order, an exact power of two.
    const double gain = std::ldexp(denominatorSum, -order);
    double binomial = 1.0;  // C(order, k), exact in double for these orders
    for (int k = 0; k <= order; ++k) {
        taps[k] = gain * binomial;
        taps[order + 1 + k] = denominator[k];
        binomial = binomial * static_cast<double>(order - k) / static_cast<double>(k + 1);
    }
    return ippStsNoErr;
}

IppStatus ippsIIRGetStateSize64f_32f(int order, int* stateSize) {
    return reportSize(order, stateSize, stateBytes);
}

IppStatus ippsIIRInit64f_32f(IppsIIRState64f_32f** state, const Ipp64f* taps, int order,
                             const Ipp64f* dlyLine, Ipp8u* stateMemory) {
    if (state == nullptr || taps == nullptr || stateMemory == nullptr) {
        return ippStsNullPtrErr;
    }
    if (!validOrder(order)) {
        return ippStsIIROrderErr;
    }
    const double a0 = taps[order + 1];
    if (a0 == 0.0) {
        return ippStsDivByZeroErr;
    }

    auto* const record = static_cast<IppsIIRState64f_32f*>(alignUp(stateMemory, kStateAlignment));
    double* const values =
        reinterpret_cast<double*>(reinterpret_cast<Ipp8u*>(record) + kStateHeaderBytes);
    record->order = order;
    record->b = values;
    record->a = values + (order + 1);
    record->delay = values + 2 * (order + 1);
    for (int k = 0; k <= order; ++k) {
        record->b[k] = taps[k] / a0;
        record->a[k] = taps[order + 1 + k] / a0;
    }
    ippsIIRSetDlyLine64f_32f(record, dlyLine);
    *state = record;
    return ippStsNoErr;
}

IppStatus ippsIIRSetDlyLine64f_32f(IppsIIRState64f_32f* state, const Ipp64f* dlyLine) {
    if (state == nullptr) {
        return ippStsNullPtrErr;
    }
    for (int i = 0; i < state->order; ++i) {
        state->delay[i] = dlyLine != nullptr ? dlyLine[i] : 0.0;
    }
    return ippStsNoErr;
}

namespace {

// The general recursion below for order 2, the library's own filter, with the taps and the delay
// line in registers: the same operations in the same order, so the same bits, about a third
// faster, since a sample then waits only on the arithmetic of the one before it.
void filterSecondOrder(Ipp32f* srcDst, int len, const double* b, const double* a, double* delay) {
    const double b0 = b[0];
    const double b1 = b[1];
    const double b2 = b[2];
    const double a1 = a[1];
    const double a2 = a[2];
    double d0 = delay[0];
    double d1 = delay[1];
    for (int m = 0; m < len; ++m) {
        const double x = static_cast<double>(srcDst[m]);
        const double y = b0 * x + d0;
        d0 = b1 * x - a1 * y + d1;
        d1 = b2 * x - a2 * y;
        srcDst[m] = static_cast<Ipp32f>(y);
    }
    delay[0] = d0;
    delay[1] = d1;
}

}  // namespace

IppStatus ippsIIR64f_32f_I(Ipp32f* srcDst, int len, IppsIIRState64f_32f* state) {
    if (srcDst == nullptr || state == nullptr) {
        return ippStsNullPtrErr;
    }
    if (len <= 0) {
        return ippStsSizeErr;
    }
    const int n = state->order;
    const double* const b = state->b;
    const double* const a = state->a;
    if (n == 2) {
        filterSecondOrder(srcDst, len, b, a, state->delay);
        return ippStsNoErr;
    }
    // The delay line is worked on locally and stored back once per call.
    double d[kMaxOrder];
    for (int i = 0; i < n; ++i) {
        d[i] = state->delay[i];
    }
    for (int m = 0; m < len; ++m) {
        const double x = static_cast<double>(srcDst[m]);
        const double y = b[0] * x + d[0];
        for (int i = 0; i + 1 < n; ++i) {
            d[i] = b[i + 1] * x - a[i + 1] * y + d[i + 1];
        }
        d[n - 1] = b[n] * x - a[n] * y;
        srcDst[m] = static_cast<Ipp32f>(y);
    }
    for (int i = 0; i < n; ++i) {
        state->delay[i] = d[i];
    }
    return ippStsNoErr;
}
