/*
 * Turns the current fields into a result row and monitor text, and can copy them into the old
 * state. outputstep brings the boundary and the needed derived fields up to date before it writes
 * the result row and the monitors. Each monitor record is built as one string and passed to a
 * MonitorUnit, which opens its file on the first write, so a run without monitor cells creates no
 * monitor files.
 */
#include "output.h"

#include "boundary.h"
#include "cellstate.h"
#include "errors.h"
#include "fortranformat.h"
#include "results.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace v2d {

MonitorUnit::MonitorUnit(int unit) : name_("fort." + std::to_string(unit)) {}

MonitorUnit::~MonitorUnit() { close(); }

void MonitorUnit::close()
{
    if (f_)
        std::fclose(f_);
    // With f_ null a second close, such as the destructor's after an explicit one, does nothing. A
    // later write would create the file anew.
    f_ = nullptr;
}

void MonitorUnit::write(const std::string &text)
{
    if (!f_) {
        f_ = std::fopen(name_.c_str(), "w");
        if (!f_)
            throw FatalError(kExitResultFile,
                             "cannot create the monitor file " + name_ + ": " + std::strerror(errno));
    }
    if (std::fwrite(text.data(), 1, text.size(), f_) != text.size() || std::fflush(f_) != 0)
        throw FatalError(kExitResultFile, "cannot write the monitor file " + name_ + ": " + std::strerror(errno));
}

std::string monitorrecord(const KernelState &s, const Array1<double> &field, double factor)
{
    const control2d &c = s.ctl;
    const grid2d &g = s.grid;
    const int m = c.monx.size();
    std::string line = ffmt::I(s.run.kstep, 4) + " ";
    for (int k = 1; k <= m; ++k) {
        // The break comes before values 101, 201 and so on, so exactly 100 values leave no empty
        // line behind them.
        if (k > 1 && (k - 1) % kMonitorValuesPerLine == 0)
            line += '\n';
        line += ffmt::F(field(g.ioff(c.monx(k)) + c.mony(k)) * factor, 12, 8) + " ";
    }
    return line + '\n';
}

void printfieldsummary(MonitorUnit &unit, const KernelState &s, const Array1<double> &field, double factor)
{
    unit.write(monitorrecord(s, field, factor));
}

void printmonitors(MonitorUnits &monitors, const KernelState &s)
{
    if (s.ctl.nmon <= 0)
        return;
    printfieldsummary(monitors.fi, s, s.f.fi, 100.0);
    printfieldsummary(monitors.te, s, s.f.te, 1.0);
}

void outputstep(KernelState &s, ResultFile &results, MonitorUnits &monitors)
{
    const control2d &c = s.ctl;
    if (s.run.lgrid)
        parstepend();
    bfluxall(s);
    if (c.outsel(kOutWaterContent))
        calwc(s);
    if (c.outsel(kOutVapourPressure) || c.outsel(kOutLiquidFlux) || c.outsel(kOutVapourFlux))
        calps(s);
    results.writeresultstep();
    printmonitors(monitors, s);
}

void saveoldstate(KernelState &s)
{
    const fields2d &f = s.f;
    oldfields2d &o = s.old;
    // teo stands for all five old arrays here; they must be at least as long as the current ones
    // for the copies below.
    if (s.grid.n <= 0 || !o.teo.allocated())
        return;
    std::copy(f.te.begin(), f.te.end(), o.teo.begin());
    std::copy(f.fi.begin(), f.fi.end(), o.fio.begin());
    std::copy(f.w.begin(), f.w.end(), o.wo.begin());
    std::copy(f.dwdfi.begin(), f.dwdfi.end(), o.dwdfio.begin());
    std::copy(f.ps.begin(), f.ps.end(), o.pso.begin());
}

} // namespace v2d
