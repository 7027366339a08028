// Output of a time step: the result-file row and the monitor records.
//
// Monitor records go to two text files in the current directory, named after
// their unit: "fort.8" (relative humidity in percent) and "fort.9"
// (temperature in °C).  Each record is the step number in 4 characters and
// the value of every monitor cell in 12 characters with 8 decimals, each
// followed by a blank; more than 100 values continue on further lines.
#pragma once

#include "state.h"

#include <cstdio>
#include <string>

namespace v2d {

class ResultFile;

// One monitor unit: the text file "fort.<unit>" in the current directory,
// created (replacing an older one) on first use and flushed after every
// record.
class MonitorUnit {
public:
    explicit MonitorUnit(int unit);
    ~MonitorUnit();
    MonitorUnit(const MonitorUnit &) = delete;
    MonitorUnit &operator=(const MonitorUnit &) = delete;

    // Writes text (whole lines, each ending in a line feed).  A file that
    // cannot be created or written ends the run (FatalError naming it).
    void write(const std::string &text);
    void close();
    const std::string &name() const { return name_; }

private:
    std::string name_;
    std::FILE *f_ = nullptr;
};

// The monitor units of a run.
struct MonitorUnits {
    MonitorUnit fi{8};   // relative humidity [%]
    MonitorUnit te{9};   // temperature [°C]
};

// Largest number of values in one monitor line.
inline constexpr int kMonitorValuesPerLine = 100;

// The monitor record of field (n cells) times factor at the monitor cells
// (monx, mony) for the current step kstep.
std::string monitorrecord(const KernelState &s, const Array1<double> &field, double factor);
// Writes that record to the unit.
void printfieldsummary(MonitorUnit &unit, const KernelState &s, const Array1<double> &field, double factor);
// When there are monitor cells: the records of fi in percent and of te.
void printmonitors(MonitorUnits &monitors, const KernelState &s);

// The output of the current step: boundary cells from the current state,
// water content and saturation pressure when a selected field needs them,
// one result row, and printmonitors.
void outputstep(KernelState &s, ResultFile &results, MonitorUnits &monitors);

// teo, fio, wo, dwdfio, pso := te, fi, w, dwdfi, ps for every cell.
void saveoldstate(KernelState &s);

} // namespace v2d
