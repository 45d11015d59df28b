/*
 * Turns each range bin's row into its Doppler spectrum in place, by mean removal, windowing,
 * zero-padding and FFT.
 */
#include <cstddef>
#include <cstring>

#include "pipeline/FrameStages.h"

namespace tessivane {

void runDopplerStage(ProcessingContext& context) {
    const int chirps = static_cast<int>(context.chirpsPerFrame);
    const std::size_t rowStride = context.dopplerRowStride;
    const float* const window = context.dopplerWindow.data;
    Ipp32fc* const matrix = reinterpret_cast<Ipp32fc*>(context.dopplerMatrix.data);

    for (std::uint32_t bin = 0; bin < context.rangeBinCount; ++bin) {
        Ipp32fc* const row = matrix + bin * rowStride;
        Ipp32fc mean{0.0f, 0.0f};
        ippsMean_32fc(row, chirps, &mean, ippAlgHintNone);
        ippsSubC_32fc_I(mean, row, chirps);
        ippsMul_32f32fc(window, row, row, chirps);
        // The in-place FFT leaves the previous frame's spectrum here, so the padding is cleared
        // every time: with 50 chirps in a row of 128, elements 50 to 127.
        std::memset(row + chirps, 0, (rowStride - chirps) * sizeof(Ipp32fc));
        ippsFFTFwd_CToC_32fc_I(row, context.dopplerFft.complexSpec(),
                               context.dopplerFft.setup->workBuffer);
    }
}

}  // namespace tessivane
