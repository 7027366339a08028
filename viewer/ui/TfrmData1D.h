// The data extractor window: one quantity of an opened result as a time
// series (the area-weighted mean over a block of volume elements), drawn as
// a line chart and saved as a text file.  The computation is ComputeSeries
// (Data1DSeries.h); this window only collects its inputs and shows the
// points.
#pragma once

#include "Data1DSeries.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class QChartView;
class QLineSeries;
class QDateTimeAxis;
class QValueAxis;

namespace ravo::viewer {

class TKVDProject;

class TfrmData1D : public QDialog {
public:
    TfrmData1D(TKVDProject &result, int quantityCode, QWidget *parent = nullptr);

    // Shows the window modal for the quantity; the reader is back on its
    // step afterwards.
    static void Execute(TKVDProject &result, int quantityCode, QWidget *parent = nullptr);

    // The series of the current inputs (btnUpdate).
    void btnUpdateClick();
    // Asks for a file and saves the series (the popup menu's "&save").
    void save1Click();
    // Saves the series to path; a failure is shown in a message box.
    bool SaveTo(const QString &path);

    const TSeriesResult &Series() const { return series_; }
    TSeriesRequest Request() const;

    // Inputs: lower-left and upper-right volume element, the date range.
    QSpinBox *SEBLx = nullptr, *SEBLy = nullptr, *SEURx = nullptr, *SEURy = nullptr;
    QDateEdit *dfrom = nullptr, *dto = nullptr;
    QTimeEdit *tfrom = nullptr, *tto = nullptr;
    QPushButton *btnUpdate = nullptr;
    QChartView *Chart1 = nullptr;
    QLineSeries *Series1 = nullptr;
    QLabel *lblNote = nullptr;
    QMenu *popup = nullptr;

private:
    TDateTime FromDate() const;
    TDateTime ToDate() const;

    TKVDProject &result_;
    int code_;
    TSeriesResult series_;
    QDateTimeAxis *axisX_ = nullptr;
    QValueAxis *axisY_ = nullptr;
};

} // namespace ravo::viewer
