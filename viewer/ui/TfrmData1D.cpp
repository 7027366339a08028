/*
 * Lets the user pick a block of volume elements and a time span, and shows one quantity over that
 * span as a curve. btnUpdateClick gathers the inputs through Request, passes them to ComputeSeries
 * and keeps the outcome in series_, from which the curve, the note and the saved points are taken.
 * Execute wraps the whole dialog: it saves the position of the result first, restores it once the
 * window is gone, and then updates the views.
 */
#include "TfrmData1D.h"

#include "ChartTexts.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "TKVDProject.h"
#include "Translator.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace ravo::viewer {

namespace {

QDate DateOf(TDateTime v)
{
    const TDateTimeParts p = DecodeDateTime(v);
    return QDate(p.Year, p.Month, p.Day);
}

QTime TimeOf(TDateTime v)
{
    const TDateTimeParts p = DecodeDateTime(v);
    return QTime(p.Hour, p.Minute, p.Second);
}

// Milliseconds of the chart's date axis for a date value.
qreal ChartX(TDateTime v) { return static_cast<qreal>(QDateTime(DateOf(v), TimeOf(v)).toMSecsSinceEpoch()); }

QSpinBox *VolumeElement(int maximum, QWidget *parent)
{
    auto *s = new QSpinBox(parent);
    // A grid with two cells or fewer in a direction would give a maximum of 0 or less; the range
    // is then 1 to 1. With nx = 22 it is 1 to 20.
    s->setRange(1, std::max(1, maximum));
    s->setValue(1);
    return s;
}

} // namespace

