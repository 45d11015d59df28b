// The kit's forward FFTs, computed by the kit's own code: the FFT of a build configured with
// TESSIVANE_FFT=BUILTIN, for targets that have no FFTW (the 32-bit Windows DLL).
//
// Complex transform of N = 2^bits points: a Stockham FFT, decimation in frequency, of radix-4
// passes and, when bits is odd, one radix-2 pass last. Pass t has stride s = 4^t and
// sub-transforms of n = N / s points; with m = n / radix it computes, for q < s, p < m, e < radix,
//   y[q + s (radix p + e)] = w_n^(p e) sum over r < radix of x[q + s (p + r m)] w_radix^(r e),
// w_n = e^(-2 pi i / n). (The output of sub-transform q of x, bin radix j + e, is the transform
// of m points of row q + s e of y, bin j; after the last pass, with n = 1, row q is bin q.) Each
// pass reads one array and writes another, and the bins come out in natural order: no
// bit-reversal pass, no index tables. The first pass reads the caller's interleaved values, the
// last writes them; the passes between work on split scratch arrays (all real parts, then all
// imaginary parts), so that every loop is float arithmetic on contiguous rows that the compiler
// vectorises.
//
// Real transform of L = 2N points: the complex transform Z of z[n] = x[2n] + i x[2n + 1], then
// the split of Z into the transforms of the even and the odd samples,
//   E[k] = (Z[k] + conj Z[N - k]) / 2,  O[k] = (Z[k] - conj Z[N - k]) / 2i,
//   X[k] = E[k] + w_L^k O[k],  X[N - k] = conj(E[k] - w_L^k O[k]),
// which also gives X[0] = Re Z[0] + Im Z[0], X[N] = Re Z[0] - Im Z[0], X[N/2] = conj Z[N/2].
//
// Arithmetic: every pass and the split compute in single precision; the twiddle factors are
// computed in double and rounded to float once. The build forbids fused multiply-adds and the
// reordering of floating-point arithmetic, so each output is the same sequence of rounded float
// operations whichever vector width or loop peeling the compiler picks: a spec gives the same
// bits on every processor that runs the build, wherever the rows sit in memory, and a set-up
// made again gives the same tables.
//
// Memory: the spec memory holds the record and every twiddle table, the work buffer the scratch
// arrays, Init's temporary buffer the double roots of unity that the tables are filled from
// (both buffers on the stack up to kMaxStackOrder). Neither Init nor a transform takes memory
// from anywhere else.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "kit/KitFftShared.h"
#include "kit/SignalKit.h"

namespace kitfft {

// What a transform needs; it lives inside the caller's spec memory, the tables after it.
struct SpecRecord {
    std::int32_t order;
    std::int32_t length;  // 2^order
    // The radix-4 passes' tables, pass by pass, for every pass with m > 1; each is w_n^(p e)
    // for e = 1, 2, 3: the m real parts, then the m imaginary parts, e by e.
    const float* passTwiddles;
    // Real transforms from order 2: w_L^k for k < L/4, the real parts, then the imaginary parts.
    const float* splitTwiddles;
};

}  // namespace kitfft

struct IppsFFTSpec_R_32f : kitfft::SpecRecord {};
struct IppsFFTSpec_C_32fc : kitfft::SpecRecord {};

