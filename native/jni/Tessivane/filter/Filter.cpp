#include "filter/Filter.h"

#include <memory>
#include <new>
#include <utility>

namespace tessivane {

namespace {

constexpr std::int32_t kButterworthOrder = 2;

struct KitFree {
    void operator()(Ipp8u* block) const { ippsFree(block); }
};

// A block of the kit's allocator, released when the owner ends unless released by hand.
using KitBlock = std::unique_ptr<Ipp8u, KitFree>;

}  // namespace

FilterTaps designButterworthLowpass(float normalisedCutoff) {
    int bufferSize = 0;
    ippsIIRGenGetBufferSize(kButterworthOrder, &bufferSize);
    KitBlock buffer;
    if (bufferSize > 0) {
        buffer.reset(ippsMalloc_8u(bufferSize));
        if (!buffer) {
            throw std::bad_alloc();
        }
    }
    FilterTaps designed(new double[2 * kButterworthOrder + 2], kButterworthOrder);
    // The ripple is not read by the Butterworth design.
    const IppStatus status =
        ippsIIRGenLowpass_64f(static_cast<double>(normalisedCutoff), 0.0, kButterworthOrder,
                              designed.taps, ippButterworth, buffer.get());
    buffer.reset();
    // No taps is no filter; the constructor's callers know one failure, running out of memory.
    if (status != ippStsNoErr) {
        throw std::bad_alloc();
    }
    return designed;
}

Filter::Filter(FilterTaps taps) : state(nullptr) {
    // Held here rather than in the parameter so that the taps array goes when the constructor
    // returns or throws, not when the caller's full-expression ends.
    const FilterTaps designed(std::move(taps));
    std::unique_ptr<FilterState> record(new FilterState{nullptr, nullptr});
    int stateSize = 0;
    ippsIIRGetStateSize64f_32f(designed.order, &stateSize);
    KitBlock stateMemory(ippsMalloc_8u(stateSize));
    if (!stateMemory) {
        throw std::bad_alloc();
    }
    if (ippsIIRInit64f_32f(&record->iirState, designed.taps, designed.order, nullptr,
                           stateMemory.get()) != ippStsNoErr) {
        throw std::bad_alloc();
    }
    record->stateMemory = stateMemory.release();
    state = record.release();
}

Filter::~Filter() {
    // The kit state lives inside stateMemory and goes with it.
    ippsFree(state->stateMemory);
    delete state;
}

ButterworthLowpass::ButterworthLowpass(float cutoff, float sampleRate)
    : Filter(designButterworthLowpass(cutoff / sampleRate)) {}

}  // namespace tessivane
