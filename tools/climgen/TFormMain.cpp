/*
 * Builds the window for editing the two climate tables, draws the selected one and exports both.
 * Current_ points at the table of the selected tab, and the grid callbacks, the check and the
 * chart all go through it, so changing that pointer switches them together. Edits are stored as
 * text in the table, and RedrawChart later makes curves of them. CreateControls must run before
 * FormCreate, which uses the chart and axis it made. Tab changes, exports and the editor's events
 * run inside RunUserAction.
 */
#include "TFormMain.h"

#include "KliWriter.h"
#include "TChartView.h"
#include "TEditTableBase.h"
#include "TRavoEdit.h"
#include "UserAction.h"

#include <QApplication>
#include <QChart>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabBar>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace ravo::climgen {

namespace {

enum TTableColumn { colMonth = 0, colTemperature = 1, colHumidity = 2, colCount = 3 };

// Used for the single columns and again for the fixed width of the table: 45 + 95 + 65 + 2 = 207
// pixels.
constexpr int kColumnWidths[colCount] = {45, 95, 65};
constexpr int kChartWidth = 480;
constexpr int kChartHeight = 380;
constexpr int kMarkerSize = 9;
// The quarter labels hang this far below the plot area.
constexpr int kQuarterLabelGap = 3;

// Serves the pressure field and the cell editor alike. Negative input is off at first; etbGetCtrl
// sets it again for the cell editor.
TRavoEdit *newFloatEdit(QWidget *parent)
{
    auto *edit = new TRavoEdit(parent);
    edit->SetEditType(etFloat);
    edit->SetAllowNegativ(false);
    edit->SetCharCase(ecUpperCase);
    // The clipboard keys go through the key filter like other keys.
    edit->SetClipboardKeys(false);
    return edit;
}

QValueAxis *newAxis(QChart *chart, Qt::Alignment side, double min, double max, int intervals, const QString &title)
{
    auto *axis = new QValueAxis(chart);
    axis->setRange(min, max);
    // The tick count includes both ends: -10 to 40 in 5 intervals needs 6 ticks, 10 apart.
    axis->setTickCount(intervals + 1);
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTitleText(title);
    chart->addAxis(axis, side);
    return axis;
}

template <class TSeries>
TSeries *newSeries(QChart *chart, const QString &name, QValueAxis *x, QValueAxis *y)
{
    auto *series = new TSeries(chart);
    series->setName(name);
    // The series must belong to the chart before an axis can be attached to it, and newAxis has
    // already added the axes.
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
    return series;
}

void setScatterColor(QScatterSeries *series, const QColor &color)
{
    series->setMarkerSize(kMarkerSize);
    series->setColor(color);
    series->setBorderColor(color.darker());
}

} // namespace

TFormMain::TFormMain(QWidget *parent) : QWidget(parent)
{
    CreateControls();
    FormCreate();
}

TFormMain::~TFormMain()
{
    // The editor loses the focus while the window goes; nothing is redrawn.
    rvd->removeEventFilter(this);
}

