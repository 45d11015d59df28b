/*
 * Transposes the chirp-by-bin spectra into one row per range bin, so that runDopplerStage finds a
 * bin's chirps side by side.
 */
#include <cstddef>

#include "pipeline/FrameStages.h"

namespace tessivane {

void runCornerTurn(ProcessingContext& context) {
    const std::size_t bins = context.rangeBinCount;
    const std::size_t chirps = context.chirpsPerFrame;
    const std::size_t rowStride = context.dopplerRowStride;
    const Ipp32fc* const spectra = reinterpret_cast<const Ipp32fc*>(context.rangeSpectra.data);
    Ipp32fc* const matrix = reinterpret_cast<Ipp32fc*>(context.dopplerMatrix.data);

    for (std::size_t bin = 0; bin < bins; ++bin) {
        Ipp32fc* const dopplerRow = matrix + bin * rowStride;
        for (std::size_t chirp = 0; chirp < chirps; ++chirp) {
            // Fills only the first chirps elements; runDopplerStage clears the rest of the row.
            dopplerRow[chirp] = spectra[chirp * bins + bin];
        }
    }
}

}  // namespace tessivane
