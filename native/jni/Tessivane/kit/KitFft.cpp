// The kit's forward FFTs, computed by FFTW's single-precision library.
//
// Plans: an FFTW plan can only be destroyed by an explicit call, while a spec record dies
// silently with the memory that holds it. So the kit keeps its FFTW plans of each (kind, order)
// for the life of the process, made by the first Init of that size and shared by every later
// one; the spec record only refers to them. The same size therefore always runs the same plans
// within a process, and a rebuilt set-up gives bit-identical results.
//
// Running a transform allocates nothing, and that decides the form of every plan. This FFTW build
// takes the scratch of some of its algorithms from malloc on every run (it has no alloca), and
// which algorithms a plan uses depends on its form (measured with FFTW 3.3.10, heuristic plans):
// - real, in place on L + 2 floats: nothing allocated per run up to order 25;
// - complex, in place: one malloc per run at orders 6 and 8 to 16, hundreds from order 19;
// - complex, out of place: nothing up to order 18, from order 19 hundreds per run (its
//   passes over more than 2^18 points stage their data through buffers that they malloc);
// - batches of complex transforms of up to 2^13 points, out of place on contiguous rows:
//   nothing (the batches of the split transforms below, up to order 26).
// So the real transform is planned in place, the complex one out of place between two aligned
// arrays up to kMaxWholeComplexOrder, and a larger complex transform is split into two passes
// of batched smaller transforms with the twiddle factors between them applied by the kit
// (see SplitShape below). Every plan is made on scratch aligned to kScratchAlignment, never
// with FFTW_UNALIGNED.
//
// Running: a caller's array is handed to FFTW only where FFTW reports it as aligned as the
// planning arrays (and, for the real transform, it is the plan's own in-place case); any other
// array is copied into aligned scratch first. The split transform reads and writes the caller's
// array only through the kit's own copy loops. Either way a row's results do not depend on
// where it sits in memory.
//
// Scratch: up to kMaxStackOrder the scratch (and the planning arrays) are aligned arrays on the
// stack and the size queries report no work and no temporary buffer; above it the work buffer
// and Init's temporary buffer each hold one transform's scratch: L + 2 floats for the real
// transform, two arrays of L complex values for the complex one.
//
// FFTW allocates its plans with malloc, not through operator new, so those blocks are outside
// the heap that the kit's allocator uses; FFTW itself aborts the process when malloc fails. That
// can happen at Init only (the first Init of a size), and Init first makes sure that the C heap
// has room for the plans (see hasRoomForPlans).
#include <fftw3.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "kit/KitFftShared.h"
#include "kit/SignalKit.h"

namespace kitfft {

// A twiddle factor, kept in double so that the products of two of them stay exact to float.
struct Twiddle {
    double re;
    double im;
};

// What a transform needs; it lives inside the caller's spec memory. For a split transform the
// two twiddle tables follow the record in the spec memory.
struct alignas(alignof(Twiddle)) SpecRecord {
    std::int32_t order;
    std::int32_t length;  // 2^order
    // Shared, owned by the plan table; null for order 0 (no arithmetic). The whole transform,
    // or the first pass of a split one.
    fftwf_plan plan;
    fftwf_plan secondPass;    // split transforms only, else null
    const Twiddle* twiddles;  // split transforms only: the two tables, in spec memory
};

}  // namespace kitfft

struct IppsFFTSpec_R_32f : kitfft::SpecRecord {};
struct IppsFFTSpec_C_32fc : kitfft::SpecRecord {};

