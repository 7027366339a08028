// The convergence log model: the kernel's lines, rain and ATSC sub-steps,
// the navigation over failures, and what the analyzer shows of it.
#include "ConvergenceReport.h"
#include "Exceptions.h"
#include "KernelLogLines.h"
#include "TConvergence.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ravo;
using namespace projecttest;

namespace {

void parse(TConvergence &c, const QStringList &lines)
{
    // The model keeps its current step between lines, so a later call with the same model
    // continues the log where the last one ended.
    for (const QString &l : lines)
        c.Parse(l);
}

// A top-level step whose last iteration has the residual given.
QStringList failingStep(double hours, int lastIteration, const char *residual)
{
    // The model judges a step by its last record, so the high residuals of iteration 1 do not
    // matter. The iteration number comes from the log text and may jump from 1 to 101 without
    // records in between.
    return QStringList{stepLine(hours)} + iteration(1, "0.5000E-01", "0.1000E-01") +
           iteration(lastIteration, residual, "0.1000E-08");
}

// The kernel's ATSC sequence of a step that fails at stage 1 once (the
// kernel's own time-loop test with two pieces and two stages).
QStringList atscSequence(const char *lastResidual)
{
    // Times in the step lines are hours. The full step to 1.0 fails, stage 1 tries 0.5 and fails
    // too, stage 2 gets there by 0.25 and 0.5, and stage 1 then finishes at 1.0.
    QStringList l{stepLine(1.0)};
    l += iteration(83, "0.1000E-02", "0.1000E-02");
    l << QStringLiteral(" *** interrupted -- maxit too small ***") << QStringLiteral(" *** ADAPTING TIMESTEP IF APPLICABLE ***")
      << QStringLiteral(" *** Activated (Stage 1) Abs.Time:    1.0000000000000000       h")
      << QStringLiteral(" Try Step            1  in Stage            1 ; rel. Try-Time=  0.50000000000000000     ")
      << stepLine(0.5);
    l += iteration(83, "0.1000E-03", "0.1000E-03");
    // The "Try Step" line announces the stage of the time step line that follows it, so the order
    // of these lines decides the nesting.
    l << QStringLiteral(" CONV.ERR. Switch to stage            2  in step            0")
      << QStringLiteral(" Try Step            1  in Stage            2 ; rel. Try-Time=  0.25000000000000000     ")
      << stepLine(0.25);
    l += iteration(20, "0.1000E-07", "0.1000E-07");
    l << QStringLiteral(" Try Step            2  in Stage            2 ; rel. Try-Time=  0.50000000000000000     ")
      << stepLine(0.5);
    l += iteration(30, "0.1000E-07", "0.1000E-07");
    // This line also contains "Try Step", but it must lead back up to stage 1. Read as a plain
    // try, the step at 1.0 could end up below the wrong parent.
    l << QStringLiteral(" Switch Back; Try Step            2  in Stage            1 ; rel. Try-Time=   1.0000000000000000     ")
      << stepLine(1.0);
    l += iteration(40, lastResidual, "0.1000E-07");
    // This line closes the sub-steps; the next time step line then opens a top-level step again.
    l << QStringLiteral(" *** Terminated SUCCESSFULLY");
    return l;
}

} // namespace

