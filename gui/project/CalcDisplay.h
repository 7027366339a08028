// What the run window reads from the kernel's console and shows of a run:
// the progress of the time loop, elapsed and remaining time, and the size of
// the result file.
#pragma once

#include <QString>

#include <cstdint>

namespace ravo {

// A kernel line holding "time step" (in any letter case) and, at its first
// "/", the step and the number of steps right-aligned in seven characters
// on either side of " / ": true with both numbers.  A "/" followed by fewer
// than eight characters, or numbers that cannot be read, give false.
bool ParseProgressLine(const QString &line, double &step, double &steps);
// The gauge's position 0..100 for a progress fraction (halves to even).
int GaugePosition(double progress);

// A duration in the largest fitting unit with one decimal and the unit word
// ("1.5 days", "1.5 minutes").
QString DurationText(std::int64_t milliseconds);
// "Elapsed time: ..." for the elapsed milliseconds, or with remaining set
// "time left (approx.): ..." estimated from them and the progress (0 below
// a progress of 1e-9); empty below 20 ms.
QString TimeText(std::int64_t elapsedMilliseconds, double progress, bool remaining);

// A size in MB in the unit it is shown in: above 1024 MB in GB, with 2
// decimals up to 2 GB, 1 up to 10 GB and 0 above; in MB with the decimals
// given.
struct TSizeDisplay {
    double Value = 0;
    int Decimals = 0;
    QString Unit;
};
TSizeDisplay SizeDisplay(double megabytes, int decimalsInMB);
// "Estimated size of result file: ..." (0 decimals in MB) and "Size of
// result file: ..." (2 decimals in MB).
QString EstimatedSizeText(double megabytes);
QString ResultSizeText(double megabytes);

} // namespace ravo
