// The data extractor's series: which steps it takes, the block mean, the
// dates of its points, the reasons for an empty series, and its text file.
#include "Data1DSeries.h"
#include "Exceptions.h"
#include "MotionFileFactory.h"
#include "runprocess.h"
#include "streamfiles.h"

#include <gtest/gtest.h>

using namespace ravo;
using namespace ravo::viewer;
using namespace streamtest;

namespace {

// A stream of 6 hourly steps on 6 x 5 cells; code 0 is block 0, code 2 block 1.
struct Fixture {
    std::unique_ptr<TMotionFile> r;
    TGrid g;
    TDateTime S = 0;
    Fixture()
    {
        StreamSpec sp;
        sp.flags[0] = sp.flags[2] = -1;
        sp.nx = 6, sp.ny = 5;
        sp.steps = 6;
        const std::string path = ravotest::makeTempDir("data1d") + "/run.kvd";
        ravotest::writeFile(path, Build(sp));
        r = CreateMotionFile(QString::fromStdString(path));
        g.Build(r->nx, r->ny, r->ClassMap, r->MaterialCount(), r->YFaces, r->XFaces);
        S = r->StartDate();
    }
    TSeriesResult compute(int code, int blx, int bly, int urx, int ury, double fromHours, double toHours)
    {
        TSeriesRequest q;
        q.QuantityCode = code;
        q.BLx = blx, q.BLy = bly, q.URx = urx, q.URy = ury;
        q.From = S + fromHours / 24.0;
        q.To = S + toHours / 24.0;
        return ComputeSeries(*r, g, q);
    }
};

} // namespace

TEST(DataExtractor, StepsOfTheRangeAndTheirDates)
{
    Fixture f;
    // One cell: its own value at every step; the first point follows the
    // first step at or after from - 1 h, the last step counts.
    TSeriesResult s = f.compute(2, 3, 2, 3, 2, 0, 1000);
    ASSERT_EQ(s.Points.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(s.Points[static_cast<std::size_t>(k)].X, f.S + (k + 1) / 24.0);
        EXPECT_DOUBLE_EQ(s.Points[static_cast<std::size_t>(k)].Y, CellValue(k + 1, 1, 3 * 5 + 2));
    }
    // From 2 h to 4 h: the steps at 2, 3 and 4 h, dated by their own time.
    s = f.compute(0, 1, 1, 1, 1, 2, 4);
    ASSERT_EQ(s.Points.size(), 3u);
    EXPECT_DOUBLE_EQ(s.Points[0].X, f.S + 2 / 24.0);
    EXPECT_DOUBLE_EQ(s.Points[2].Y, CellValue(4, 0, 6));
    // A from date after the last step has no point.
    s = f.compute(0, 1, 1, 1, 1, 5.5, 100);
    EXPECT_TRUE(s.Points.empty());
    EXPECT_FALSE(s.Note.isEmpty());
}

TEST(DataExtractor, AreaWeightedMeanOverTheBlock)
{
    Fixture f;
    // Columns 1..2 and rows 1..3; the stream's faces are 0.1 i and 0.2 j, so
    // every interior cell has the same area and the mean is the plain mean.
    const TSeriesResult s = f.compute(0, 1, 1, 2, 3, 0, 1);
    ASSERT_EQ(s.Points.size(), 1u);
    double sum = 0;
    for (int x = 1; x <= 2; ++x)
        for (int y = 1; y <= 3; ++y)
            sum += CellValue(1, 0, x * 5 + y);
    EXPECT_NEAR(s.Points[0].Y, sum / 6, 1e-9);
}

TEST(DataExtractor, EmptySeriesSayWhy)
{
    Fixture f;
    struct Case {
        const char *what;
        TSeriesResult s;
        const char *note;
    } cases[] = {
        {"both dates on the start", f.compute(0, 1, 1, 1, 1, 0, 0), "No stored step lies between"},
        {"upper right below lower left", f.compute(0, 2, 2, 1, 2, 0, 10), "The block holds no volume element"},
        {"quantity not in the result", f.compute(1, 1, 1, 1, 1, 0, 10), "no values of this quantity"},
        {"block outside the interior", f.compute(0, 5, 1, 7, 1, 0, 10), "The block holds no volume element"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.s.Points.empty());
        EXPECT_TRUE(c.s.Note.contains(c.note)) << c.s.Note.toStdString();
    }
}

TEST(DataExtractor, SeriesText)
{
    const TDateTime from = 40000.25;
    const std::vector<TSeriesPoint> points = {{from + 1.5 / 24, 0.123456}, {from + 10.0 / 1440, -12.5}, {from, 1e5}};
    EXPECT_EQ(SeriesText(points, from).toStdString(), "    90  0.12346\r\n    10 -12.50000\r\n     0 100000.00000\r\n");

    const std::string dir = ravotest::makeTempDir("series");
    SaveSeries(QString::fromStdString(dir + "/series.txt"), points, from);
    EXPECT_EQ(ravotest::readFile(dir + "/series.txt"), SeriesText(points, from).toStdString());
    try {
        SaveSeries(QString::fromStdString(dir + "/missing/series.txt"), points, from);
        ADD_FAILURE() << "saved";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.Message().contains(QString::fromStdString(dir + "/missing/series.txt"))) << e.what();
    }
}