namespace {

using kitfft::alignedScratch;
using kitfft::alignUp;
using kitfft::Kind;
using kitfft::kMaxComplexOrder;
using kitfft::kMaxRealOrder;
using kitfft::kMaxStackOrder;
using kitfft::kScratchAlignment;
using kitfft::Sizes;
using kitfft::SpecRecord;
using kitfft::StackScratch;
using kitfft::Twiddle;

// Scratch, the planning arrays included, starts on a kScratchAlignment (64-byte) boundary:
// FFTW's SIMD code needs far less (fftwf_alignment_of tests 16 bytes), and 64 also keeps the
// copies cache-line aligned.

// The largest complex order that one out-of-place FFTW plan computes without allocating per
// run; larger complex transforms are split.
constexpr int kMaxWholeComplexOrder = 18;

// Every plan is FFTW's heuristic (FFTW_ESTIMATE) one. FFTW_MEASURE picks its algorithm by
// timing, so its plans, and the last bits of every map, could change from one run to the next;
// it also takes up to a second per size at order 14 and more above. Its plans run about as fast
// up to order 11 and take a quarter to a half less time from order 12, which is not worth maps
// that differ between runs of the same frame. Raise this limit to measure the orders up to it
// (and check again that the measured plans allocate nothing when they run).
constexpr int kMaxMeasuredOrder = -1;

unsigned planFlags(int order) { return order <= kMaxMeasuredOrder ? FFTW_MEASURE : FFTW_ESTIMATE; }

// A complex transform of L = P * Q points, P = 2^(order / 2) and Q = L / P, computed in two passes
// (n = Q p + q and k = k1 + P k2, with p, k1 < P and q, k2 < Q):
// - first pass, Q transforms of P points: Y[k1][q] = sum over p of x[Q p + q] e^(-2 pi i p k1 / P);
// - twiddles: Y[k1][q] is multiplied by e^(-2 pi i q k1 / L);
// - second pass, P transforms of Q points: X[k1 + P k2] = sum over q of Y[k1][q]
//   e^(-2 pi i q k2 / Q).
// Transposes between the steps give FFTW every batch as contiguous rows. A twiddle index
// m = q k1 < L is m = hi Q + lo; its factor is the product, in double, of the entries lo of the
// low table (e^(-2 pi i lo / L), Q entries) and hi of the high table (e^(-2 pi i hi / P),
// P entries).
struct SplitShape {
    std::size_t p;  // P: points of a first-pass transform, rows of the input read as a matrix
    std::size_t q;  // Q: points of a second-pass transform
    int qBits;      // log2 Q
};

bool isSplit(Kind kind, int order) {
    return kind == Kind::Complex && order > kMaxWholeComplexOrder;
}

SplitShape splitShape(int order) {
    const int pBits = order / 2;
    const int qBits = order - pBits;
    return SplitShape{std::size_t{1} << pBits, std::size_t{1} << qBits, qBits};
}

// Entries of the two twiddle tables of a split transform: Q low, then P high.
std::int64_t twiddleCount(int order) {
    return (std::int64_t{1} << (order - order / 2)) + (std::int64_t{1} << (order / 2));
}

// Floats of one transform's scratch: the in-place real transform needs L + 2 (its packed output),
// the complex one two arrays of 2L each (its input and its output).
std::int64_t scratchFloats(Kind kind, int order) {
    const std::int64_t length = std::int64_t{1} << order;
    return kind == Kind::Real ? length + 2 : 4 * length;
}

// Bytes of a work or temporary buffer above kMaxStackOrder: one transform's scratch plus room to
// align a buffer that does not start on a boundary itself.
std::int64_t scratchBufferBytes(Kind kind, int order) {
    return scratchFloats(kind, order) * std::int64_t{sizeof(float)} +
           std::int64_t{kScratchAlignment};
}

// The two arrays of a complex transform's scratch: input, then output. Both start on a
// kScratchAlignment boundary when `scratch` does (2L floats are a multiple of 64 bytes from
// L = 8; the smaller transforms run in stack scratch, which has room for the rounding).
struct ComplexScratch {
    float* in;
    float* out;
};

ComplexScratch complexScratch(float* scratch, std::size_t length) {
    const std::size_t inFloats = 2 * length;
    const std::size_t step = kScratchAlignment / sizeof(float);
    return ComplexScratch{scratch, scratch + (inFloats + step - 1) / step * step};
}

fftwf_complex* asFftw(float* array) { return reinterpret_cast<fftwf_complex*>(array); }

// Checks the order and flag of a size query or set-up and gives the sizes that they fix. The
// largest orders of each kind need more than 2^31 - 1 bytes of scratch, which a signed 32-bit
// size cannot report: ippStsSizeErr.
IppStatus sizesFor(Kind kind, int order, int flag, Sizes* sizes) {
    const IppStatus status = kitfft::checkOrderAndFlag(kind, order, flag);
    if (status != ippStsNoErr) {
        return status;
    }
    int scratch = 0;
    if (order > kMaxStackOrder && !kitfft::fitsSize(scratchBufferBytes(kind, order), &scratch)) {
        return ippStsSizeErr;
    }
    // The record is placed at its own alignment inside memory that may not start on it; the
    // twiddle tables of a split transform follow it.
    std::int64_t spec = std::int64_t{sizeof(SpecRecord)} + std::int64_t{alignof(SpecRecord)} - 1;
    if (isSplit(kind, order)) {
        spec += twiddleCount(order) * std::int64_t{sizeof(Twiddle)};
    }
    *sizes = Sizes{static_cast<int>(spec), scratch, scratch};
    return ippStsNoErr;
}

// ---------------------------------------------------------------------------------------------
// The process-wide plan table. The library calls the kit from one thread at a time, so the
// table takes no lock; sharedPlans is its only user, the one place a mutex would go.
struct PlanSlot {
    fftwf_plan plan;        // the whole transform, or the first pass of a split one
    fftwf_plan secondPass;  // split transforms only
};
PlanSlot gRealPlans[kMaxRealOrder + 1];
PlanSlot gComplexPlans[kMaxComplexOrder + 1];

// `count` transforms of `points` points each, out of place between contiguous rows.
fftwf_plan planBatch(std::size_t points, std::size_t count, float* in, float* out, unsigned flags) {
    const int n = static_cast<int>(points);
    return fftwf_plan_many_dft(1, &n, static_cast<int>(count), asFftw(in), nullptr, 1, n,
                               asFftw(out), nullptr, 1, n, FFTW_FORWARD, flags);
}

// The plans of (kind, order), order 1 or more, made on first use on planningArray (aligned
// scratch of scratchFloats(kind, order) floats, overwritten when FFTW measures). False when FFTW
// cannot plan the transform; a plan made before the failure stays in the table for the next try.
bool sharedPlans(Kind kind, int order, float* planningArray, PlanSlot* plans) {
    PlanSlot& slot = kind == Kind::Real ? gRealPlans[order] : gComplexPlans[order];
    const unsigned flags = planFlags(order);
    const std::size_t length = std::size_t{1} << order;
    if (kind == Kind::Real) {
        if (slot.plan == nullptr) {
            slot.plan = fftwf_plan_dft_r2c_1d(static_cast<int>(length), planningArray,
                                              asFftw(planningArray), flags);
        }
    } else {
        const ComplexScratch arrays = complexScratch(planningArray, length);
        if (!isSplit(kind, order)) {
            if (slot.plan == nullptr) {
                slot.plan = fftwf_plan_dft_1d(static_cast<int>(length), asFftw(arrays.in),
                                              asFftw(arrays.out), FFTW_FORWARD, flags);
            }
        } else {
            const SplitShape shape = splitShape(order);
            if (slot.plan == nullptr) {
                slot.plan = planBatch(shape.p, shape.q, arrays.in, arrays.out, flags);
            }
            if (slot.secondPass == nullptr) {
                slot.secondPass = planBatch(shape.q, shape.p, arrays.in, arrays.out, flags);
            }
            if (slot.secondPass == nullptr) {
                return false;
            }
        }
    }
    if (slot.plan == nullptr) {
        return false;
    }
    *plans = slot;
    return true;
}

// Fills the low and high twiddle tables of a split transform of 2^order points.
void fillTwiddles(int order, Twiddle* tables) {
    const SplitShape shape = splitShape(order);
    const double pi = 3.14159265358979323846;
    const double length = std::ldexp(1.0, order);
    for (std::size_t lo = 0; lo < shape.q; ++lo) {
        const double angle = -2.0 * pi * static_cast<double>(lo) / length;
        tables[lo] = Twiddle{std::cos(angle), std::sin(angle)};
    }
    Twiddle* high = tables + shape.q;
    for (std::size_t hi = 0; hi < shape.p; ++hi) {
        const double angle = -2.0 * pi * static_cast<double>(hi) / static_cast<double>(shape.p);
        high[hi] = Twiddle{std::cos(angle), std::sin(angle)};
    }
}

// Whether the C heap can hand out, now, more than FFTW keeps for the plans of a transform of
// `length` points: it asks malloc for that much and gives it back at once. FFTW's heuristic plans
// keep up to about 5 bytes per point (measured with FFTW 3.3.10: the real transform's about 0.6
// of 8 L bytes at the larger orders, the complex one's a quarter of that) and the first plan of
// the process some 220 KiB of planner state, so the probe takes 8 bytes per point and 1 MiB
// more. An Init whose probe fails reports ippStsMemAllocErr instead of letting FFTW abort the
// process. It narrows that risk, it cannot remove it: the heap may shrink between the probe and
// the planning. Called on every Init above order 0, so that whether a set-up fails does not
// depend on what the process has planned before.
bool hasRoomForPlans(std::size_t length) {
    // Through a volatile pointer: a malloc whose block is freed unused may otherwise be elided.
    static void* (*volatile const allocate)(std::size_t) = std::malloc;
    constexpr std::size_t kPlannerBytes = std::size_t{1} << 20;
    const std::size_t bytes = length * 8;
    if (bytes / 8 != length || bytes > std::numeric_limits<std::size_t>::max() - kPlannerBytes) {
        return false;
    }
    void* probe = allocate(bytes + kPlannerBytes);
    if (probe == nullptr) {
        return false;
    }
    std::free(probe);
    return true;
}

// Whether FFTW may run a plan on this array directly: it has the alignment of the planning
// arrays, which all start on a kScratchAlignment boundary.
bool alignedForPlan(float* array) { return fftwf_alignment_of(array) == 0; }

IppStatus getSize(Kind kind, int order, int flag, int* specSize, int* initBufferSize,
                  int* workBufferSize) {
    return kitfft::reportSizes(
        [kind, order, flag](Sizes* sizes) { return sizesFor(kind, order, flag, sizes); }, specSize,
        initBufferSize, workBufferSize);
}

template <typename Spec>
IppStatus init(Kind kind, Spec** spec, int order, int flag, Ipp8u* specMemory, Ipp8u* initBuffer) {
    // The temporary buffer is asked for whenever the size query reports one, also when the plan
    // already exists, so that whether a set-up succeeds does not depend on what the process has
    // planned before.
    Sizes sizes{};
    const IppStatus status = kitfft::checkInit(
        spec, specMemory, initBuffer,
        [kind, order, flag](Sizes* result) { return sizesFor(kind, order, flag, result); }, &sizes);
    if (status != ippStsNoErr) {
        return status;
    }
    PlanSlot plans{};
    if (order > 0) {
        if (!hasRoomForPlans(std::size_t{1} << order)) {
            return ippStsMemAllocErr;
        }
        StackScratch stack{};
        float* planningArray = sizes.init > 0 ? alignedScratch(initBuffer) : stack.get();
        if (!sharedPlans(kind, order, planningArray, &plans)) {
            return ippStsMemAllocErr;
        }
    }
    Spec* record = new (alignUp(specMemory, alignof(Spec))) Spec{};
    record->order = order;
    record->length = std::int32_t{1} << order;
    record->plan = plans.plan;
    record->secondPass = plans.secondPass;
    if (isSplit(kind, order)) {
        Twiddle* tables = reinterpret_cast<Twiddle*>(static_cast<SpecRecord*>(record) + 1);
        fillTwiddles(order, tables);
        record->twiddles = tables;
    }
    *spec = record;
    return ippStsNoErr;
}

// Transposes, in tiles that stay in the first-level cache: dst[c rows + r] = src[r cols + c] for
// a rows x cols matrix of complex values. rows and cols are multiples of kTile (a split
// transform's p and q are at least 2^9).
constexpr std::size_t kTile = 32;

void transpose(const Ipp32fc* src, std::size_t rows, std::size_t cols, Ipp32fc* dst) {
    for (std::size_t r0 = 0; r0 < rows; r0 += kTile) {
        for (std::size_t c0 = 0; c0 < cols; c0 += kTile) {
            for (std::size_t c = c0; c < c0 + kTile; ++c) {
                for (std::size_t r = r0; r < r0 + kTile; ++r) {
                    dst[c * rows + r] = src[r * cols + c];
                }
            }
        }
    }
}

// The twiddle step of a split transform with the transpose after it: src holds Y[k1][q] at
// q P + k1; dst gets Y[k1][q] e^(-2 pi i q k1 / L) at k1 Q + q, rounded once from double.
void twiddleTranspose(const Ipp32fc* src, const SplitShape& shape, const Twiddle* tables,
                      Ipp32fc* dst) {
    const Twiddle* low = tables;
    const Twiddle* high = tables + shape.q;
    const std::size_t loMask = shape.q - 1;
    for (std::size_t k0 = 0; k0 < shape.p; k0 += kTile) {
        for (std::size_t q0 = 0; q0 < shape.q; q0 += kTile) {
            for (std::size_t k1 = k0; k1 < k0 + kTile; ++k1) {
                for (std::size_t q = q0; q < q0 + kTile; ++q) {
                    const std::size_t m = q * k1;
                    const Twiddle& a = low[m & loMask];
                    const Twiddle& b = high[m >> shape.qBits];
                    const double wr = a.re * b.re - a.im * b.im;
                    const double wi = a.re * b.im + a.im * b.re;
                    const Ipp32fc x = src[q * shape.p + k1];
                    dst[k1 * shape.q + q] = Ipp32fc{static_cast<float>(x.re * wr - x.im * wi),
                                                    static_cast<float>(x.re * wi + x.im * wr)};
                }
            }
        }
    }
}

// The complex transform of the split orders, over the two aligned scratch arrays.
void splitForward(const SpecRecord& spec, Ipp32fc* data, ComplexScratch scratch) {
    const SplitShape shape = splitShape(spec.order);
    Ipp32fc* a = reinterpret_cast<Ipp32fc*>(scratch.in);
    Ipp32fc* b = reinterpret_cast<Ipp32fc*>(scratch.out);
    transpose(data, shape.p, shape.q, a);                                   // x[Q p + q] to q P + p
    fftwf_execute_dft(spec.plan, asFftw(scratch.in), asFftw(scratch.out));  // Y[k1][q] at q P + k1
    twiddleTranspose(b, shape, spec.twiddles, a);
    fftwf_execute_dft(spec.secondPass, asFftw(scratch.in), asFftw(scratch.out));  // X at k1 Q + k2
    transpose(b, shape.p, shape.q, data);  // X[k1 + P k2] to its natural place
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
    // Where the transform runs when the caller's array cannot be used directly.
    StackScratch stack;
    float* scratch = kitfft::scratchFor(spec->order, workBuffer, stack);
    if (scratch == nullptr) {
        return ippStsNullPtrErr;
    }
    if (alignedForPlan(dst)) {
        if (src != dst) {
            std::memmove(dst, src, length * sizeof(float));
        }
        fftwf_execute_dft_r2c(spec->plan, dst, asFftw(dst));
    } else {
        std::memcpy(scratch, src, length * sizeof(float));
        fftwf_execute_dft_r2c(spec->plan, scratch, asFftw(scratch));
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
    float* scratch = kitfft::scratchFor(spec->order, workBuffer, stack);
    if (scratch == nullptr) {
        return ippStsNullPtrErr;
    }
    const std::size_t length = static_cast<std::size_t>(spec->length);
    const ComplexScratch arrays = complexScratch(scratch, length);
    if (spec->secondPass != nullptr) {
        splitForward(*spec, srcDst, arrays);
        return ippStsNoErr;
    }
    // Out of place into the scratch output; an aligned row is read by FFTW where it is, any
    // other row is first copied to the scratch input. The same plan on the same values in
    // arrays of the same alignment gives the same bits.
    float* data = reinterpret_cast<float*>(srcDst);
    const std::size_t bytes = length * sizeof(Ipp32fc);
    float* in = data;
    if (!alignedForPlan(data)) {
        std::memcpy(arrays.in, data, bytes);
        in = arrays.in;
    }
    fftwf_execute_dft(spec->plan, asFftw(in), asFftw(arrays.out));
    std::memcpy(data, arrays.out, bytes);
    return ippStsNoErr;
}
