#include "context/ProcessingContext.h"

#include <cstdint>
#include <limits>
#include <new>

#include "geometry/FrameGeometry.h"
#include "window/ChebyshevWindow.h"
#include "window/HannWindow.h"

namespace tessivane {

KitFloatArray::KitFloatArray(std::uint64_t count) {
    if (count == 0 || count > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        throw std::bad_alloc();
    }
    data = ippsMalloc_32f(static_cast<int>(count));
    if (data == nullptr) {
        throw std::bad_alloc();
    }
}

void KitFloatArray::release() {
    ippsFree(data);
    data = nullptr;
}

// The members are initialised in their declared order, which is the build order: sizes, the four
// buffers, the range plan, the Doppler plan, the filter; the body then fills the two windows.
// A member whose construction throws leaves the compiler to destroy those built before it, in
// reverse order, which releases exactly what had been acquired.
ProcessingContext::ProcessingContext(std::uint32_t samples, std::uint32_t chirps,
                                     float sidelobeLevel)
    : samplesPerChirp(samples),
      chirpsPerFrame(chirps),
      rangeFftSize(fftLength(samples)),
      rangeBinCount(realBinCount(rangeFftSize)),
      dopplerFftSize(fftLength(chirps)),
      dopplerRowStride(dopplerFftSize),
      // Sizes in 64 bits: a shape too large for the kit's 32-bit counts fails as out of memory.
      rangeSpectra(2ull * chirps * rangeBinCount),
      dopplerMatrix(2ull * dopplerRowStride * rangeBinCount),
      rangeWindow(samples),
      dopplerWindow(chirps),
      rangeFft(FftKind::Real, fftOrder(paddedProduct(samples))),
      dopplerFft(FftKind::Complex, fftOrder(paddedProduct(chirps))),
      lowpass(0.375f, 1.0f) {
    hannWindow(rangeWindow.data, samplesPerChirp);
    chebyshevWindow(dopplerWindow.data, chirpsPerFrame, sidelobeLevel);
}

ProcessingContext::~ProcessingContext() {
    // The buffers go first and in field order; the members then follow in reverse order of
    // construction (lowpass, dopplerFft, rangeFft) as the compiler destroys them.
    rangeSpectra.release();
    dopplerMatrix.release();
    rangeWindow.release();
    dopplerWindow.release();
}

}  // namespace tessivane
