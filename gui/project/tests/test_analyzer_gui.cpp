// The convergence analyzer offscreen: the statistics tree, the charts, the
// navigation over failures, rain and ATSC sub-steps.
#include "Exceptions.h"
#include "KernelLogLines.h"
#include "ProjectTestSupport.h"
#include "TdkTreeBox.h"
#include "TfrmConvergenceAnalyzer.h"

#include <QChart>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace ravo;
using namespace projecttest;

namespace {

// Five steps: converged, stopped at 100 and at 101 iterations above the
// criterion, one retried by the adaptive control, one with a rain sub-step.
QStringList analyzerLog()
{
    QStringList l;
    l << stepLine(1);
    l += iteration(1, "0.1000E-07", "0.1000E-07");
    l << stepLine(2);
    l += iteration(1, "0.1000E-01", "0.1000E-01");
    l += iteration(100, "0.1000E-03", "0.1000E-08");
    l << stepLine(3);
    l += iteration(1, "0.1000E-01", "0.1000E-01");
    l += iteration(101, "0.1000E-03", "0.1000E-08");
    l << stepLine(4);
    l += iteration(1, "0.1000E-01", "0.1000E-01");
    l << QStringLiteral(" Try Step            1  in Stage            1 ; rel. Try-Time=  0.5") << stepLine(3.5);
    l += iteration(5, "0.1000E-07", "0.1000E-07");
    l << QStringLiteral(" Try Step            2  in Stage            1 ; rel. Try-Time=  1.0") << stepLine(4);
    l += iteration(6, "0.1000E-07", "0.1000E-07");
    l << QStringLiteral(" *** Terminated SUCCESSFULLY") << stepLine(5);
    l += iteration(1, "0.1000E-07", "0.1000E-07");
    l << rainLine(1, 1, "0.2000E-02");
    l += iteration(2, "0.1000E-07", "0.1000E-07");
    return l;
}

QStringList childTexts(QTreeWidgetItem *root)
{
    QStringList texts;
    for (int i = 0; i < root->childCount(); ++i)
        texts.append(root->child(i)->text(0));
    return texts;
}

} // namespace