TEST(ConvergenceLog, TimeStepLinesAndTheirIterations)
{
    TConvergence empty;
    // Iteration lines before the first time step have no step to belong to and are dropped without
    // an error.
    parse(empty, {QString(), QStringLiteral(" iteration no.:    3"), QStringLiteral(" theta......  0.1E-01     phi.......  0.1E-01")});
    EXPECT_TRUE(empty.Steps.empty());
    EXPECT_EQ(empty.Current, nullptr);

    TConvergence c;
    parse(c, {QStringLiteral(" time step no.      1 /       2  time = 2.5 [h]"), QStringLiteral("TIME = 12")});
    ASSERT_EQ(c.Steps.size(), 2u);
    // A time marked [h] is turned into seconds, 2.5 x 3600 = 9000, while the line without a unit
    // is taken as it is. The word is found in capitals too.
    EXPECT_EQ(c.Steps[0]->Time, 9000.0);
    EXPECT_EQ(c.Steps[1]->Time, 12.0);
    EXPECT_EQ(c.Steps[1]->Stage, 0);
    EXPECT_EQ(c.Steps[1]->Parent, nullptr);

    parse(c, iteration(12, "1.0E-4", "2.0E-6"));
    parse(c, {QStringLiteral(" iteration no.:    13"), QStringLiteral(" iteration no.:    14")});
    // Steps are held by pointer, so this reference stays valid while more iterations are parsed.
    // An iteration line opens a record at once, with both residuals 0 until a residual line
    // follows.
    const auto &records = c.Steps[1]->Iterations;
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].Number, 12);
    EXPECT_FLOAT_EQ(records[0].Theta, 1.0e-4f);
    EXPECT_FLOAT_EQ(records[0].Phi, 2.0e-6f);
    EXPECT_EQ(records[1].Number, 13);
    EXPECT_EQ(records[1].Theta, 0.0f);
    EXPECT_EQ(records[1].Phi, 0.0f);

    // The kernel's number forms: exponents beyond 99 lose their "E", a run
    // gone wrong prints "NaN".
    parse(c, iteration(15, "0.1234-100", "NaN"));
    // 0.1234e-100 is far below the float range, so the stored value is 0. What counts is that the
    // text without an "E" is read and does not raise.
    EXPECT_FLOAT_EQ(records.back().Theta, static_cast<float>(0.1234e-100));
    EXPECT_TRUE(std::isnan(records.back().Phi));
    // Comparisons with NaN are false, so a check for "above the criterion" would let this step
    // pass as converged.
    EXPECT_FALSE(c.IsConverged(*c.Steps[1]));

    // A number that cannot be read raises.
    EXPECT_THROW(c.Parse(QStringLiteral(" iteration no.: 12a")), EConvertError);
    EXPECT_THROW(c.Parse(QStringLiteral(" time step  time = soon [h]")), EConvertError);
    EXPECT_EQ(StripDotLeader(QStringLiteral("....  1.5 ")), QStringLiteral("1.5"));
}

TEST(ConvergenceLog, RainRefinementsContinueInRainSubSteps)
{
    TConvergence c;
    parse(c, QStringList{stepLine(3.0)} + iteration(12, "0.1E-3", "0.1E-3"));
    // The rain line stores its residual in the current step, then opens a follow-up step at the
    // same time and makes it current. Iterations after it therefore go to the new step.
    c.Parse(rainLine(12, 1, "0.5000E-02"));
    TTimeStep &step = *c.Steps[0];
    EXPECT_FLOAT_EQ(step.RainResidual, 0.005f);
    EXPECT_EQ(step.RainIteration, 1);
    ASSERT_NE(step.NextRainStep, nullptr);
    TTimeStep &rain = *step.NextRainStep;
    EXPECT_EQ(c.Current, &rain);
    EXPECT_EQ(rain.RainIteration, 2);
    EXPECT_EQ(rain.Time, step.Time);
    EXPECT_EQ(rain.PrevRainStep, &step);
    // Rain steps hang on their predecessor and are not listed in Steps. IndexOfStep leads from
    // such a step back to the listed one, here index 0.
    EXPECT_EQ(c.Steps.size(), 1u);
    EXPECT_EQ(c.IndexOfStep(&rain), 0);
    parse(c, iteration(13, "0.1E-7", "0.1E-7"));
    EXPECT_EQ(rain.Iterations.size(), 1u);
    EXPECT_EQ(step.Iterations.size(), 1u);

    // The failure form only stores the residual.
    c.Parse(rainFailureLine(14, 2, "0.7000E-02"));
    EXPECT_FLOAT_EQ(rain.RainResidual, 0.007f);
    EXPECT_EQ(rain.NextRainStep, nullptr);
    EXPECT_EQ(c.Current, &rain);

    // The step's chart and text tell the chain.
    const TStepSeries series = StepSeries(rain, 1e-6);
    // The chart covers the chain from its start, though a later member was passed in. The residual
    // 0.007 of the failure line is not plotted, but it does appear in the text below.
    EXPECT_EQ(series.Rain, (QList<QPointF>{QPointF(1, 0.005f)}));
    EXPECT_EQ(series.RainIterations, 1);
    EXPECT_EQ(series.RainPosition, QStringLiteral("(1/1)"));
    EXPECT_TRUE(series.PointMarks);
    const QStringList info = StepInfo(step, 1e-6);
    EXPECT_EQ(info.value(0), QStringLiteral("rain iteration 1"));
    // The count is the number of the last record, not the number of records: this step holds one
    // record, numbered 12.
    EXPECT_EQ(info.value(1), QStringLiteral("12 iterations performed"));
    EXPECT_EQ(info.value(2), QStringLiteral("last residual:\ntheta:\t1.000E-004\nphi:\t1.000E-004"));
    EXPECT_EQ(info.value(3), QStringLiteral("rain:\t5.000E-003"));
    // After an empty entry the text goes on with the next rain step of the chain.
    EXPECT_EQ(info.mid(4), (QStringList{QString(), QStringLiteral("1 rain iterations"), QStringLiteral("13 iterations performed"),
                                        QStringLiteral("last residual:\ntheta:\t1.000E-008\nphi:\t1.000E-008"),
                                        QStringLiteral("rain:\t7.000E-003")}));
}

