// The kit's forward FFTs, computed by FFTW's single-precision library.
//
// Plans: an FFTW plan can only be destroyed by an explicit call, while a spec record dies
// silently with the memory that holds it. So the kit keeps one FFTW plan per (kind, order) for
// the life of the process, made by the first Init of that size and shared by every later one;
// the spec record only refers to it. The same size therefore always runs the same plan
// within a process, and a rebuilt set-up gives bit-identical results.
//
// Every plan is made in place on scratch aligned to kScratchAlignment, never with FFTW_UNALIGNED:
// a caller's row is transformed directly when FFTW reports it as aligned as the planning arrays
// and it is the plan's own in-place case; any other row is copied into aligned scratch,
// transformed there and copied out. Both routes run the one plan, so a row's results do not
// depend on where it sits in memory.
//
// Scratch: up to kMaxStackOrder the scratch (and the planning arrays) are aligned arrays on the
// stack and the size queries report no work and no temporary buffer; above it the work buffer
// and Init's temporary buffer each hold one aligned transform's worth of scratch.
//
// FFTW allocates its plans with malloc, not through operator new, so those blocks are outside
// the heap that the kit's allocator uses; FFTW itself aborts when malloc fails.
#include <fftw3.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "kit/SignalKit.h"

namespace kitfft {

// What a transform needs; it lives inside the caller's spec memory.
struct SpecRecord {
    std::int32_t order;
    std::int32_t length;  // 2^order
    fftwf_plan plan;      // shared, owned by the plan table; null for order 0 (no arithmetic)
};

}  // namespace kitfft

struct IppsFFTSpec_R_32f : kitfft::SpecRecord {};
struct IppsFFTSpec_C_32fc : kitfft::SpecRecord {};

