/*
 * Keeps a kernel step's two kinds of followers apart: rain continuations form an owning forward
 * chain with raw back pointers, ATSC sub-steps an owned tree that the ATSC functions judge or sum
 * up.
 */
#include "TTimeStep.h"

namespace ravo {

TTimeStep::TTimeStep(const TTimeStep *source, double time) : Time(time)
{
    if (source) {
        Parent = source->Parent;
        Stage = source->Stage;
    }
}

TTimeStep::~TTimeStep()
{
    // The rain chain goes step by step, however long it is.
    std::unique_ptr<TTimeStep> next = std::move(NextRainStep);
    // Each round frees one step whose own link is already empty, so destructors do not nest along
    // the chain.
    while (next)
        next = std::move(next->NextRainStep);
}

void TTimeStep::AddIteration(TTimeStep &step, std::int32_t number)
{
    step.Iterations.push_back(TIterationRecord{number, 0.0f, 0.0f});
}

const TTimeStep *TTimeStep::RainChainHead() const
{
    const TTimeStep *head = this;
    while (head->PrevRainStep)
        head = head->PrevRainStep;
    return head;
}

bool IsATSCSuccessful(const TTimeStep &step, double criterion)
{
    if (!step.HasSubSteps())
        return false;
    const TTimeStep &last = *step.SubSteps.back();
    if (last.Stage > 1)
        return false;
    const TIterationRecord *r = last.LastIteration();
    return !r || (r->Phi <= criterion && r->Theta <= criterion);
}

std::int64_t ATSCIterationCount(const TTimeStep &step)
{
    std::int64_t count = 0;
    for (const auto &sub : step.SubSteps) {
        // Only the last record's number counts: a sub-step ending at 7 with a child ending at 3
        // adds 10.
        if (const TIterationRecord *r = sub->LastIteration())
            count += r->Number;
        count += ATSCIterationCount(*sub);
    }
    return count;
}

} // namespace ravo
