#include "fft/FftPlan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "testing/AllocationSeam.h"

namespace tessivane {
namespace {

using ::tessivane::testing::AllocationProbe;

struct KitFree {
    void operator()(void* block) const { ippsFree(block); }
};

void build(FftKind kind, FftPlan& plan, std::int32_t order) {
    if (kind == FftKind::Real) {
        buildRealFftPlan(plan, order);
    } else {
        buildComplexFftPlan(plan, order);
    }
}

int reportedSpecSize(FftKind kind, std::int32_t order) {
    int specSize = 0;
    int initSize = 0;
    int workSize = 0;
    const auto getSize = kind == FftKind::Real ? ippsFFTGetSize_R_32f : ippsFFTGetSize_C_32fc;
    getSize(order, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone, &specSize, &initSize, &workSize);
    return specSize;
}

struct PlanCase {
    std::string name;
    FftKind kind;
    std::int32_t order;
    bool hasBuffers;  // whether the kit reports a work and a temporary buffer for this order
};

std::string caseName(const ::testing::TestParamInfo<PlanCase>& info) { return info.param.name; }

// The kit reports no work or temporary buffer up to order 6 and both from order 7.
const auto kPlanCases = ::testing::Values(PlanCase{"RealOrder3", FftKind::Real, 3, false},
                                          PlanCase{"RealOrder6", FftKind::Real, 6, false},
                                          PlanCase{"RealOrder7", FftKind::Real, 7, true},
                                          PlanCase{"RealOrder12", FftKind::Real, 12, true},
                                          PlanCase{"ComplexOrder3", FftKind::Complex, 3, false},
                                          PlanCase{"ComplexOrder7", FftKind::Complex, 7, true},
                                          PlanCase{"ComplexOrder10", FftKind::Complex, 10, true});

class FftPlanBuild : public ::testing::TestWithParam<PlanCase> {
  protected:
    // The set-up record and the spec memory, then the work and temporary buffers.
    std::int64_t buildAllocations() const { return GetParam().hasBuffers ? 4 : 2; }
};

TEST_P(FftPlanBuild, BuiltPlanTransformsAnImpulse) {
    const PlanCase& c = GetParam();
    const FftPlan plan(c.kind, c.order);
    ASSERT_NE(plan.setup, nullptr);
    EXPECT_EQ(plan.order, c.order);
    EXPECT_EQ(plan.setup->workBuffer != nullptr, c.hasBuffers);
    const Ipp8u* spec = static_cast<const Ipp8u*>(plan.setup->spec);
    EXPECT_GE(spec, plan.setup->specMemory);
    EXPECT_LT(spec, plan.setup->specMemory + reportedSpecSize(c.kind, c.order));

    // A row as the frame stages have them: not on a 16-byte boundary, so a plan with a work
    // buffer runs through it. The transform of a unit impulse is 1 in every bin.
    const int length = 1 << c.order;
    std::unique_ptr<Ipp32f, KitFree> block(ippsMalloc_32f(2 * length + 4));
    float* row = block.get() + 1;
    for (int i = 0; i < 2 * length; ++i) {
        row[i] = i == 0 ? 1.0f : 0.0f;
    }
    int bins = length;
    if (c.kind == FftKind::Real) {
        EXPECT_EQ(ippsFFTFwd_RToCCS_32f(row, row, plan.realSpec(), plan.setup->workBuffer),
                  ippStsNoErr);
        bins = length / 2 + 1;
    } else {
        EXPECT_EQ(ippsFFTFwd_CToC_32fc_I(reinterpret_cast<Ipp32fc*>(row), plan.complexSpec(),
                                         plan.setup->workBuffer),
                  ippStsNoErr);
    }
    for (int k = 0; k < bins; ++k) {
        ASSERT_EQ(row[2 * k], 1.0f) << "bin " << k;
        ASSERT_EQ(row[2 * k + 1], 0.0f) << "bin " << k;
    }
}

TEST_P(FftPlanBuild, TemporaryBufferIsGoneWhenTheBuildReturnsAndReleaseFreesTheRest) {
    const PlanCase& c = GetParam();
    const AllocationProbe probe;
    {
        FftPlan plan;
        build(c.kind, plan, c.order);
        EXPECT_EQ(probe.allocations(), buildAllocations());
        // Only the temporary buffer, the last block taken, is back.
        EXPECT_EQ(probe.releases(), c.hasBuffers ? 1 : 0);
    }
    // Each block exactly once (the sanitizer build catches a double release). Allocations are
    // numbered from 0 in build order: the set-up record, the spec memory, then the work and the
    // temporary buffer. The temporary buffer goes during the build; the release then gives back
    // the spec memory, the work buffer and the record, in that order.
    EXPECT_EQ(probe.releases(), buildAllocations());
    const std::vector<std::int64_t> expectedOrder =
        c.hasBuffers ? std::vector<std::int64_t>{3, 1, 2, 0} : std::vector<std::int64_t>{1, 0};
    EXPECT_EQ(probe.releaseOrder(), expectedOrder);
    EXPECT_FALSE(probe.failed());
}

TEST_P(FftPlanBuild, EachFailedAllocationThrowsAndKeepsNothing) {
    const PlanCase& c = GetParam();
    for (std::int64_t failAt = 1; failAt <= buildAllocations(); ++failAt) {
        const AllocationProbe probe(failAt);
        {
            FftPlan plan;
            EXPECT_THROW(build(c.kind, plan, c.order), std::bad_alloc) << "failAt " << failAt;
            EXPECT_EQ(plan.setup, nullptr) << "failAt " << failAt;
            EXPECT_EQ(plan.order, c.order);
        }
        EXPECT_TRUE(probe.failed()) << "failAt " << failAt;
        // The build stops at the failed allocation and gives back every block it had.
        EXPECT_EQ(probe.allocations(), failAt);
        EXPECT_EQ(probe.releases(), failAt - 1) << "failAt " << failAt;
    }
}

TEST_P(FftPlanBuild, ConstructorThrowsAndKeepsNothing) {
    const PlanCase& c = GetParam();
    // The spec memory: the first kit block.
    const AllocationProbe probe(2);
    EXPECT_THROW({ const FftPlan plan(c.kind, c.order); }, std::bad_alloc);
    EXPECT_EQ(probe.releases(), 1);
}

INSTANTIATE_TEST_SUITE_P(Plans, FftPlanBuild, kPlanCases, caseName);

// Orders that the kit will not set up (the top order of each kind needs a scratch size that
// does not fit 32 bits) end like an exhausted allocator.
class FftPlanRejectedOrder : public ::testing::TestWithParam<PlanCase> {};

TEST_P(FftPlanRejectedOrder, ThrowsAndKeepsNothing) {
    const PlanCase& c = GetParam();
    const AllocationProbe probe;
    {
        FftPlan plan;
        EXPECT_THROW(build(c.kind, plan, c.order), std::bad_alloc);
        EXPECT_EQ(plan.setup, nullptr);
        EXPECT_EQ(plan.order, c.order);
    }
    EXPECT_EQ(probe.releases(), probe.allocations());
}

INSTANTIATE_TEST_SUITE_P(Orders, FftPlanRejectedOrder,
                         ::testing::Values(PlanCase{"RealNegative", FftKind::Real, -1, false},
                                           PlanCase{"Real29", FftKind::Real, 29, false},
                                           PlanCase{"Real30", FftKind::Real, 30, false},
                                           PlanCase{"Complex27", FftKind::Complex, 27, false},
                                           PlanCase{"Complex28", FftKind::Complex, 28, false},
                                           PlanCase{"Complex29", FftKind::Complex, 29, false}),
                         caseName);

}  // namespace
}  // namespace tessivane
