#include "v2dmain.h"

#include "adisol.h"
#include "atsc.h"
#include "boundary.h"
#include "cellstate.h"
#include "cmdline.h"
#include "console.h"
#include "errors.h"
#include "hooks.h"
#include "initfield.h"
#include "input.h"
#include "iterate.h"
#include "listread.h"
#include "materials.h"
#include "output.h"
#include "rain.h"
#include "results.h"
#include "seriesread.h"
#include "sipsol.h"
#include "sources.h"
#include "state.h"
#include "teamsize.h"
#include "teamwait.h"
#include "transport.h"

#include <omp.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <thread>

#if defined(__SSE2__)
#include <pmmintrin.h>
#include <xmmintrin.h>
#endif

namespace v2d {

namespace {

// A step length of at least this much counts as "no time" for the
// evaluations at start-up [s].
constexpr double kNoTimeStep = 1.0e9;
// Initial relative humidity from a file is limited to this [-].
constexpr double kMaxInitialFi = 1.01;
// Pause at the normal end, so that a window showing the console can be read.
constexpr auto kFinalWait = std::chrono::seconds(2);
// Environment variable that skips that pause (tests).
constexpr const char *kNoFinalWaitVariable = "V2D_NO_FINAL_WAIT";

// Denormal results become zero and denormal operands count as zero, in this
// thread and in every thread it starts later (they inherit the setting).
void flushDenormals()
{
#if defined(__SSE2__)
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
#endif
}

std::int32_t i4(int v) { return static_cast<std::int32_t>(v); }

// Shortest text that reads back as the 4-byte real v.
std::string realtext(float v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// How the time loop ended.
enum class RunEnd {
    Normal,      // the last step was passed or the count series ended
    StepLength,  // a step length of zero or less arrived
    Aborted,     // the iteration diverged, its change was not a number, or a sub-step length was not positive
};

// The step-length and repeat-count series of the time loop: the current
// record and how many of its steps are taken.
class StepRecords {
public:
    explicit StepRecords(KernelState &s) : s_(s) {}

    // Before a step with number kcur + 1: takes the next record when the
    // current one is used up.  False when the run ends normally here.
    bool next(int kcur)
    {
        control2d &c = s_.ctl;
        run2d &r = s_.run;
        if (jrep_ > irep_) {
            if (r.lmaster) {
                if (kcur > r.kend)
                    return false;
                if (c.lconstdt) {
                    irep_ = 1;
                } else {
                    c.dt = nextlength();
                    if (!c.lconstcnt) {
                        const bool ok = nextcount(irep_);
                        r.kend += 1;
                        if (!ok) {
                            if (r.lgrid)
                                irep_ = -1;
                            return false;
                        }
                    }
                }
            } else {
                if (r.kend < kcur)
                    return false;
                if (c.lconstdt)
                    irep_ = 1;
                else if (!c.lconstcnt) {
                    if (irep_ == -1)
                        return false;
                    r.kend += 1;
                }
            }
            jrep_ = 1;
        }
        return true;
    }
    // A step of the current record was taken.
    void taken() { jrep_ += 1; }

private:
    // The next step length [s]; the series starts again at its end.
    double nextlength()
    {
        ListReader &in = *s_.series.dtfile;
        double dt = s_.ctl.dt;
        readcyclic(in, [&] { in.record("step length").real(dt, "step length"); },
                   "the step-length series holds no step length");
        return dt;
    }
    // The next repeat count; false at the end of the series.
    bool nextcount(int &count)
    {
        ListReader &in = *s_.series.cntfile;
        try {
            auto rec = in.record("repeat count");
            std::int32_t v = count;
            rec.integer(v, "repeat count");
            count = v;
            return true;
        } catch (const ListEndOfFile &) {
            return false;
        }
    }

    KernelState &s_;
    int irep_ = 0; // steps of the current record
    int jrep_ = 1; // steps taken with it, plus one
};

// Monotonic step clock.
class StepClock {
public:
    void start() { start_ = clockticks(); }
    // Elapsed seconds since start.
    double seconds() const { return static_cast<double>(elapsedticks(start_, clockticks())) / kClockRate; }

private:
    std::int64_t start_ = 0;
};

class Run {
public:
    explicit Run(KernelState &s) : s_(s), records_(s) {}

    int main(const std::vector<std::string> &args);

private:
    void startup(const std::vector<std::string> &args);
    void initialfields();
    double catchup(float hours);
    void initialstate();
    RunEnd timeloop();
    void normalend();
    void release();

    KernelState &s_;
    std::unique_ptr<ResultFile> results_;
    MonitorUnits monitors_;
    StepRecords records_;
    StepState v_;
    StepClock clock_;
    int nthreads_ = 1;                     // the full team of the iteration region
    std::unique_ptr<TeamChooser> chooser_; // the team of each step
};

void Run::startup(const std::vector<std::string> &args)
{
    control2d &c = s_.ctl;
    run2d &r = s_.run;
    c.tiny = kTiny;

    const CommandLine cl = getcommandline(args);
    c.inputfile = cl.inputfile;
    c.workdir = cl.workdir;
    c.inputdir = cl.inputdir;
    c.gridfile = cl.gridfile;
    c.lrestart = cl.lrestart;
    c.irestart = cl.irestart;
    c.lspeed = cl.lspeed;
    c.lexpspline = cl.lexpspline;
    r.lgrid = !c.gridfile.empty();

    // Roles: without a grid distribution one process reads, computes and writes.
    bool calc = true;
    if (!r.lgrid) {
        r.lmaster = r.lcompute = true;
        r.lnocells = r.lexchange = false;
    } else {
        parbegin();
        calc = false;
        r.lmaster = r.lnocells = r.rank == 0;
        r.lcompute = r.lexchange = r.rank != 0;
    }

    if (r.lmaster) {
        con().err(FreeLine() << "workingdirectory: " << c.workdir);
        con().err(FreeLine() << "inputfile: " << c.inputdir + c.inputfile);
        if (r.lgrid)
            con().err(FreeLine() << "grid distribution: " << c.gridfile);
        readinput(s_, c.inputdir + c.inputfile, calc);
        if (r.lgrid)
            atscinit(s_, 0, 0, false);
        openclimate(s_);
    }
    if (r.lgrid)
        pardistribute(c.gridfile);

    sipalloc(s_);
    adialloc(s_);

    r.kend = r.kstart + c.nsteps - 1;
    c.dtr = c.dt < kNoTimeStep ? 1.0 / c.dt : 0.0;
    if (c.lcalc)
        initfields(s_);
    if (r.lmaster)
        initialfields();
}

// Initial fields from files.
void Run::initialfields()
{
    control2d &c = s_.ctl;
    fields2d &f = s_.f;
    if (c.lteini)
        readinitfield(s_, c.teininame, InitialQuantity::Temperature, f.te);
    if (c.lfiini) {
        if (c.fiinitype == 0) {
            readinitfield(s_, c.fiininame, InitialQuantity::RelativeHumidity, f.fi);
            for (double &x : f.fi)
                x = std::min(x, kMaxInitialFi);
        } else {
            readinitfield(s_, c.fiininame, InitialQuantity::WaterContent, f.w);
            wc2fi(s_);
        }
    }
}

// A continued run brings the climate, the sources, the step series and the
// time to their state at the result record it continues from; it computes
// nothing.  The steps are replayed until the time reaches the time stored
// with that record, so an output interval above 1 and a step-length series
// are followed as the earlier run followed them.  The records are taken
// exactly as the time loop takes them, so the loop continues in the record
// where the catch-up stopped.  Sets kstep to the steps replayed.  A record
// that the steps of this parameter file never reach (they end before it, at
// the end of the count series, the last step or a step length of zero or
// less, or pass it) cannot be continued: FatalError (kExitResultFile), before
// the result file is changed.  Returns the time at the end of the step
// before the last one replayed [s].
double Run::catchup(float hours)
{
    control2d &c = s_.ctl;
    run2d &r = s_.run;
    const auto refuse = [&](const std::string &why) {
        throw FatalError(kExitResultFile, "cannot continue from the result file " + c.workdir + c.outname +
                                              ".kvd: its record at " + realtext(hours) + " h " + why +
                                              "; the file was left as it was");
    };
    r.kstep = 0;
    double before = c.time;
    while (resulthours(c.time) < hours) {
        if (!records_.next(r.kstep) || c.dt <= 0.0)
            refuse("is not reached by the time steps of this parameter file (they end at " +
                   realtext(resulthours(c.time)) + " h)");
        updateclimate(s_);
        before = c.time;
        c.time += c.dt;
        r.kstep += 1;
        records_.taken();
    }
    if (resulthours(c.time) != hours)
        refuse("is not the end of a time step of this parameter file (the steps reach " +
               realtext(resulthours(c.time)) + " h)");
    return before;
}

void Run::initialstate()
{
    control2d &c = s_.ctl;
    run2d &r = s_.run;
    if (std::fabs(c.time) >= c.tiny)
        return;
    if (r.lcompute) {
        calps(s_);
        calwc(s_);
    }
    if (!c.lrestart) {
        initboundary(s_);
        if (r.lcompute)
            saveoldstate(s_);
    }
    if (r.lcompute)
        evalstate(s_);
    if (r.lgrid)
        parstepend();
    if (r.lmaster && !c.lrestart) {
        results_->writeresultstep();
        printmonitors(monitors_, s_);
    }
}

RunEnd Run::timeloop()
{
    control2d &c = s_.ctl;
    run2d &r = s_.run;
    const bool countseries = !c.lconstdt && !c.lconstcnt;
    for (;;) {
        // 1. Record.
        if (!records_.next(r.kstep))
            return RunEnd::Normal;

        // 2.-4. Step start.
        v_.nitstep = 0;
        clock_.start();
        if (c.dt <= 0.0) {
            r.abortrun = true;
            return RunEnd::StepLength;
        }
        c.dtr = 1.0 / c.dt;
        c.time += c.dt;
        stephook(c.dt, c.time);
        updateclimate(s_);
        c.rainon = rainactive(s_);
        r.kstep += 1;
        records_.taken();
        v_.lprogress = r.lmaster;
        r.convstat = kStepStart;
        r.iter = 1;
        v_.nrain = 0;
        v_.chte = v_.chfi = v_.chrain = 0.0;
        // The iteration starts from the state of the step before moved on by
        // that step's change, scaled to this step's length (at most the whole
        // change), when the step before converged.
        r.trend = r.convergeddt > 0.0 ? std::min(1.0, c.dt / r.convergeddt) : 0.0;

        // 5.-6. The iteration region, with the team the chooser picks; what
        // the step took tells the chooser and the team's waits for the next.
        const int team = chooser_->team();
        // The step's other parallel loops (the output's fields) take the same
        // team: beside busy programs a full team there would wait for
        // processors at every output.
        omp_set_num_threads(team);
        if (const std::string line = chooser_->announcement(); !line.empty())
            con().out(FreeLine() << line);
        v_.measureteam = nthreads_ > 1;
        v_.teamran = v_.teamwaited = 0.0;
        const auto regionstart = std::chrono::steady_clock::now();
        itersolve(s_, v_, team);
        const std::chrono::duration<double> region = std::chrono::steady_clock::now() - regionstart;
        chooser_->record({team, region.count(), v_.nitstep, v_.teamran, v_.teamwaited,
                          nthreads_ > 1 ? otherrunning() : -1});
        adaptspinbudget(chooser_->busy());
        r.convergeddt = r.convstat == kConverged ? c.dt : 0.0;
        if (!v_.internalerror.empty())
            throw FatalError(kExitInternal, "internal error in step " + std::to_string(r.kstep) + ": " +
                                                v_.internalerror);
        if (r.abortrun)
            return RunEnd::Aborted;

        // 7. Adaptive stepping gave up: back to the state where it began.
        const bool failed = r.convstat == kMaxit || r.convstat == kNoImprovement;
        if (failed && s_.atsc.enabled) {
            if (r.lmaster) {
                con().err(FreeLine() << "*** atsc not successfull ***");
                con().err(FreeLine() << "*** processing the next time step ***");
            }
            if (r.lcompute)
                atscrestoredata(s_);
        }

        // 8.
        if (r.lcompute && c.lcalc) {
            if (c.cal(kSlotHumidity)) {
                calwc(s_);
                fluxfiall(s_);
            }
            bflux2all(s_);
        }

        // 9. Output due.
        const bool outstep = isoutputstep(r.kstep, r.kend, c.nout, countseries);
        const bool broken = r.convstat == kDiverging || r.convstat == kNotANumber;
        if ((broken || outstep) && r.lcompute &&
            (c.outsel(kOutLiquidFlux) || c.outsel(kOutVapourFlux) || c.outsel(kOutHeatFlux)))
            evalstate(s_);

        // 10. Divergence or a change that is not a number: the failed state
        // is written, then the run ends.
        if (broken) {
            if (r.lmaster)
                outputstep(s_, *results_, monitors_);
            else if (r.lgrid)
                parstepend();
            r.abortrun = true;
            return RunEnd::Aborted;
        }

        // 11.
        if (r.lmaster) {
            const double seconds = clock_.seconds();
            r.cputot += seconds;
            con().errLines(cputimerecord(seconds, v_.nitstep, r.cputot));
            if (outstep)
                outputstep(s_, *results_, monitors_);
        } else if (outstep) {
            parstepend();
        }
    }
}

void Run::normalend()
{
    if (s_.run.abortrun || !s_.run.lmaster)
        return;
    // The result file is closed first: a close that fails ends the run as a
    // result-file error, not with the lines of a finished calculation.
    results_->closeresults();
    con().err(FreeLine() << "global count of iterations:" << i4(s_.run.itglobal));
    con().err("");
    con().err("");
    con().err(" " + std::string(20, '*'));
    con().err(" calculation finished");
    con().err(" " + std::string(20, '*'));
    con().flushErr();
    monitors_.fi.close();
    monitors_.te.close();
    closeclimate(s_);
    closesources(s_);
    if (!std::getenv(kNoFinalWaitVariable))
        std::this_thread::sleep_for(kFinalWait);
}

void Run::release()
{
    if (s_.run.lgrid)
        parend();
    freematerials(s_);
    freefields(s_);
    sipfree(s_);
    adifree(s_);
}

int Run::main(const std::vector<std::string> &args)
{
    control2d &c = s_.ctl;
    run2d &r = s_.run;
    startup(args);

    // The result file; on an abort path its destructor closes it.
    results_ = makeHdf5ResultFile(s_);
    if (!c.lrestart) {
        if (r.lmaster) {
            results_->openresults(c.workdir + c.outname, "replace");
            results_->createresults();
        }
        r.kstep = r.kstart;
    } else {
        // Everything that can refuse the continuation comes before the
        // result file is cut.
        int record = c.irestart;
        if (r.lmaster) {
            results_->openresults(c.workdir + c.outname, "old");
            results_->checkcontinuation(record);
        }
        initboundary(s_);
        const double before = catchup(results_->keptrecord().hours);
        if (r.lmaster) {
            // The first step starts as it started in the run continued.
            r.convergeddt = r.kstep > 0 && results_->restorestepchange(before) ? c.dt : 0.0;
            results_->cutresults();
        }
        if (r.lcompute) {
            calps(s_);
            calwc(s_);
            evalstate(s_);
            saveoldstate(s_);
        }
    }

    initialstate();
    if (r.lexchange) {
        parsync1();
        parsync2();
    }
    // The iteration region uses at most one thread fewer than the OpenMP
    // maximum, and no more than the grid's cells can keep busy; at least one.
    nthreads_ = iterteam(s_.grid, std::max(1, omp_get_max_threads() - 1), mincellsperthread());
    omp_set_num_threads(nthreads_);
    iteralloc(s_, nthreads_);
    chooser_ = std::make_unique<TeamChooser>(nthreads_, teamadapts(std::getenv(kDynamicVariable)),
                                             usableprocessors(), nthreads_ > 1 ? otherrunning() : -1);
    con().out(FreeLine() << "Using " << i4(nthreads_) << " OpenMP Threads");
    const RunEnd end = timeloop();

    if (end == RunEnd::Normal)
        normalend();
    release();
    return end == RunEnd::Aborted ? kExitAborted : kExitOk;
}

} // namespace

std::int64_t clockticks()
{
    using namespace std::chrono;
    const auto t = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    return (t / (1000000 / kClockRate)) % kClockWrap;
}

bool isoutputstep(int kstep, int kend, int nout, bool countseries)
{
    const int last = countseries ? kend : kend + 1;
    return (nout > 0 && kstep % nout == 0) || kstep == last;
}

std::vector<std::string> cputimerecord(double seconds, int nitstep, double cputot)
{
    const double periteration = nitstep > 0 ? seconds / nitstep : 0.0;
    return {"", "",
            " cpu-time:" + ffmt::F(seconds, 6, 2) + "  cpu/iteration:" + ffmt::F(periteration, 12, 8) +
                "  accum. cpu-time:" + ffmt::F(cputot, 12, 1),
            "", ""};
}

int MAIN__(const std::vector<std::string> &args)
{
    flushDenormals();
    try {
        KernelState s;
        Run run(s);
        return run.main(args);
    } catch (const ProcessExit &e) {
        return e.code;
    } catch (const FatalError &e) {
        con().err(FreeLine() << e.what());
        return e.code();
    } catch (const std::bad_alloc &) {
        con().err(FreeLine() << "allocation failure: not enough memory for this model");
        return kExitInternal;
    } catch (const std::exception &e) {
        con().err(FreeLine() << "internal error: " << e.what());
        return kExitInternal;
    }
}

} // namespace v2d
