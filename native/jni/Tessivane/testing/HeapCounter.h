// Test-only count of the C heap's allocations, which AllocationProbe does not see.
//
// Linking tessivane_testing_heap into a test executable replaces malloc, calloc, realloc,
// reallocarray, free, memalign, posix_memalign, aligned_alloc, valloc and pvalloc for the whole
// process, the shared libraries (FFTW, the C++ runtime) included. Each forwards to the C
// library's own allocator; while a HeapCounter is alive every call that can hand out a block is
// counted, successful or not, and one of them can be made to fail as the C heap does when it runs
// out (null and ENOMEM). operator new takes its blocks from malloc, so those are counted too.
//
// The replacement needs the GNU C library (it forwards to __libc_malloc and its relatives) and
// cannot sit beside AddressSanitizer, which replaces malloc itself. Elsewhere it compiles to
// nothing, and tests that need it skip: see HeapCounter::available().
#pragma once

#include <climits>  // on the GNU C library, defines __GLIBC__
#include <cstdint>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer) && \
    !__has_feature(memory_sanitizer)
#define TESSIVANE_HEAP_COUNTER 1
#endif
#else
#define TESSIVANE_HEAP_COUNTER 1
#endif
#endif

namespace tessivane::testing {

// Counts from its construction to its destruction; one at a time. failAt = 0 counts without
// failing; failAt = k fails the k-th allocation (1-based) and only that one.
class HeapCounter {
  public:
    explicit HeapCounter(std::int64_t failAt = 0);
    ~HeapCounter();
    HeapCounter(const HeapCounter&) = delete;
    HeapCounter& operator=(const HeapCounter&) = delete;

    std::int64_t allocations() const;

    // Whether the replacement is linked in and counting; when false, allocations() is always 0.
    static bool available();
    // Why not, for a test's skip message.
    static const char* unavailableReason();
};

}  // namespace tessivane::testing
