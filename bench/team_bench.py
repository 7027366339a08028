"""The kernel's default team against teams fixed for every step.

On the wall of 200 x 150 cells (kernel_bench_fixture, each solver): the
default team (no OMP_NUM_THREADS, OMP_DYNAMIC or V2D_MIN_CELLS_PER_THREAD:
the team the kernel searches for itself) and each fixed team size n
(OMP_NUM_THREADS = n + 1, OMP_DYNAMIC = false), quiet; then the default team
and one thread beside busy processes that keep every processor busy.  Each
case runs repeat times, the cases taking turns within every round, and the
shortest wall time is kept.  The checks compare the default team's quiet
wall time with the best fixed team's, and its wall time beside the busy
processes with one thread's beside the same processes.

Called by kernel_bench.py (see bench/README.md).
"""

import os
import sys

from compare_kernels import HEADER, Busy, loadavg, rounds, show, write_fixture

# What the default team must reach on a quiet machine against the best fixed
# team, and beside the busy processes against one thread (wall time ratios).
QUIET_LIMIT = 1.2
LOADED_LIMIT = 1.1


def usable_processors():
    return len(os.sched_getaffinity(0))


def team_comparison(v2dcore, gen, work, solvers, steps, sizes, repeat, busy, loaded_repeat, timeout):
    """Runs the cases and prints them with their checks."""
    print(f"default team against fixed teams: wall of 200 x 150 cells, {steps} hourly steps,"
          f" the shortest wall time of {repeat} runs ({loaded_repeat} beside the busy processes)")
    print(f"load before: {loadavg()} on {usable_processors()} processors")
    quiet, loaded = {}, {}
    for solver in solvers:
        fixture = os.path.join(work, "teams-" + solver)
        cells = write_fixture(gen, fixture, ["--solver", solver, "--steps", str(steps)])
        print(f"\nsolver {solver} ({cells} inner cells):")
        print(HEADER + "   the team the kernel chose")
        jobs = {None: (v2dcore, fixture, os.path.join(work, f"teams-{solver}-default"), None)}
        for n in sizes:
            jobs[n] = (v2dcore, fixture, os.path.join(work, f"teams-{solver}-{n}"), n, None, True)
        quiet[solver] = rounds(jobs, repeat, timeout, by="wall")
        for n, r in quiet[solver].items():
            show("default team" if n is None else f"{n} thread{'s' if n > 1 else ''}, fixed", r, cells,
                 f"   {r['chosen']}" if r and n is None else "")
            sys.stdout.flush()
        print(f"  beside {busy} busy processes:")
        jobs = {None: (v2dcore, fixture, os.path.join(work, f"teams-{solver}-default-busy"), None),
                1: (v2dcore, fixture, os.path.join(work, f"teams-{solver}-1-busy"), 1, None, True)}
        with Busy(busy):
            loaded[solver] = rounds(jobs, loaded_repeat, timeout, by="wall")
        for n, r in loaded[solver].items():
            show("default team, loaded" if n is None else "1 thread, loaded", r, cells,
                 f"   {r['chosen']}" if r and n is None else "")
        sys.stdout.flush()
    print(f"\nload after: {loadavg()}\n")

    print(f"checks (wall time; the default team within {QUIET_LIMIT} x the best fixed team quiet, and within"
          f" {LOADED_LIMIT} x one thread beside {busy} busy processes):")
    for solver in solvers:
        default = quiet[solver][None]
        fixed = {n: r for n, r in quiet[solver].items() if n is not None and r}
        if default and fixed:
            n = min(fixed, key=lambda k: fixed[k]["wall"])
            print(verdict(f"200 x 150 ({solver}), quiet: default team / best fixed team ({n} thread{'s' if n > 1 else ''})",
                          default["wall"] / fixed[n]["wall"], QUIET_LIMIT))
        else:
            print(f"  200 x 150 ({solver}), quiet: a run did not end in time")
        default, one = loaded[solver][None], loaded[solver][1]
        if default and one:
            print(verdict(f"200 x 150 ({solver}), beside {busy} busy processes: default team / 1 thread",
                          default["wall"] / one["wall"], LOADED_LIMIT))
        else:
            print(f"  200 x 150 ({solver}), beside {busy} busy processes: a run did not end in time")


def verdict(label, ratio, limit):
    return f"  {label:75s} {ratio:6.3f}   {'within' if ratio <= limit else 'ABOVE'} {limit}"
