// Forward FFT plans of a fixed power-of-two length, built once and run many times.
//
// Conventions, for both kinds of plan: the forward transform X[k] = sum_n x[n] e^(-2 pi i k n/L)
// with no scaling, L = 2^order.
// - A real plan (buildRealFftPlan) takes L real floats and writes the packed spectrum of L + 2
//   floats, bins 0 to L/2 as (re, im) pairs with zero imaginary parts at bins 0 and L/2; it may
//   run in place on a row of L + 2 floats.
// - A complex plan (buildComplexFftPlan) transforms L complex values in place, in natural order.
// The transforms are run with the kit's ippsFFTFwd_RToCCS_32f and ippsFFTFwd_CToC_32fc_I, given
// the plan's setup->spec and setup->workBuffer. Running one allocates nothing.
#pragma once

#include <cstdint>

#include "kit/SignalKit.h"

namespace tessivane {

// The kit's set-up for one plan. spec points into specMemory and is never released on its own;
// workBuffer is null when the kit asked for no work buffer.
struct FftSetup {
    void* spec;  // IppsFFTSpec_R_32f* or IppsFFTSpec_C_32fc*, by the kind of plan
    Ipp8u* specMemory;
    Ipp8u* workBuffer;
};

enum class FftKind { Real, Complex };

struct FftPlan {
    std::int32_t order = 0;
    FftSetup* setup = nullptr;  // null until built

    FftPlan() = default;
    // Builds a plan of the given kind and order (see buildRealFftPlan, buildComplexFftPlan).
    FftPlan(FftKind kind, std::int32_t order);
    // Releases the spec memory, then the work buffer, then the set-up record.
    ~FftPlan();
    FftPlan(const FftPlan&) = delete;
    FftPlan& operator=(const FftPlan&) = delete;

    const IppsFFTSpec_R_32f* realSpec() const {
        return static_cast<const IppsFFTSpec_R_32f*>(setup->spec);
    }
    const IppsFFTSpec_C_32fc* complexSpec() const {
        return static_cast<const IppsFFTSpec_C_32fc*>(setup->spec);
    }
};

// Build an unbuilt plan for the real (order 0 to 28) or complex (order 0 to 26) forward
// transform. On failure (std::bad_alloc: the heap or the kit's allocator is exhausted, or the kit
// does not set up the order) the plan is left unbuilt and holds nothing; only `order` has been
// written. The kit's larger orders (real 29, complex 27 and 28) fail so: their scratch would
// exceed the 2^31 - 1 bytes that its sizes can report.
void buildRealFftPlan(FftPlan& plan, std::int32_t order);
void buildComplexFftPlan(FftPlan& plan, std::int32_t order);

}  // namespace tessivane
