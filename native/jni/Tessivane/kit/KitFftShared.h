// What the kit's two FFT builds (KitFft.cpp on FFTW, KitFftBuiltin.cpp on the kit's own code)
// have in common: the orders and flag they accept, their scratch on the stack for the smallest
// orders, and the argument checks of the size queries and Inits, in the order that SignalKit.h
// gives. Only one of the two is compiled into a build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "kit/SignalKit.h"

namespace kitfft {

enum class Kind { Real, Complex };

// The orders that the size queries and Inits check against; the largest of them are then
// refused as too large for a 32-bit size.
constexpr int kMaxRealOrder = 29;
constexpr int kMaxComplexOrder = 28;

// Scratch starts on a 64-byte boundary: a cache line, and more than any vector load needs.
constexpr std::size_t kScratchAlignment = 64;

// Up to this order one transform's scratch is at most two arrays of 2^6 complex values
// (1 KiB) and lives on the stack, so the size queries report no work or temporary buffer for the
// smallest orders.
constexpr int kMaxStackOrder = 6;
constexpr std::size_t kStackScratchFloats = std::size_t{4} << kMaxStackOrder;

struct Sizes {
    int spec;
    int init;
    int work;
};

inline IppStatus checkOrderAndFlag(Kind kind, int order, int flag) {
    const int maxOrder = kind == Kind::Real ? kMaxRealOrder : kMaxComplexOrder;
    if (order < 0 || order > maxOrder) {
        return ippStsFftOrderErr;
    }
    if (flag != IPP_FFT_NODIV_BY_ANY) {
        return ippStsFftFlagErr;
    }
    return ippStsNoErr;
}

// A byte count as the kit reports it; false when it does not fit a signed 32-bit size.
inline bool fitsSize(std::int64_t bytes, int* size) {
    if (bytes > std::numeric_limits<int>::max()) {
        return false;
    }
    *size = static_cast<int>(bytes);
    return true;
}

// The first address at or after `memory` that is a multiple of `alignment` (a power of two).
inline void* alignUp(void* memory, std::size_t alignment) {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t mask = std::uintptr_t{alignment} - 1;
    return reinterpret_cast<void*>((address + mask) & ~mask);
}

inline float* alignedScratch(void* buffer) {
    return static_cast<float*>(alignUp(buffer, kScratchAlignment));
}

// An array of kStackScratchFloats floats, aligned by hand rather than by alignas, which not
// every target honours for stack objects.
struct StackScratch {
    float storage[kStackScratchFloats + kScratchAlignment / sizeof(float)];
    float* get() { return alignedScratch(storage); }
};

// Where a transform of `order` computes when it needs scratch: the stack for the smallest
// orders, else the aligned part of the work buffer. Null when a work buffer is needed and none
// was given.
inline float* scratchFor(int order, Ipp8u* workBuffer, StackScratch& stack) {
    if (order <= kMaxStackOrder) {
        return stack.get();
    }
    return workBuffer == nullptr ? nullptr : alignedScratch(workBuffer);
}

// A size query: null outputs first, then whatever sizesFor(Sizes*) reports (the order and flag
// checks and the sizes). Writes the three sizes only on success.
template <typename SizesFor>
IppStatus reportSizes(const SizesFor& sizesFor, int* specSize, int* initBufferSize,
                      int* workBufferSize) {
    if (specSize == nullptr || initBufferSize == nullptr || workBufferSize == nullptr) {
        return ippStsNullPtrErr;
    }
    Sizes sizes{};
    const IppStatus status = sizesFor(&sizes);
    if (status != ippStsNoErr) {
        return status;
    }
    *specSize = sizes.spec;
    *initBufferSize = sizes.init;
    *workBufferSize = sizes.work;
    return ippStsNoErr;
}

// The checks of an Init before it writes anything: null outputs, the order and flag and sizes
// (sizesFor), then the temporary buffer, asked for whenever the size query reports one.
template <typename Spec, typename SizesFor>
IppStatus checkInit(Spec** spec, const Ipp8u* specMemory, const Ipp8u* initBuffer,
                    const SizesFor& sizesFor, Sizes* sizes) {
    if (spec == nullptr || specMemory == nullptr) {
        return ippStsNullPtrErr;
    }
    const IppStatus status = sizesFor(sizes);
    if (status != ippStsNoErr) {
        return status;
    }
    if (sizes->init > 0 && initBuffer == nullptr) {
        return ippStsNullPtrErr;
    }
    return ippStsNoErr;
}

}  // namespace kitfft