TEST(ConvergenceAnalyzer, StatisticsChartsAndNavigation)
{
    IPtr<FakeProject> project(MakeObj<FakeProject>());
    TfrmConvergenceAnalyzer form;
    form.ReadLimits(project.get());
    EXPECT_EQ(form.Model().Criterion, 1e-6);
    EXPECT_EQ(form.Model().MaxIterations, 150);
    form.Setdata(analyzerLog());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // 100 of 150 is an interrupted iteration, 101 a failed convergence.
    EXPECT_EQ(childTexts(form.StatisticsRoot(srIterationInterrupted)), QStringList{QStringLiteral("2")});
    EXPECT_EQ(childTexts(form.StatisticsRoot(srConvergenceFailed)), QStringList{QStringLiteral("3")});
    EXPECT_EQ(childTexts(form.StatisticsRoot(srATSC)), QStringList{QStringLiteral("4")});
    EXPECT_EQ(childTexts(form.StatisticsRoot(srRainIteration)), QStringList{QStringLiteral("5")});
    EXPECT_EQ(form.StatisticsRoot(srConvergenceFailed)->text(0), QStringLiteral("Convergence Failed"));
    // The overall chart: one point per record of the top-level steps and
    // their rain chains (the ATSC sub-steps are not drawn).
    EXPECT_EQ(form.SeriesGlobalTheta()->count(), 8);
    EXPECT_EQ(form.SeriesGlobalPhi()->count(), 8);
    EXPECT_EQ(form.SeriesGlobalCriterion()->points(), (QList<QPointF>{QPointF(0, 1e-6), QPointF(7, 1e-6)}));

    // The statistics text of a root and of an entry.
    form.TreeView1()->setCurrentItem(form.StatisticsRoot(srATSC));
    EXPECT_EQ(form.MInfo()->toPlainText(), QStringLiteral("1 times\nthereof 1 times successful"));
    form.TreeView1()->setCurrentItem(form.StatisticsRoot(srConvergenceFailed)->child(0));
    EXPECT_TRUE(form.MInfo()->toPlainText().startsWith(QStringLiteral("101 iterations performed\nlast residual:")));

    // The first step is shown, with point marks for its single record.
    const auto &steps = form.Model().Steps;
    EXPECT_EQ(form.ShownStep(), steps[0].get());
    EXPECT_EQ(form.SpinEdit1()->maximum(), 5);
    EXPECT_EQ(form.SpinEdit1()->value(), 1);
    EXPECT_TRUE(form.SeriesTheta()->pointsVisible());
    EXPECT_FALSE(form.Panel6()->isVisible());
    EXPECT_FALSE(form.Panel8()->isVisible());
    EXPECT_TRUE(form.Chart1()->title().startsWith(QStringLiteral("Current Time Step Residuals (3600 s = 1 h)")))
        << form.Chart1()->title().toStdString();

    // The failures one by one; after the last the shown step stays.
    QTest::mouseClick(form.BtnNextFail(), Qt::LeftButton);
    EXPECT_EQ(form.ShownStep(), steps[1].get());
    EXPECT_EQ(form.SpinEdit1()->value(), 2);
    EXPECT_FALSE(form.SeriesTheta()->pointsVisible());
    EXPECT_EQ(form.SeriesTheta()->points(), (QList<QPointF>{QPointF(1, 0.01f), QPointF(100, 1e-4f)}));
    // The fourth step failed before its adaptive control (the fifth
    // converged before its rain refinement).
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(form.BtnNextFail(), Qt::LeftButton);
    EXPECT_EQ(form.ShownStep(), steps[3].get());
    QTest::mouseClick(form.BtnPrevFail(), Qt::LeftButton);
    EXPECT_EQ(form.ShownStep(), steps[2].get());

    // The fifth step and its rain sub-step.
    form.SpinEdit1()->setValue(5);
    TTimeStep *fifth = steps[4].get();
    EXPECT_EQ(form.ShownStep(), fifth);
    EXPECT_TRUE(form.Panel6()->isVisible());
    EXPECT_FALSE(form.Panel8()->isVisible());
    EXPECT_FALSE(form.BtnPrev()->isEnabled());
    EXPECT_TRUE(form.BtnNext()->isEnabled());
    EXPECT_TRUE(form.Lrst()->text().startsWith(QStringLiteral("(0/1)"))) << form.Lrst()->text().toStdString();
    EXPECT_EQ(form.SeriesRain()->points(), (QList<QPointF>{QPointF(1, 0.002f)}));
    QTest::mouseClick(form.BtnNext(), Qt::LeftButton);
    EXPECT_EQ(form.ShownStep(), fifth->NextRainStep.get());
    EXPECT_EQ(form.SpinEdit1()->value(), 5);
    EXPECT_TRUE(form.BtnPrev()->isEnabled());
    EXPECT_FALSE(form.BtnNext()->isEnabled());
    QTest::mouseClick(form.BtnPrev(), Qt::LeftButton);
    EXPECT_EQ(form.ShownStep(), fifth);

    // The fourth step's ATSC sub-steps, chosen in the tree box.
    form.SpinEdit1()->setValue(4);
    TTimeStep *fourth = steps[3].get();
    EXPECT_TRUE(form.Panel8()->isVisible());
    EXPECT_FALSE(form.Panel6()->isVisible());
    EXPECT_EQ(form.TreeBox()->Items()->rowCount(), 2);
    form.TreeBox()->setFocus();
    QTest::keyClick(form.TreeBox(), Qt::Key_Right);
    EXPECT_EQ(form.ShownStep(), fourth->SubSteps[0].get());
    EXPECT_EQ(form.TreeBox()->currentText(), QStringLiteral("stage1/step1"));
    QTest::keyClick(form.TreeBox(), Qt::Key_Down);
    EXPECT_EQ(form.ShownStep(), fourth->SubSteps[1].get());
    EXPECT_EQ(form.TreeBox()->currentText(), QStringLiteral("stage1/step2"));
    EXPECT_EQ(form.SpinEdit1()->value(), 4);
    form.close();
}

TEST(ConvergenceAnalyzer, AnEmptyLogAndAnUnreadableOne)
{
    TfrmConvergenceAnalyzer form;
    form.Setdata({QStringLiteral("no time steps here")});
    form.show();
    EXPECT_EQ(form.SpinEdit1()->maximum(), 0);
    EXPECT_EQ(form.ShownStep(), nullptr);
    EXPECT_EQ(form.SeriesGlobalTheta()->count(), 0);
    EXPECT_EQ(form.SeriesGlobalCriterion()->count(), 0);
    form.close();

    // Without criterion (no project) every step with a residual failed.
    TfrmConvergenceAnalyzer noLimits;
    noLimits.Setdata(QStringList{stepLine(1)} + iteration(3, "0.1E-9", "0.1E-9"));
    EXPECT_EQ(noLimits.StatisticsRoot(srConvergenceFailed)->childCount(), 1);

    Messages messages;
    ShowConvergenceAnalyzer({}, nullptr);
    EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("No results to analyze.")});
    TfrmConvergenceAnalyzer bad;
    EXPECT_THROW(bad.Setdata(QStringList{stepLine(1), QStringLiteral(" iteration no.: many")}), EConvertError);
}
