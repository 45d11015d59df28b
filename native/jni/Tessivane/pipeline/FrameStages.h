// The four stages of a frame, in the order processFrame runs them. Each works in place in the
// context's buffers and allocates nothing.
#pragma once

#include <cstdint>

#include "context/ProcessingContext.h"

namespace tessivane {

// Per chirp: mean removal into the chirp's row of rangeSpectra, the low-pass from a cleared delay
// line, the Hann window, zeros up to N + 2 floats and the real forward FFT, in place.
void runRangeStage(ProcessingContext& context, const float* frameElements,
                   std::int32_t chirpStride);

// Range bin j of chirp i (rangeSpectra) becomes element i of Doppler row j (dopplerMatrix),
// copied bit for bit.
void runCornerTurn(ProcessingContext& context);

// Per range bin: complex mean removal over the chirps, the Dolph-Chebyshev window, zeros up to M
// and the complex forward FFT, in place in the Doppler row.
void runDopplerStage(ProcessingContext& context);

// Over the whole matrix: power, floored at powerFloor, natural log times decibelFactor, in place
// over the front of dopplerMatrix; then each row's halves swapped into map, so that zero Doppler
// sits at column M/2. map holds rangeBinCount * dopplerRowStride floats.
void runMapStage(ProcessingContext& context, float* map);

// The power floor, 1e-20 in single precision (9.99999968e-21): no map value lies below
// about -200 dB.
constexpr float powerFloor = 1e-20f;

// 10 / ln(10) in single precision (4.34294462), formed as 10 * log10(e) with e and log10(e)
// each rounded to float.
float decibelFactor();

}  // namespace tessivane
