// The sizes that a frame's shape fixes.
//
// Each FFT length is the power of two that zero-pads its count c to more than twice and at most
// four times its length: L = 2^floor(log2(4c)), so L = 4P where P is the largest power of two
// not above c. The derivation goes through the double-precision log2 of 4c, truncated toward
// zero, which is exact for every count from 1 to 2^30 - 1 (the largest whose length, 2^31, fits
// 32 bits); counts of 0 or of 2^30 and more are outside its domain.
#pragma once

#include <cstdint>

namespace tessivane {

// 4c in double, exact for every 32-bit count. The FFT order is derived from it again when the
// plan of its dimension is built.
double paddedProduct(std::uint32_t count);

// The shift count and FFT order: floor(log2(paddedProduct(count))), truncated toward zero.
std::int32_t fftOrder(double paddedProduct);

// The FFT length 2^fftOrder(4c) as an unsigned 32-bit value.
std::uint32_t fftLength(std::uint32_t count);

// N/2 + 1: the bins 0 to N/2 of an N-point real FFT.
std::uint32_t realBinCount(std::uint32_t fftLength);

}  // namespace tessivane
