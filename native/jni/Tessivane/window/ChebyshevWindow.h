#pragma once

#include <cstdint>

namespace tessivane {

// Symmetric Dolph-Chebyshev window scaled to unit sum, n >= 2, sidelobeLevel <= 0 dB: every
// sidelobe of its spectrum lies sidelobeLevel dB below the main-lobe peak.
// Built by frequency sampling: the Chebyshev polynomial T_{n-1}(x0 cos(pi k/(n-1))), with
// t = 10^(-level/20) and x0 = cosh(acosh(t)/(n-1)), is sampled at the n-1 frequencies k/(n-1)
// with the linear phase (-1)^k, brought back by a direct double-precision cosine sum, the folded
// end element halved and copied to the last, and the float elements scaled by the float
// reciprocal of their float sum.
// Writes destination[0 .. n-1]. Throws std::bad_alloc, before writing anything, when its
// spectrum array of n-1 doubles cannot be allocated. A single element is the window 1; a level
// above 0 dB or not a number gives values of no meaning (NaN).
void chebyshevWindow(float* destination, std::uint32_t n, float sidelobeLevel);

}  // namespace tessivane
