// The checks that stand between the Java caller and the library: arguments that would make it
// read outside the frame or overrun its sizes are refused with a message for the Java exception.
#pragma once

#include <cstdint>
#include <string>

namespace tessivane {

// The largest counts for which the map is defined: their FFT orders (2 + floor(log2 count)) are
// 29 and 28, the largest orders of the kit's FFT interface. Counts far below these already fail
// as out of memory, when the context's buffers outgrow what the kit's allocator hands out.
constexpr std::int32_t maxSamplesPerChirp = (1 << 28) - 1;
constexpr std::int32_t maxChirpsPerFrame = (1 << 27) - 1;

// Returns an empty string when the arguments are within the library's limits, otherwise the
// reason, for an IllegalArgumentException: samples per chirp from 3 to maxSamplesPerChirp, chirps
// per frame from 2 to maxChirpsPerFrame, a stride of 0 or more, and a frame of at least
// (chirps - 1) * stride + samples floats (formed in 64 bits). The sidelobe level is not checked:
// any float is accepted (a NaN level only defeats the cache).
std::string checkFrameArguments(std::int64_t frameLength, std::int32_t samplesPerChirp,
                                std::int32_t chirpsPerFrame, std::int32_t chirpStride);

}  // namespace tessivane
