// The JNI edge and the cache behind it, driven through a JNI environment of the tests' own.
#include "jni/TessivaneJni.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cache/ProcessingCache.h"
#include "jni/FakeJniEnv.h"
#include "testing/AllocationSeam.h"

namespace tessivane {
namespace {

using testing::AllocationProbe;
using testing::FakeJniEnv;

// The generator is seeded from the argument, so a test that names the same seed and count gets the
// same frame on each run of one build. Expected maps are still computed by an earlier call in the
// same test, not stored as constants.
std::vector<float> randomFrame(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    std::vector<float> frame(count);
    for (float& value : frame) value = noise(generator);
    return frame;
}

// The cache lives in process-wide variables, so a context left by one test would make the next
// test's first call warm. Emptying it on both sides keeps every test independent of the order they
// run in.
class JniEdge : public ::testing::Test {
  protected:
    void SetUp() override { emptyCache(); }
    void TearDown() override { emptyCache(); }

    // Pointers and key are reset together: a key left behind without its context would describe a
    // set-up that no longer exists. Zero is a fit empty key because a call with zero samples is
    // refused before it reaches the cache. Deleting null is harmless, so this also works on a
    // cache that is already empty.
    static void emptyCache() {
        delete cachedContext;
        cachedContext = nullptr;
        cachedSamplesPerChirp = 0;
        cachedChirpsPerFrame = 0;
        cachedSidelobeLevel = 0.0f;
        delete[] outputBuffer;
        outputBuffer = nullptr;
        outputElementCount = 0;
    }

    // Calls the entry; returns the map, or an empty vector when it returned null.
    std::vector<float> call(jfloatArray frame, jint samples, jint chirps, float level,
                            jint stride) {
        jfloatArray result = Java_protocol_Tessivane_process(fake.env(), nullptr, frame, samples,
                                                             chirps, level, stride);
        return result == nullptr ? std::vector<float>() : fake.values(result);
    }

    // Allocations that one call makes, the fake VM's own left out.
    std::int64_t allocationsOf(jfloatArray frame, jint samples, jint chirps, float level,
                               jint stride) {
        // The probe is opened right before the entry and read right after it, and the returned
        // array is ignored. Going through call() would add the vector that holds the map to the
        // count, and a warm call could then never show zero.
        AllocationProbe probe;
        Java_protocol_Tessivane_process(fake.env(), nullptr, frame, samples, chirps, level, stride);
        return probe.allocations();
    }

