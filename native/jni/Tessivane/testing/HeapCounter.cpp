#include "testing/HeapCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace {

// Atomic, as the C heap is shared by every thread of the process; a counter is meant for code
// that runs on the test's own thread.
std::atomic<bool> gCounting{false};
std::atomic<std::int64_t> gAllocations{0};
std::atomic<std::int64_t> gFailAt{0};

}  // namespace

#ifdef TESSIVANE_HEAP_COUNTER

// The C library's allocator under its own names; they stay reachable when malloc and the rest
// are replaced.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace {

// Counts the allocation; true when it is the one chosen to fail.
bool noteAllocation() {
    if (!gCounting.load(std::memory_order_relaxed)) {
        return false;
    }
    const std::int64_t number = gAllocations.fetch_add(1, std::memory_order_relaxed) + 1;
    return number == gFailAt.load(std::memory_order_relaxed);
}

// What a C allocator returns when it has no memory.
void* outOfMemory() {
    errno = ENOMEM;
    return nullptr;
}

// What posix_memalign and aligned_alloc accept: a power of two; posix_memalign also asks for a
// multiple of sizeof(void*).
bool isPowerOfTwo(std::size_t value) { return value != 0 && (value & (value - 1)) == 0; }

}  // namespace

// Default visibility: the test executables are built with hidden symbols, and the shared
// libraries must bind to these definitions, not to the C library's.
#define TESSIVANE_HEAP_EXPORT __attribute__((visibility("default")))

extern "C" {

TESSIVANE_HEAP_EXPORT void* malloc(std::size_t size) noexcept {
    if (noteAllocation()) return outOfMemory();
    return __libc_malloc(size);
}

TESSIVANE_HEAP_EXPORT void* calloc(std::size_t items, std::size_t size) noexcept {
    if (noteAllocation()) return outOfMemory();
    return __libc_calloc(items, size);
}

TESSIVANE_HEAP_EXPORT void* realloc(void* block, std::size_t size) noexcept {
    if (noteAllocation()) return outOfMemory();
    return __libc_realloc(block, size);
}

TESSIVANE_HEAP_EXPORT void* reallocarray(void* block, std::size_t items,
                                         std::size_t size) noexcept {
    if (noteAllocation()) return outOfMemory();
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(items, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(block, bytes);
}

TESSIVANE_HEAP_EXPORT void free(void* block) noexcept { __libc_free(block); }

TESSIVANE_HEAP_EXPORT void* memalign(std::size_t alignment, std::size_t size) noexcept {
    if (noteAllocation()) return outOfMemory();
    return __libc_memalign(alignment, size);
}

TESSIVANE_HEAP_EXPORT int posix_memalign(void** block, std::size_t alignment,
                                         std::size_t size) noexcept {
    if (noteAllocation()) return ENOMEM;
    if (!isPowerOfTwo(alignment) || alignment % sizeof(void*) != 0) {
        return EINVAL;
    }
    void* memory = __libc_memalign(alignment, size);
    if (memory == nullptr) {
        return ENOMEM;
    }
    *block = memory;
    return 0;
}

TESSIVANE_HEAP_EXPORT void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    if (noteAllocation()) return outOfMemory();
    if (!isPowerOfTwo(alignment)) {
        errno = EINVAL;
        return nullptr;
    }
    return __libc_memalign(alignment, size);
}

TESSIVANE_HEAP_EXPORT void* valloc(std::size_t size) noexcept {
    if (noteAllocation()) return outOfMemory();
    return __libc_valloc(size);
}

TESSIVANE_HEAP_EXPORT void* pvalloc(std::size_t size) noexcept {
    if (noteAllocation()) return outOfMemory();
    return __libc_pvalloc(size);
}

}  // extern "C"

#endif  // TESSIVANE_HEAP_COUNTER

namespace tessivane::testing {

HeapCounter::HeapCounter(std::int64_t failAt) {
    gAllocations.store(0, std::memory_order_relaxed);
    gFailAt.store(failAt, std::memory_order_relaxed);
    gCounting.store(true, std::memory_order_relaxed);
}

HeapCounter::~HeapCounter() {
    gCounting.store(false, std::memory_order_relaxed);
    gFailAt.store(0, std::memory_order_relaxed);
}

std::int64_t HeapCounter::allocations() const {
    return gAllocations.load(std::memory_order_relaxed);
}

bool HeapCounter::available() {
#ifdef TESSIVANE_HEAP_COUNTER
    return true;
#else
    return false;
#endif
}

const char* HeapCounter::unavailableReason() {
#ifdef TESSIVANE_HEAP_COUNTER
    return "";
#else
    return "the C heap counter needs the GNU C library and cannot run beside a sanitizer that "
           "replaces malloc";
#endif
}

}  // namespace tessivane::testing
