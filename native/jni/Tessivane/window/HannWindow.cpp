#include "window/HannWindow.h"

#include <cmath>

#include "common/Pi.h"
#include "window/WindowSteps.h"

namespace tessivane {

namespace window_steps {

float hannUnscaled(float* destination, std::uint32_t n) {
    float sum = 0.0f;
    const double twoPi = PI * 2.0;
    const double divisor = static_cast<double>(n - 1);
    // Every element comes from its own index; the second half is computed, not mirrored. The
    // product comes before the division: i / D first rounds differently.
    for (std::uint32_t i = 0; i < n; ++i) {
        const double angle = (static_cast<double>(i) * twoPi) / divisor;
        const double oneMinusCosine = 1.0 - std::cos(angle);
        // Halving is exact, in float as in double.
        const float value = static_cast<float>(oneMinusCosine) * 0.5f;
        destination[i] = value;
        sum += value;
    }
    return sum;
}

}  // namespace window_steps

void hannWindow(float* destination, std::uint32_t n) {
    if (n < 3) {
        // One sample divides zero by zero and two sum to zero: no Hann window exists. Callers
        // never ask for one; a flat window of unit sum keeps the result finite.
        for (std::uint32_t i = 0; i < n; ++i) {
            destination[i] = 1.0f / static_cast<float>(n);
        }
        return;
    }
    const float sum = window_steps::hannUnscaled(destination, n);
    window_steps::scaleByReciprocal(destination, n, sum);
}

}  // namespace tessivane