TfrmData1D::TfrmData1D(TKVDProject &result, int quantityCode, QWidget *parent)
    : QDialog(parent), result_(result), code_(quantityCode)
{
    setWindowTitle(TranslateText("Data Extractor"));
    setMinimumSize(400, 400);
    const TMotionFile &r = result.Reader();

    // Volume elements as the views' read-out numbers cells: the interior
    // runs from 1 to nx - 2 and ny - 2.
    SEBLx = VolumeElement(r.nx - 2, this);
    SEBLy = VolumeElement(r.ny - 2, this);
    SEURx = VolumeElement(r.nx - 2, this);
    SEURy = VolumeElement(r.ny - 2, this);
    const TDateTime start = r.StartDate();
    dfrom = new QDateEdit(DateOf(start), this);
    dto = new QDateEdit(DateOf(start), this);
    tfrom = new QTimeEdit(TimeOf(start), this);
    tto = new QTimeEdit(TimeOf(start), this);
    for (QDateEdit *d : {dfrom, dto})
        d->setCalendarPopup(true);
    btnUpdate = new QPushButton(TranslateText("&update"), this);
    lblNote = new QLabel(this);
    lblNote->setWordWrap(true);

    auto *inputs = new QGridLayout;
    inputs->addWidget(new QLabel(TranslateText("x"), this), 0, 1);
    inputs->addWidget(new QLabel(TranslateText("y"), this), 0, 2);
    inputs->addWidget(new QLabel(TranslateText("VE BL:"), this), 1, 0);
    inputs->addWidget(SEBLx, 1, 1);
    inputs->addWidget(SEBLy, 1, 2);
    inputs->addWidget(new QLabel(TranslateText("VE UR:"), this), 2, 0);
    inputs->addWidget(SEURx, 2, 1);
    inputs->addWidget(SEURy, 2, 2);
    inputs->addWidget(new QLabel(TranslateText("from:"), this), 1, 3);
    inputs->addWidget(dfrom, 1, 4);
    inputs->addWidget(tfrom, 1, 5);
    inputs->addWidget(new QLabel(TranslateText("to:"), this), 2, 3);
    inputs->addWidget(dto, 2, 4);
    inputs->addWidget(tto, 2, 5);
    inputs->addWidget(btnUpdate, 1, 6, 2, 1);

    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setTitle(QuantityLongName(quantityCode));
    Series1 = new QLineSeries(chart);
    Series1->setColor(Qt::red);
    chart->addSeries(Series1);
    axisX_ = new QDateTimeAxis(chart);
    axisX_->setFormat(QStringLiteral("dd.MM.yyyy hh:mm"));
    axisY_ = new QValueAxis(chart);
    chart->addAxis(axisX_, Qt::AlignBottom);
    chart->addAxis(axisY_, Qt::AlignLeft);
    // An axis can be attached only once the series and the axis both belong to the chart.
    Series1->attachAxis(axisX_);
    Series1->attachAxis(axisY_);
    Chart1 = new QChartView(chart, this);
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setContextMenuPolicy(Qt::CustomContextMenu);
    KeepChartTextsWhole(Chart1);
    popup = new QMenu(this);
    QAction *save = popup->addAction(TranslateText("&save"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addWidget(Chart1, 1);
    layout->addWidget(lblNote);

    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    connect(save, &QAction::triggered, this, [this] { save1Click(); });
    connect(Chart1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { popup->popup(Chart1->mapToGlobal(p)); });
}

void TfrmData1D::Execute(TKVDProject &result, int quantityCode, QWidget *parent)
{
    result.SavePosition();
    {
        // The inner block destroys the form, which holds a reference to result, before the
        // position is restored.
        TfrmData1D form(result, quantityCode, parent);
        form.exec();
    }
    // When the restore throws an Exception, the views are not updated and the message box reports
    // it instead of the caller.
    try {
        result.RestorePosition();
        result.UpdateViews();
    } catch (const Exception &e) {
        QMessageBox::critical(parent, TranslateText("Error"), e.Message());
    }
}

TDateTime TfrmData1D::FromDate() const { return DateTimeOfQt(dfrom->date(), tfrom->time()); }
TDateTime TfrmData1D::ToDate() const { return DateTimeOfQt(dto->date(), tto->time()); }

TSeriesRequest TfrmData1D::Request() const
{
    TSeriesRequest q;
    q.QuantityCode = code_;
    q.BLx = SEBLx->value();
    q.BLy = SEBLy->value();
    q.URx = SEURx->value();
    q.URy = SEURy->value();
    q.From = FromDate();
    q.To = ToDate();
    return q;
}

void TfrmData1D::btnUpdateClick()
{
    Series1->clear();
    lblNote->clear();
    btnUpdate->setEnabled(false);
    try {
        // The callback handles pending events such as repaints while the series is computed. User
        // input is left waiting, so no click can start a second update inside this one.
        series_ = ComputeSeries(result_.Reader(), result_.Grid(), Request(),
                                [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    } catch (const Exception &e) {
        // A failure drops the points of the previous update too, and its message reaches lblNote
        // the way an ordinary note does.
        series_ = {};
        series_.Note = e.Message();
    }
    btnUpdate->setEnabled(true);
    QList<QPointF> points;
    double lo = 0, hi = 0;
    for (const TSeriesPoint &p : series_.Points) {
        points.append(QPointF(ChartX(p.X), p.Y));
        // The point is already appended, so a size of 1 marks the first one, which sets both
        // limits. Starting from 0 instead would pull the axis down to 0 for values such as 5 and
        // 7.
        lo = points.size() == 1 ? p.Y : std::min(lo, p.Y);
        hi = points.size() == 1 ? p.Y : std::max(hi, p.Y);
    }
    Series1->replace(points);
    // Without points both axes keep their last range. Otherwise the first and last point limit the
    // date axis, which relies on the points being in time order.
    if (!series_.Points.empty()) {
        axisX_->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(points.front().x())),
                         QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(points.back().x())));
        // The margin is 5 percent of the span: values from 5 to 7 give an axis from 4.9 to 7.1. A
        // flat curve has no span, so the margin comes from its size, 19 to 21 for a constant 20,
        // and is at least 1e-9 so that a curve at 0 still gets a range.
        const double margin = hi > lo ? (hi - lo) * 0.05 : std::max(1e-9, std::abs(hi) * 0.05);
        axisY_->setRange(lo - margin, hi + margin);
    }
    lblNote->setText(series_.Note);
}

void TfrmData1D::save1Click()
{
    const QString path = QFileDialog::getSaveFileName(this, TranslateText("&save"));
    if (!path.isEmpty())
        SaveTo(path);
}

bool TfrmData1D::SaveTo(const QString &path)
{
    try {
        // Writes the points of the last update; nothing is computed again here.
        SaveSeries(path, series_.Points, FromDate());
        return true;
    } catch (const Exception &e) {
        QMessageBox::critical(this, TranslateText("Error"), e.Message());
        return false;
    }
}

} // namespace ravo::viewer
