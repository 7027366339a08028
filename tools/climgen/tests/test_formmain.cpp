// climgen's window driven by clicks and keys: the tables, the chart and the
// export, whose files the climate library reads back through climatecsv.
#include "FormDriver.h"
#include "MessageBoxes.h"
#include "MessageDialogs.h"
#include "NumberText.h"
#include "TChartView.h"
#include "TEditTableBase.h"
#include "TFormMain.h"
#include "TRavoEdit.h"
#include "WidgetTestSupport.h"
#include "runprocess.h"

#include <QChart>
#include <QDir>
#include <QFile>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabBar>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace ravo;
using namespace ravo::climgen;
using namespace climgentest;

namespace {

// The month ends of the year and the test climate of FormDriver as numbers.
const int kEnds[12] = {744, 1416, 2160, 2880, 3624, 4344, 5088, 5832, 6552, 7296, 8016, 8760};
// Index 0 is January. The entries that differ from the default tables are -3.5, 65, 22.5 and 45.
// Humidity is in percent here, while the file and the library use fractions.
const double kOutdoorT[12] = {-3.5, 3, 5, 8, 10, 12, 15, 16, 15, 12, 10, 8};
const double kOutdoorRH[12] = {40, 65, 40, 50, 50, 50, 60, 60, 60, 50, 50, 50};
const double kIndoorT[12] = {20, 20, 20, 20, 20, 20, 22.5, 20, 20, 20, 20, 20};
const double kIndoorRH[12] = {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 45};

struct CsvRow {
    double pressure = 0, temperature = 0, humidity = 0;
};

// climatecsv's rows of a file: step, day number, pressure, temperature, humidity.
std::vector<CsvRow> readBack(const QString &file, const char *params)
{
    // One row per hour: 8759 steps after the start give 8760 rows, and the row index is the hour.
    // The second parameter picks the climate, 0 outdoors and 1 indoors.
    ravotest::ProcessResult r =
        ravotest::runProcess(CLIMATECSV_PATH, {"-p", params, "-n", "8759", file.toStdString()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<CsvRow> rows;
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<double> v;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) {
            double x = 0;
            EXPECT_TRUE(ravo::platform::tryParseDouble(cell, x)) << line;
            v.push_back(x);
        }
        // Shorter rows are dropped without a failure here; the caller's check for 8760 rows
        // catches them.
        if (v.size() >= 5)
            rows.push_back({v[2], v[3], v[4]});
    }
    return rows;
}

std::string fileText(const QString &file)
{
    return ravotest::readFile(file.toStdString());
}

// Line i (0-based) of a file with CR LF line ends.
std::string lineOf(const std::string &text, int i)
{
    std::size_t at = 0;
    // Each pass moves at past one CR LF, so i = 2 lands on the third line. The text must hold at
    // least i line ends, because a failed search does not stop the loop.
    for (int k = 0; k < i; ++k)
        at = text.find("\r\n", at) + 2;
    return text.substr(at, text.find("\r\n", at) - at);
}

class ClimgenForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallMessageBoxes();
        dir = QString::fromStdString(ravotest::makeTempDir("climgenform"));
        // A fatal failure in SetUp keeps the test body from running, so no test clicks into a
        // window that never came up.
        ASSERT_TRUE(showForm(form));
    }
    void TearDown() override
    {
        SetMsgDlgProc({});
        SetConfirmDlgProc({});
        QDir(dir).removeRecursively();
    }

    // Hidden files count too, so a temporary file left beside the export would show up.
    QStringList files() const { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

    int seriesPoints() const
    {
        // A full chart has 94 points: for temperature and humidity each 35 on the line and 12
        // markers. Zero means that all four series are empty.
        return int(form.srsTemperature->count() + form.srsTemperaturePoint->count() + form.srsHumidity->count() +
                   form.srsHumidityPoint->count());
    }

    TFormMain form;
    QString dir;
};

void expectTable(const TMonthlyTable &actual, const TMonthlyTable &expected)
{
    for (int m = 0; m < kMonths; ++m) {
        EXPECT_EQ(actual[m].Temperature, expected[m].Temperature) << "month " << m + 1;
        EXPECT_EQ(actual[m].Humidity, expected[m].Humidity) << "month " << m + 1;
    }
}

} // namespace

