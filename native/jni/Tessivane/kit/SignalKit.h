// The signal-processing kit: aligned memory, forward FFTs, IIR filtering and vector arithmetic
// on single-precision data, under the function names and argument orders of the commercial kit
// that the library was first written against. This is the library's own implementation of those
// calls; the rest of the library uses the kit through this header alone.
//
// Conventions that hold for every call below:
// - Lengths and sizes are signed 32-bit counts, so that the same code serves a 32-bit process.
// - Every call returns an IppStatus: ippStsNoErr on success, a negative code otherwise.
//   A call that fails writes nothing through its output arguments.
// - Complex samples are two adjacent floats, real part first (Ipp32fc).
#pragma once

#include <cstdint>

using Ipp8u = std::uint8_t;
using Ipp32f = float;
using Ipp64f = double;

struct Ipp32fc {
    Ipp32f re;
    Ipp32f im;
};

enum IppStatus : int {
    ippStsNoErr = 0,
    ippStsSizeErr = -6,
    ippStsNullPtrErr = -8,
    ippStsMemAllocErr = -9,
    ippStsDivByZeroErr = -10,
    ippStsFftOrderErr = -15,
    ippStsFftFlagErr = -16,
    ippStsIIROrderErr = -25,
    ippStsFilterFrequencyErr = -26,
};

enum IppHintAlgorithm : int {
    ippAlgHintNone = 0,
    ippAlgHintFast = 1,
    ippAlgHintAccurate = 2,
};

// FFT scaling flag: the transforms are not normalised in either direction.
constexpr int IPP_FFT_NODIV_BY_ANY = 8;

enum IppsIIRFilterType : int {
    ippButterworth = 0,
};

// Opaque kit records; they live inside memory that the caller allocates from the sizes that the
// size queries report, and die with that memory.
struct IppsFFTSpec_R_32f;
struct IppsFFTSpec_C_32fc;
struct IppsIIRState64f_32f;

// ---------------------------------------------------------------------------------------------
// Memory.
// Blocks are aligned to 64 bytes. A length of zero or less, a length whose byte count does not
// fit a signed 32-bit int, or an exhausted heap gives null; nothing throws. ippsFree(null) does
// nothing. The blocks come from the process's ordinary heap (the nothrow operator new), which is
// also the seam through which tests make allocations fail.
Ipp8u* ippsMalloc_8u(int len);
Ipp32f* ippsMalloc_32f(int len);
void ippsFree(void* ptr);

// ---------------------------------------------------------------------------------------------
// Forward FFTs of 2^order points.
// Both compute the unnormalised forward DFT X[k] = sum_n x[n] e^(-2 pi i k n / L) in single
// precision. flag must be IPP_FFT_NODIV_BY_ANY; hint is accepted and ignored.
//
// The build's TESSIVANE_FFT option picks what computes them: FFTW (the default) or the kit's own
// code (BUILTIN, for targets without FFTW). Every line below holds for both unless it names one;
// the two agree to rounding, not bit for bit.
//
// Size queries report the bytes of the FFT's set-up record (the spec), of a temporary buffer
// needed only during Init (0: none, pass null) and of a work buffer for the transforms (0: none,
// pass null); a buffer whose size was reported must be passed. Up to order 6 neither buffer is
// needed; from order 7 both are, and each holds at least one transform's data (L + 2 floats for
// the real transform, 2 L complex values for the complex one). The real transform accepts
// orders 0 to 28, the complex one orders 0 to 26 (its scratch holds two arrays of L complex
// values): the larger orders' scratch would need more bytes than a signed 32-bit size holds,
// and is refused with ippStsSizeErr.
//
// Real: the input is L floats; the output is the packed spectrum of L + 2 floats (bins 0 to L/2,
// each as re, im; the imaginary parts of bins 0 and L/2 are written as 0). Source and
// destination may be the same array, which must then hold L + 2 floats. For L = 1 the output
// is the two floats x[0], 0.
//
// Complex: L complex values are replaced by their transform, in natural order.
//
// Any source and destination alignment is accepted; where a row sits in memory does not change
// a bit of its results. The built-in FFT also gives the same bits on every processor: its
// arithmetic is single precision in a fixed order, its twiddle factors computed in double and
// rounded once.
//
// Running a transform allocates nothing, neither through operator new nor from the C heap
// (malloc and its relatives): the built-in FFT at every order, FFTW at every complex order and
// at real orders up to 25. At real orders 26 to 28 FFTW takes scratch from malloc on every run,
// and aborts the process when malloc fails. No processing context reaches those orders: its
// Doppler matrix would hold at least 16 * (2^25 + 1) floats, more than the 2^31 - 1 bytes that
// ippsMalloc_* can hand out.
// Init with the built-in FFT takes nothing beyond the caller's blocks: the spec holds the
// twiddle tables, the temporary buffer the roots of unity that they are filled from.
// Init with FFTW allocates: the first Init of each (kind, order) in the process makes FFTW plans
// that FFTW allocates with malloc, outside the kit's allocator, and keeps for the process's life.
// FFTW aborts the process when such a malloc fails, so every Init above order 0 first checks
// that the C heap can give about 8 bytes per point and 1 MiB more, and otherwise returns
// ippStsMemAllocErr without planning.
IppStatus ippsFFTGetSize_R_32f(int order, int flag, IppHintAlgorithm hint, int* specSize,
                               int* initBufferSize, int* workBufferSize);
