// Everything that processing a frame needs and that depends only on the frame's shape and on the
// Doppler window's sidelobe level: the sizes, two work buffers, both windows, both FFT plans and
// the chirps' low-pass filter. Built once per (samples per chirp, chirps per frame, level),
// used by any number of frames, never rebuilt in place.
#pragma once

#include <cstdint>

#include "fft/FftPlan.h"
#include "filter/Filter.h"

namespace tessivane {

// A float array from the kit's 64-byte aligned allocator, released through ippsFree.
struct KitFloatArray {
    float* data = nullptr;

    // Throws std::bad_alloc when count floats cannot be had (count above INT32_MAX included).
    explicit KitFloatArray(std::uint64_t count);
    ~KitFloatArray() { release(); }
    void release();
    KitFloatArray(const KitFloatArray&) = delete;
    KitFloatArray& operator=(const KitFloatArray&) = delete;
};

struct ProcessingContext {
    // The frame geometry. N = rangeFftSize and M = dopplerFftSize are 2^floor(log2(4 count));
    // the stages read only rangeBinCount (N/2 + 1) and dopplerRowStride (M).
    std::uint32_t samplesPerChirp;
    std::uint32_t chirpsPerFrame;
    std::uint32_t rangeFftSize;
    std::uint32_t rangeBinCount;
    std::uint32_t dopplerFftSize;
    std::uint32_t dopplerRowStride;

    // Scratch that every frame overwrites before reading it.
    KitFloatArray rangeSpectra;   // chirpsPerFrame rows of N + 2 floats (rangeBinCount complex)
    KitFloatArray dopplerMatrix;  // rangeBinCount rows of M complex values; then the dB map
    // Built once, read by every frame.
    KitFloatArray rangeWindow;    // samplesPerChirp floats: Hann, unit sum
    KitFloatArray dopplerWindow;  // chirpsPerFrame floats: Dolph-Chebyshev, unit sum
    FftPlan rangeFft;             // real forward, packed output, order log2 N
    FftPlan dopplerFft;           // complex forward in place, order log2 M
    ButterworthLowpass lowpass;   // cut-off at 0.375 of the sampling rate

    // Needs 3 <= samplesPerChirp < 2^28 and 2 <= chirpsPerFrame < 2^27, the limits of the FFT
    // orders. Throws std::bad_alloc when memory runs out, having released all it had built:
    // its members in reverse order of construction, then its buffers.
    ProcessingContext(std::uint32_t samplesPerChirp, std::uint32_t chirpsPerFrame,
                      float sidelobeLevel);
    // Releases the four buffers in field order, then the filter, the Doppler plan, the range plan.
    ~ProcessingContext();
    ProcessingContext(const ProcessingContext&) = delete;
    ProcessingContext& operator=(const ProcessingContext&) = delete;

    std::uint32_t mapElementCount() const { return rangeBinCount * dopplerRowStride; }

    // Turns one frame into its range-Doppler map in the process-wide outputBuffer, which must hold
    // at least mapElementCount() floats. Chirp i is the samplesPerChirp floats from
    // frameElements + i * chirpStride; the frame holds (chirpsPerFrame - 1) * chirpStride +
    // samplesPerChirp floats at least and is only read. Allocates nothing. (Defined with the
    // stages of a frame, in pipeline/.)
    void processFrame(const float* frameElements, std::int32_t chirpStride);
};

}  // namespace tessivane
