#include "window/ChebyshevWindow.h"

#include <cmath>
#include <memory>

#include "common/Pi.h"
#include "window/WindowSteps.h"

namespace tessivane {

namespace window_steps {

ChebyshevShape chebyshevShape(std::uint32_t n, float sidelobeLevel) {
    ChebyshevShape shape;
    shape.degree = static_cast<double>(n - 1);
    shape.peakRatio = std::pow(10.0, static_cast<double>(sidelobeLevel) / -20.0);
    shape.zeroArgument = std::cosh(std::acosh(shape.peakRatio) / shape.degree);
    return shape;
}

void chebyshevArguments(double* spectrum, std::uint32_t n, double zeroArgument) {
    const double degree = static_cast<double>(n - 1);
    for (std::uint32_t k = 0; k + 1 < n; ++k) {
        spectrum[k] = std::cos((static_cast<double>(k) * PI) / degree) * zeroArgument;
    }
}

void chebyshevSpectrum(double* spectrum, std::uint32_t n) {
    const std::uint32_t degreeCount = n - 1;
    const double degree = static_cast<double>(degreeCount);
    const bool oddDegree = (degreeCount & 1u) != 0;
    for (std::uint32_t k = 0; k < degreeCount; ++k) {
        const double v = spectrum[k];
        double value;
        if (v > 1.0) {
            value = std::cosh(std::acosh(v) * degree);
        } else if (v < -1.0) {
            // T_D(v) = (-1)^D T_D(-v).
            value = std::cosh(std::acosh(-v) * degree);
            if (oddDegree) {
                value = -value;
            }
        } else {
            value = std::cos(std::acos(v) * degree);
        }
        // The linear phase of a window centred on (n - 1) / 2.
        if ((k & 1u) != 0) {
            value *= -1.0;
        }
        spectrum[k] = value;
    }
}

void chebyshevCosineSum(float* destination, const double* spectrum, std::uint32_t n) {
    const std::uint32_t count = n - 1;
    const double degree = static_cast<double>(count);
    const double twoPi = PI * 2.0;
    for (std::uint32_t m = 0; m < count; ++m) {
        // Each cosine's argument is k times this step, not (k m) 2 pi / D: the two round
        // differently, and the window's last bits follow the first.
        const double step = (static_cast<double>(m) * twoPi) / degree;
        double sum = 0.0;
        for (std::uint32_t k = 0; k < count; ++k) {
            sum = std::cos(static_cast<double>(k) * step) * spectrum[k] + sum;
        }
        destination[m] = static_cast<float>(sum);
    }
}

void chebyshevCompleteEnds(float* destination, std::uint32_t n) {
    // The (n - 1)-point sum returns the window folded: position 0 holds the first element plus
    // the last, which are equal.
    destination[0] *= 0.5f;
    destination[n - 1] = destination[0];
}

float chebyshevUnscaled(float* destination, std::uint32_t n, float sidelobeLevel) {
    const ChebyshevShape shape = chebyshevShape(n, sidelobeLevel);
    // Allocated before anything is written, so that running out of memory leaves the
    // destination as it was.
    const std::unique_ptr<double[]> spectrum(new double[n - 1]());
    chebyshevArguments(spectrum.get(), n, shape.zeroArgument);
    chebyshevSpectrum(spectrum.get(), n);
    chebyshevCosineSum(destination, spectrum.get(), n);
    chebyshevCompleteEnds(destination, n);
    return sumInIndexOrder(destination, n);
}

}  // namespace window_steps

void chebyshevWindow(float* destination, std::uint32_t n, float sidelobeLevel) {
    if (n < 2) {
        // A single element has no spectrum samples to come from; callers never ask for one.
        // Its window of unit sum is that element alone.
        if (n == 1) {
            destination[0] = 1.0f;
        }
        return;
    }
    const float sum = window_steps::chebyshevUnscaled(destination, n, sidelobeLevel);
    window_steps::scaleByReciprocal(destination, n, sum);
}

}  // namespace tessivane