namespace {

enum class Kind { Real, Complex };

constexpr int kMaxRealOrder = 29;
constexpr int kMaxComplexOrder = 28;

// Scratch, the planning arrays included, starts on a 64-byte boundary: FFTW's SIMD code needs
// far less (fftwf_alignment_of tests 16 bytes), and 64 also keeps the copies cache-line aligned.
constexpr std::size_t kScratchAlignment = 64;

// Up to this order one transform's scratch is at most 2^6 complex values (512 bytes) and lives
// on the stack, so the size queries report no work or temporary buffer for the smallest orders.
constexpr int kMaxStackOrder = 6;
constexpr std::size_t kStackScratchFloats = std::size_t{2} << kMaxStackOrder;

// Every plan is FFTW's heuristic (FFTW_ESTIMATE) one. FFTW_MEASURE picks its algorithm by
// timing, so its plans, and the last bits of every map, could change from one run to the next;
// it also takes up to a second per size at order 14 and more above. Its plans run about as fast
// up to order 11 and take a quarter to a half less time from order 12, which is not worth maps
// that differ between runs of the same frame. Raise this limit to measure the orders up to it.
constexpr int kMaxMeasuredOrder = -1;

// Floats of one transform's scratch: the in-place real transform needs L + 2 (its packed output),
// the complex one 2L.
std::int64_t scratchFloats(Kind kind, int order) {
    const std::int64_t length = std::int64_t{1} << order;
    return kind == Kind::Real ? length + 2 : 2 * length;
}

// Bytes of a work or temporary buffer above kMaxStackOrder: one transform's scratch plus room to
// align a buffer that does not start on a boundary itself.
std::int64_t scratchBufferBytes(Kind kind, int order) {
    return scratchFloats(kind, order) * std::int64_t{sizeof(float)} +
           std::int64_t{kScratchAlignment};
}

// The first address at or after `memory` that is a multiple of `alignment` (a power of two).
void* alignUp(void* memory, std::size_t alignment) {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t mask = std::uintptr_t{alignment} - 1;
    return reinterpret_cast<void*>((address + mask) & ~mask);
}

float* alignedScratch(void* buffer) {
    return static_cast<float*>(alignUp(buffer, kScratchAlignment));
}

// An array of kStackScratchFloats floats, aligned by hand rather than by alignas, which not
// every target honours for stack objects.
struct StackScratch {
    float storage[kStackScratchFloats + kScratchAlignment / sizeof(float)];
    float* get() { return alignedScratch(storage); }
};

struct Sizes {
    int spec;
    int init;
    int work;
};

// Checks the order and flag of a size query or set-up and gives the sizes that they fix. The top
// order of each kind needs more than 2^31 - 1 bytes of scratch, which a signed 32-bit size
// cannot report: ippStsSizeErr.
IppStatus sizesFor(Kind kind, int order, int flag, Sizes* sizes) {
    const int maxOrder = kind == Kind::Real ? kMaxRealOrder : kMaxComplexOrder;
    if (order < 0 || order > maxOrder) {
        return ippStsFftOrderErr;
    }
    if (flag != IPP_FFT_NODIV_BY_ANY) {
        return ippStsFftFlagErr;
    }
    int scratch = 0;
    if (order > kMaxStackOrder) {
        const std::int64_t bytes = scratchBufferBytes(kind, order);
        if (bytes > std::numeric_limits<int>::max()) {
            return ippStsSizeErr;
        }
        scratch = static_cast<int>(bytes);
    }
    // The record is placed at its own alignment inside memory that may not start on it.
    const int spec = static_cast<int>(sizeof(kitfft::SpecRecord) + alignof(kitfft::SpecRecord) - 1);
    *sizes = Sizes{spec, scratch, scratch};
    return ippStsNoErr;
}

// ---------------------------------------------------------------------------------------------
// The process-wide plan table. The library calls the kit from one thread at a time, so the
// table takes no lock; sharedPlan is its only user, the one place a mutex would go.
fftwf_plan gRealPlans[kMaxRealOrder + 1];
fftwf_plan gComplexPlans[kMaxComplexOrder + 1];

// The plan of (kind, order), order 1 or more, made on first use in place on planningArray
// (aligned scratch of scratchFloats(kind, order) floats, overwritten when FFTW measures).
// Null when FFTW cannot plan the transform.
fftwf_plan sharedPlan(Kind kind, int order, float* planningArray) {
    fftwf_plan& slot = kind == Kind::Real ? gRealPlans[order] : gComplexPlans[order];
    if (slot == nullptr) {
        const int length = 1 << order;
        const unsigned flags = order <= kMaxMeasuredOrder ? FFTW_MEASURE : FFTW_ESTIMATE;
        fftwf_complex* complexArray = reinterpret_cast<fftwf_complex*>(planningArray);
        slot = kind == Kind::Real
                   ? fftwf_plan_dft_r2c_1d(length, planningArray, complexArray, flags)
                   : fftwf_plan_dft_1d(length, complexArray, complexArray, FFTW_FORWARD, flags);
    }
    return slot;
}

// Whether FFTW may run a plan on this array directly: it has the alignment of the planning
// arrays, which all start on a kScratchAlignment boundary.
bool alignedForPlan(float* array) { return fftwf_alignment_of(array) == 0; }

IppStatus getSize(Kind kind, int order, int flag, int* specSize, int* initBufferSize,
                  int* workBufferSize) {
    if (specSize == nullptr || initBufferSize == nullptr || workBufferSize == nullptr) {
        return ippStsNullPtrErr;
    }
    Sizes sizes{};
    const IppStatus status = sizesFor(kind, order, flag, &sizes);
    if (status != ippStsNoErr) {
        return status;
    }
    *specSize = sizes.spec;
    *initBufferSize = sizes.init;
    *workBufferSize = sizes.work;
    return ippStsNoErr;
}

template <typename Spec>
IppStatus init(Kind kind, Spec** spec, int order, int flag, Ipp8u* specMemory, Ipp8u* initBuffer) {
    if (spec == nullptr || specMemory == nullptr) {
        return ippStsNullPtrErr;
    }
    Sizes sizes{};
    const IppStatus status = sizesFor(kind, order, flag, &sizes);
    if (status != ippStsNoErr) {
        return status;
    }
    // Asked for whenever the size query reports one, also when the plan already exists, so that
    // whether a set-up succeeds does not depend on what the process has planned before.
    if (sizes.init > 0 && initBuffer == nullptr) {
        return ippStsNullPtrErr;
    }
    fftwf_plan plan = nullptr;
    if (order > 0) {
        StackScratch stack{};
        float* planningArray = sizes.init > 0 ? alignedScratch(initBuffer) : stack.get();
        plan = sharedPlan(kind, order, planningArray);
        if (plan == nullptr) {
            return ippStsMemAllocErr;
        }
    }
    Spec* record = new (alignUp(specMemory, alignof(Spec))) Spec{};
    record->order = order;
    record->length = std::int32_t{1} << order;
    record->plan = plan;
    *spec = record;
    return ippStsNoErr;
}

// Where a transform of a plan above order 0 can run when the caller's array cannot be used
// directly: the stack for the smallest orders, else the aligned part of the work buffer.
// Null when a work buffer is needed and none was given.
float* scratchFor(const kitfft::SpecRecord& spec, Ipp8u* workBuffer, StackScratch& stack) {
    if (spec.order <= kMaxStackOrder) {
        return stack.get();
    }
    return workBuffer == nullptr ? nullptr : alignedScratch(workBuffer);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Real transform.

IppStatus ippsFFTGetSize_R_32f(int order, int flag, IppHintAlgorithm /*hint*/, int* specSize,
                               int* initBufferSize, int* workBufferSize) {
    return getSize(Kind::Real, order, flag, specSize, initBufferSize, workBufferSize);
}

IppStatus ippsFFTInit_R_32f(IppsFFTSpec_R_32f** spec, int order, int flag,
                            IppHintAlgorithm /*hint*/, Ipp8u* specMemory, Ipp8u* initBuffer) {
    return init(Kind::Real, spec, order, flag, specMemory, initBuffer);
}

IppStatus ippsFFTFwd_RToCCS_32f(const Ipp32f* src, Ipp32f* dst, const IppsFFTSpec_R_32f* spec,
                                Ipp8u* workBuffer) {
    if (src == nullptr || dst == nullptr || spec == nullptr) {
        return ippStsNullPtrErr;
    }
    const std::size_t length = static_cast<std::size_t>(spec->length);
    if (spec->order == 0) {
        dst[0] = src[0];
        dst[1] = 0.0f;
        return ippStsNoErr;
    }
    StackScratch stack;
    float* scratch = scratchFor(*spec, workBuffer, stack);
    if (scratch == nullptr) {
        return ippStsNullPtrErr;
    }
    if (alignedForPlan(dst)) {
        if (src != dst) {
            std::memmove(dst, src, length * sizeof(float));
        }
        fftwf_execute_dft_r2c(spec->plan, dst, reinterpret_cast<fftwf_complex*>(dst));
    } else {
        std::memcpy(scratch, src, length * sizeof(float));
        fftwf_execute_dft_r2c(spec->plan, scratch, reinterpret_cast<fftwf_complex*>(scratch));
        std::memcpy(dst, scratch, (length + 2) * sizeof(float));
    }
    // The imaginary parts of bins 0 and L/2 are zero by definition; they are stored, not taken
    // from whatever the algorithm left there.
    dst[1] = 0.0f;
    dst[length + 1] = 0.0f;
    return ippStsNoErr;
}

// ---------------------------------------------------------------------------------------------
// Complex transform.

IppStatus ippsFFTGetSize_C_32fc(int order, int flag, IppHintAlgorithm /*hint*/, int* specSize,
                                int* initBufferSize, int* workBufferSize) {
    return getSize(Kind::Complex, order, flag, specSize, initBufferSize, workBufferSize);
}

IppStatus ippsFFTInit_C_32fc(IppsFFTSpec_C_32fc** spec, int order, int flag,
                             IppHintAlgorithm /*hint*/, Ipp8u* specMemory, Ipp8u* initBuffer) {
    return init(Kind::Complex, spec, order, flag, specMemory, initBuffer);
}

IppStatus ippsFFTFwd_CToC_32fc_I(Ipp32fc* srcDst, const IppsFFTSpec_C_32fc* spec,
                                 Ipp8u* workBuffer) {
    if (srcDst == nullptr || spec == nullptr) {
        return ippStsNullPtrErr;
    }
    if (spec->order == 0) {
        return ippStsNoErr;  // the transform of one point is that point
    }
    StackScratch stack;
    float* scratch = scratchFor(*spec, workBuffer, stack);
    if (scratch == nullptr) {
        return ippStsNullPtrErr;
    }
    float* data = reinterpret_cast<float*>(srcDst);
    const std::size_t bytes = static_cast<std::size_t>(spec->length) * sizeof(Ipp32fc);
    if (alignedForPlan(data)) {
        fftwf_complex* array = reinterpret_cast<fftwf_complex*>(data);
        fftwf_execute_dft(spec->plan, array, array);
    } else {
        std::memcpy(scratch, data, bytes);
        fftwf_complex* array = reinterpret_cast<fftwf_complex*>(scratch);
        fftwf_execute_dft(spec->plan, array, array);
        std::memcpy(data, scratch, bytes);
    }
    return ippStsNoErr;
}
