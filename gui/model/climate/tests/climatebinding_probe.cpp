// Opens a climate file through the binding of the climate library and prints
// what the binding found and the temperatures of the first steps.  The tests
// run copies of it in folders with and without the library.
//
//   climatebinding_probe FILE SHIFT STEPS
//
// Output: "library: loaded PATH" or "library: missing REASON", the answer of
// the wrapper getMGR(0, 6, 1, 0), then "temperatures: T0 T1 ..." (exit 0) or
// "error: MESSAGE" with line breaks as " | " (exit 1).
#include "ClimateReaderExt.h"
#include "DateTime.h"

#include <cstdio>
#include <cstdlib>

using namespace ravo;

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fputs("usage: climatebinding_probe FILE SHIFT STEPS\n", stderr);
        return 2;
    }
    const TClimateLibraryStatus &status = ClimateLibraryStatus();
    std::printf("library: %s %s\n", status.Loaded ? "loaded" : "missing",
                (status.Loaded ? status.Path : status.Reason).toUtf8().constData());
    std::printf("getMGR: %.17g\n", ClimateLib::getMGR(0, 6, 1, 0));
    try {
        TDateTime start = 0;
        TryEncodeDateTime({2001, 1, 1, 0, 0, 0, 0}, start);
        IPtr<IClimateData> climate;
        CreateOuterClimateData(QString::fromLocal8Bit(argv[1]), 0, 0, start, 0, 0, 0, 0, {}, 0, 0, 0, 0,
                               std::atof(argv[2]), 0, 0, 0, QStringLiteral("0"), 0, 0, climate);
        QString line = QStringLiteral("temperatures:");
        for (int step = 0; step <= std::atoi(argv[3]); ++step) {
            if (step > 0)
                climate->Step(1);
            line += u' ' + QString::number(climate->GetTemperature(), 'g', 17);
        }
        std::printf("%s\n", line.toUtf8().constData());
        return 0;
    } catch (const Exception &e) {
        std::printf("error: %s\n", QString(e.Message()).replace(u'\n', QStringLiteral(" | ")).toUtf8().constData());
        return 1;
    }
}
