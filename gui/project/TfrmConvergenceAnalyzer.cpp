/*
 * Turns the console lines of a run into charts and statistics of its residuals.
 * ShowConvergenceAnalyzer sets the limits, lets Setdata parse the lines into the model and then
 * opens the window; the overall chart and the statistics are filled once, after parsing. The spin
 * box, the failure and rain buttons and the ATSC tree all lead to ShowStep, which draws one step,
 * makes it the model's current one and brings the other controls into line. Tree nodes and
 * statistics entries hold plain addresses of steps that the model owns, so they are valid only as
 * long as the model keeps those steps.
 */
#include "TfrmConvergenceAnalyzer.h"

#include "ChartTexts.h"
#include "GlobalTexts.h"
#include "ICalcDialog.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "TCalcController.h"
#include "TConsoleLines.h"
#include "TdkTreeBox.h"
#include "THookHelpSystem.h"
#include "Tools.h"
#include "TranslateForm.h"
#include "Translator.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ravo {

namespace {

constexpr int kHelpContextAnalyzer = 850;
constexpr int kMinimumWidth = 586;
constexpr int kMinimumHeight = 501;
// Both the ATSC tree and the statistics tree store the address of their step under this role, and
// stepOf reads it back.
constexpr int kStepRole = Qt::UserRole;

QLineSeries *makeSeries(QChart *chart, const char *name, const QColor &color)
{
    auto *series = new QLineSeries(chart);
    series->setName(QLatin1String(name));
    series->setColor(color);
    // Qt attaches an axis only to a series that already belongs to the chart, so this has to come
    // before attach. The chart then owns the series.
    chart->addSeries(series);
    return series;
}

// A chart with a bottom value axis and a logarithmic left axis.
QChart *makeChart(const char *title, const char *bottomTitle, QValueAxis *&x, QLogValueAxis *&y)
{
    // Made without a parent: the chart view that is later built over it takes ownership. The two
    // axes go back to the caller through the reference parameters.
    auto *chart = new QChart;
    chart->setTitle(QLatin1String(title));
    x = new QValueAxis(chart);
    x->setLabelFormat(QStringLiteral("%g"));
    if (bottomTitle)
        x->setTitleText(QLatin1String(bottomTitle));
    y = new QLogValueAxis(chart);
    y->setBase(10.0);
    y->setTitleText(QStringLiteral("Residual"));
    y->setLabelFormat(QStringLiteral("%.1e"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    return chart;
}

void attach(QLineSeries *series, QValueAxis *x, QLogValueAxis *y)
{
    series->attachAxis(x);
    series->attachAxis(y);
}

// The points a logarithmic axis can draw (a residual of 0 or one that is not
// a number cannot be drawn).
QList<QPointF> drawable(const QList<QPointF> &points)
{
    // Points left out make no gap: of the residuals 0.5, 0 and 0.01 two points remain, and the
    // line joins them directly.
    QList<QPointF> kept;
    kept.reserve(points.size());
    for (const QPointF &p : points)
        if (std::isfinite(p.y()) && p.y() > 0)
            kept.append(p);
    return kept;
}

// The axes span the points of the series.
void fitAxes(std::initializer_list<QLineSeries *> series, QValueAxis *x, QLogValueAxis *y)
{
    // The limits start the wrong way round so that the first point replaces them. If x0 is still
    // above x1 after the loops, no series had a point and the axes get a default range.
    double x0 = std::numeric_limits<double>::max(), x1 = std::numeric_limits<double>::lowest();
    double y0 = std::numeric_limits<double>::max(), y1 = 0;
    for (QLineSeries *s : series) {
        for (const QPointF &p : s->points()) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
    }
    if (x0 > x1) {
        x->setRange(0, 1);
        y->setRange(1e-6, 1);
        return;
    }
    // A range needs some width: a single point at iteration 3 gives 3 to 4.
    x->setRange(x0, x1 > x0 ? x1 : x0 + 1);
    // Residuals from 0.001 to 0.1 give 0.0005 to 0.2; if all are 0.01, the axis runs from 0.005 to
    // 0.1. The lower end stays above 0, as a logarithmic axis requires, because drawable has
    // removed values of 0 and below.
    y->setRange(y0 / 2, y1 > y0 ? y1 * 2 : y0 * 10);
}

// The label's text followed by dots up to its right edge.
void dotLeader(QLabel *label, const QString &text)
{
    const QFontMetrics metrics(label->font());
    // Starts from the bare text at each call, so the leader can also become shorter. With a text
    // of 60 pixels, dots of 4 and a label of 100, ten dots are added; a text that already fills
    // the label gets none.
    QString leader = text;
    while (metrics.horizontalAdvance(leader + u'.') <= label->width())
        leader += u'.';
    label->setText(leader);
}

TTimeStep *stepOf(const QVariant &data)
{
    // An item without the stored address yields 0 and so a null step, which the callers pass over.
    return reinterpret_cast<TTimeStep *>(data.value<quintptr>());
}

void addSubStepNodes(QStandardItem *parent, const std::vector<TSubStepNode> &nodes)
{
    for (const TSubStepNode &node : nodes) {
        auto *item = new QStandardItem(node.Text);
        // The address is stored as an integer, so the item does not own the step.
        item->setData(QVariant::fromValue(reinterpret_cast<quintptr>(node.Step)), kStepRole);
        item->setEditable(false);
        parent->appendRow(item);
        // Children are added below the item just made, so the tree in the box has the same nesting
        // as the sub-steps.
        addSubStepNodes(item, node.Children);
    }
}

} // namespace

TfrmConvergenceAnalyzer::TfrmConvergenceAnalyzer(QWidget *owner) : TModalForm(owner)
{
    setObjectName(QStringLiteral("frmConvergenceAnalyzer"));
    setWindowTitle(QStringLiteral("Convergence Analyzer"));
    SetHelpContext(this, kHelpContextAnalyzer);
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    Chart2_ = makeChart("Residuals", nullptr, Axis2X_, Axis2Y_);
    SeriesGlobalTheta_ = makeSeries(Chart2_, "Temperature", Qt::red);
    SeriesGlobalPhi_ = makeSeries(Chart2_, "Humidity", Qt::green);
    SeriesGlobalCriterion_ = makeSeries(Chart2_, "Criterion", Qt::yellow);
    for (QLineSeries *s : {SeriesGlobalTheta_, SeriesGlobalPhi_, SeriesGlobalCriterion_})
        attach(s, Axis2X_, Axis2Y_);
    Chart1_ = makeChart("Current Time Step Residuals", "Iteration No.", Axis1X_, Axis1Y_);
    SeriesTheta_ = makeSeries(Chart1_, "Temperature", Qt::red);
    SeriesPhi_ = makeSeries(Chart1_, "Humidity", Qt::green);
    SeriesCriterion_ = makeSeries(Chart1_, "Criterion", Qt::yellow);
    SeriesRain_ = makeSeries(Chart1_, "Rain", Qt::blue);
    for (QLineSeries *s : {SeriesTheta_, SeriesPhi_, SeriesCriterion_, SeriesRain_})
        attach(s, Axis1X_, Axis1Y_);

    // The navigation row: the step, the failures, rain sub-steps, ATSC.
    Label1_ = new QLabel(QStringLiteral("Current Time Step"), this);
    SpinEdit1_ = new QSpinBox(this);
    SpinEdit1_->setObjectName(QStringLiteral("SpinEdit1"));
    // The range stays at this single value until Setdata knows the number of steps.
    SpinEdit1_->setRange(1, 1);
    Label4_ = new QLabel(QStringLiteral("Move To Next Failure"), this);
    btnPrevFail_ = new QPushButton(QStringLiteral("<"), this);
    btnPrevFail_->setObjectName(QStringLiteral("btnPrevFail"));
    btnPrevFail_->setToolTip(QStringLiteral("previous failure"));
    btnNextFail_ = new QPushButton(QStringLiteral(">"), this);
    btnNextFail_->setObjectName(QStringLiteral("btnNextFail"));
    btnNextFail_->setToolTip(QStringLiteral("next failure"));
    Panel6_ = new QWidget(this);
    Panel6_->setObjectName(QStringLiteral("Panel6"));
    Label2_ = new QLabel(QStringLiteral("Rain Sub Step"), Panel6_);
    lrst_ = new QLabel(Panel6_);
    lrst_->setObjectName(QStringLiteral("lrst"));
    btnPrev_ = new QPushButton(QStringLiteral("<"), Panel6_);
    btnPrev_->setObjectName(QStringLiteral("btnPrev"));
    btnNext_ = new QPushButton(QStringLiteral(">"), Panel6_);
    btnNext_->setObjectName(QStringLiteral("btnNext"));
    auto *rain = new QHBoxLayout(Panel6_);
    rain->setContentsMargins(0, 0, 0, 0);
    rain->addWidget(Label2_);
    rain->addWidget(lrst_, 1);
    rain->addWidget(btnPrev_);
    rain->addWidget(btnNext_);
    Panel8_ = new QWidget(this);
    Panel8_->setObjectName(QStringLiteral("Panel8"));
    Label3_ = new QLabel(QStringLiteral("ATSC"), Panel8_);
    TreeBox_ = new TdkTreeBox(Panel8_);
    TreeBox_->setObjectName(QStringLiteral("TreeBox"));
    TreeBox_->setMinimumHeight(SpinEdit1_->sizeHint().height());
    auto *atsc = new QHBoxLayout(Panel8_);
    atsc->setContentsMargins(0, 0, 0, 0);
    atsc->addWidget(Label3_, 1);
    atsc->addWidget(TreeBox_, 2);
    // Both rows stay hidden until ShowStep finds a rain chain or sub-steps to move through.
    Panel6_->hide();
    Panel8_->hide();

    auto *stepRow = new QHBoxLayout;
    stepRow->addWidget(Label1_, 1);
    stepRow->addWidget(SpinEdit1_);
    auto *failRow = new QHBoxLayout;
    failRow->addWidget(Label4_, 1);
    failRow->addWidget(btnPrevFail_);
    failRow->addWidget(btnNextFail_);

    auto *chartsPage = new QWidget(this);
    auto *charts = new QVBoxLayout(chartsPage);
    auto *view2 = new QChartView(Chart2_, chartsPage);
    view2->setObjectName(QStringLiteral("Chart2"));
    auto *view1 = new QChartView(Chart1_, chartsPage);
    view1->setObjectName(QStringLiteral("Chart1"));
    charts->addWidget(view2, 1);
    charts->addLayout(stepRow);
    charts->addLayout(failRow);
    charts->addWidget(Panel6_);
    charts->addWidget(Panel8_);
    charts->addWidget(view1, 1);

    auto *statisticsPage = new QWidget(this);
    TreeView1_ = new QTreeWidget(statisticsPage);
    TreeView1_->setObjectName(QStringLiteral("TreeView1"));
    TreeView1_->setHeaderHidden(true);
    mInfo_ = new QPlainTextEdit(statisticsPage);
    mInfo_->setObjectName(QStringLiteral("mInfo"));
    mInfo_->setReadOnly(true);
    auto *statistics = new QHBoxLayout(statisticsPage);
    statistics->addWidget(TreeView1_, 1);
    statistics->addWidget(mInfo_, 1);

    auto *pages = new QTabWidget(this);
    pages->addTab(chartsPage, QStringLiteral("Residuals"));
    pages->addTab(statisticsPage, QStringLiteral("Statistics"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Button1"));
    auto *help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    bottom->addWidget(help);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(bottom);

    TranslateForm(this);
    // Kept without the part that belongs to a step: ShowStep appends that part to this text each
    // time, so titles do not grow from step to step.
    Title_ = TranslateText(QStringLiteral("Current Time Step Residuals"));
    // The bare label texts are kept because the labels themselves will hold the dots of their
    // leaders.
    Label1Text_ = GT().SCurrentTimeStep;
    Label3Text_ = GT().SATSC;
    Label4Text_ = GT().SMoveNextFailure;
    for (QChart *chart : {Chart1_, Chart2_})
        chart->setTitle(TranslateText(chart->title()));
    // The window grows until its charts show their titles whole.
    KeepChartTextsWhole(view1);
    KeepChartTextsWhole(view2);

    connect(close, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
    connect(help, &QPushButton::clicked, this, [] { ShowContextHelp(kHelpContextAnalyzer); });
    connect(SpinEdit1_, &QSpinBox::valueChanged, this, &TfrmConvergenceAnalyzer::SpinChanged);
    // When the model returns no failure, ShowStep gets null and the step on view stays.
    connect(btnPrevFail_, &QPushButton::clicked, this, [this] { ShowStep(Model_.PrevFailure()); });
    connect(btnNextFail_, &QPushButton::clicked, this, [this] { ShowStep(Model_.NextFailure()); });
    connect(btnPrev_, &QPushButton::clicked, this, [this] {
        if (Shown_)
            ShowStep(Shown_->PrevRainStep);
        btnNext_->setEnabled(true);
    });
    connect(btnNext_, &QPushButton::clicked, this, [this] {
        if (Shown_)
            ShowStep(Shown_->NextRainStep.get());
        btnPrev_->setEnabled(true);
    });
    // The accepted flag is not used: after a close without a choice the tree box still holds the
    // node chosen before, and that one is shown again.
    connect(TreeBox_, &TdkTreeBox::CloseUp, this, [this] { ShowSelectedSubStep(); });
    connect(TreeView1_, &QTreeWidget::itemSelectionChanged, this, &TfrmConvergenceAnalyzer::StatisticsSelected);
}

TfrmConvergenceAnalyzer::~TfrmConvergenceAnalyzer() = default;

void TfrmConvergenceAnalyzer::ReadLimits(IInterface *data)
{
    IPtr<IConvergenceLimits> limits = Supports<IConvergenceLimits>(data);
    // Data that does not offer the limits leaves those of the model unchanged.
    if (!limits)
        return;
    // The iteration limit is read as a floating-point number and rounded to the nearest whole one,
    // so 19.6 becomes 20.
    SetLimits(StrToDoubleLax(limits->GetConvergenceCrit()),
              static_cast<std::int32_t>(std::nearbyint(StrToDoubleLax(limits->GetMaxIt()))));
}

void TfrmConvergenceAnalyzer::SetLimits(double criterion, std::int32_t maxIterations)
{
    Model_.Criterion = criterion;
    Model_.MaxIterations = maxIterations;
}

void TfrmConvergenceAnalyzer::Setdata(const QStringList &lines)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        for (const QString &line : lines)
            Model_.Parse(line);
    } catch (...) {
        // Override cursors are stacked, so the one set above must be taken off before the
        // exception leaves, or the wait cursor would stay on the whole application.
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    FillOverallChart();
    FillStatistics();
    // Each entry of Steps gets one value of the spin box, counted from 1.
    SpinEdit1_->setMaximum(static_cast<int>(Model_.Steps.size()));
    QGuiApplication::restoreOverrideCursor();
}

void TfrmConvergenceAnalyzer::FillOverallChart()
{
    const TOverallSeries series = OverallSeries(Model_);
    SeriesGlobalTheta_->replace(drawable(series.Theta));
    SeriesGlobalPhi_->replace(drawable(series.Phi));
    SeriesGlobalCriterion_->replace(drawable(series.Criterion));
    // The axes are fitted from the points the series now hold, so this has to follow the three
    // replacements.
    fitAxes({SeriesGlobalTheta_, SeriesGlobalPhi_, SeriesGlobalCriterion_}, Axis2X_, Axis2Y_);
}

void TfrmConvergenceAnalyzer::FillStatistics()
{
    TreeView1_->clear();
    // Kept in a member because StatisticsSelected later takes the steps of a root from it.
    Statistics_ = CollectStatistics(Model_);
    for (int r = 0; r < kStatisticsRoots; ++r) {
        const auto root = static_cast<TStatisticsRoot>(r);
        // The roots are added in the order of their enum values, which lets StatisticsSelected
        // turn the position of a root back into its value.
        auto *node = new QTreeWidgetItem(TreeView1_, {StatisticsRootCaption(root)});
        Roots_[r] = node;
        QList<QTreeWidgetItem *> entries;
        entries.reserve(static_cast<qsizetype>(Statistics_[r].size()));
        for (TTimeStep *step : Statistics_[r]) {
            // Entries are made without a parent and handed over together below, so the tree
            // handles one insertion for each root, even with thousands of steps.
            auto *entry = new QTreeWidgetItem({StatisticsEntryCaption(*step)});
            entry->setData(0, kStepRole, QVariant::fromValue(reinterpret_cast<quintptr>(step)));
            entries.append(entry);
        }
        node->addChildren(entries);
    }
}

void TfrmConvergenceAnalyzer::StatisticsSelected()
{
    mInfo_->clear();
    const QList<QTreeWidgetItem *> selected = TreeView1_->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem *item = selected.first();
    QStringList lines;
    // An item without a parent is a root and gets the summary of its whole group; an entry gets
    // the details of its one step.
    if (!item->parent()) {
        const auto root = static_cast<TStatisticsRoot>(TreeView1_->indexOfTopLevelItem(item));
        lines = RootInfo(root, Statistics_[root], Model_.Criterion);
    } else if (TTimeStep *step = stepOf(item->data(0, kStepRole))) {
        lines = StepInfo(*step, Model_.Criterion);
    }
    mInfo_->setPlainText(lines.join(u'\n'));
}

void TfrmConvergenceAnalyzer::ShowStep(TTimeStep *step)
{
    // The end of a rain chain or a search without a hit arrives as null and changes nothing on
    // view.
    if (!step)
        return;
    Shown_ = step;
    const TStepSeries series = StepSeries(*step, Model_.Criterion);
    SeriesRain_->replace(drawable(series.Rain));
    // Only stored here; AddDotLeaders at the end writes it into the label.
    LrstText_ = series.RainPosition;
    // The tree is built anew only for a step without a parent. A sub-step was chosen from the tree
    // now in the box, and rebuilding it would drop that tree together with the choice.
    if (!step->Parent) {
        TreeBox_->ClearNodes();
        addSubStepNodes(TreeBox_->Items()->invisibleRootItem(), SubStepTree(*step));
    }
    SeriesTheta_->setPointsVisible(series.PointMarks);
    SeriesPhi_->setPointsVisible(series.PointMarks);
    SeriesTheta_->replace(drawable(series.Theta));
    SeriesPhi_->replace(drawable(series.Phi));
    Chart1_->setTitle(Title_ + series.Title);
    // The new title may be longer than the last, so the view is found through the chart's scene
    // and checked again. A chart that is in no scene yet gives null.
    if (auto *view = qobject_cast<QChartView *>(Chart1_->scene() ? Chart1_->scene()->views().value(0) : nullptr))
        KeepChartTextsWhole(view);
    SeriesCriterion_->replace(drawable(series.Criterion));
    fitAxes({SeriesTheta_, SeriesPhi_, SeriesCriterion_, SeriesRain_}, Axis1X_, Axis1Y_);
    // Must come before CurrentIndex below, which the spin box takes its value from; index 4 is
    // shown as 5.
    Model_.Current = step;
    {
        // Without the blocker, setting the value would call SpinChanged, which would show the
        // entry of Steps with that number and could replace a sub-step that was just chosen.
        const QSignalBlocker quiet(SpinEdit1_);
        SpinEdit1_->setValue(Model_.CurrentIndex() + 1);
    }
    // One neighbour is enough: the first and the last step of a chain show the rain row too, with
    // one of its buttons disabled.
    const bool inRainChain = step->NextRainStep || step->PrevRainStep;
    Panel6_->setVisible(inRainChain);
    if (inRainChain) {
        btnPrev_->setEnabled(step->PrevRainStep != nullptr);
        btnNext_->setEnabled(step->NextRainStep != nullptr);
    }
    // Depends on the tree and not on the step, so the row stays while a sub-step is on view and
    // the user can move on to another one.
    Panel8_->setVisible(TreeBox_->Items()->rowCount() > 0);
    AddDotLeaders();
}

void TfrmConvergenceAnalyzer::SpinChanged(int value)
{
    // Off once the window was shown without any steps.
    if (!SpinHandlerOn_)
        return;
    const int index = value - 1;
    // The box counts from 1 and Steps from 0. With no steps the maximum of 0 pulls the box down to
    // 0, and the resulting index -1 is passed over.
    if (index >= 0 && index < static_cast<int>(Model_.Steps.size()))
        ShowStep(Model_.Steps[static_cast<std::size_t>(index)].get());
}

void TfrmConvergenceAnalyzer::ShowSelectedSubStep()
{
    const QModelIndex node = TreeBox_->SelectedNode();
    // Nothing is chosen when the list is closed before a first choice; the step on view then
    // stays.
    if (node.isValid())
        ShowStep(stepOf(node.data(kStepRole)));
}

void TfrmConvergenceAnalyzer::showEvent(QShowEvent *event)
{
    TModalForm::showEvent(event);
    // Lines without a single time step leave the charts empty, and the spin box no longer leads
    // anywhere.
    if (Model_.Steps.empty()) {
        SpinHandlerOn_ = false;
        return;
    }
    ShowStep(Model_.Steps.front().get());
    SpinChanged(SpinEdit1_->value());
}

void TfrmConvergenceAnalyzer::resizeEvent(QResizeEvent *event)
{
    TModalForm::resizeEvent(event);
    AddDotLeaders();
}

void TfrmConvergenceAnalyzer::AddDotLeaders()
{
    // Called after each resize and each new step, since the number of dots depends on the label's
    // width and its text.
    dotLeader(Label1_, Label1Text_);
    dotLeader(Label3_, Label3Text_);
    dotLeader(Label4_, Label4Text_);
    dotLeader(lrst_, LrstText_);
}

void ShowConvergenceAnalyzer(const QStringList &lines, IInterface *data, QWidget *owner)
{
    // Checked here as well as in the run window, because the lines may also come from the log
    // file.
    if (lines.isEmpty()) {
        MsgDlg(GT().SNoResultsAnalyze, mtInformation, mb::OK);
        return;
    }
    // The form lives on the stack and owns the model. ShowModal returns only after the window is
    // closed, so the steps outlast the widgets' use of them.
    TfrmConvergenceAnalyzer form(owner);
    form.ReadLimits(data);
    form.Setdata(lines);
    form.ShowModal();
}

void ShowConvergenceAnalyzerOfCache(IInterface *data, QWidget *owner)
{
    QStringList lines;
    // If the log gives no lines, the call below reports that there is nothing to analyze.
    TConsoleLines::ReadLines(TCalcController::LogFileName(), lines);
    ShowConvergenceAnalyzer(lines, data, owner);
}

namespace {

// Runs during static initialisation, so the window is registered without a call from elsewhere. A
// form made by this factory has no lines yet; if it is shown that way, it takes the branch for an
// empty model in showEvent.
const TWindowRegistration registration("TfrmConvergenceAnalyzer", "", [](QWidget *owner) {
    return std::make_unique<TfrmConvergenceAnalyzer>(owner);
});

} // namespace

} // namespace ravo
