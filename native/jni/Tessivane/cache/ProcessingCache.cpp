#include "cache/ProcessingCache.h"

namespace tessivane {

std::int32_t cachedSamplesPerChirp = 0;
std::int32_t cachedChirpsPerFrame = 0;
float cachedSidelobeLevel = 0.0f;
ProcessingContext* cachedContext = nullptr;
std::uint32_t outputElementCount = 0;
float* outputBuffer = nullptr;

namespace {

bool isHit(std::int32_t samples, std::int32_t chirps, float level) {
    return cachedContext != nullptr && samples == cachedSamplesPerChirp &&
           chirps == cachedChirpsPerFrame && level == cachedSidelobeLevel;
}

void forgetContext() {
    // The old context goes before anything of the new one is allocated, so two are never held;
    // the key is cleared with it so that nothing describes what was released.
    delete cachedContext;
    cachedContext = nullptr;
    cachedSamplesPerChirp = 0;
    cachedChirpsPerFrame = 0;
    cachedSidelobeLevel = 0.0f;
}

void sizeOutputBuffer(std::uint32_t elements) {
    if (outputBuffer != nullptr && elements == outputElementCount) {
        return;
    }
    delete[] outputBuffer;
    outputBuffer = nullptr;
    outputElementCount = 0;
    outputBuffer = new float[elements];  // left uninitialised: every frame writes all of it
    outputElementCount = elements;
}

}  // namespace

ProcessingContext& prepareContext(std::int32_t samples, std::int32_t chirps, float level) {
    if (!isHit(samples, chirps, level)) {
        forgetContext();
        cachedContext = new ProcessingContext(static_cast<std::uint32_t>(samples),
                                              static_cast<std::uint32_t>(chirps), level);
        cachedSamplesPerChirp = samples;
        cachedChirpsPerFrame = chirps;
        cachedSidelobeLevel = level;
    }
    sizeOutputBuffer(cachedContext->mapElementCount());
    return *cachedContext;
}

}  // namespace tessivane