IppStatus ippsFFTInit_R_32f(IppsFFTSpec_R_32f** spec, int order, int flag, IppHintAlgorithm hint,
                            Ipp8u* specMemory, Ipp8u* initBuffer);
IppStatus ippsFFTFwd_RToCCS_32f(const Ipp32f* src, Ipp32f* dst, const IppsFFTSpec_R_32f* spec,
                                Ipp8u* workBuffer);

IppStatus ippsFFTGetSize_C_32fc(int order, int flag, IppHintAlgorithm hint, int* specSize,
                                int* initBufferSize, int* workBufferSize);
IppStatus ippsFFTInit_C_32fc(IppsFFTSpec_C_32fc** spec, int order, int flag, IppHintAlgorithm hint,
                             Ipp8u* specMemory, Ipp8u* initBuffer);
IppStatus ippsFFTFwd_CToC_32fc_I(Ipp32fc* srcDst, const IppsFFTSpec_C_32fc* spec,
                                 Ipp8u* workBuffer);

// ---------------------------------------------------------------------------------------------
// IIR filters of orders 1 to 12 with double-precision taps and delay line on float data.
//
// Taps layout: 2*order + 2 doubles, B0..B_order then A0..A_order, for
// H(z) = (B0 + B1 z^-1 + ...) / (A0 + A1 z^-1 + ...).
//
// ippsIIRGenLowpass_64f designs a Butterworth low-pass (the only type) of the given order at the
// normalised cut-off rFreq (0 < rFreq < 0.5, cycles per sample) by the bilinear transform with
// pre-warping: A0 = 1, all zeros at z = -1, unit gain at zero frequency. ripple is not read.
// buffer is the work buffer of ippsIIRGenGetBufferSize's size (may be null when that is 0).
IppStatus ippsIIRGenGetBufferSize(int order, int* bufferSize);
IppStatus ippsIIRGenLowpass_64f(Ipp64f rFreq, Ipp64f ripple, int order, Ipp64f* taps,
                                IppsIIRFilterType filterType, Ipp8u* buffer);

// The state keeps its own copy of the taps divided by A0 (A0 == 0 gives ippStsDivByZeroErr) and
// a delay line of `order` doubles, copied from dlyLine or zeroed when dlyLine is null. It lives
// inside stateMemory; releasing that memory releases the state.
IppStatus ippsIIRGetStateSize64f_32f(int order, int* stateSize);
IppStatus ippsIIRInit64f_32f(IppsIIRState64f_32f** state, const Ipp64f* taps, int order,
                             const Ipp64f* dlyLine, Ipp8u* stateMemory);
// Sets the delay line from dlyLine, or zeroes it when dlyLine is null; the taps are unchanged.
IppStatus ippsIIRSetDlyLine64f_32f(IppsIIRState64f_32f* state, const Ipp64f* dlyLine);
// Filters len samples in place (transposed direct form II, all arithmetic in double); the delay
// line carries on from call to call.
IppStatus ippsIIR64f_32f_I(Ipp32f* srcDst, int len, IppsIIRState64f_32f* state);

// ---------------------------------------------------------------------------------------------
// Vector arithmetic. len must be positive. Arithmetic is single precision, rounded to nearest,
// unless a line says otherwise. In-place forms and the aliasing noted below are allowed.

// Sum accumulated in double, divided by len in double, rounded once to float.
IppStatus ippsMean_32f(const Ipp32f* src, int len, Ipp32f* mean, IppHintAlgorithm hint);
// The same for the real parts and the imaginary parts, each on its own.
IppStatus ippsMean_32fc(const Ipp32fc* src, int len, Ipp32fc* mean, IppHintAlgorithm hint);
// dst[k] = src[k] - val.
IppStatus ippsSubC_32f(const Ipp32f* src, Ipp32f val, Ipp32f* dst, int len);
// srcDst[k] = srcDst[k] - val, real and imaginary parts on their own.
IppStatus ippsSubC_32fc_I(Ipp32fc val, Ipp32fc* srcDst, int len);
// dst[k] = src1[k] * src2[k]; dst may be either source.
IppStatus ippsMul_32f(const Ipp32f* src1, const Ipp32f* src2, Ipp32f* dst, int len);
// dst[k] = (src1[k] * src2[k].re, src1[k] * src2[k].im); dst may be src2.
IppStatus ippsMul_32f32fc(const Ipp32f* src1, const Ipp32fc* src2, Ipp32fc* dst, int len);
// dst[k] = re^2 + im^2 of src[k]. dst may start at src read as floats: each float is written
// only after the complex value that it overlaps has been read.
IppStatus ippsPowerSpectr_32fc(const Ipp32fc* src, Ipp32f* dst, int len);
// srcDst[k] = level where srcDst[k] < level.
IppStatus ippsThreshold_LT_32f_I(Ipp32f* srcDst, int len, Ipp32f level);
// srcDst[k] = ln(srcDst[k]), within one unit in the last place.
IppStatus ippsLn_32f_I(Ipp32f* srcDst, int len);
// srcDst[k] = val * srcDst[k].
IppStatus ippsMulC_32f_I(Ipp32f val, Ipp32f* srcDst, int len);
