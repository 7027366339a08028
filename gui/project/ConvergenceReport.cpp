/*
 * Turns the logged time steps into plain data for display: chart points, lists of steps by
 * outcome, text lines and a tree of sub-steps. Two links are walked throughout: NextRainStep
 * chains further steps behind a step, and SubSteps nests steps recursively. The chart builders
 * need a writable model because they replace zero residuals in the records themselves. Statistics
 * and tree nodes hold raw pointers into the model, so they must not outlive its steps.
 */
#include "ConvergenceReport.h"

#include "GlobalTexts.h"
#include "NumberFormat.h"

#include <algorithm>

namespace ravo {

namespace {

constexpr double kSecondsPerHour = 3600.0;

// Both residuals must be at or below the criterion; a NaN compares false and so counts as not
// converged.
bool converged(const TIterationRecord &r, double criterion)
{
    return r.Phi <= criterion && r.Theta <= criterion;
}

// The criterion across the x range of the points.
QList<QPointF> criterionLine(const QList<QPointF> &points, double criterion)
{
    // With no points minmax_element would return end iterators, which must not be dereferenced
    // below.
    if (points.isEmpty())
        return {};
    const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                 [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    return {QPointF(low->x(), criterion), QPointF(high->x(), criterion)};
}

// Counts the links behind the step, not the step itself: called on the first of three chained
// steps it gives 2.
int rainStepsAfter(const TTimeStep &step)
{
    int n = 0;
    for (const TTimeStep *r = step.NextRainStep.get(); r; r = r->NextRainStep.get())
        ++n;
    return n;
}

// "n iterations performed" and the last residuals, each line after prefix;
// nothing for a step without records.
void iterationSummary(QStringList &lines, const TTimeStep &step, const QString &prefix, bool withRain)
{
    const TIterationRecord *r = step.LastIteration();
    if (!r)
        return;
    lines.append(prefix + Format(GT().SIterationsPerformed, {r->Number}));
    // The residual text holds its own line breaks within one list entry, so the prefix is passed
    // in again after each break to keep the indentation.
    const QString breakPrefix = QStringLiteral("\n") + prefix;
    lines.append(prefix + Format(GT().SLastResidual, {breakPrefix, QStringLiteral("\t"), r->Theta, breakPrefix,
                                                      QStringLiteral("\t"), r->Phi}));
    if (withRain)
        lines.append(prefix + Format(GT().SRainResidual, {QStringLiteral("\t"), step.RainResidual}));
}

// Walks depth first: each sub-step is followed by its own sub-steps, one tab further in. The
// number i restarts at 1 under every parent, and times are turned from seconds into hours, 5400
// giving 1.5.
void subStepListing(QStringList &lines, const TTimeStep &step, int depth, const QString &prefix)
{
    int i = 0;
    for (const auto &sub : step.SubSteps) {
        lines.append(QString());
        lines.append(prefix + Format(GT().SStageStepTime, {depth, ++i, sub->Time / kSecondsPerHour}));
        iterationSummary(lines, *sub, prefix, false);
        subStepListing(lines, *sub, depth + 1, prefix + u'\t');
    }
}

void subStepNodes(std::vector<TSubStepNode> &nodes, TTimeStep &step, int depth)
{
    int i = 0;
    for (const auto &sub : step.SubSteps) {
        TSubStepNode node{Format(GT().SStageStep, {depth, ++i}), sub.get(), {}};
        // The children are filled in before the node is moved into the list; after the move, node
        // no longer holds the entry.
        subStepNodes(node.Children, *sub, depth + 1);
        nodes.push_back(std::move(node));
    }
}

} // namespace

// With a criterion of 0.01, a Theta of 0 becomes 0.005 beside a Phi of 0.2, but 0.002 beside a Phi
// of 0.002. A second call on the same record changes nothing more.
void ReplaceZeroResiduals(TIterationRecord &record, double criterion)
{
    const auto half = static_cast<float>(criterion / 2.0);
    if (record.Theta == 0)
        record.Theta = std::min(record.Phi, half);
    if (record.Phi == 0)
        record.Phi = std::min(record.Theta, half);
}

TOverallSeries OverallSeries(TConvergence &model)
{
    TOverallSeries series;
    double x = 0;
    for (const auto &top : model.Steps) {
        // x is not reset between steps: if a step has 3 records and its rain successor 2, the next
        // top-level step starts at x = 5.
        for (TTimeStep *step = top.get(); step; step = step->NextRainStep.get()) {
            for (TIterationRecord &r : step->Iterations) {
                ReplaceZeroResiduals(r, model.Criterion);
                series.Theta.append(QPointF(x, r.Theta));
                series.Phi.append(QPointF(x, r.Phi));
                x += 1;
            }
        }
    }
    series.Criterion = criterionLine(series.Theta.isEmpty() ? series.Phi : series.Theta, model.Criterion);
    return series;
}

TStepSeries StepSeries(TTimeStep &step, double criterion)
{
    TStepSeries series;
    const TTimeStep *head = step.RainChainHead();
    // The last step of the chain gets no point, so a step without a rain chain leaves Rain empty
    // and RainIterations at 0. With rain iterations 1, 2 and 3 the points are 1 and 2, and the
    // third step's position reads "(2/2)".
    for (const TTimeStep *p = head; p->NextRainStep; p = p->NextRainStep.get()) {
        // Raised to at least half the criterion so that a zero residual still has a place on a
        // logarithmic axis.
        series.Rain.append(QPointF(p->RainIteration, std::max(static_cast<double>(p->RainResidual), criterion / 2.0)));
        series.RainIterations = p->RainIteration;
    }
    series.RainPosition = QStringLiteral("(%1/%2)").arg(step.RainIteration - 1).arg(series.RainIterations);
    // A single point has no line segment, so it needs a mark to be seen.
    series.PointMarks = step.Iterations.size() == 1;
    for (TIterationRecord &r : step.Iterations) {
        ReplaceZeroResiduals(r, criterion);
        // Here x is the record's own number, not a running count as in the overall chart.
        series.Theta.append(QPointF(r.Number, r.Theta));
        series.Phi.append(QPointF(r.Number, r.Phi));
    }
    series.Title = QStringLiteral(" (") + FloatToStr(step.Time) + QStringLiteral(" s = ") +
                   FloatToStr(step.Time / kSecondsPerHour) + QStringLiteral(" h)");
    series.Criterion = criterionLine(series.Theta, criterion);
    return series;
}

TStatistics CollectStatistics(const TConvergence &model)
{
    TStatistics statistics;
    for (const auto &top : model.Steps) {
        TTimeStep *s = top.get();
        // The roots do not exclude each other: one step can be listed under rain iteration, ATSC
        // and one of the two failure roots.
        if (s->NextRainStep)
            statistics[srRainIteration].push_back(s);
        if (s->HasSubSteps()) {
            statistics[srATSC].push_back(s);
            // Successful sub-steps settle the matter, so the step's own last residuals are no
            // longer judged.
            if (IsATSCSuccessful(*s, model.Criterion))
                continue;
        }
        const TIterationRecord *r = s->LastIteration();
        if (!r || converged(*r, model.Criterion))
            continue;
        // Stopped early (at most two thirds of the allowed iterations): the
        // iteration was interrupted, not beaten.
        const bool interrupted = static_cast<std::int64_t>(r->Number) * 3 <= static_cast<std::int64_t>(model.MaxIterations) * 2;
        // With 100 allowed iterations, a stop at 66 counts as interrupted (198 <= 200) and one at
        // 67 as failed (201 > 200). The 64-bit products keep large counts from overflowing.
        statistics[interrupted ? srIterationInterrupted : srConvergenceFailed].push_back(s);
    }
    return statistics;
}

QString StatisticsRootCaption(TStatisticsRoot root)
{
    switch (root) {
    case srConvergenceFailed:
        return GT().SConvergenceFailed;
    case srIterationInterrupted:
        return GT().SIterationInterrupted;
    case srATSC:
        return GT().SATSC;
    case srRainIteration:
        return GT().SRainIterationRoot;
    }
    return {};
}

QString StatisticsEntryCaption(const TTimeStep &step)
{
    return FloatToStr(step.Time / kSecondsPerHour);
}

QStringList RootInfo(TStatisticsRoot root, const std::vector<TTimeStep *> &entries, double criterion)
{
    QStringList lines{Format(GT().STimes, {static_cast<int>(entries.size())})};
    if (root == srATSC) {
        const auto successful = std::count_if(entries.begin(), entries.end(),
                                              [criterion](const TTimeStep *s) { return IsATSCSuccessful(*s, criterion); });
        lines.append(Format(GT().SThereofTimesSuccessful, {static_cast<int>(successful)}));
    }
    return lines;
}

QStringList StepInfo(const TTimeStep &step, double criterion)
{
    QStringList lines;
    const bool rain = step.NextRainStep != nullptr;
    if (rain)
        lines.append(Format(GT().SRainIterationNumber, {rainStepsAfter(step)}));
    iterationSummary(lines, step, QString(), rain);
    // A step with sub-steps returns from this branch, so its rain chain shows up only as the count
    // in the first line.
    if (step.HasSubSteps()) {
        lines.append(QString());
        lines.append(GT().SATSCActivated);
        if (!IsATSCSuccessful(step, criterion))
            lines.append(GT().SNotSuccessful);
        lines.append(Format(GT().SIterationsTotal, {static_cast<long long>(ATSCIterationCount(step))}));
        subStepListing(lines, step, 1, QString());
        return lines;
    }
    int r = 0;
    for (const TTimeStep *rainStep = step.NextRainStep.get(); rainStep; rainStep = rainStep->NextRainStep.get()) {
        lines.append(QString());
        lines.append(Format(GT().SRainIterations, {++r}));
        iterationSummary(lines, *rainStep, QString(), true);
    }
    return lines;
}

std::vector<TSubStepNode> SubStepTree(TTimeStep &step)
{
    std::vector<TSubStepNode> nodes;
    // Depth starts at 1 here as in StepInfo, so the tree and the listing number the same sub-step
    // alike.
    subStepNodes(nodes, step, 1);
    return nodes;
}

} // namespace ravo