    // GoogleTest builds a new fixture for each test, so the recorded calls and counters start
    // afresh there. Within one test they add up over several calls, and a pending exception stays
    // until clearException.
    FakeJniEnv fake;
};

TEST_F(JniEdge, FirstCallBuildsAndLaterCallsWithTheSameKeyAllocateNothing) {
    jfloatArray frame = fake.newArray(randomFrame(64 * 16, 1));
    EXPECT_GT(allocationsOf(frame, 64, 16, -60.0f, 64), 0);
    ASSERT_NE(cachedContext, nullptr);
    const ProcessingContext* context = cachedContext;
    const float* buffer = outputBuffer;
    EXPECT_EQ(outputElementCount, 129u * 64u);

    EXPECT_EQ(allocationsOf(frame, 64, 16, -60.0f, 64), 0);
    EXPECT_EQ(cachedContext, context);
    EXPECT_EQ(outputBuffer, buffer);
    EXPECT_EQ(cachedSamplesPerChirp, 64);
    EXPECT_EQ(cachedChirpsPerFrame, 16);
    EXPECT_EQ(cachedSidelobeLevel, -60.0f);
}

// Equality is exact, without a tolerance. The kit's plan table outlives emptyCache, so transforms
// that come from it run the same FFTW plans after a rebuild and give the same bits.
TEST_F(JniEdge, WarmMapEqualsTheMapOfAFreshContext) {
    jfloatArray frame = fake.newArray(randomFrame(100 * 12, 2));
    const std::vector<float> first = call(frame, 100, 12, -40.0f, 100);
    const std::vector<float> warm = call(frame, 100, 12, -40.0f, 100);
    emptyCache();
    const std::vector<float> fresh = call(frame, 100, 12, -40.0f, 100);
    ASSERT_EQ(first.size(), 129u * 32u);
    EXPECT_EQ(warm, first);
    EXPECT_EQ(fresh, first);
}

// One row of the cache rule: the second call's arguments, whether it must allocate anything at all
// (rebuilds), and whether the output buffer of the first call must survive it (keepsBuffer). The
// two differ when the key changes but the map's element count does not.
struct SecondCall {
    const char* name;
    jint samples;
    jint chirps;
    float level;
    jint stride;
    bool rebuilds;
    bool keepsBuffer;
};

class JniCacheRule : public JniEdge, public ::testing::WithParamInterface<SecondCall> {};

// After a call with (64 samples, 16 chirps, 0 dB, stride 64), what a second call does.
TEST_P(JniCacheRule, SecondCall) {
    const SecondCall& second = GetParam();
    jfloatArray frame = fake.newArray(randomFrame(200 * 16, 3));
    call(frame, 64, 16, 0.0f, 64);
    const float* buffer = outputBuffer;

    // Both counts are carried out of the probe's scope so that the assertions, which may allocate
    // themselves, run after it has ended.
    std::int64_t allocations = 0;
    std::int64_t outputAllocations = 0;
    {
        AllocationProbe probe;
        Java_protocol_Tessivane_process(fake.env(), nullptr, frame, second.samples, second.chirps,
                                        second.level, second.stride);
        allocations = probe.allocations();
        // Addresses can be handed out again, so a new buffer is told by its allocation.
        outputAllocations = probe.allocationsOfSize(outputElementCount * sizeof(float));
    }
    EXPECT_EQ(allocations > 0, second.rebuilds);
    EXPECT_EQ(outputAllocations, second.keepsBuffer ? 0 : 1);
    if (second.keepsBuffer) {
        EXPECT_EQ(outputBuffer, buffer);
    }
    EXPECT_FALSE(fake.exceptionPending);
    EXPECT_EQ(outputElementCount, cachedContext->mapElementCount());
}

// -0.0f equals 0.0f, so that level still matches the cached key, while NaN equals nothing and
// forces a rebuild. With 16 chirps, 64 and 100 samples both give 129 x 64 = 8256 elements, so the
// buffer stays; 128 samples give 257 x 64 and need a new one. Stride is not part of the key. The
// shared frame of 3200 floats is long enough for every row; the longest needs 2048.
INSTANTIATE_TEST_SUITE_P(
    Rules, JniCacheRule,
    ::testing::Values(SecondCall{"SameKey", 64, 16, 0.0f, 64, false, true},
                      SecondCall{"StrideOnly", 64, 16, 0.0f, 3, false, true},
                      SecondCall{"NegativeZeroLevel", 64, 16, -0.0f, 64, false, true},
                      SecondCall{"LevelOnly", 64, 16, -30.0f, 64, true, true},
                      SecondCall{"NaNLevel", 64, 16, std::nanf(""), 64, true, true},
                      SecondCall{"ShapeKeepingT", 100, 16, 0.0f, 100, true, true},
                      SecondCall{"ShapeChangingT", 128, 16, 0.0f, 128, true, false},
                      SecondCall{"ChirpsChangingT", 64, 32, 0.0f, 64, true, false}),
    [](const ::testing::TestParamInfo<SecondCall>& info) { return info.param.name; });

// A stored NaN does not compare equal even to itself, so such a key never hits. The first call is
// outside the probe because it creates the buffer; the later rounds rebuild the context but find a
// buffer of the right size.
TEST_F(JniEdge, NaNLevelRebuildsOnEveryCall) {
    jfloatArray frame = fake.newArray(randomFrame(64 * 8, 4));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    call(frame, 64, 8, nan, 64);
    for (int round = 0; round < 2; ++round) {
        AllocationProbe probe;
        Java_protocol_Tessivane_process(fake.env(), nullptr, frame, 64, 8, nan, 64);
        EXPECT_GT(probe.allocations(), 0);
        EXPECT_EQ(probe.allocationsOfSize(outputElementCount * sizeof(float)), 0);
    }
}

// The cache holds one set-up, so each change of level evicts the other. Every round starts with
// -50 dB cached: the -30 dB call rebuilds, the next one is warm and must give a, and the -50 dB
// call rebuilds again and must give b.
TEST_F(JniEdge, AlternatingKeysRebuildEveryTime) {
    jfloatArray frame = fake.newArray(randomFrame(64 * 8, 5));
    const std::vector<float> a = call(frame, 64, 8, -30.0f, 64);
    const std::vector<float> b = call(frame, 64, 8, -50.0f, 64);
    for (int round = 0; round < 2; ++round) {
        EXPECT_GT(allocationsOf(frame, 64, 8, -30.0f, 64), 0);
        EXPECT_EQ(call(frame, 64, 8, -30.0f, 64), a);
        EXPECT_EQ(call(frame, 64, 8, -50.0f, 64), b);
    }
    // Without this the comparisons above would also pass if the level had no effect on the map.
    EXPECT_NE(a, b);
}

// The map grows and then shrinks, so a result sized from an earlier call would show. The sizes fit
// transforms of twice the smallest power of two above each count: 3 samples give 8 points and 5
// bins, 2 chirps give 8 points, hence 5 x 8 = 40.
TEST_F(JniEdge, ResultHasTheNewSizeAfterAShapeChange) {
    jfloatArray frame = fake.newArray(randomFrame(128 * 16, 6));
    EXPECT_EQ(call(frame, 64, 16, -60.0f, 64).size(), 129u * 64u);
    EXPECT_EQ(call(frame, 128, 16, -60.0f, 128).size(), 257u * 64u);
    EXPECT_EQ(call(frame, 3, 2, -60.0f, 3).size(), 40u);
}

// The whole call list is compared, so an added, missing or reordered JNI call fails here. Release
// mode 0 lets the VM copy the elements back into the Java array, which is why the frame must come
// through processing unmodified.
TEST_F(JniEdge, JniCallsInOrderAndTheFrameUnchanged) {
    const std::vector<float> values = randomFrame(32 * 4, 7);
    jfloatArray frame = fake.newArray(values);
    const std::vector<float> map = call(frame, 32, 4, -60.0f, 32);
    EXPECT_EQ(map.size(), 65u * 16u);
    const std::vector<std::string> expected = {"GetArrayLength", "GetFloatArrayElements",
                                               "NewFloatArray", "SetFloatArrayRegion",
                                               "ReleaseFloatArrayElements"};
    EXPECT_EQ(fake.calls, expected);
    EXPECT_FALSE(fake.isCopyFlagAsked);
    EXPECT_EQ(fake.lastNewArrayLength, 65 * 16);
    EXPECT_EQ(fake.lastRegionStart, 0);
    EXPECT_EQ(fake.lastRegionLength, 65 * 16);
    EXPECT_EQ(fake.lastRegionSource, outputBuffer);
    EXPECT_EQ(fake.lastReleaseMode, 0);
    EXPECT_EQ(fake.values(frame), values);
}

struct BadArguments {
    const char* name;
    std::size_t frameLength;
    jint samples;
    jint chirps;
    jint stride;
};

class JniRefusal : public JniEdge, public ::testing::WithParamInterface<BadArguments> {};

// The null context and the zero element count show that the refusal comes before both the set-up
// and the access to the frame.
TEST_P(JniRefusal, IllegalArgumentWithoutTouchingTheFrame) {
    const BadArguments& bad = GetParam();
    jfloatArray frame = fake.newArray(std::vector<float>(bad.frameLength, 1.0f));
    EXPECT_TRUE(call(frame, bad.samples, bad.chirps, -60.0f, bad.stride).empty());
    EXPECT_EQ(fake.thrownClass, "java/lang/IllegalArgumentException");
    EXPECT_FALSE(fake.thrownMessage.empty());
    EXPECT_EQ(fake.getElementsCalls, 0);
    EXPECT_EQ(cachedContext, nullptr);
}

// A frame needs (chirps - 1) * stride + samples floats, here 3 * 10 + 8 = 38, so 37 is one short.
// With stride 0x7fffffff the need is 6442450949, which wraps to a negative number in 32 bits and
// would pass a length check done in jint. TooManyChirps has stride 0 and needs only 8 floats, so
// the length check alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Limits, JniRefusal,
    ::testing::Values(BadArguments{"TwoSamples", 100, 2, 4, 10},
                      BadArguments{"ZeroSamples", 100, 0, 4, 10},
                      BadArguments{"NegativeSamples", 100, -5, 4, 10},
                      BadArguments{"OneChirp", 100, 8, 1, 10},
                      BadArguments{"NegativeChirps", 100, 8, -2, 10},
                      BadArguments{"NegativeStride", 100, 8, 4, -1},
                      BadArguments{"FrameOneShort", 3 * 10 + 8 - 1, 8, 4, 10},
                      BadArguments{"StrideOverflowing32Bits", 100, 8, 4, 0x7fffffff},
                      BadArguments{"TooManySamples", 100, 1 << 28, 4, 10},
                      BadArguments{"TooManyChirps", 100, 8, 1 << 27, 0}),
    [](const ::testing::TestParamInfo<BadArguments>& info) { return info.param.name; });

TEST_F(JniEdge, NullFrameIsANullPointerException) {
    EXPECT_TRUE(call(nullptr, 8, 4, -60.0f, 8).empty());
    EXPECT_EQ(fake.thrownClass, "java/lang/NullPointerException");
}

// The accepting side of the FrameOneShort limit: the last chirp starts at 30 and ends with the
// frame at 38. The stride of 10 leaves two unused floats between chirps, and none are required
// after the last.
TEST_F(JniEdge, ExactlyLongEnoughFrameIsAccepted) {
    jfloatArray frame = fake.newArray(randomFrame(3 * 10 + 8, 8));
    EXPECT_EQ(call(frame, 8, 4, -60.0f, 10).size(), 17u * 16u);
    EXPECT_FALSE(fake.exceptionPending);
}

// The VM's own message must survive, since throwJava does nothing while an exception is pending.
// No elements were obtained, so there is nothing to release.
TEST_F(JniEdge, ElementsUnavailableMeansNoMapAndTheVmsException) {
    jfloatArray frame = fake.newArray(randomFrame(16 * 4, 9));
    fake.failGetElements = true;
    EXPECT_TRUE(call(frame, 16, 4, -60.0f, 16).empty());
    EXPECT_EQ(fake.thrownMessage, "fake VM");
    EXPECT_EQ(fake.newArrayCalls, 0);
    EXPECT_EQ(fake.releaseElementsCalls, 0);

    // A VM that failed without raising anything still leaves the caller an exception.
    fake.clearException();
    fake.leaveNoException = true;
    EXPECT_TRUE(call(frame, 16, 4, -60.0f, 16).empty());
    EXPECT_EQ(fake.thrownClass, "java/lang/OutOfMemoryError");
}

// The elements are already held when the result array fails, so they must be released on this path
// too. JNI permits that release while an exception is pending. The second call brings the running
// count to 2.
TEST_F(JniEdge, ResultArrayUnavailableReleasesTheFrame) {
    jfloatArray frame = fake.newArray(randomFrame(16 * 4, 10));
    fake.failNewArray = true;
    EXPECT_TRUE(call(frame, 16, 4, -60.0f, 16).empty());
    EXPECT_EQ(fake.thrownMessage, "fake VM");
    EXPECT_EQ(fake.setRegionCalls, 0);
    EXPECT_EQ(fake.releaseElementsCalls, 1);

    fake.clearException();
    fake.leaveNoException = true;
    EXPECT_TRUE(call(frame, 16, 4, -60.0f, 16).empty());
    EXPECT_EQ(fake.thrownClass, "java/lang/OutOfMemoryError");
    EXPECT_EQ(fake.releaseElementsCalls, 2);
}

// Every allocation of a call that builds a context and a buffer, made to fail in turn: the call
// raises OutOfMemoryError, the cache holds nothing that was released, and the next call works.
class JniOutOfMemory : public JniEdge, public ::testing::WithParamInterface<bool> {};

// The first call gives the reference map, a counting run then finds how many allocations a rebuild
// makes, and the loop repeats that rebuild once for each of them with a different one failing.
TEST_P(JniOutOfMemory, EveryAllocationOfARebuild) {
    const bool cacheWarm = GetParam();
    jfloatArray frame = fake.newArray(randomFrame(100 * 24, 11));
    const std::vector<float> expected = call(frame, 100, 24, -45.0f, 100);
    ASSERT_FALSE(expected.empty());

    // From a warm cache with another T the rebuild also replaces the buffer.
    std::int64_t total = 0;
    {
        // 64 samples x 8 chirps give 129 x 32 elements against 129 x 64 for the call under test,
        // so both the context and the buffer have to be replaced.
        if (cacheWarm)
            call(frame, 64, 8, -20.0f, 64);
        else
            emptyCache();
        AllocationProbe probe;
        Java_protocol_Tessivane_process(fake.env(), nullptr, frame, 100, 24, -45.0f, 100);
        total = probe.allocations();
    }
    // Guards against a sweep that passes because it had next to nothing to fail.
    ASSERT_GT(total, 3);

    for (std::int64_t failAt = 1; failAt <= total; ++failAt) {
        // The starting state is restored each round, because the previous round ended with the
        // tested key cached and a warm call would never reach the failing allocation.
        if (cacheWarm)
            call(frame, 64, 8, -20.0f, 64);
        else
            emptyCache();
        fake.clearException();
        {
            AllocationProbe probe(failAt);
            EXPECT_EQ(
                Java_protocol_Tessivane_process(fake.env(), nullptr, frame, 100, 24, -45.0f, 100),
                nullptr)
                << "allocation " << failAt;
            // Confirms that the failure was really injected, so a null result cannot come from
            // some other cause.
            EXPECT_TRUE(probe.failed());
        }
        // The class is the same whichever path reports it: the handler around prepareContext, or
        // the entry's catch-all when building the message throws.
        EXPECT_EQ(fake.thrownClass, "java/lang/OutOfMemoryError") << "allocation " << failAt;
        // Two states are accepted after a failure: no context with a cleared key, or a context in
        // place whose buffer could not be allocated. In the second the old buffer is already gone,
        // so pointer and count must both say so.
        if (cachedContext == nullptr) {
            EXPECT_EQ(cachedSamplesPerChirp, 0);
            EXPECT_EQ(cachedChirpsPerFrame, 0);
        } else {
            EXPECT_EQ(outputBuffer, nullptr) << "allocation " << failAt;
            EXPECT_EQ(outputElementCount, 0u);
        }
        fake.clearException();
        // The retry may find a matching key without a buffer, and must still produce the full
        // reference map.
        EXPECT_EQ(call(frame, 100, 24, -45.0f, 100), expected) << "allocation " << failAt;
    }
}

INSTANTIATE_TEST_SUITE_P(FromCache, JniOutOfMemory, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Warm") : std::string("Empty");
                         });

}  // namespace
}  // namespace tessivane
