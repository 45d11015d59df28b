// IIR filters on float data with double-precision taps and state, kept apart in two pieces:
// the design (a free function that yields taps) and the filter, which owns the kit's state
// (normalised taps and delay line) built from those taps.
#pragma once

#include <cstdint>

#include "kit/SignalKit.h"

namespace tessivane {

// The kit's IIR state and the block that holds it; iirState points into stateMemory.
struct FilterState {
    IppsIIRState64f_32f* iirState;
    Ipp8u* stateMemory;
};

// Designed taps on their way into a Filter: 2*order + 2 doubles, B0..B_order then A0..A_order.
// Owns the array (array new); releases it when the record ends.
struct FilterTaps {
    double* taps = nullptr;
    std::int32_t order = 0;

    FilterTaps(double* ownedTaps, std::int32_t filterOrder) : taps(ownedTaps), order(filterOrder) {}
    ~FilterTaps() { delete[] taps; }
    FilterTaps(FilterTaps&& other) noexcept : taps(other.taps), order(other.order) {
        other.taps = nullptr;
    }
    FilterTaps(const FilterTaps&) = delete;
    FilterTaps& operator=(const FilterTaps&) = delete;
    FilterTaps& operator=(FilterTaps&&) = delete;
};

// Base of the library's IIR filters. To filter a run of samples from rest:
//   ippsIIRSetDlyLine64f_32f(filter.state->iirState, nullptr);
//   ippsIIR64f_32f_I(samples, count, filter.state->iirState);
class Filter {
  public:
    virtual ~Filter();  // releases the kit's state memory, then the FilterState record
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    FilterState* state;  // never null after construction

  protected:
    // Builds the kit state from the taps, with a zero delay line. The taps array is released
    // before the constructor returns or throws. Throws std::bad_alloc when memory runs out, and
    // also when the kit refuses the taps (an order outside 1 to 12, or A0 == 0): a filter that
    // cannot be built is reported the one way its users already handle.
    explicit Filter(FilterTaps taps);
};

// Second-order Butterworth low-pass, designed by the bilinear transform with pre-warping from the
// normalised cut-off f = cutoff / sampleRate (divided in single precision); needs 0 < f < 0.5,
// and throws std::bad_alloc otherwise.
// Unit gain at zero frequency, 1/sqrt(2) at f, a double zero at half the sampling rate.
class ButterworthLowpass : public Filter {
  public:
    ButterworthLowpass(float cutoff, float sampleRate);
};

// The order-2 Butterworth taps for a normalised cut-off, as ButterworthLowpass designs them.
// Throws std::bad_alloc when memory runs out or when the cut-off lies outside 0 < f < 0.5.
FilterTaps designButterworthLowpass(float normalisedCutoff);

}  // namespace tessivane
