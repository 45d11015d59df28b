/*
 * Tests the counts and the stride before the frame length, returning the message for the first
 * rule broken, so the size calculation sees only values in range.
 */
#include "jni/ArgumentCheck.h"

namespace tessivane {

std::string checkFrameArguments(std::int64_t frameLength, std::int32_t samples, std::int32_t chirps,
                                std::int32_t stride) {
    if (samples < 3 || samples > maxSamplesPerChirp) {
        return "samplesPerChirp must be from 3 to " + std::to_string(maxSamplesPerChirp) +
               ", was " + std::to_string(samples);
    }
    if (chirps < 2 || chirps > maxChirpsPerFrame) {
        return "chirpsPerFrame must be from 2 to " + std::to_string(maxChirpsPerFrame) + ", was " +
               std::to_string(chirps);
    }
    if (stride < 0) {
        return "chirpStride must not be negative, was " + std::to_string(stride);
    }
    // The last chirp needs only its samples, not a full stride: 24 chirps of 100 samples, 100
    // apart, need 23 * 100 + 100 = 2400 floats. With stride 0 one chirp's samples suffice.
    const std::int64_t needed = std::int64_t{chirps - 1} * stride + samples;
    if (frameLength < needed) {
        return "frame holds " + std::to_string(frameLength) + " floats, needs " +
               std::to_string(needed) + " for " + std::to_string(chirps) + " chirps of " +
               std::to_string(samples) + " samples " + std::to_string(stride) + " floats apart";
    }
    return std::string();
}

}  // namespace tessivane
