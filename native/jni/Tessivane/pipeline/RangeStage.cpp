#include <cstddef>
#include <cstring>

#include "pipeline/FrameStages.h"

namespace tessivane {

void runRangeStage(ProcessingContext& context, const float* frameElements,
                   std::int32_t chirpStride) {
    const int samples = static_cast<int>(context.samplesPerChirp);
    const std::size_t rowFloats = 2 * static_cast<std::size_t>(context.rangeBinCount);  // N + 2
    IppsIIRState64f_32f* const filterState = context.lowpass.state->iirState;
    const float* const window = context.rangeWindow.data;

    for (std::uint32_t chirp = 0; chirp < context.chirpsPerFrame; ++chirp) {
        // The stride is non-negative within the limits; the offset is formed in pointer width.
        const float* source = frameElements + static_cast<std::ptrdiff_t>(chirp) * chirpStride;
        float* row = context.rangeSpectra.data + chirp * rowFloats;

        float mean = 0.0f;
        ippsMean_32f(source, samples, &mean, ippAlgHintNone);
        ippsSubC_32f(source, mean, row, samples);
        ippsIIRSetDlyLine64f_32f(filterState, nullptr);
        ippsIIR64f_32f_I(row, samples, filterState);
        ippsMul_32f(row, window, row, samples);
        // Zeros from the chirp's end to N + 1; the last two lie past the transform's N inputs
        // and are overwritten by its output.
        std::memset(row + samples, 0, (rowFloats - samples) * sizeof(float));
        ippsFFTFwd_RToCCS_32f(row, row, context.rangeFft.realSpec(),
                              context.rangeFft.setup->workBuffer);
    }
}

}  // namespace tessivane
