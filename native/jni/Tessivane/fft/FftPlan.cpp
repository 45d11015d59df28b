#include "fft/FftPlan.h"

#include <new>

namespace tessivane {
namespace {

using GetSizeFunction = IppStatus (*)(int, int, IppHintAlgorithm, int*, int*, int*);
template <typename Spec>
using InitFunction = IppStatus (*)(Spec**, int, int, IppHintAlgorithm, Ipp8u*, Ipp8u*);

// Gives back what a failed build has acquired (the set-up record and the kit blocks recorded in
// it so far), leaves the plan unbuilt and reports the failure as the heap would.
[[noreturn]] void abandonBuild(FftPlan& plan) {
    ippsFree(plan.setup->specMemory);
    ippsFree(plan.setup->workBuffer);
    delete plan.setup;
    plan.setup = nullptr;
    throw std::bad_alloc();
}

// Both kinds of plan are built by the same steps, in this order: the kit's allocations of one
// build come as spec memory, work buffer, temporary buffer, and the temporary buffer
// is gone before the build returns. A kit block that comes back null, or a set-up that fails,
// ends the build at once with nothing kept.
template <typename Spec>
void buildPlan(FftPlan& plan, std::int32_t order, GetSizeFunction getSize,
               InitFunction<Spec> init) {
    plan.order = order;
    // The only step that throws by itself, before any kit block is taken. Zeroed, so that a
    // build that stops early knows which blocks it holds.
    plan.setup = new FftSetup{};
    FftSetup& setup = *plan.setup;

    int specSize = 0;
    int initBufferSize = 0;
    int workBufferSize = 0;
    getSize(order, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone, &specSize, &initBufferSize,
            &workBufferSize);

    // No test of the size: a size query that failed leaves it 0, and the allocator gives null.
    setup.specMemory = ippsMalloc_8u(specSize);
    if (setup.specMemory == nullptr) {
        abandonBuild(plan);
    }
    if (workBufferSize > 0) {
        setup.workBuffer = ippsMalloc_8u(workBufferSize);
        if (setup.workBuffer == nullptr) {
            abandonBuild(plan);
        }
    }
    Ipp8u* initBuffer = nullptr;
    if (initBufferSize > 0) {
        initBuffer = ippsMalloc_8u(initBufferSize);
        if (initBuffer == nullptr) {
            abandonBuild(plan);
        }
    }

    Spec* spec = nullptr;
    const IppStatus status =
        init(&spec, order, IPP_FFT_NODIV_BY_ANY, ippAlgHintNone, setup.specMemory, initBuffer);
    if (initBuffer != nullptr) {
        ippsFree(initBuffer);
    }
    if (status != ippStsNoErr) {
        abandonBuild(plan);
    }
    setup.spec = spec;
}

}  // namespace

void buildRealFftPlan(FftPlan& plan, std::int32_t order) {
    buildPlan<IppsFFTSpec_R_32f>(plan, order, ippsFFTGetSize_R_32f, ippsFFTInit_R_32f);
}

void buildComplexFftPlan(FftPlan& plan, std::int32_t order) {
    buildPlan<IppsFFTSpec_C_32fc>(plan, order, ippsFFTGetSize_C_32fc, ippsFFTInit_C_32fc);
}

FftPlan::FftPlan(FftKind kind, std::int32_t order) {
    if (kind == FftKind::Real) {
        buildRealFftPlan(*this, order);
    } else {
        buildComplexFftPlan(*this, order);
    }
}

FftPlan::~FftPlan() {
    if (setup == nullptr) {
        return;  // never built, or its build failed and kept nothing
    }
    ippsFree(setup->specMemory);
    ippsFree(setup->workBuffer);  // null when the kit asked for no work buffer
    delete setup;
}

}  // namespace tessivane
