/*
 * Averages one quantity over a block of cells for the steps of a date range and turns the points
 * into text. ComputeSeries checks the request before it moves the reader, then runs the reader
 * forward once and returns either points or a note. SaveSeries writes what SeriesText formats.
 */
#include "Data1DSeries.h"

#include "AtomicFile.h"
#include "Exceptions.h"
#include "NumberFormat.h"
#include "Translator.h"

#include <algorithm>
#include <stdexcept>

namespace ravo::viewer {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kSkipBefore = 3600.0; // the first point follows the first step at or after from - 1 h
// Dates are days with a fraction: a step exactly on a date must not miss it
// by the rounding of the date's subtraction.
constexpr double kSameTime = 1e-3; // seconds

} // namespace

// The value pointer is fetched once, before a step is read, so the loop relies on NextStep
// refilling the buffer at the same address.
TSeriesResult ComputeSeries(TMotionFile &r, const TGrid &g, const TSeriesRequest &q,
                            const std::function<void()> &pump)
{
    TSeriesResult result;
    const float *values = q.QuantityCode >= 0 && q.QuantityCode < kQuantityCodes
                              ? r.FieldBuffers[static_cast<std::size_t>(q.QuantityCode)].Value
                              : nullptr;
    if (!values) {
        result.Note = TranslateText("The result holds no values of this quantity.");
        return result;
    }
    // The block within the interior cells.
    const int x0 = std::max(q.BLx, 1), x1 = std::min(q.URx, r.nx - 2);
    // With ny = 50 the interior is 1 to 48, so a request from 0 to 60 becomes 1 to 48.
    const int y0 = std::max(q.BLy, 1), y1 = std::min(q.URy, r.ny - 2);
    if (x1 < x0 || y1 < y0) {
        result.Note = TranslateText("The block holds no volume element: the upper right element lies left of or "
                                    "below the lower left one.");
        return result;
    }
    double total = 0;
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            total += static_cast<double>(g.dx[static_cast<std::size_t>(x)]) * g.dy[static_cast<std::size_t>(y)];
    // The negated test also catches a NaN area, which total <= 0 would let through to the
    // division.
    if (!(total > 0)) {
        result.Note = TranslateText("The volume elements of the block have no area.");
        return result;
    }

    const TDateTime S = r.StartDate();
    r.Rewind(false);
    const double from = (q.From - S) * kSecondsPerDay - kSkipBefore;
    bool more = true;
    // The body runs at least once, so the first step read is never a point. With hourly steps and
    // From one day after S, from is 82800 s: the skip ends on that step and the first point is at
    // 86400 s.
    do
        more = r.NextStep();
    while (more && r.CurrentTime() < from - kSameTime);
    const double to = (q.To - S) * kSecondsPerDay;
    // The step that ended the skip is not a point; after the last step there is none.
    while (more) {
        // When this turns false the step just read is the last one; it still becomes a point if it
        // is in range.
        more = r.NextStep();
        const double t = r.CurrentTime();
        if (t > to + kSameTime)
            break;
        double sum = 0;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) {
                const double w =
                    static_cast<double>(g.dx[static_cast<std::size_t>(x)]) * g.dy[static_cast<std::size_t>(y)];
                sum += w * values[x * r.ny + y];
            }
        result.Points.push_back({S + t / kSecondsPerDay, sum / total});
        if (pump)
            pump();
    }
    if (result.Points.empty())
        result.Note = TranslateText("No stored step lies between \"from\" and \"to\".");
    return result;
}

// A point a quarter of a day after from with the value 1.5 gives 360 and 1.50000; a point before
// from gets negative minutes.
QString SeriesText(const std::vector<TSeriesPoint> &points, TDateTime from)
{
    QString text;
    for (const TSeriesPoint &p : points)
        text += Format("%6.0f %8.5f", {(p.X - from) * 24.0 * 60.0, p.Y}) + "\r\n";
    return text;
}

void SaveSeries(const QString &path, const std::vector<TSeriesPoint> &points, TDateTime from)
{
    // The text is built inside the try, so a std::exception from formatting is reported as
    // EFileError too.
    try {
        platform::AtomicFile::writeFile(path.toStdString(), SeriesText(points, from).toStdString());
    } catch (const std::exception &e) {
        throw EFileError(TranslateFmt("Cannot write \"%s\": %s", {path, QString::fromUtf8(e.what())}));
    }
}

} // namespace ravo::viewer
