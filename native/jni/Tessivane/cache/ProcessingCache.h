// The process-wide cache: one processing context for the last (samples per chirp, chirps per
// frame, sidelobe level) and one output buffer of the last map's size. Plain globals, used from
// one thread at a time; they live until the process ends.
#pragma once

#include <cstdint>

#include "context/ProcessingContext.h"

namespace tessivane {

// The key that cachedContext was built for; meaningful only while cachedContext is not null.
extern std::int32_t cachedSamplesPerChirp;
extern std::int32_t cachedChirpsPerFrame;
extern float cachedSidelobeLevel;
extern ProcessingContext* cachedContext;

// The buffer that processFrame writes the map into; it holds outputElementCount floats, or is
// null with a count of 0.
extern std::uint32_t outputElementCount;
extern float* outputBuffer;

// Finds or builds the context for the key and sizes outputBuffer to its map. The key is a hit
// only when a context is cached and all three values equal the cached ones; the level is compared
// as floats, so a NaN never hits and 0.0 hits -0.0. A miss releases the cached context before it
// builds the new one; the buffer is replaced only when the map's element count changes.
//
// Needs the counts within the context's limits. Throws std::bad_alloc when memory runs out; the
// cache then holds no context (a failed rebuild) or no buffer (a failed reallocation), never
// anything that was released, and the next call starts afresh.
ProcessingContext& prepareContext(std::int32_t samplesPerChirp, std::int32_t chirpsPerFrame,
                                  float sidelobeLevel);

}  // namespace tessivane
