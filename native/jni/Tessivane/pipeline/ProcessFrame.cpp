/*
 * Runs one frame through the stages in data order, range spectra first and the decibel map,
 * written to outputBuffer, last.
 */
#include "cache/ProcessingCache.h"
#include "context/ProcessingContext.h"
#include "pipeline/FrameStages.h"

namespace tessivane {

void ProcessingContext::processFrame(const float* frameElements, std::int32_t chirpStride) {
    float* const map = outputBuffer;
    runRangeStage(*this, frameElements, chirpStride);
    runCornerTurn(*this);
    runDopplerStage(*this);
    runMapStage(*this, map);
}

}  // namespace tessivane