namespace {

using kitfft::Kind;
using kitfft::kMaxStackOrder;
using kitfft::kScratchAlignment;
using kitfft::Sizes;
using kitfft::SpecRecord;

// ---------------------------------------------------------------------------------------------
// The shape of a transform.

// log2 of the complex transform's length: the order, or order - 1 for the real transform
// (whose orders 0 and 1 need no complex transform and are computed directly).
int complexBits(Kind kind, int order) { return kind == Kind::Real ? order - 1 : order; }

int passCount(int bits) { return (bits + 1) / 2; }

bool isRadix2(int bits, int pass) { return bits % 2 == 1 && pass == passCount(bits) - 1; }

// m of a radix-4 pass: N / 4^(pass + 1).
std::int64_t radix4Rows(int bits, int pass) { return std::int64_t{1} << (bits - 2 * pass - 2); }

// Floats of a pass's twiddle table: six per row of a radix-4 pass with m > 1; the radix-2 pass
// and a radix-4 pass with m = 1 multiply by nothing.
std::int64_t passTableFloats(int bits, int pass) {
    if (isRadix2(bits, pass)) {
        return 0;
    }
    const std::int64_t m = radix4Rows(bits, pass);
    return m > 1 ? 6 * m : 0;
}

std::int64_t allPassTableFloats(int bits) {
    std::int64_t floats = 0;
    for (int pass = 0; pass < passCount(bits); ++pass) {
        floats += passTableFloats(bits, pass);
    }
    return floats;
}

std::int64_t splitTableFloats(Kind kind, int order) {
    return kind == Kind::Real && order >= 2 ? (std::int64_t{1} << order) / 2 : 0;
}

// The record sits on a kScratchAlignment boundary inside memory that may not start on one, and
// the tables follow it at the next boundary.
constexpr std::size_t kRecordBytes =
    (sizeof(SpecRecord) + kScratchAlignment - 1) / kScratchAlignment * kScratchAlignment;

// Floats of one transform's scratch: one split array of L/2 complex values for the real
// transform (the caller's destination serves as the second), two of L for the complex one.
std::int64_t scratchFloats(Kind kind, int order) {
    const std::int64_t length = std::int64_t{1} << order;
    return kind == Kind::Real ? length : 4 * length;
}

// The roots of unity that Init fills the tables from: cos and sin of 2 pi j / M for
// 0 <= j <= M / 8, M = the largest length whose roots the tables hold (L), at least 8.
struct Root {
    double c;
    double s;
};

std::int64_t rootLengthOf(int order) { return std::int64_t{1} << (order < 3 ? 3 : order); }
constexpr int kStackRoots = (1 << kMaxStackOrder) / 8 + 1;

IppStatus sizesFor(Kind kind, int order, int flag, Sizes* sizes) {
    const IppStatus status = kitfft::checkOrderAndFlag(kind, order, flag);
    if (status != ippStsNoErr) {
        return status;
    }
    const int bits = complexBits(kind, order);
    const std::int64_t tableFloats =
        (bits > 0 ? allPassTableFloats(bits) : 0) + splitTableFloats(kind, order);
    const std::int64_t spec = std::int64_t{kScratchAlignment} - 1 + std::int64_t{kRecordBytes} +
                              tableFloats * std::int64_t{sizeof(float)};
    // Above kMaxStackOrder the work buffer holds the scratch and the temporary buffer, as large,
    // holds the roots (2 L + 16 bytes, well within it); both may start off a boundary.
    std::int64_t buffer = 0;
    if (order > kMaxStackOrder) {
        buffer = scratchFloats(kind, order) * std::int64_t{sizeof(float)} +
                 std::int64_t{kScratchAlignment};
    }
    Sizes result{};
    if (!kitfft::fitsSize(spec, &result.spec) || !kitfft::fitsSize(buffer, &result.work)) {
        return ippStsSizeErr;
    }
    result.init = result.work;
    *sizes = result;
    return ippStsNoErr;
}

// ---------------------------------------------------------------------------------------------
// Twiddle factors.

struct Twiddle {
    double re;
    double im;
};

// Fills octant[j] = (cos, sin) of 2 pi j / M for 0 <= j <= M / 8. j / M is exact, so each angle
// is rounded once before its cos and sin.
void fillOctant(std::int64_t rootLength, Root* octant) {
    const double twoPi = 6.283185307179586476925;
    for (std::int64_t j = 0; j <= rootLength / 8; ++j) {
        const double angle = twoPi * (static_cast<double>(j) / static_cast<double>(rootLength));
        octant[j] = Root{std::cos(angle), std::sin(angle)};
    }
}

// w_M^j = e^(-2 pi i j / M) for 0 <= j < M: the angle is reduced in integers to the first
// octant, and the factor follows from the octant's root by symmetry, so that every factor is as
// accurate as cos and sin of its own angle and the symmetric ones agree exactly.
Twiddle rootOfUnity(const Root* octant, std::int64_t rootLength, std::int64_t j) {
    const std::int64_t quarter = rootLength / 4;
    const std::int64_t r = j % quarter;
    double c = 0;
    double s = 0;
    if (r <= quarter / 2) {
        c = octant[r].c;
        s = octant[r].s;
    } else {
        c = octant[quarter - r].s;
        s = octant[quarter - r].c;
    }
    // Each quarter turn takes (cos, sin) to (-sin, cos).
    for (std::int64_t turn = j / quarter; turn > 0; --turn) {
        const double previous = c;
        c = -s;
        s = previous;
    }
    return Twiddle{c, -s};
}

// The tables of a transform of 2^order points into the spec memory after the record.
void fillTables(Kind kind, int order, const Root* octant, float* tables, SpecRecord* record) {
    const std::int64_t rootLength = rootLengthOf(order);
    const int bits = complexBits(kind, order);
    float* table = tables;
    record->passTwiddles = table;
    for (int pass = 0; bits > 0 && pass < passCount(bits); ++pass) {
        if (passTableFloats(bits, pass) == 0) {
            continue;
        }
        const std::int64_t m = radix4Rows(bits, pass);
        // w_n^(p e) with n = 4 m is w_M^(p e M / n).
        const std::int64_t scale = rootLength / (4 * m);
        for (std::int64_t e = 1; e <= 3; ++e) {
            for (std::int64_t p = 0; p < m; ++p) {
                const Twiddle w = rootOfUnity(octant, rootLength, p * e * scale);
                table[p] = static_cast<float>(w.re);
                table[m + p] = static_cast<float>(w.im);
            }
            table += 2 * m;
        }
    }
    record->splitTwiddles = nullptr;
    const std::int64_t splitFloats = splitTableFloats(kind, order);
    if (splitFloats > 0) {
        // w_L^k is w_M^(k M / L).
        const std::int64_t count = splitFloats / 2;
        const std::int64_t scale = rootLength >> order;
        for (std::int64_t k = 0; k < count; ++k) {
            const Twiddle w = rootOfUnity(octant, rootLength, k * scale);
            table[k] = static_cast<float>(w.re);
            table[count + k] = static_cast<float>(w.im);
        }
        record->splitTwiddles = table;
    }
}

// ---------------------------------------------------------------------------------------------
// The passes.

// An array of complex values as a pass reads or writes it: value i has its real part at
// re[kStep i] and its imaginary part at im[kStep i]. kStep 2 is the caller's interleaved
// layout (im = re + 1), kStep 1 a split scratch array.
template <int kStep>
struct Source {
    const float* re;
    const float* im;
};
template <int kStep>
struct Target {
    float* re;
    float* im;
};

Source<2> interleavedSource(const float* data) { return Source<2>{data, data + 1}; }
Target<2> interleavedTarget(float* data) { return Target<2>{data, data + 1}; }

// N complex values held split: the real parts, then the imaginary parts.
struct Split {
    float* re;
    float* im;
    Source<1> source() const { return Source<1>{re, im}; }
    Target<1> target() const { return Target<1>{re, im}; }
};

Split splitArray(float* floats, std::size_t length) { return Split{floats, floats + length}; }

// The twiddle factors of one row p of a radix-4 pass: w_n^p, w_n^2p, w_n^3p.
struct RowTwiddles {
    float r1, i1, r2, i2, r3, i3;
};

// Where a run of radix-4 butterflies takes its twiddle factors: none (m = 1), one row's for
// the whole run, or row j's for butterfly j.
enum class RunTwiddles { kNone, kOneRow, kRowPerButterfly };

// A run of `count` radix-4 butterflies. Butterfly j reads x[j + r quarter] for r < 4, x at the
// run's start, and writes output e, multiplied by its twiddles, to target e. The loop is
// written over restrict-qualified arguments so that the compiler vectorises it over j.
template <RunTwiddles kTwiddles, int kSpacing, int kIn, int kOut>
void radix4Loop(const float* __restrict xr, const float* __restrict xi, float* __restrict y0r,
                float* __restrict y0i, float* __restrict y1r, float* __restrict y1i,
                float* __restrict y2r, float* __restrict y2i, float* __restrict y3r,
                float* __restrict y3i, std::size_t count, std::size_t quarter,
                const float* __restrict table, std::size_t m, RowTwiddles row) {
    for (std::size_t j = 0; j < count; ++j) {
        const std::size_t i0 = kIn * j;
        const std::size_t i1 = kIn * (j + quarter);
        const std::size_t i2 = kIn * (j + 2 * quarter);
        const std::size_t i3 = kIn * (j + 3 * quarter);
        const float b0r = xr[i0] + xr[i2];
        const float b0i = xi[i0] + xi[i2];
        const float b1r = xr[i0] - xr[i2];
        const float b1i = xi[i0] - xi[i2];
        const float b2r = xr[i1] + xr[i3];
        const float b2i = xi[i1] + xi[i3];
        const float b3r = xr[i1] - xr[i3];
        const float b3i = xi[i1] - xi[i3];
        // Bin 0: the sum; bin 2: alternating signs; bins 1 and 3: b1 - i b3 and b1 + i b3.
        const float c0r = b0r + b2r;
        const float c0i = b0i + b2i;
        float c2r = b0r - b2r;
        float c2i = b0i - b2i;
        float c1r = b1r + b3i;
        float c1i = b1i - b3r;
        float c3r = b1r - b3i;
        float c3i = b1i + b3r;
        if (kTwiddles != RunTwiddles::kNone) {
            const RowTwiddles w =
                kTwiddles == RunTwiddles::kOneRow
                    ? row
                    : RowTwiddles{table[j],         table[m + j],     table[2 * m + j],
                                  table[3 * m + j], table[4 * m + j], table[5 * m + j]};
            const float t1r = c1r * w.r1 - c1i * w.i1;
            const float t1i = c1r * w.i1 + c1i * w.r1;
            const float t2r = c2r * w.r2 - c2i * w.i2;
            const float t2i = c2r * w.i2 + c2i * w.r2;
            const float t3r = c3r * w.r3 - c3i * w.i3;
            const float t3i = c3r * w.i3 + c3i * w.r3;
            c1r = t1r;
            c1i = t1i;
            c2r = t2r;
            c2i = t2i;
            c3r = t3r;
            c3i = t3i;
        }
        const std::size_t o = kOut * kSpacing * j;
        y0r[o] = c0r;
        y0i[o] = c0i;
        y1r[o] = c1r;
        y1i[o] = c1i;
        y2r[o] = c2r;
        y2i[o] = c2i;
        y3r[o] = c3r;
        y3i[o] = c3i;
    }
}

// Butterfly j of a run writes its output e at y[kSpacing j + e step], y at the run's start.
template <RunTwiddles kTwiddles, int kSpacing, int kIn, int kOut>
void radix4Run(const float* xr, const float* xi, float* yr, float* yi, std::size_t count,
               std::size_t quarter, std::size_t step, const float* table, std::size_t m,
               RowTwiddles row) {
    const std::size_t e = kOut * step;
    radix4Loop<kTwiddles, kSpacing, kIn, kOut>(xr, xi, yr, yi, yr + e, yi + e, yr + 2 * e,
                                               yi + 2 * e, yr + 3 * e, yi + 3 * e, count, quarter,
                                               table, m, row);
}

// A radix-4 pass of stride s over m rows; table is null when m = 1. Each run is as long as the
// loop that runs longest: the rows p at the first pass (s = 1), the stride q at the others.
template <int kIn, int kOut>
void radix4Pass(Source<kIn> x, Target<kOut> y, std::size_t s, std::size_t m, const float* table) {
    const std::size_t quarter = s * m;
    if (table == nullptr) {
        radix4Run<RunTwiddles::kNone, 1, kIn, kOut>(x.re, x.im, y.re, y.im, s, quarter, s, nullptr,
                                                    0, RowTwiddles{});
    } else if (s == 1) {
        radix4Run<RunTwiddles::kRowPerButterfly, 4, kIn, kOut>(x.re, x.im, y.re, y.im, m, quarter,
                                                               1, table, m, RowTwiddles{});
    } else {
        for (std::size_t p = 0; p < m; ++p) {
            const RowTwiddles row{table[p],         table[m + p],     table[2 * m + p],
                                  table[3 * m + p], table[4 * m + p], table[5 * m + p]};
            const std::size_t in = kIn * s * p;
            const std::size_t out = kOut * 4 * s * p;
            radix4Run<RunTwiddles::kOneRow, 1, kIn, kOut>(
                x.re + in, x.im + in, y.re + out, y.im + out, s, quarter, s, nullptr, 0, row);
        }
    }
}

// The radix-2 pass, always the last (n = 2, m = 1): y[q] = x[q] + x[q + s],
// y[q + s] = x[q] - x[q + s].
template <int kIn, int kOut>
void radix2Run(const float* __restrict xr, const float* __restrict xi, float* __restrict yr,
               float* __restrict yi, std::size_t s) {
    for (std::size_t q = 0; q < s; ++q) {
        const float ar = xr[kIn * q];
        const float ai = xi[kIn * q];
        const float br = xr[kIn * (q + s)];
        const float bi = xi[kIn * (q + s)];
        yr[kOut * q] = ar + br;
        yi[kOut * q] = ai + bi;
        yr[kOut * (q + s)] = ar - br;
        yi[kOut * (q + s)] = ai - bi;
    }
}

template <int kIn, int kOut>
void runPass(int bits, int pass, const float* table, Source<kIn> x, Target<kOut> y) {
    const std::size_t s = std::size_t{1} << (2 * pass);
    if (isRadix2(bits, pass)) {
        radix2Run<kIn, kOut>(x.re, x.im, y.re, y.im, s);
    } else {
        const std::size_t m = static_cast<std::size_t>(radix4Rows(bits, pass));
        radix4Pass(x, y, s, m, m > 1 ? table : nullptr);
    }
}

// The complex transform of 2^bits points (bits >= 1) from `first` into `last`. Every pass but
// the last writes `even` (even passes) or `odd` (odd passes), and the next pass reads it; the
// caller picks the two so that no pass writes what it reads, nor `first` before the first pass
// has read it.
template <int kFirst, int kLast>
void runPasses(const float* tables, int bits, Source<kFirst> first, Split even, Split odd,
               Target<kLast> last) {
    const int passes = passCount(bits);
    if (passes == 1) {
        runPass(bits, 0, tables, first, last);
        return;
    }
    const float* table = tables;
    for (int pass = 0; pass < passes; ++pass) {
        const Split written = pass % 2 == 0 ? even : odd;
        const Split read = pass % 2 == 0 ? odd : even;
        if (pass == 0) {
            runPass(bits, pass, table, first, written.target());
        } else if (pass == passes - 1) {
            runPass(bits, pass, table, read.source(), last);
        } else {
            runPass(bits, pass, table, read.source(), written.target());
        }
        table += passTableFloats(bits, pass);
    }
}

// E[k] and T[k] = w_L^k O[k] of the real transform's split, from a = Z[k] and b = Z[N - k].
struct SplitTerms {
    float er, ei, tr, ti;
};

inline SplitTerms splitTerms(float ar, float ai, float br, float bi, float wr, float wi) {
    const float er = 0.5f * (ar + br);
    const float ei = 0.5f * (ai - bi);
    const float orr = 0.5f * (ai + bi);
    const float oi = 0.5f * (br - ar);
    return SplitTerms{er, ei, wr * orr - wi * oi, wr * oi + wi * orr};
}

// The real transform's split of Z (n = L/2 points, n >= 2, split) into the packed spectrum;
// table holds w_L^k for k < n/2, real parts then imaginary parts. Bins below n/2 and bins above
// it are written by two loops, each in increasing order so that both vectorise; the terms of
// bin k and bin n - k are the same operations on the same values in both.
void splitSpectrum(const float* __restrict zr, const float* __restrict zi,
                   const float* __restrict table, std::size_t n, float* __restrict out) {
    const float* wr = table;
    const float* wi = table + n / 2;
    for (std::size_t k = 1; k < n / 2; ++k) {
        const SplitTerms t = splitTerms(zr[k], zi[k], zr[n - k], zi[n - k], wr[k], wi[k]);
        out[2 * k] = t.er + t.tr;
        out[2 * k + 1] = t.ei + t.ti;
    }
    for (std::size_t j = n / 2 + 1; j < n; ++j) {
        const std::size_t k = n - j;
        const SplitTerms t = splitTerms(zr[k], zi[k], zr[j], zi[j], wr[k], wi[k]);
        out[2 * j] = t.er - t.tr;
        out[2 * j + 1] = t.ti - t.ei;
    }
    out[0] = zr[0] + zi[0];
    out[1] = 0.0f;
    out[n] = zr[n / 2];
    out[n + 1] = -zi[n / 2];
    out[2 * n] = zr[0] - zi[0];
    out[2 * n + 1] = 0.0f;
}

// Whether [a, a + aFloats) and [b, b + bFloats) share a float.
bool overlap(const float* a, std::size_t aFloats, const float* b, std::size_t bFloats) {
    const std::uintptr_t aStart = reinterpret_cast<std::uintptr_t>(a);
    const std::uintptr_t bStart = reinterpret_cast<std::uintptr_t>(b);
    return aStart < bStart + bFloats * sizeof(float) && bStart < aStart + aFloats * sizeof(float);
}

template <typename Spec>
IppStatus init(Kind kind, Spec** spec, int order, int flag, Ipp8u* specMemory, Ipp8u* initBuffer) {
    Sizes sizes{};
    const IppStatus status = kitfft::checkInit(
        spec, specMemory, initBuffer,
        [kind, order, flag](Sizes* result) { return sizesFor(kind, order, flag, result); }, &sizes);
    if (status != ippStsNoErr) {
        return status;
    }
    Root stackRoots[kStackRoots];
    Root* octant = stackRoots;
    if (sizes.init > 0) {
        octant = static_cast<Root*>(kitfft::alignUp(initBuffer, kScratchAlignment));
    }
    fillOctant(rootLengthOf(order), octant);
    Ipp8u* start = static_cast<Ipp8u*>(kitfft::alignUp(specMemory, kScratchAlignment));
    Spec* record = new (start) Spec{};
    record->order = order;
    record->length = std::int32_t{1} << order;
    fillTables(kind, order, octant, reinterpret_cast<float*>(start + kRecordBytes), record);
    *spec = record;
    return ippStsNoErr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Real transform.

IppStatus ippsFFTGetSize_R_32f(int order, int flag, IppHintAlgorithm /*hint*/, int* specSize,
                               int* initBufferSize, int* workBufferSize) {
    return kitfft::reportSizes(
        [order, flag](Sizes* sizes) { return sizesFor(Kind::Real, order, flag, sizes); }, specSize,
        initBufferSize, workBufferSize);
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
    if (spec->order == 0) {
        dst[0] = src[0];
        dst[1] = 0.0f;
        return ippStsNoErr;
    }
    if (spec->order == 1) {
        const float a = src[0];
        const float b = src[1];
        dst[0] = a + b;
        dst[1] = 0.0f;
        dst[2] = a - b;
        dst[3] = 0.0f;
        return ippStsNoErr;
    }
    kitfft::StackScratch stack;
    float* scratch = kitfft::scratchFor(spec->order, workBuffer, stack);
    if (scratch == nullptr) {
        return ippStsNullPtrErr;
    }
    // Z is computed into the scratch array, the caller's destination serving as the other array
    // of the passes; the split then reads the scratch and writes the destination. The passes
    // alternate between the two arrays and the last writes the scratch, so with an even number
    // of passes the first writes the destination: a source that overlaps it is first copied to
    // the scratch, and read there.
    const std::size_t length = static_cast<std::size_t>(spec->length);
    const std::size_t half = length / 2;
    const int bits = spec->order - 1;
    const Split a = splitArray(scratch, half);
    const Split d = splitArray(dst, half);
    const bool oddPasses = passCount(bits) % 2 == 1;
    const float* first = src;
    if (!oddPasses && overlap(src, length, dst, length + 2)) {
        std::memcpy(scratch, src, length * sizeof(float));
        first = scratch;
    }
    runPasses(spec->passTwiddles, bits, interleavedSource(first), oddPasses ? a : d,
              oddPasses ? d : a, a.target());
    splitSpectrum(a.re, a.im, spec->splitTwiddles, half, dst);
    return ippStsNoErr;
}

// ---------------------------------------------------------------------------------------------
// Complex transform.

IppStatus ippsFFTGetSize_C_32fc(int order, int flag, IppHintAlgorithm /*hint*/, int* specSize,
                                int* initBufferSize, int* workBufferSize) {
    return kitfft::reportSizes(
        [order, flag](Sizes* sizes) { return sizesFor(Kind::Complex, order, flag, sizes); },
        specSize, initBufferSize, workBufferSize);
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
    kitfft::StackScratch stack;
    float* scratch = kitfft::scratchFor(spec->order, workBuffer, stack);
    if (scratch == nullptr) {
        return ippStsNullPtrErr;
    }
    // The first pass reads the caller's array and the last writes it; the passes between
    // alternate between the two scratch arrays. A transform of one pass (2 or 4 points) reads a
    // copy of the caller's array.
    const std::size_t length = static_cast<std::size_t>(spec->length);
    float* data = reinterpret_cast<float*>(srcDst);
    const Split a = splitArray(scratch, length);
    const Split b = splitArray(scratch + 2 * length, length);
    const float* first = data;
    if (passCount(spec->order) == 1) {
        std::memcpy(b.re, data, length * sizeof(Ipp32fc));
        first = b.re;
    }
    runPasses(spec->passTwiddles, spec->order, interleavedSource(first), a, b,
              interleavedTarget(data));
    return ippStsNoErr;
}