void TFormMain::CreateControls()
{
    setWindowTitle(QStringLiteral("ZOZ Orizur"));

    lblPress = new QLabel(QStringLiteral("Air Pressure [hPa]:"), this);
    rvdPress = newFloatEdit(this);
    rvdPress->setObjectName(QStringLiteral("rvdPress"));
    // The pressure stays a text in this field; it is read and converted only on export.
    rvdPress->setText(DefaultPressure());
    rvdPress->setFixedWidth(80);
    lblPress->setBuddy(rvdPress);

    tbc = new QTabBar(this);
    tbc->setObjectName(QStringLiteral("tbc"));
    tbc->addTab(QStringLiteral("Outdoor (Left Side)"));
    tbc->addTab(QStringLiteral("Indoor (Right Side)"));
    tbc->setDrawBase(false);
    tbc->setExpanding(false);

    // The tab's page: the table and the chart of the current table.
    auto *page = new QFrame(this);
    page->setFrameShape(QFrame::StyledPanel);

    etb = new TEditTableBase(page, TEditTableFrame::None);
    etb->setObjectName(QStringLiteral("etb"));
    etb->SetCaption(QStringLiteral("Monthly Data"));
    etb->SetColCount(colCount);
    etb->SetsColumnTitles({QStringLiteral("Month"), QStringLiteral("Temperature\\[°C]"), QStringLiteral("RH\\[%]")});
    etb->SetAutNumber(false);
    etb->SetRowCount(kMonths);
    etb->SetVisibleRowCount(kMonths);
    // A column outside the table leaves the width as the caller passed it.
    etb->SetOnGetColWidth([](TEditTableBase *, int col, std::int16_t &width) {
        if (col >= 0 && col < colCount)
            width = kColumnWidths[col];
    });
    // Two lines of title.
    etb->SetHeight_Heading(2 * QFontMetrics(etb->TableFonts().Title.Font).height() + 8);
    etb->SetOnGetData([this](TEditTableBase *, int col, int row, bool &readOnly, QVariant &data) {
        etbGetData(col, row, readOnly, data);
    });
    etb->SetOnSetData([this](TEditTableBase *, int col, int row, bool &, QVariant &data) { etbSetData(col, row, data); });
    etb->SetOnGetCtrl([this](TEditTableBase *, int col, int, QWidget *&ctrl, QString &, QString &) {
        etbGetCtrl(col, ctrl);
    });
    etb->setFixedSize(kColumnWidths[0] + kColumnWidths[1] + kColumnWidths[2] + 2, etb->GetTableHeight());

    rvd = newFloatEdit(page);
    rvd->setObjectName(QStringLiteral("rvd"));
    // Hidden until the table asks for an editor and etbGetCtrl hands this one out.
    rvd->hide();
    // The filter is how the form learns that the editor was left or Enter was pressed, the two
    // editing events that redraw the chart.
    rvd->installEventFilter(this);

    auto *chart = new QChart();
    crt = new TChartView(chart, page);
    crt->setObjectName(QStringLiteral("crt"));
    crt->setRenderHint(QPainter::Antialiasing);
    // The chart is never lower than the table beside it, whose height depends on the font.
    crt->setFixedSize(kChartWidth, std::max(kChartHeight, etb->height()));
    chart->setMargins(QMargins(4, 4, 4, 4));
    // Four intervals over 12 months put the ticks at 0, 3, 6, 9 and 12, the borders of the
    // quarters that crtAfterDraw labels.
    axBottom = newAxis(chart, Qt::AlignBottom, 0, kMonths, 4, QString());
    // Both vertical axes have 5 intervals, so their ticks share the same heights: 0 °C lies level
    // with 20 %, 10 °C with 40 %.
    axLeft = newAxis(chart, Qt::AlignLeft, -10, 40, 5, QStringLiteral("Temperature [°C]"));
    axRight = newAxis(chart, Qt::AlignRight, 0, 100, 5, QStringLiteral("Relative Humidity [%]"));
    srsTemperature = newSeries<QLineSeries>(chart, QStringLiteral("Temperature"), axBottom, axLeft);
    srsTemperature->setPen(QPen(Qt::red, 4));
    srsTemperaturePoint = newSeries<QScatterSeries>(chart, QStringLiteral("Temperature Point"), axBottom, axLeft);
    setScatterColor(srsTemperaturePoint, QColor(255, 160, 0));
    srsHumidity = newSeries<QLineSeries>(chart, QStringLiteral("Relative Humidity"), axBottom, axRight);
    srsHumidity->setPen(QPen(Qt::blue, 2));
    srsHumidityPoint = newSeries<QScatterSeries>(chart, QStringLiteral("RH Point"), axBottom, axRight);
    setScatterColor(srsHumidityPoint, QColor(0, 160, 255));
    crt->SetOnAfterDraw([this](QPainter &canvas, const QRect &plotArea) { crtAfterDraw(canvas, plotArea); });

    btnExport = new QPushButton(QStringLiteral("Export in File"), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    svd = new QFileDialog(this);
    svd->setObjectName(QStringLiteral("svd"));
    svd->setAcceptMode(QFileDialog::AcceptSave);
    svd->setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets this one: "climate" becomes "climate.kli".
    svd->setDefaultSuffix(QStringLiteral("kli"));
    svd->setNameFilter(QStringLiteral("Ravo® 2.2 File (*.kli)"));

    auto *pressureRow = new QHBoxLayout();
    pressureRow->addWidget(lblPress);
    pressureRow->addWidget(rvdPress);
    pressureRow->addStretch();
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->addWidget(etb, 0, Qt::AlignTop);
    pageLayout->addWidget(crt, 1);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(btnExport);
    buttons->addWidget(btnClose);
    auto *form = new QVBoxLayout(this);
    // No general spacing, so that the tab bar sits directly on its page; the gaps elsewhere are
    // added one by one.
    form->setSpacing(0);
    form->addLayout(pressureRow);
    form->addSpacing(8);
    form->addWidget(tbc);
    form->addWidget(page);
    form->addSpacing(8);
    form->addLayout(buttons);
    // A dialog of fixed size.
    form->setSizeConstraint(QLayout::SetFixedSize);

    // Connected after the tabs were added: the first tab becomes current at once and emits this
    // signal, at a time when etb and crt were still null.
    connect(tbc, &QTabBar::currentChanged, this, [this](int index) { RunUserAction([&] { tbcChange(index); }); });
    connect(btnExport, &QPushButton::clicked, this, [this] { RunUserAction([this] { btnExportClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
}

void TFormMain::FormCreate()
{
    // Matches the tab bar, whose first tab is the selected one at start. The redraw below reads
    // through this pointer.
    Current_ = &Outdoor_;
    QChart *chart = crt->chart();
    const QColor buttonFace = palette().color(QPalette::Button);
    chart->setBackgroundBrush(buttonFace);
    crt->setBackgroundBrush(buttonFace);
    chart->legend()->setBackgroundVisible(true);
    chart->legend()->setBrush(buttonFace);
    chart->legend()->setPen(Qt::NoPen);
    // The month numbers of the bottom axis vanish; the quarters stand there.
    axBottom->setLabelsColor(buttonFace);
    RedrawChart();
}

void TFormMain::tbcChange(int index)
{
    // The pointer changes before the editor is shown again and the chart redrawn, because both
    // take their values through it.
    Current_ = index == 0 ? &Outdoor_ : &Indoor_;
    // An editor open over a cell shows the other table's cell from now on.
    if (etb->EditorControl())
        etb->ShowEditor();
    RedrawChart();
}

bool TFormMain::CheckMonthlyValues() const
{
    // The namespace is needed: the bare name would find this member function instead of the free
    // one.
    return climgen::CheckMonthlyValues(*Current_);
}

void TFormMain::RedrawChart()
{
    etb->update();
    // Both calls check the whole table, so a single text such as "abc" gives four empty lists, and
    // replacing with those clears the old curves instead of leaving them on display.
    const TStepCurve temperature = StepCurve(*Current_, TMonthlyQuantity::Temperature);
    const TStepCurve humidity = StepCurve(*Current_, TMonthlyQuantity::Humidity);
    srsTemperature->replace(temperature.Line);
    srsTemperaturePoint->replace(temperature.Points);
    srsHumidity->replace(humidity.Line);
    srsHumidityPoint->replace(humidity.Points);
}

// Col and Row count from 0, so row 0 is labelled "1:". ReadOnly is set for the month column only
// and otherwise keeps the caller's value.
void TFormMain::etbGetData(int Col, int Row, bool &ReadOnly, QVariant &Data)
{
    // Row indexes a fixed array of 12, so a row outside it must stop here.
    if (Row < 0 || Row >= kMonths)
        return;
    switch (Col) {
    case colMonth:
        Data = QStringLiteral("%1:").arg(Row + 1);
        ReadOnly = true;
        break;
    case colTemperature:
        Data = (*Current_)[Row].Temperature;
        break;
    case colHumidity:
        Data = (*Current_)[Row].Humidity;
        break;
    default:
        break;
    }
}

// Stores the text as typed, without a check or a redraw. "-5,5" stays in the table like that and
// counts as -5.5 once converted. The month column is ignored.
void TFormMain::etbSetData(int Col, int Row, QVariant &Data)
{
    if (Row < 0 || Row >= kMonths)
        return;
    if (Col == colTemperature)
        (*Current_)[Row].Temperature = Data.toString();
    else if (Col == colHumidity)
        (*Current_)[Row].Humidity = Data.toString();
}

// One editor serves both value columns, so its sign rule is set anew whenever it is handed out.
void TFormMain::etbGetCtrl(int Col, QWidget *&Ctrl)
{
    // Temperatures below zero are ordinary monthly means; a humidity is
    // never negative.
    rvd->SetAllowNegativ(Col == colTemperature);
    Ctrl = rvd;
}

void TFormMain::rvdExit()
{
    RedrawChart();
}

void TFormMain::rvdKeyPress()
{
    RedrawChart();
}

// Sees the editor's events before the editor does. It only reacts to them: the base class's result
// is returned, so the editor still handles the key or focus change itself.
bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == rvd) {
        if (event->type() == QEvent::FocusOut) {
            RunUserAction([this] { rvdExit(); });
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Qt reports the main key as Return and the one on the keypad as Enter.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                RunUserAction([this] { rvdKeyPress(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Runs after every painting of the chart, so the labels follow the plot area as it is at that
// moment.
void TFormMain::crtAfterDraw(QPainter &Canvas, const QRect &PlotArea)
{
    static const char *const kQuarters[] = {"I", "II", "III", "IV"};
    const int left = PlotArea.left();
    const int bottom = PlotArea.bottom();
    // Integer division drops up to 3 pixels of the width, which shifts the labels by no more than
    // that.
    const int quarter = PlotArea.width() / 4;
    // The axis labels are hidden by colour only and still take up their strip below the plot; the
    // quarters use that space and the same font.
    const QFont font = axBottom->labelsFont();
    const QFontMetrics metrics(font);
    Canvas.setFont(font);
    Canvas.setPen(palette().color(QPalette::WindowText));
    // Emptied on each painting, or the list would grow by four rectangles every time.
    QuarterLabels_.clear();
    for (int i = 0; i < 4; ++i) {
        const QString text = QString::fromLatin1(kQuarters[i]);
        // The middle of quarter i: at a width of 400 a quarter is 100, and the centres lie 50,
        // 150, 250 and 350 pixels from the left edge.
        const int centre = left + quarter * (2 * i + 1) / 2;
        const int width = metrics.horizontalAdvance(text);
        const QRect bounds(centre - width / 2, bottom + kQuarterLabelGap, width, metrics.height());
        Canvas.drawText(bounds, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
        QuarterLabels_ << bounds;
    }
}

void TFormMain::btnExportClick()
{
    // Cancelling ends the export without a message. The test for an empty list protects
    // constFirst, which needs at least one entry.
    if (svd->exec() != QDialog::Accepted || svd->selectedFiles().isEmpty())
        return;
    // Both tables are written whichever tab is selected. A text that does not convert or a failed
    // write throws from here into the RunUserAction around the click.
    ExportKliFile(svd->selectedFiles().constFirst(), rvdPress->text(), Outdoor_, Indoor_);
}

void TFormMain::btnCloseClick()
{
    close();
    // Ends the event loop explicitly, so the program's end does not depend on this being the last
    // open window.
    QCoreApplication::quit();
}

} // namespace ravo::climgen
