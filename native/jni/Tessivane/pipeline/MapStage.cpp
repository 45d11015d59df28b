#include <cmath>
#include <cstddef>
#include <cstring>

#include "pipeline/FrameStages.h"

namespace tessivane {

float decibelFactor() {
    // e and log10(e) are each rounded to float on the way, as the map's last bits expect.
    const float e = 2.71828175f;
    const float log10e = static_cast<float>(std::log10(static_cast<double>(e)));
    return log10e * 10.0f;
}

void runMapStage(ProcessingContext& context, float* map) {
    const std::size_t rowStride = context.dopplerRowStride;
    const int count = static_cast<int>(context.mapElementCount());
    float* const power = context.dopplerMatrix.data;

    ippsPowerSpectr_32fc(reinterpret_cast<const Ipp32fc*>(power), power, count);
    ippsThreshold_LT_32f_I(power, count, powerFloor);
    ippsLn_32f_I(power, count);
    ippsMulC_32f_I(decibelFactor(), power, count);

    // Zero Doppler to the middle: FFT bins M/2 .. M-1 first, then 0 .. M/2-1.
    const std::size_t half = rowStride / 2;
    for (std::uint32_t bin = 0; bin < context.rangeBinCount; ++bin) {
        const float* source = power + bin * rowStride;
        float* destination = map + bin * rowStride;
        std::memcpy(destination, source + half, half * sizeof(float));
        std::memcpy(destination + half, source, half * sizeof(float));
    }
}

}  // namespace tessivane