// The edits go in by keys, out through the export and back in through climatecsv, so a mistake in
// units, columns or hours on the way shows up as a wrong value.
TEST_F(ClimgenForm, ExportedFileIsReadBackByTheClimateLibrary)
{
    ASSERT_TRUE(enterTestClimate(form));
    expectTable(form.Outdoor(), testOutdoor());
    expectTable(form.Indoor(), testIndoor());

    {
        // A cancelled dialog writes nothing and says nothing.
        MessageBoxAnswers messages;
        exportTo(form, QString());
        EXPECT_TRUE(files().isEmpty());
        EXPECT_TRUE(messages.Texts.isEmpty());
    }
    // The name has no extension, so the dialog's default suffix must supply it.
    FileDialogAnswer answer(dir + "/monthly");
    QTest::mouseClick(form.btnExport, Qt::LeftButton);
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(answer.Filter, QStringLiteral("Ravo® 2.2 File (*.kli)"));
    const QString file = dir + "/monthly.kli";  // the default extension added
    ASSERT_EQ(files(), QStringList{QStringLiteral("monthly.kli")});

    const std::vector<CsvRow> outdoor = readBack(file, "0,0");
    const std::vector<CsvRow> indoor = readBack(file, "0,1");
    ASSERT_EQ(outdoor.size(), 8760u);
    ASSERT_EQ(indoor.size(), 8760u);
    for (int m = 0; m < 12; ++m) {
        SCOPED_TRACE("month " + std::to_string(m + 1));
        // The middle of the month is away from its first and last hour, where the value changes to
        // the neighbour's. January gives (0 + 744) / 2 = 372, February (744 + 1416) / 2 = 1080.
        const int middle = ((m == 0 ? 0 : kEnds[m - 1]) + kEnds[m]) / 2;
        EXPECT_EQ(outdoor[middle].pressure, 93300.0);
        EXPECT_NEAR(outdoor[middle].temperature, kOutdoorT[m], 1e-6);
        EXPECT_NEAR(outdoor[middle].humidity, kOutdoorRH[m] / 100, 1e-6);
        EXPECT_EQ(indoor[middle].pressure, 93300.0);
        EXPECT_NEAR(indoor[middle].temperature, kIndoorT[m], 1e-6);
        EXPECT_NEAR(indoor[middle].humidity, kIndoorRH[m] / 100, 1e-6);
    }
}

// Each export runs in a process of its own with LC_ALL in its environment, so the locale is set
// before the application object is built. The fixed lines at the end catch a mistake that both
// locales share, which comparing the two files would miss.
TEST_F(ClimgenForm, ExportIsTheSameUnderAGermanLocale)
{
    std::string written[2];
    const char *locales[2] = {"LC_ALL=C", "LC_ALL=de_DE.UTF-8"};
    for (int i = 0; i < 2; ++i) {
        const QString file = dir + QStringLiteral("/locale%1.kli").arg(i);
        ravotest::ProcessResult r = ravotest::runProcess(EXPORT_DRIVER_PATH, {file.toStdString(), "1013,25"}, {},
                                                         {locales[i], "QT_QPA_PLATFORM=offscreen"});
        ASSERT_EQ(r.exitCode, 0) << locales[i] << ": " << r.err;
        written[i] = fileText(file);
    }
    EXPECT_EQ(written[0], written[1]);
    EXPECT_EQ(lineOf(written[1], 2), "101325");
    EXPECT_EQ(lineOf(written[1], 3), "   1.00     0.00     0.00    -3.50     0.40    20.00     0.50");
    EXPECT_EQ(lineOf(written[1], 15), "4345.00     0.00     0.00    15.00     0.60    22.50     0.50");
    EXPECT_EQ(lineOf(written[1], 18), "5832.00     0.00     0.00    16.00     0.60    20.00     0.50");
    EXPECT_EQ(lineOf(written[1], 26), "8760.00     0.00     0.00     8.00     0.50    20.00     0.45");
}