TEST(ConvergenceLog, TheKernelsATSCSequenceNestsItsSubSteps)
{
    TConvergence c;
    c.Criterion = 1e-6;
    parse(c, atscSequence("0.1000E-07") + QStringList{stepLine(2.0)} + iteration(5, "0.1E-7", "0.1E-7"));
    ASSERT_EQ(c.Steps.size(), 2u);
    TTimeStep &failed = *c.Steps[0];
    ASSERT_EQ(failed.SubSteps.size(), 2u);
    TTimeStep &c1 = *failed.SubSteps[0];
    TTimeStep &c2 = *failed.SubSteps[1];
    EXPECT_EQ(c1.Stage, 1);
    EXPECT_EQ(c1.Time, 1800.0);
    // Both stage 2 steps belong to the first stage 1 step, whose failure caused them. The switch
    // back makes the step at 1.0 h a sibling of that step, not a child.
    ASSERT_EQ(c1.SubSteps.size(), 2u);
    EXPECT_EQ(c1.SubSteps[0]->Stage, 2);
    EXPECT_EQ(c1.SubSteps[0]->Time, 900.0);
    EXPECT_EQ(c1.SubSteps[1]->Stage, 2);
    EXPECT_EQ(c2.Stage, 1);
    EXPECT_EQ(c2.Time, 3600.0);
    EXPECT_TRUE(c2.SubSteps.empty());
    EXPECT_EQ(c.Steps[1]->Stage, 0);
    // A step nested two levels deep still gives the index of its top-level step.
    EXPECT_EQ(c.IndexOfStep(c1.SubSteps[1].get()), 0);
    // Success is judged by the last sub-step alone: its residual 1e-8 is below 1e-6, although the
    // first sub-step failed.
    EXPECT_TRUE(IsATSCSuccessful(failed, c.Criterion));
    // The sum covers the sub-steps at both levels: 83 for the first, 20 and 30 below it, 40 for
    // the second. The 83 iterations of the failed step itself are left out, which gives 173, not
    // 256.
    EXPECT_EQ(ATSCIterationCount(failed), 83 + 20 + 30 + 40);

    // Listed only under "ATSC", as a success.
    const TStatistics s = CollectStatistics(c);
    // The step's own last residual is above the criterion, yet a successful ATSC keeps it out of
    // the two failure lists.
    EXPECT_EQ(s[srATSC], std::vector<TTimeStep *>{&failed});
    EXPECT_TRUE(s[srConvergenceFailed].empty());
    EXPECT_TRUE(s[srIterationInterrupted].empty());
    EXPECT_EQ(RootInfo(srATSC, s[srATSC], c.Criterion),
              (QStringList{QStringLiteral("1 times"), QStringLiteral("thereof 1 times successful")}));
    const QStringList info = StepInfo(failed, c.Criterion);
    EXPECT_TRUE(info.contains(QStringLiteral("ATSC activated")));
    EXPECT_FALSE(info.contains(QStringLiteral("*** NOT successful ***")));
    EXPECT_TRUE(info.contains(QStringLiteral("173 iterations in total")));
    EXPECT_TRUE(info.contains(QStringLiteral("stage1/step1 (time=0.50)")));
    // The tab marks the deeper level, and the times are in hours again although the model stores
    // seconds.
    EXPECT_TRUE(info.contains(QStringLiteral("\tstage2/step2 (time=0.50)")));
    const std::vector<TSubStepNode> tree = SubStepTree(failed);
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].Text, QStringLiteral("stage1/step1"));
    EXPECT_EQ(tree[0].Children[1].Text, QStringLiteral("stage2/step2"));
    EXPECT_EQ(tree[1].Text, QStringLiteral("stage1/step2"));
    // The tree nodes point into the model, so they must not be used after the model is gone.
    EXPECT_EQ(tree[1].Step, &c2);

    // A last sub-step above the criterion: not successful, and judged by the
    // step's own last record as well (83 of 150: interrupted).
    TConvergence bad;
    bad.Criterion = 1e-6;
    // The limit between interrupted and failed is 2 x 150 / 3 = 100 iterations, and 83 lies below
    // it.
    bad.MaxIterations = 150;
    parse(bad, atscSequence("0.1000E-03"));
    EXPECT_FALSE(IsATSCSuccessful(*bad.Steps[0], bad.Criterion));
    const TStatistics b = CollectStatistics(bad);
    EXPECT_EQ(b[srATSC].size(), 1u);
    EXPECT_EQ(b[srIterationInterrupted].size(), 1u);
    EXPECT_TRUE(StepInfo(*bad.Steps[0], bad.Criterion).contains(QStringLiteral("*** NOT successful ***")));
}

