// Aligned blocks for the kit, carved from the ordinary heap.
//
// Each block is over-allocated by the alignment plus one pointer; the address handed out is the
// first 64-byte boundary past room for that pointer, and the original address is stored just
// below it for ippsFree. The nothrow operator new is used so that running out of memory gives
// null, as the kit promises, and so that a test's replacement of operator new reaches these
// blocks too.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

#include "kit/SignalKit.h"

namespace {

constexpr std::size_t kAlignment = 64;

void* allocateAligned(std::int64_t bytes) {
    if (bytes <= 0 || bytes > std::numeric_limits<std::int32_t>::max()) {
        return nullptr;
    }
    const std::size_t total = static_cast<std::size_t>(bytes) + kAlignment + sizeof(void*);
    void* base = ::operator new(total, std::nothrow);
    if (base == nullptr) {
        return nullptr;
    }
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(base) + sizeof(void*);
    const std::uintptr_t aligned = (first + kAlignment - 1) & ~(std::uintptr_t{kAlignment} - 1);
    void* block = reinterpret_cast<void*>(aligned);
    static_cast<void**>(block)[-1] = base;
    return block;
}

}  // namespace

Ipp8u* ippsMalloc_8u(int len) { return static_cast<Ipp8u*>(allocateAligned(len)); }

Ipp32f* ippsMalloc_32f(int len) {
    return static_cast<Ipp32f*>(allocateAligned(std::int64_t{len} * std::int64_t{sizeof(Ipp32f)}));
}

void ippsFree(void* ptr) {
    if (ptr != nullptr) {
        ::operator delete(static_cast<void**>(ptr)[-1]);
    }
}
