// Test-only control over every allocation of the ordinary heap, and so of the kit's blocks too.
//
// Linking tessivane_testing replaces the global operator new and delete of the test executable.
// While an AllocationProbe is alive it counts the allocations made on the current process, and
// it can make the k-th of them (1-based) fail as the heap does when it runs out: the throwing
// forms raise std::bad_alloc and the nothrow forms return null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessivane::testing {

class AllocationProbe {
  public:
    // failAt = 0 counts without failing; failAt = k fails the k-th allocation and only that one.
    explicit AllocationProbe(std::int64_t failAt = 0);
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    std::int64_t allocations() const;  // successful and failed alike
    std::int64_t releases() const;     // non-null pointers given back
    bool failed() const;               // whether the chosen allocation has come and failed

    // Allocations asked for exactly this many bytes (of the first kRecorded allocations).
    std::int64_t allocationsOfSize(std::size_t bytes) const;
    // For each release so far, in order, the 0-based index of the allocation that it gave back,
    // or -1 for a block allocated before the probe (of the first kRecorded of each).
    std::vector<std::int64_t> releaseOrder() const;

    static constexpr std::int64_t kRecorded = 4096;
};

// While alive, allocations are neither counted nor failed: for test scaffolding (a fake VM, the
// expected values) that runs in the middle of a probed call.
class AllocationPause {
  public:
    AllocationPause();
    ~AllocationPause();
    AllocationPause(const AllocationPause&) = delete;
    AllocationPause& operator=(const AllocationPause&) = delete;

  private:
    bool wasActive_;
};

}  // namespace tessivane::testing