TEST_F(ClimgenForm, ChartShowsTheStepCurvesOfTheCurrentTab)
{
    ASSERT_TRUE(enterTestClimate(form));
    // Three points for each month, its start, its end and the step to the next one, less the step
    // that December lacks: 3 * 12 - 1 = 35.
    ASSERT_EQ(form.srsTemperature->count(), 35);
    EXPECT_EQ(form.srsTemperature->at(0), QPointF(0, -3.5));
    EXPECT_EQ(form.srsTemperature->at(1), QPointF(1, -3.5));
    EXPECT_EQ(form.srsTemperature->at(2), QPointF(1, 3));
    EXPECT_EQ(form.srsTemperature->at(34), QPointF(12, 8));
    EXPECT_EQ(form.srsTemperaturePoint->count(), 12);
    EXPECT_EQ(form.srsTemperaturePoint->at(0), QPointF(0.5, -3.5));
    EXPECT_EQ(form.srsHumidity->count(), 35);
    EXPECT_EQ(form.srsHumidity->at(3), QPointF(1, 65));
    EXPECT_EQ(form.srsHumidityPoint->count(), 12);

    clickTab(form, 1);
    EXPECT_EQ(form.etb->DisplayText(1, 6), QStringLiteral("22,5"));
    EXPECT_EQ(form.etb->DisplayText(2, 11), QStringLiteral("45"));
    EXPECT_EQ(form.etb->DisplayText(0, 11), QStringLiteral("12:"));
    // Month m starts at point 3m, so July's first point is 18.
    EXPECT_EQ(form.srsTemperature->at(18), QPointF(6, 22.5));
    EXPECT_EQ(form.srsHumidityPoint->at(11), QPointF(11.5, 45));
    // The editor over a cell follows the tab.
    ASSERT_TRUE(typeIntoCell(form, Temperature, 0, QStringLiteral("19")));
    // The editor still stands on January's temperature when the tab changes. It must then show the
    // outdoor -3.5, and the 19 must stay in the indoor table.
    clickTab(form, 0);
    EXPECT_EQ(form.rvd->text(), QStringLiteral("-3.5"));
    TMonthlyTable indoor = testIndoor();
    indoor[0].Temperature = QStringLiteral("19");
    expectTable(form.Indoor(), indoor);
    expectTable(form.Outdoor(), testOutdoor());
    for (int m = 0; m < kMonths; ++m) {
        EXPECT_EQ(form.etb->DisplayText(1, m), testOutdoor()[m].Temperature);
        EXPECT_EQ(form.etb->DisplayText(2, m), testOutdoor()[m].Humidity);
    }
    EXPECT_EQ(form.srsTemperature->at(0), QPointF(0, -3.5));
}

TEST_F(ClimgenForm, TemperatureOutOfRangeEmptiesTheChartButIsExported)
{
    // 51 is above the upper bound of 50. One bad value clears all four series, humidity included,
    // while the export does not apply the bounds.
    ASSERT_TRUE(typeIntoCell(form, Temperature, 6, QStringLiteral("51")));
    EXPECT_FALSE(form.CheckMonthlyValues());
    EXPECT_EQ(seriesPoints(), 0);
    exportTo(form, dir + "/hot.kli");
    const std::string text = fileText(dir + "/hot.kli");
    EXPECT_EQ(lineOf(text, 15), "4345.00     0.00     0.00    51.00     0.60    20.00     0.50");
    EXPECT_EQ(lineOf(text, 16), "5088.00     0.00     0.00    51.00     0.60    20.00     0.50");

    // The bound itself is allowed, so 50 fills the chart again.
    ASSERT_TRUE(typeIntoCell(form, Temperature, 6, QStringLiteral("50")));
    EXPECT_EQ(seriesPoints(), 2 * (35 + 12));
    // Without Enter the chart changes when the editor is left.
    ASSERT_TRUE(typeIntoCell(form, Humidity, 2, QStringLiteral("100,5"), false));
    // While the editor keeps the focus, the chart keeps its points. The click into the pressure
    // field then commits 100,5, which is above the humidity bound of 100.
    EXPECT_EQ(seriesPoints(), 2 * (35 + 12));
    QTest::mouseClick(form.rvdPress, Qt::LeftButton);
    ASSERT_TRUE(form.rvdPress->hasFocus());
    EXPECT_EQ(seriesPoints(), 0);
}

TEST_F(ClimgenForm, TemperatureLineIsRedAndQuartersAreLabelled)
{
    // July: 15 °C from month 6 to 7, its point marker at 6.5.
    const QPointF inChart = form.crt->chart()->mapToPosition(QPointF(6.15, 15), form.srsTemperature);
    const QImage picture = form.crt->grab().toImage();
    // The position goes from chart to scene to viewport to widget, since the grabbed picture has
    // its origin at the widget's corner and not at the viewport's.
    const QPoint at = form.crt->viewport()->mapTo(form.crt, form.crt->mapFromScene(form.crt->chart()->mapToScene(inChart)));
    const QColor c = widgettest::pixel(picture, at);
    EXPECT_GT(c.red(), 200) << c.name().toStdString();
    EXPECT_LT(c.green(), 60) << c.name().toStdString();
    EXPECT_LT(c.blue(), 60) << c.name().toStdString();

    // I to IV centred on the quarters, below the plot area, drawn in the
    // text colour where the month numbers vanish in the background.
    const QRect plot = form.crt->PlotArea();
    const QList<QRect> labels = form.QuarterLabelRects();
    ASSERT_EQ(labels.size(), 4);
    const int quarter = plot.width() / 4;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // With a plot 400 wide a quarter is 100, and the centres lie at 50, 150, 250 and 350 from
        // the left. One pixel is allowed for the integer division.
        EXPECT_NEAR(labels[i].center().x(), plot.left() + quarter * (2 * i + 1) / 2, 1);
        EXPECT_EQ(labels[i].top(), plot.bottom() + 3);
        int dark = 0;
        // The label rectangles are in viewport pixels, the picture in widget pixels.
        const QRect inView = labels[i].translated(form.crt->viewport()->mapTo(form.crt, QPoint(0, 0)));
        for (int x = inView.left(); x <= inView.right(); ++x)
            for (int y = inView.top(); y <= inView.bottom(); ++y)
                dark += widgettest::pixel(picture, {x, y}).lightness() < 100;
        EXPECT_GT(dark, 0);
    }
}

