// The modal window "Convergence Analyzer": the residuals of the whole
// calculation, those of one time step at a time with the navigation to the
// next or previous failed step, to rain sub-steps and to ATSC sub-steps, and
// the statistics of the steps that did not converge.
#pragma once

#include "ConvergenceReport.h"
#include "Interface.h"
#include "ModalForms.h"

#include <QStringList>

#include <array>

class QLabel;
class QLineSeries;
class QLogValueAxis;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class QValueAxis;
class QChart;
class QChartView;

namespace ravo {

class TdkTreeBox;

class TfrmConvergenceAnalyzer : public TModalForm {
    Q_OBJECT

public:
    explicit TfrmConvergenceAnalyzer(QWidget *owner = nullptr);
    ~TfrmConvergenceAnalyzer() override;

    // The convergence criterion and the maximum iteration count of the
    // project (IConvergenceLimits); both 0 without.
    void ReadLimits(IInterface *data);
    void SetLimits(double criterion, std::int32_t maxIterations);
    // Parses the lines (a number that cannot be read raises EConvertError),
    // fills the overall chart and the statistics.
    void Setdata(const QStringList &lines);
    // Shows one step; every navigation ends here.  Nothing without a step.
    void ShowStep(TTimeStep *step);

    TConvergence &Model() { return Model_; }
    TTimeStep *ShownStep() const { return Shown_; }
    QChart *Chart1() const { return Chart1_; }
    QChart *Chart2() const { return Chart2_; }
    QLineSeries *SeriesGlobalTheta() const { return SeriesGlobalTheta_; }
    QLineSeries *SeriesGlobalPhi() const { return SeriesGlobalPhi_; }
    QLineSeries *SeriesGlobalCriterion() const { return SeriesGlobalCriterion_; }
    QLineSeries *SeriesTheta() const { return SeriesTheta_; }
    QLineSeries *SeriesPhi() const { return SeriesPhi_; }
    QLineSeries *SeriesCriterion() const { return SeriesCriterion_; }
    QLineSeries *SeriesRain() const { return SeriesRain_; }
    QSpinBox *SpinEdit1() const { return SpinEdit1_; }
    QPushButton *BtnPrevFail() const { return btnPrevFail_; }
    QPushButton *BtnNextFail() const { return btnNextFail_; }
    QPushButton *BtnPrev() const { return btnPrev_; }
    QPushButton *BtnNext() const { return btnNext_; }
    QWidget *Panel6() const { return Panel6_; }
    QWidget *Panel8() const { return Panel8_; }
    QLabel *Lrst() const { return lrst_; }
    TdkTreeBox *TreeBox() const { return TreeBox_; }
    QTreeWidget *TreeView1() const { return TreeView1_; }
    QPlainTextEdit *MInfo() const { return mInfo_; }
    // The root node of the statistics tree.
    QTreeWidgetItem *StatisticsRoot(TStatisticsRoot root) const { return Roots_[root]; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FillOverallChart();
    void FillStatistics();
    void SpinChanged(int value);
    void StatisticsSelected();
    void ShowSelectedSubStep();
    void AddDotLeaders();

    TConvergence Model_;
    TStatistics Statistics_;
    TTimeStep *Shown_ = nullptr;
    QString Title_;
    bool SpinHandlerOn_ = true;

    QChart *Chart1_ = nullptr;
    QChart *Chart2_ = nullptr;
    QLineSeries *SeriesGlobalTheta_ = nullptr;
    QLineSeries *SeriesGlobalPhi_ = nullptr;
    QLineSeries *SeriesGlobalCriterion_ = nullptr;
    QLineSeries *SeriesTheta_ = nullptr;
    QLineSeries *SeriesPhi_ = nullptr;
    QLineSeries *SeriesCriterion_ = nullptr;
    QLineSeries *SeriesRain_ = nullptr;
    QValueAxis *Axis1X_ = nullptr;
    QLogValueAxis *Axis1Y_ = nullptr;
    QValueAxis *Axis2X_ = nullptr;
    QLogValueAxis *Axis2Y_ = nullptr;
    QSpinBox *SpinEdit1_ = nullptr;
    QPushButton *btnPrevFail_ = nullptr;
    QPushButton *btnNextFail_ = nullptr;
    QLabel *Label1_ = nullptr;
    QLabel *Label2_ = nullptr;
    QLabel *Label3_ = nullptr;
    QLabel *Label4_ = nullptr;
    QLabel *lrst_ = nullptr;
    QPushButton *btnPrev_ = nullptr;
    QPushButton *btnNext_ = nullptr;
    QWidget *Panel6_ = nullptr;
    QWidget *Panel8_ = nullptr;
    TdkTreeBox *TreeBox_ = nullptr;
    QTreeWidget *TreeView1_ = nullptr;
    QPlainTextEdit *mInfo_ = nullptr;
    std::array<QTreeWidgetItem *, kStatisticsRoots> Roots_{};
    QString Label1Text_, Label3Text_, Label4Text_, LrstText_;
};

// Opens the analyzer modally on the lines with the project's limits; with no
// line it shows "No results to analyze." instead.  A line that cannot be
// read raises EConvertError before the window shows.
void ShowConvergenceAnalyzer(const QStringList &lines, IInterface *data, QWidget *owner = nullptr);
// The same over the saved log "iter.txt" of the cache folder.
void ShowConvergenceAnalyzerOfCache(IInterface *data, QWidget *owner = nullptr);

} // namespace ravo
