// One time step of a kernel run as its console log tells it: the iterations
// with their residuals, the rain sub-steps that continue it after a rain
// refinement, and the sub-steps of the adaptive time-step control (ATSC).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ravo {

// One "iteration no.:" line and the residuals that follow it; a residual of
// 0 was not reported.
struct TIterationRecord {
    std::int32_t Number = 0;
    float Phi = 0;    // humidity residual
    float Theta = 0;  // temperature residual
};

class TTimeStep {
public:
    // Parent and stage are those of the source step (none and 0 without).
    TTimeStep(const TTimeStep *source, double time);
    // Frees the records, the whole rain chain behind it and the sub-steps.
    ~TTimeStep();
    TTimeStep(const TTimeStep &) = delete;
    TTimeStep &operator=(const TTimeStep &) = delete;

    // Appends a record with both residuals 0.
    static void AddIteration(TTimeStep &step, std::int32_t number);
    // The record appended last, none before the first.
    TIterationRecord *LastIteration() { return Iterations.empty() ? nullptr : &Iterations.back(); }
    const TIterationRecord *LastIteration() const { return Iterations.empty() ? nullptr : &Iterations.back(); }
    bool HasSubSteps() const { return !SubSteps.empty(); }
    // The first step of the rain chain this step belongs to.
    const TTimeStep *RainChainHead() const;

    double Time = 0;  // [s]
    std::vector<TIterationRecord> Iterations;
    std::int32_t RainIteration = 0;
    float RainResidual = 0;
    std::unique_ptr<TTimeStep> NextRainStep;
    TTimeStep *PrevRainStep = nullptr;
    // 0 in the regular time loop, n for a sub-step of stage n.
    std::int32_t Stage = 0;
    // The next time-step line opens an ATSC sub-step of this step.
    bool AwaitsSubSteps = false;
    TTimeStep *Parent = nullptr;
    std::vector<std::unique_ptr<TTimeStep>> SubSteps;
};

// The ATSC of the step ended at stage 1 or 0 and its last sub-step did not
// fail (no iterations, or both residuals at most the criterion).
bool IsATSCSuccessful(const TTimeStep &step, double criterion);
// The iterations of all sub-steps, their sub-steps included.
std::int64_t ATSCIterationCount(const TTimeStep &step);

} // namespace ravo
