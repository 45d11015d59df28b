#pragma once

#include <cstdint>

namespace tessivane {

// Symmetric Hann window scaled to unit sum, n >= 3:
//   w[i] = 0.5 * (1 - cos(2 pi i / (n - 1))) / S,   i = 0 .. n-1,
// each cosine in double from its own index, each element rounded to float, S their float sum
// in index order, and the scaling done as a product with the float reciprocal 1/S.
// Writes destination[0 .. n-1]; allocates nothing. Below three samples no Hann window exists, and
// the n samples get the flat window 1/n instead.
void hannWindow(float* destination, std::uint32_t n);

}  // namespace tessivane
