// The data extractor window on a result of the kernel's writer: its limits
// and start values, "&update" drawing the series, saving it, and the reader
// back on its step afterwards.
#include "TKVDProject.h"
#include "TfrmData1D.h"
#include "viewerfixtures.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ravo;
using namespace ravo::viewer;
using namespace viewertest;

TEST(DataExtractorWindow, ComputesDrawsAndSaves)
{
    // 7 x 5 cells, steps every 1.5 hours.
    TKVDProject p(QString::fromStdString(DriverResult("frmdata1d", {"--ni", "7", "--nj", "5", "--steps", "6"})));
    TfrmData1D form(p, qcTemperature);
    EXPECT_EQ(form.windowTitle(), "Data Extractor");
    EXPECT_EQ(form.SEBLx->minimum(), 1);
    EXPECT_EQ(form.SEBLx->maximum(), 5);
    EXPECT_EQ(form.SEURy->maximum(), 3);
    EXPECT_EQ(form.SEURx->value(), 1);
    const TDateTime S = p.Reader().StartDate();
    EXPECT_EQ(form.dfrom->date(), QDate(2020, 10, 1));
    EXPECT_EQ(form.tfrom->time(), QTime(7, 0));
    EXPECT_EQ(form.dto->date(), QDate(2020, 10, 1));

    // Both dates on the start: no point, and the window says why.
    form.show();
    QTest::mouseClick(form.btnUpdate, Qt::LeftButton);
    EXPECT_EQ(form.Series1->count(), 0);
    EXPECT_FALSE(form.lblNote->text().isEmpty());

    // Cells (2..3, 1..2) up to 6 hours after the start.
    form.SEBLx->setValue(2);
    form.SEURx->setValue(3);
    form.SEBLy->setValue(1);
    form.SEURy->setValue(2);
    form.tto->setTime(QTime(13, 0));
    QTest::mouseClick(form.btnUpdate, Qt::LeftButton);
    // Steps at 1.5, 3, 4.5 and 6 h follow the one at 0 h.
    ASSERT_EQ(form.Series1->count(), 4);
    ASSERT_EQ(form.Series().Points.size(), 4u);
    EXPECT_DOUBLE_EQ(form.Series().Points[3].X, S + 6.0 / 24);
    EXPECT_TRUE(form.lblNote->text().isEmpty());
    const TSeriesRequest q = form.Request();
    EXPECT_EQ(q.BLx, 2);
    EXPECT_EQ(q.URy, 2);
    EXPECT_DOUBLE_EQ(q.To, S + 6.0 / 24);

    const std::string path = ravotest::makeTempDir("frmdata1d-save") + "/series.txt";
    ASSERT_TRUE(form.SaveTo(QString::fromStdString(path)));
    const std::string text = ravotest::readFile(path);
    EXPECT_EQ(text.substr(0, 6), "    90");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
}

TEST(DataExtractorWindow, ExecuteReturnsTheReaderToItsStep)
{
    TKVDProject p(QString::fromStdString(DriverResult("frmdata1d-exec", {"--steps", "6"})));
    p.GotoStep(4);
    // Computes once inside the modal window, then closes it.
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = dynamic_cast<TfrmData1D *>(w); f && f->isVisible()) {
                f->tto->setTime(QTime(23, 0));
                f->btnUpdateClick();
                EXPECT_EQ(f->Series().Points.size(), 5u);
                f->accept();
            }
    });
    TfrmData1D::Execute(p, qcRelHumidity);
    EXPECT_EQ(p.Reader().CurrentStep(), 4);
    EXPECT_EQ(p.Reader().CurrentTime(), 4 * 5400.0);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
