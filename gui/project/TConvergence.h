// The model of a kernel run's console log for the convergence analysis: the
// time steps of the regular loop with their iterations, rain sub-steps and
// ATSC sub-steps, built line by line from the kernel's console output (the
// run window's lines or the saved "iter.txt"), and the navigation over the
// steps that did not converge.
#pragma once

#include "TTimeStep.h"

#include <QString>

#include <memory>
#include <vector>

namespace ravo {

// Every leading "." becomes a blank, then the text is trimmed: the dot
// leader in front of a number goes.
QString StripDotLeader(const QString &text);
// A number of the kernel's log: the program's number forms, the kernel's
// exponent form without "E" for exponents beyond 99 ("0.1234-100"), and
// "NaN" and "Infinity" of a run gone wrong; raises EConvertError otherwise.
double ReadLogNumber(const QString &text);

class TConvergence {
public:
    TConvergence() = default;
    TConvergence(const TConvergence &) = delete;
    TConvergence &operator=(const TConvergence &) = delete;

    // Feeds one console line into the model; raises EConvertError when a
    // number in a line it recognises cannot be read.
    void Parse(const QString &line);

    // The step's index among the top-level steps; else that of its topmost
    // ancestor; else that of the head of that ancestor's rain chain; -1.
    int IndexOfStep(const TTimeStep *step) const;
    int CurrentIndex() const { return IndexOfStep(Current); }
    // At least one iteration, and both last residuals at most the criterion.
    bool IsConverged(const TTimeStep &step) const;
    // The next (previous) top-level step after (before) the current one that
    // did not converge becomes current; without one the current stays.
    TTimeStep *NextFailure();
    TTimeStep *PrevFailure();

    std::int32_t MaxIterations = 0;
    double Criterion = 0;
    TTimeStep *Current = nullptr;
    std::vector<std::unique_ptr<TTimeStep>> Steps;

private:
    void ParseATSCMarkers(const QString &s);
    void ParseTimeStep(const QString &s);
    void ParseIteration(const QString &s);
};

} // namespace ravo
