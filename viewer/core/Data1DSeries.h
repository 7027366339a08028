// The data extractor's time series: the area-weighted mean of one quantity
// over a block of volume elements, step by step over a date range, and its
// text file.
#pragma once

#include "TGrid.h"
#include "TMotionFile.h"

#include <QString>

#include <functional>
#include <vector>

namespace ravo::viewer {

struct TSeriesPoint {
    TDateTime X = 0; // date of the step
    double Y = 0;    // mean over the block
};

struct TSeriesRequest {
    int QuantityCode = 0;
    // Lower-left and upper-right volume element, numbered as the views'
    // read-out shows cells: (i, j) is cell i*ny + j; the interior cells run
    // from 1 to nx-2 and ny-2.
    int BLx = 1, BLy = 1, URx = 1, URy = 1;
    TDateTime From = 0, To = 0;
};

struct TSeriesResult {
    std::vector<TSeriesPoint> Points;
    QString Note; // why the series has no point; empty otherwise
};

// Rewinds the reader and reads the steps from the one after the first step
// at or after one hour before From, up to the last step at or before To (the
// result's last step included).  Each point is dated start + t/86400 and holds
// sum(w*V) / sum(w) with w = dx*dy of the same cell, over the block's
// interior cells.  pump runs after every point (the window keeps
// responding).  Leaves the reader where the computation ended.
TSeriesResult ComputeSeries(TMotionFile &reader, const TGrid &grid, const TSeriesRequest &request,
                            const std::function<void()> &pump = {});

// One line per point: the minutes since from (6 wide, no decimals), a
// blank, the value (8 wide, 5 decimals); CR LF line ends.
QString SeriesText(const std::vector<TSeriesPoint> &points, TDateTime from);
// Writes SeriesText to path, replacing it only when the whole text is
// written; EFileError naming the file and the cause otherwise.
void SaveSeries(const QString &path, const std::vector<TSeriesPoint> &points, TDateTime from);

} // namespace ravo::viewer