TEST_F(ClimgenForm, CellEditorTakesAMinusOnlyForTemperatures)
{
    // The same keys go into both columns of April: the temperature keeps the minus, the humidity
    // drops it.
    for (int col : {Temperature, Humidity}) {
        QTest::mouseClick(form.etb, Qt::LeftButton, Qt::NoModifier, cellCentre(form, col, 3));
        ASSERT_EQ(form.etb->EditorControl(), form.rvd);
        // The click has selected the old text, so one Backspace empties the field.
        QTest::keyClick(form.rvd, Qt::Key_Backspace);
        QTest::keyClicks(form.rvd, QStringLiteral("-5"));
        QTest::keyClick(form.rvd, Qt::Key_Return);
    }
    EXPECT_EQ(form.Outdoor()[3].Temperature, QStringLiteral("-5"));
    EXPECT_EQ(form.Outdoor()[3].Humidity, QStringLiteral("5"));
    typePressure(form, QStringLiteral("-950"));
    EXPECT_EQ(form.rvdPress->text(), QStringLiteral("950"));
}

TEST_F(ClimgenForm, TextThatIsNoNumberStopsTheExportAndKeepsTheOldFile)
{
    const QString file = dir + "/old.kli";
    // With a file already in place, the test can tell a refused export from one that empties the
    // file first.
    ravotest::writeFile(file.toStdString(), "old");
    // "12E" is a number being typed; the table keeps it as it stands.
    ASSERT_TRUE(typeIntoCell(form, Temperature, 2, QStringLiteral("12e")));
    EXPECT_EQ(form.Outdoor()[2].Temperature, QStringLiteral("12E"));
    EXPECT_EQ(seriesPoints(), 0);
    {
        MessageBoxAnswers messages;
        exportTo(form, file);
        // The overwrite question comes before the conversion: it is answered with Yes, then the
        // refusal appears, so agreeing to overwrite does not yet touch the file.
        ASSERT_EQ(messages.Texts.size(), 2);
        EXPECT_TRUE(messages.Texts[0].contains(QStringLiteral("already exists"))) << messages.Texts[0].toStdString();
        EXPECT_EQ(messages.Texts[1], QStringLiteral("Invalid Value: 12E"));
    }
    EXPECT_EQ(fileText(file), "old");
    EXPECT_EQ(files(), QStringList{QStringLiteral("old.kli")});

    ASSERT_TRUE(typeIntoCell(form, Temperature, 2, QStringLiteral("12")));
    {
        MessageBoxAnswers messages;
        exportTo(form, file);
        EXPECT_EQ(messages.Texts.size(), 1);  // only the question
    }
    EXPECT_EQ(lineOf(fileText(file), 0), "$RAVO$  1.1.00_0.00 - 1.1.01_0.00");
}

TEST_F(ClimgenForm, ExportIntoAMissingFolderNamesTheFileAndTheCause)
{
    const QString file = dir + "/missing/monthly.kli";
    MessageBoxAnswers messages;
    exportTo(form, file);
    // One box, with no question before it, as there is no file to replace.
    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_TRUE(messages.Texts[0].contains(file)) << messages.Texts[0].toStdString();
    EXPECT_TRUE(messages.Texts[0].contains(QStringLiteral("No such file or directory"))) << messages.Texts[0].toStdString();
    EXPECT_FALSE(QFile::exists(file));
    // The export must not create the folder on the way.
    EXPECT_FALSE(QDir(dir + "/missing").exists());
}

TEST_F(ClimgenForm, CloseEndsTheWindow)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ZOZ Orizur"));
    QTest::mouseClick(form.btnClose, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}
