#include "v2dmain.h"

#include "cmdline.h"
#include "console.h"
#include "errors.h"
#include "input.h"
#include "results.h"
#include "state.h"

#include <exception>
#include <new>

#if defined(__SSE2__)
#include <pmmintrin.h>
#include <xmmintrin.h>
#endif

namespace v2d {

namespace {

// Denormal results become zero and denormal operands count as zero, in this
// thread and in every thread it starts later (they inherit the setting).
void flushDenormals()
{
#if defined(__SSE2__)
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
#endif
}

int run(const std::vector<std::string> &args)
{
    flushDenormals();

    KernelState s;
    s.ctl.tiny = kTiny;

    const CommandLine cl = getcommandline(args);
    s.ctl.inputfile = cl.inputfile;
    s.ctl.workdir = cl.workdir;
    s.ctl.inputdir = cl.inputdir;
    s.ctl.gridfile = cl.gridfile;
    s.ctl.lrestart = cl.lrestart;
    s.ctl.irestart = cl.irestart;
    s.ctl.lspeed = cl.lspeed;
    s.ctl.lexpspline = cl.lexpspline;

    // Roles: one process reads, computes and writes (no grid distribution).
    s.run.lgrid = false;
    s.run.lmaster = true;
    s.run.lcompute = true;
    s.run.lnocells = false;
    s.run.lexchange = false;
    const bool calc = true;

    con().err(FreeLine() << "workingdirectory: " << s.ctl.workdir);
    con().err(FreeLine() << "inputfile: " << s.ctl.inputdir + s.ctl.inputfile);
    readinput(s, s.ctl.inputdir + s.ctl.inputfile, calc);

    return kExitOk;
}

} // namespace

int MAIN__(const std::vector<std::string> &args)
{
    try {
        return run(args);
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
