/*
 * Exercises the kit's aligned allocator through its public calls: 64-byte alignment and
 * full-length writes across sizes, null for rejected lengths, and, with a probe counting heap
 * traffic, null on exhaustion and a matching release.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "kit/SignalKit.h"
#include "testing/AllocationSeam.h"

namespace {

using tessivane::testing::AllocationProbe;

TEST(KitMemory, BlocksAreAlignedAndWritable) {
    for (int len : {1, 3, 63, 64, 65, 1000, 1 << 20}) {
        Ipp8u* bytes = ippsMalloc_8u(len);
        Ipp32f* floats = ippsMalloc_32f(len);
        ASSERT_NE(bytes, nullptr);
        ASSERT_NE(floats, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % 64, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(floats) % 64, 0u);
        std::memset(bytes, 0xAB, len);
        std::memset(floats, 0xCD, sizeof(Ipp32f) * len);
        ippsFree(bytes);
        ippsFree(floats);
    }
}

TEST(KitMemory, NullForCountsOutOfRange) {
    EXPECT_EQ(ippsMalloc_8u(0), nullptr);
    EXPECT_EQ(ippsMalloc_8u(-1), nullptr);
    EXPECT_EQ(ippsMalloc_32f(0), nullptr);
    // The byte count is computed in 64 bits as -2^33 and rejected as not positive; a 32-bit
    // product would wrap to 0.
    EXPECT_EQ(ippsMalloc_32f(std::numeric_limits<int>::min()), nullptr);
    // The byte count of 2^29 floats and more does not fit a signed 32-bit int.
    EXPECT_EQ(ippsMalloc_32f(1 << 29), nullptr);
    ippsFree(nullptr);
}

TEST(KitMemory, ExhaustedHeapGivesNullAndFreeReleasesTheBlock) {
    {
        AllocationProbe probe(1);
        EXPECT_EQ(ippsMalloc_32f(16), nullptr);
        EXPECT_TRUE(probe.failed());
    }
    AllocationProbe probe;
    // One operator new covers block, padding and stored base pointer; ippsFree reads that pointer
    // from just below the block and deletes it, hence one of each.
    ippsFree(ippsMalloc_8u(100));
    EXPECT_EQ(probe.allocations(), 1);
    EXPECT_EQ(probe.releases(), 1);
}

}  // namespace
