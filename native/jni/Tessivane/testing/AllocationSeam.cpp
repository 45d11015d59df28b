/*
 * Sends the replaced global operator new and delete through allocate and release, which sit on
 * malloc and free and log into file-wide arrays while gActive is set. A probe's constructor resets
 * the counters and then turns logging on; its destructor turns logging off but leaves the counts
 * in place. That state is shared, so a second probe started during the first would restart the
 * counts of both. releaseOrder pairs the logged releases with the logged allocations afterwards.
 */
#include "testing/AllocationSeam.h"

#include <cstdlib>
#include <new>

namespace {

// Plain globals: the tests that use the probe run on one thread.
bool gActive = false;
std::int64_t gFailAt = 0;
std::int64_t gAllocations = 0;
std::int64_t gReleases = 0;
bool gFailed = false;
// Fixed arrays: the allocator must not allocate to record. Each event gets a sequence number so
// that a released address is matched with the allocation that last handed it out before.
constexpr std::int64_t kRecorded = tessivane::testing::AllocationProbe::kRecorded;
std::int64_t gSequence = 0;
std::size_t gSizes[kRecorded];
const void* gAllocated[kRecorded];
std::int64_t gAllocatedAt[kRecorded];
const void* gReleased[kRecorded];
std::int64_t gReleasedAt[kRecorded];

// Returns null when this allocation is the one chosen to fail.
void* allocate(std::size_t size) {
    if (!gActive) {
        // malloc(0) may return null, which allocateOrThrow would take for exhaustion, so a
        // zero-byte request gets one byte.
        return std::malloc(size == 0 ? 1 : size);
    }
    const std::int64_t index = gAllocations++;
    void* ptr = nullptr;
    // The count is already incremented, so it is 1-based: with gFailAt = 2 the call with index 1
    // fails. A gFailAt of 0 matches no call.
    if (gAllocations == gFailAt) {
        gFailed = true;
    } else {
        ptr = std::malloc(size == 0 ? 1 : size);
    }
    if (index < kRecorded) {
        gSizes[index] = size;
        // A failed allocation is logged with a null address, which no logged release can match, as
        // release ignores null.
        gAllocated[index] = ptr;
        gAllocatedAt[index] = gSequence++;
    }
    return ptr;
}

void release(void* ptr) {
    if (ptr == nullptr) {
        return;
    }
    if (gActive) {
        if (gReleases < kRecorded) {
            gReleased[gReleases] = ptr;
            gReleasedAt[gReleases] = gSequence++;
        }
        ++gReleases;
    }
    std::free(ptr);
}

void* allocateOrThrow(std::size_t size) {
    void* ptr = allocate(size);
    if (ptr == nullptr) {
        throw std::bad_alloc();
    }
    return ptr;
}

}  // namespace

namespace tessivane::testing {

AllocationProbe::AllocationProbe(std::int64_t failAt) {
    gSequence = 0;
    gFailAt = failAt;
    gAllocations = 0;
    gReleases = 0;
    gFailed = false;
    gActive = true;
}

AllocationProbe::~AllocationProbe() {
    gActive = false;
    gFailAt = 0;
}

std::int64_t AllocationProbe::allocations() const { return gAllocations; }
std::int64_t AllocationProbe::releases() const { return gReleases; }
bool AllocationProbe::failed() const { return gFailed; }

std::int64_t AllocationProbe::allocationsOfSize(std::size_t bytes) const {
    std::int64_t count = 0;
    for (std::int64_t i = 0; i < gAllocations && i < kRecorded; ++i) {
        if (gSizes[i] == bytes) ++count;
    }
    return count;
}

std::vector<std::int64_t> AllocationProbe::releaseOrder() const {
    // order grows through the replaced operator new; unpaused, its growth would enter the log and
    // raise gReleases, this loop's bound.
    AllocationPause pause;
    std::vector<std::int64_t> order;
    const std::int64_t allocated = gAllocations < kRecorded ? gAllocations : kRecorded;
    for (std::int64_t r = 0; r < gReleases && r < kRecorded; ++r) {
        std::int64_t match = -1;
        // Newest first, since malloc can reuse an address. If P is allocated at 0, released at 1,
        // allocated at 2 and released at 3, the first release skips allocation 1 (2 is not below
        // 1) and gives 0; the second gives 1.
        for (std::int64_t a = allocated - 1; a >= 0; --a) {
            if (gAllocated[a] == gReleased[r] && gAllocatedAt[a] < gReleasedAt[r]) {
                match = a;
                break;
            }
        }
        order.push_back(match);
    }
    return order;
}

// Restoring the saved value lets pauses nest: an inner one ends with logging still off.
AllocationPause::AllocationPause() : wasActive_(gActive) { gActive = false; }
AllocationPause::~AllocationPause() { gActive = wasActive_; }

}  // namespace tessivane::testing

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
// Calls allocate directly, as an exception leaving a noexcept function would end the process.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* ptr) noexcept { release(ptr); }
void operator delete[](void* ptr) noexcept { release(ptr); }
void operator delete(void* ptr, std::size_t) noexcept { release(ptr); }
void operator delete[](void* ptr, std::size_t) noexcept { release(ptr); }
void operator delete(void* ptr, const std::nothrow_t&) noexcept { release(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { release(ptr); }
