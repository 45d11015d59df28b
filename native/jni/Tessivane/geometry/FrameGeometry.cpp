#include "geometry/FrameGeometry.h"

#include <cmath>

namespace tessivane {

double paddedProduct(std::uint32_t count) { return 4.0 * static_cast<double>(count); }

std::int32_t fftOrder(double paddedProduct) {
    // Truncation, not rounding: 3 samples give log2(12) = 3.585 and so 8 points, not 16.
    // log2(0) is -inf; it is clamped to order 0 rather than converted, which would be undefined.
    const double exponent = std::log2(paddedProduct);
    return exponent > 0.0 ? static_cast<std::int32_t>(exponent) : 0;
}

std::uint32_t fftLength(std::uint32_t count) {
    return std::uint32_t{1} << static_cast<std::uint32_t>(fftOrder(paddedProduct(count)));
}

std::uint32_t realBinCount(std::uint32_t fftLength) { return (fftLength >> 1) + 1; }

}  // namespace tessivane
