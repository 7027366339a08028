// What the convergence analyzer shows of the log model, without widgets:
// the points of the overall chart and of one step's chart, the statistics of
// the steps that did not converge with their texts, and the tree of a step's
// ATSC sub-steps.
#pragma once

#include "TConvergence.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace ravo {

// A residual of 0 (none reported) cannot be drawn on a logarithmic axis:
// Theta becomes the smaller of Phi and half the criterion, then Phi the
// smaller of Theta and half the criterion.  Stored in the record.
void ReplaceZeroResiduals(TIterationRecord &record, double criterion);

// The overall chart: the records of every top-level step and of its rain
// chain in log order, one point each (x = running number), and the
// criterion across their range.
struct TOverallSeries {
    QList<QPointF> Theta, Phi, Criterion;
};
TOverallSeries OverallSeries(TConvergence &model);

// The chart of one step.
struct TStepSeries {
    QList<QPointF> Theta, Phi, Rain, Criterion;
    bool PointMarks = false;   // exactly one record
    int RainIterations = 0;    // of the step's rain chain
    QString RainPosition;      // "(" rain iteration - 1 "/" count ")"
    QString Title;             // after the translated chart title
};
TStepSeries StepSeries(TTimeStep &step, double criterion);

// The statistics tree: four roots, their entries top-level steps.
enum TStatisticsRoot { srConvergenceFailed = 0, srIterationInterrupted = 1, srATSC = 2, srRainIteration = 3 };
constexpr int kStatisticsRoots = 4;
using TStatistics = std::array<std::vector<TTimeStep *>, kStatisticsRoots>;
TStatistics CollectStatistics(const TConvergence &model);
// The captions of the roots (translated global texts) and of an entry (its
// time in hours).
QString StatisticsRootCaption(TStatisticsRoot root);
QString StatisticsEntryCaption(const TTimeStep &step);
// The text of a root and of an entry.
QStringList RootInfo(TStatisticsRoot root, const std::vector<TTimeStep *> &entries, double criterion);
QStringList StepInfo(const TTimeStep &step, double criterion);

// The ATSC sub-steps of a step as a tree of "stage<d>/step<i>" nodes.
struct TSubStepNode {
    QString Text;
    TTimeStep *Step = nullptr;
    std::vector<TSubStepNode> Children;
};
std::vector<TSubStepNode> SubStepTree(TTimeStep &step);

} // namespace ravo
