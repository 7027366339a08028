// Writes the result file of the synthetic test model for a number of output
// steps, as the kernel's time loop will: open, create, one record per step,
// close.  Used by the end-to-end tests of the result files.
//
//   resultwriter_driver --out PATH [--ni N] [--nj N] [--nb N] [--steps N]
//                       [--outsel MASK] [--nout M] [--continue R]
//                       [--pause-after K] [--snapshot-dir DIR]
//                       [--fsize-limit BYTES]
//
// The model passes through the states k = 1..N of the fixture (time step
// k - 1, time (k - 1) * 5400 s); the initial state, every M-th time step and
// the last one are output steps (M = 1: every state).
// --continue R continues the file at PATH from its record R as the kernel's
// /r switch does: the file is reopened and cut back, the states are replayed
// without output up to the kept record's time, and the run goes on to N.
// --pause-after K prints "paused after step K" after state K and waits to be
// killed; --snapshot-dir copies the description after every output step to
// DIR/step-K.xmf (K counting the output steps); --fsize-limit caps the size
// of files the process may write.
#include "console.h"
#include "errors.h"
#include "resultfixture.h"
#include "results.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

long long number(const std::string &option, const std::string &text)
{
    long long v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size())
        throw v2d::FatalError(v2d::kExitInputError, "option " + option + ": not a number: " + text);
    return v;
}

int run(int argc, char **argv)
{
    std::string out, snapshots;
    v2d::test::FixtureOptions opt;
    int steps = 3;
    int nout = 1;
    int continueAt = -1;
    bool continued = false;
    int pauseAfter = 0;
    long long fsizeLimit = 0;
    for (int a = 1; a < argc; ++a) {
        const std::string o = argv[a];
        if (a + 1 >= argc)
            throw v2d::FatalError(v2d::kExitInputError, "option " + o + " needs a value");
        const std::string v = argv[++a];
        if (o == "--out")
            out = v;
        else if (o == "--ni")
            opt.ni = static_cast<int>(number(o, v));
        else if (o == "--nj")
            opt.nj = static_cast<int>(number(o, v));
        else if (o == "--nb")
            opt.nb = static_cast<int>(number(o, v));
        else if (o == "--steps")
            steps = static_cast<int>(number(o, v));
        else if (o == "--nout")
            nout = static_cast<int>(number(o, v));
        else if (o == "--continue") {
            continueAt = static_cast<int>(number(o, v));
            continued = true;
        } else if (o == "--outsel")
            opt.outsel = static_cast<unsigned>(number(o, v));
        else if (o == "--pause-after")
            pauseAfter = static_cast<int>(number(o, v));
        else if (o == "--snapshot-dir")
            snapshots = v;
        else if (o == "--fsize-limit")
            fsizeLimit = number(o, v);
        else
            throw v2d::FatalError(v2d::kExitInputError, "unknown option " + o);
    }
    if (out.empty())
        throw v2d::FatalError(v2d::kExitInputError, "--out is required");
    if (fsizeLimit > 0) {
        // Writes beyond the limit fail with EFBIG instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit rl{static_cast<rlim_t>(fsizeLimit), static_cast<rlim_t>(fsizeLimit)};
        setrlimit(RLIMIT_FSIZE, &rl);
    }

    v2d::KernelState s;
    v2d::test::makeResultFixture(s, opt);
    if (nout < 1)
        throw v2d::FatalError(v2d::kExitInputError, "--nout must be at least 1");
    auto rf = v2d::makeHdf5ResultFile(s);
    int first = 1;
    if (continued) {
        rf->openresults(out, "old");
        int n = continueAt;
        rf->reopenresults(n);
        // Replay the states without output up to the time of the kept record.
        const float kept = rf->keptrecord().hours;
        while (first < steps && v2d::resulthours((first - 1) * 5400.0) < kept)
            ++first;
        std::printf("continuing after record %d, state %d\n", n, first);
        ++first;
    } else {
        rf->openresults(out, "replace");
        rf->createresults();
    }
    int written = 0;
    for (int k = first; k <= steps; ++k) {
        v2d::test::setFixtureStep(s, k);
        if ((k - 1) % nout != 0 && k != steps)
            continue;
        rf->writeresultstep();
        ++written;
        if (!snapshots.empty())
            std::filesystem::copy_file(out + ".xmf", snapshots + "/step-" + std::to_string(written) + ".xmf",
                                       std::filesystem::copy_options::overwrite_existing);
        if (k == pauseAfter) {
            std::printf("paused after step %d\n", k);
            std::fflush(stdout);
            for (;;)
                pause();
        }
    }
    rf->closeresults();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const v2d::FatalError &e) {
        v2d::con().err(v2d::FreeLine() << e.what());
        return e.code();
    }
}