TEST(ConvergenceLog, SubStepsWithoutIterationsAndSwitchBackAtTheTop)
{
    // A last sub-step without iteration lines counts as a success.
    TConvergence c;
    parse(c, {stepLine(1.0), QStringLiteral(" Try Step 1 in Stage 1 ; x"), stepLine(0.5),
              QStringLiteral(" *** Terminated SUCCESSFULLY")});
    EXPECT_TRUE(IsATSCSuccessful(*c.Steps[0], 1e-6));
    // A switch back without a parent leaves the current step.
    TConvergence top;
    parse(top, {stepLine(1.0), QStringLiteral(" Switch Back; in Stage 3 ;")});
    // Moving up regardless would leave no current step, and the iterations that follow would be
    // lost.
    EXPECT_EQ(top.Current, top.Steps[0].get());
    // A step without sub-steps is no ATSC success.
    EXPECT_FALSE(IsATSCSuccessful(*top.Steps[0], 1e-6));
    // Only sub-steps are counted, so a step without them gives 0.
    EXPECT_EQ(ATSCIterationCount(*top.Steps[0]), 0);
}

TEST(ConvergenceLog, FailuresAreNavigatedAndSorted)
{
    TConvergence c;
    c.Criterion = 1e-6;
    c.MaxIterations = 150;
    QStringList lines;
    lines += failingStep(1, 20, "0.1E-7");    // converged
    lines += failingStep(2, 100, "0.1E-3");   // 100 <= 2 x 150 / 3: interrupted
    lines += failingStep(3, 101, "0.1E-3");   // failed
    lines += failingStep(4, 30, "0.1E-7");    // converged
    parse(c, lines);
    ASSERT_EQ(c.Steps.size(), 4u);
    const TStatistics s = CollectStatistics(c);
    EXPECT_EQ(s[srIterationInterrupted], std::vector<TTimeStep *>{c.Steps[1].get()});
    EXPECT_EQ(s[srConvergenceFailed], std::vector<TTimeStep *>{c.Steps[2].get()});
    EXPECT_EQ(StatisticsEntryCaption(*c.Steps[1]), QStringLiteral("2"));

    // Parsing leaves the last step current, so the search has to be set back to the start.
    c.Current = c.Steps[0].get();
    // NextFailure and PrevFailure move the current step and return it, so each call goes on from
    // the result of the one before.
    EXPECT_EQ(c.NextFailure(), c.Steps[1].get());
    EXPECT_EQ(c.NextFailure(), c.Steps[2].get());
    // After the last failure the current step stays.
    EXPECT_EQ(c.NextFailure(), c.Steps[2].get());
    EXPECT_EQ(c.PrevFailure(), c.Steps[1].get());
    // Step 1 converged, so nothing lies before step 2 and the current step stays.
    EXPECT_EQ(c.PrevFailure(), c.Steps[1].get());

    TConvergence fine;
    fine.Criterion = 1e-6;
    parse(fine, failingStep(1, 5, "0.1E-7") + failingStep(2, 5, "0.1E-7"));
    fine.Current = fine.Steps[0].get();
    // Without a failure the call returns the current step, not null, so a caller cannot tell from
    // null that there was none.
    EXPECT_EQ(fine.NextFailure(), fine.Steps[0].get());
    // A step without records counts as not converged.
    TTimeStep none(nullptr, 0);
    EXPECT_FALSE(fine.IsConverged(none));
}

