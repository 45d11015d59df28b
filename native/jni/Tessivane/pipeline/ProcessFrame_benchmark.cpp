// The cost of a warm frame beside the cost of its FFTs alone (the same transforms on the same
// buffers, nothing else), which is the floor that the pipeline's other work sits on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "cache/ProcessingCache.h"
#include "context/ProcessingContext.h"

namespace tessivane {
namespace {

std::vector<float> noiseFrame(std::size_t count) {
    // The fixed seed gives the same noise on each run, so timings of one shape are comparable
    // between runs.
    std::mt19937 generator(42);
    std::normal_distribution<float> noise;
    std::vector<float> frame(count);
    for (float& v : frame) v = noise(generator);
    return frame;
}

void BM_ProcessFrame(benchmark::State& state) {
    const auto samples = static_cast<std::uint32_t>(state.range(0));
    const auto chirps = static_cast<std::uint32_t>(state.range(1));
    ProcessingContext context(samples, chirps, -60.0f);
    std::vector<float> map(context.mapElementCount());
    const std::vector<float> frame = noiseFrame(std::size_t{samples} * chirps);
    // processFrame takes its destination from outputBuffer, not from an argument, so this must be
    // set before the loop and cleared before map is destroyed.
    outputBuffer = map.data();
    for (auto _ : state) {
        context.processFrame(frame.data(), static_cast<std::int32_t>(samples));
        benchmark::DoNotOptimize(map.data());
    }
    outputBuffer = nullptr;
    // An item is one input sample: a 256 by 128 frame counts as 32768 items.
    state.SetItemsProcessed(state.iterations() * samples * chirps);
}

void BM_FftsAlone(benchmark::State& state) {
    const auto samples = static_cast<std::uint32_t>(state.range(0));
    const auto chirps = static_cast<std::uint32_t>(state.range(1));
    ProcessingContext context(samples, chirps, -60.0f);
    // Floats in a row of rangeBinCount complex values. An N-point real transform gives N/2 + 1
    // bins, so N = 256 takes 258 floats.
    const std::size_t rangeRow = 2 * std::size_t{context.rangeBinCount};
    const std::size_t dopplerRow = context.dopplerRowStride;
    // Sized for the whole Doppler matrix, two floats per complex element. The range copy below
    // reads 2 * rangeBinCount * chirps floats of it, which fits as long as chirps does not exceed
    // dopplerRow.
    std::vector<float> fill = noiseFrame(context.rangeBinCount * dopplerRow * 2);
    std::copy(fill.begin(), fill.begin() + rangeRow * chirps, context.rangeSpectra.data);
    std::copy(fill.begin(), fill.end(), context.dopplerMatrix.data);
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < chirps; ++i) {
            float* row = context.rangeSpectra.data + i * rangeRow;
            ippsFFTFwd_RToCCS_32f(row, row, context.rangeFft.realSpec(),
                                  context.rangeFft.setup->workBuffer);
        }
        // dopplerRow counts complex elements here, so the cast comes before the indexing; a row
        // spans 2 * dopplerRow floats.
        auto* matrix = reinterpret_cast<Ipp32fc*>(context.dopplerMatrix.data);
        for (std::uint32_t j = 0; j < context.rangeBinCount; ++j) {
            ippsFFTFwd_CToC_32fc_I(matrix + j * dopplerRow, context.dopplerFft.complexSpec(),
                                   context.dopplerFft.setup->workBuffer);
        }
        benchmark::DoNotOptimize(context.dopplerMatrix.data);
    }
    state.SetItemsProcessed(state.iterations() * samples * chirps);
}

void Shapes(benchmark::internal::Benchmark* b) {
    // Each pair is samples, then chirps. 1000 by 127 is the one shape with counts that are not
    // powers of two, so its range rows need zero padding to reach the FFT's length.
    b->Args({256, 128})->Args({1000, 127})->Args({1024, 256})->Args({64, 32});
}

BENCHMARK(BM_ProcessFrame)->Apply(Shapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FftsAlone)->Apply(Shapes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessivane
