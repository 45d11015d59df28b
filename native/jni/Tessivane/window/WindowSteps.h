// The window generators taken apart into their steps, for the generators themselves and for the
// tests that check the values in between. Not part of the library's interface.
#pragma once

#include <cstdint>

namespace tessivane::window_steps {

// The float sum of destination[0 .. n-1]: one accumulator from 0, in index order. Its last bits
// are part of every window's value, so it must not be split into lanes or partial sums.
inline float sumInIndexOrder(const float* values, std::uint32_t n) {
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < n; ++i) {
        sum += values[i];
    }
    return sum;
}

// Multiplies destination[0 .. n-1] by the float reciprocal of sum, formed once. A product with
// 1/sum and a division by sum differ in the last bit of some elements; the product is the one
// wanted. The products are independent, so any vector blocking gives the same bits.
inline void scaleByReciprocal(float* destination, std::uint32_t n, float sum) {
    const float reciprocal = 1.0f / sum;
    for (std::uint32_t i = 0; i < n; ++i) {
        destination[i] *= reciprocal;
    }
}

// Hann, n >= 3: writes 0.5 * (1 - cos(2 pi i / (n - 1))) rounded to float into
// destination[0 .. n-1] and returns their float sum in index order.
float hannUnscaled(float* destination, std::uint32_t n);

// Dolph-Chebyshev, n >= 2, level <= 0 dB.
struct ChebyshevShape {
    double degree;        // D = n - 1
    double peakRatio;     // t = 10^(-level/20), main-lobe peak over sidelobe amplitude
    double zeroArgument;  // x0 = cosh(acosh(t) / D), the polynomial's argument at f = 0
};
ChebyshevShape chebyshevShape(std::uint32_t n, float sidelobeLevel);

// spectrum[k] = cos(k pi / D) * x0 for k = 0 .. n-2.
void chebyshevArguments(double* spectrum, std::uint32_t n, double zeroArgument);

// Replaces each argument v = spectrum[k] by T_D(v) in closed form, negated for odd k.
void chebyshevSpectrum(double* spectrum, std::uint32_t n);

// destination[m] = sum over k of cos(k q) * spectrum[k], q = 2 pi m / D, for m = 0 .. n-2,
// summed in double in ascending k and rounded to float.
void chebyshevCosineSum(float* destination, const double* spectrum, std::uint32_t n);

// Halves the folded element 0 and copies it to element n-1.
void chebyshevCompleteEnds(float* destination, std::uint32_t n);

// All of the above on a spectrum array of its own: writes the unscaled window into
// destination[0 .. n-1] and returns its float sum in index order. Throws std::bad_alloc before
// writing anything when the spectrum array cannot be allocated.
float chebyshevUnscaled(float* destination, std::uint32_t n, float sidelobeLevel);

}  // namespace tessivane::window_steps