TEST(ConvergenceReport, ZeroResidualsAndTheOverallChart)
{
    TIterationRecord heatOnly{3, 0.0f, 0.25f};
    ReplaceZeroResiduals(heatOnly, 1e-6);
    EXPECT_FLOAT_EQ(heatOnly.Phi, 5e-7f);
    TIterationRecord moistureOnly{3, 1e-8f, 0.0f};
    ReplaceZeroResiduals(moistureOnly, 1e-6);
    EXPECT_FLOAT_EQ(moistureOnly.Theta, 1e-8f);

    TConvergence c;
    c.Criterion = 1e-6;
    parse(c, QStringList{stepLine(1)} + iteration(1, "0.5", "0.0") + iteration(2, "0.1E-7", "0.0"));
    // This opens a rain step, so iteration 3 lands there and not in the listed step.
    c.Parse(rainLine(2, 1, "0.1E-2"));
    parse(c, iteration(3, "0.2E-7", "0.3E-7"));
    parse(c, QStringList{stepLine(2)} + iteration(1, "0.1E-7", "0.1E-7"));
    // The series are built from the model itself, and zero residuals are replaced in it on the
    // way.
    const TOverallSeries s = OverallSeries(c);
    // One point per record, the rain chain's included.
    ASSERT_EQ(s.Theta.size(), 4);
    // The x value is the running index over all records, not the iteration number: iteration 3 of
    // the rain step is the third record and sits at 2.
    EXPECT_EQ(s.Theta[2], QPointF(2, 0.2e-7f));
    // The zero was replaced by half the criterion, 1e-6 / 2 = 5e-7.
    EXPECT_EQ(s.Phi[0], QPointF(0, 5e-7f));
    // Two points suffice for the level line, from the first index 0 to the last, 4 - 1 = 3.
    EXPECT_EQ(s.Criterion, (QList<QPointF>{QPointF(0, 1e-6), QPointF(3, 1e-6)}));
    // The replacement is kept in the records.
    EXPECT_FLOAT_EQ(c.Steps[0]->Iterations[0].Phi, 5e-7f);
}
