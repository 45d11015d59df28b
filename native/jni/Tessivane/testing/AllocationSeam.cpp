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

// Returns null when this allocation is the one chosen to fail.
void* allocate(std::size_t size) {
    if (gActive) {
        ++gAllocations;
        if (gAllocations == gFailAt) {
            gFailed = true;
            return nullptr;
        }
    }
    return std::malloc(size == 0 ? 1 : size);
}

void release(void* ptr) {
    if (ptr == nullptr) {
        return;
    }
    if (gActive) {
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

AllocationPause::AllocationPause() : wasActive_(gActive) { gActive = false; }
AllocationPause::~AllocationPause() { gActive = wasActive_; }

}  // namespace tessivane::testing

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* ptr) noexcept { release(ptr); }
void operator delete[](void* ptr) noexcept { release(ptr); }
void operator delete(void* ptr, std::size_t) noexcept { release(ptr); }
void operator delete[](void* ptr, std::size_t) noexcept { release(ptr); }
void operator delete(void* ptr, const std::nothrow_t&) noexcept { release(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { release(ptr); }
