#!/usr/bin/python3
"""Two builds of the 2D kernel side by side on the benchmark models.

Runs an earlier v2dcore (--old) and the current one (--new) in one
invocation, on
  - the EN 15026 moisture-uptake row (264 cells, hourly steps for a year,
    criterion 1e-6) with the numerical parameters the main program writes
    by default (humidity relaxed by 0.3) and without relaxation (urf 1),
    each with one thread and with the team each kernel picks by itself (no
    OMP_NUM_THREADS); the defaults again beside --busy processes that keep
    every core busy; and the row once more, tightly converged (criterion
    1e-10, no relaxation), as the reference that both kernels' results are
    measured against;
  - the wall of 200 x 150 cells (kernel_bench_fixture, both solvers) with
    1, 2 and 4 threads, then with 1 and 4 threads beside the busy processes.
A team of n threads is asked for with OMP_NUM_THREADS = n + 1 (the kernel
computes with one thread fewer) and V2D_MIN_CELLS_PER_THREAD = 1, so that
the current kernel does not shrink it to what the grid feeds; the old kernel
knows neither rule.  The wait policy is each kernel's own: the script sets
neither OMP_WAIT_POLICY nor GOMP_SPINCOUNT.  Each run is repeated --repeat
times and the fastest is kept (the figures of a shared machine are noisy;
CPU time is less so than wall time).  The runs that are compared with each
other (old and new, one thread and four) take turns within every round, in
the reverse order every other round, so that a spell of load on the machine
falls on both.

Printed per run: the team the kernel reported, wall and CPU
seconds (user + system, all threads), iterations per step and
cell-iterations per second (inner cells times iterations over the wall
time); for the rows the largest difference of the relative humidity from
the reference; then the checks, each a ratio:
  - CPU time of the row with the defaults and with urf 1, new / old;
  - the row's results new against old: the largest relative difference of
    humidity and temperature and how many values differ by more than 1e-9;
  - wall time of the row with the default team beside the busy processes /
    without them;
  - speed-up of the 200 x 150 wall with 4 threads over 1 (quiet);
  - wall of the 200 x 150 wall with 4 threads beside the busy processes /
    quiet, and / 1 thread beside the same busy processes.
The machine's load (/proc/loadavg) is printed before and after.

Called by run_kernel_bench.sh --against (see bench/README.md).
"""

import argparse
import multiprocessing
import os
import re
import shutil
import subprocess
import sys
import time

import h5py
import numpy as np


def loadavg():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def write_fixture(gen, directory, args):
    out = subprocess.run([gen, directory, *args], check=True, capture_output=True, text=True).stdout
    m = re.search(r"(\d+) x (\d+) cells", out)
    return int(m.group(1)) * int(m.group(2))


def run_once(v2dcore, fixture, rundir, team, timeout, fixed=False):
    """One run; team None: the kernel's own choice; fixed: the team computes
    every step (OMP_DYNAMIC=false).  Returns a dict, or None when the run
    did not end within timeout seconds."""
    shutil.rmtree(rundir, ignore_errors=True)
    shutil.copytree(fixture, rundir)
    env = {k: v for k, v in os.environ.items()
           if k not in ("OMP_NUM_THREADS", "V2D_MIN_CELLS_PER_THREAD", "OMP_WAIT_POLICY", "GOMP_SPINCOUNT",
                        "OMP_DYNAMIC")}
    env["V2D_NO_FINAL_WAIT"] = "1"
    if team is not None:
        env["OMP_NUM_THREADS"] = str(team + 1)
        env["V2D_MIN_CELLS_PER_THREAD"] = "1"
    if fixed:
        env["OMP_DYNAMIC"] = "false"
    with open(os.path.join(rundir, "out.txt"), "w") as out, open(os.path.join(rundir, "err.txt"), "w") as err:
        start = time.monotonic()
        proc = subprocess.Popen([v2dcore, "input.dat"], cwd=rundir, env=env, stdout=out, stderr=err)
        try:
            _, status, usage = wait_with_timeout(proc, timeout)
        except TimeoutError:
            return None
        wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{v2dcore} failed in {rundir}; see err.txt there")
    with open(os.path.join(rundir, "out.txt")) as f:
        text = f.read()
    used = int(re.search(r"Using\s+(\d+)\s+OpenMP Threads", text).group(1))
    # The team the kernel chose and why (a kernel before the team search
    # does not say).
    chosen = re.search(r"^ threads: (.*)$", text, re.M)
    with open(os.path.join(rundir, "err.txt")) as f:
        console = f.read()
    iterations = int(re.search(r"global count of iterations:\s*(\d+)", console).group(1))
    steps = sum(1 for line in console.splitlines() if line.startswith(" cpu-time:"))
    results = [os.path.join(rundir, n) for n in os.listdir(rundir) if n.endswith(".kvd")]
    return {"team": used, "chosen": chosen.group(1) if chosen else "", "wall": wall,
            "cpu": usage.ru_utime + usage.ru_stime, "iterations": iterations, "steps": steps,
            "kvd": results[0] if results else None}


def wait_with_timeout(proc, timeout):
    end = time.monotonic() + timeout
    while True:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            return pid, status, usage
        if time.monotonic() > end:
            proc.kill()
            os.wait4(proc.pid, 0)
            raise TimeoutError
        time.sleep(0.05)


def fastest(runs, by=None):
    """The fastest of runs: by wall time, or by CPU time for one thread,
    unless by names the figure."""
    if any(r is None for r in runs):
        return None
    return min(runs, key=lambda r: r[by] if by else r["cpu"] if r["team"] == 1 else r["wall"])


def best(v2dcore, fixture, rundir, team, repeat, timeout):
    return fastest([run_once(v2dcore, fixture, rundir, team, timeout) for _ in range(repeat)])


def rounds(jobs, repeat, timeout, by=None):
    """jobs: {key: (v2dcore, fixture, rundir, team)}, with a fifth item, the
    timeout of that job (None: timeout), and a sixth, whether the team is
    fixed.  Every round runs each job once, in the reverse order every other
    round; returns the fastest run of each job (fastest(..., by)).  The
    folders of all but the last round are reused, so the kept run's folder
    may hold a later run's files: only the figures are kept."""
    runs = {key: [] for key in jobs}
    keys = list(jobs)
    for k in range(repeat):
        for key in (keys if k % 2 == 0 else reversed(keys)):
            job = jobs[key]
            limit = job[4] if len(job) > 4 and job[4] is not None else timeout
            runs[key].append(run_once(*job[:4], limit, *job[5:]))
    return {key: fastest(r, by) for key, r in runs.items()}


def show(label, r, cells, extra=""):
    if r is None:
        print(f"  {label:36s} did not end in time")
        return
    team = f"{r['team']:2d}"
    print(f"  {label:36s} {team:>7s} {r['wall']:9.2f} {r['cpu']:9.2f} {r['iterations'] / r['steps']:8.2f}"
          f" {cells * r['iterations'] / r['wall']:11.3e}{extra}")


HEADER = (f"  {'run':36s} {'team':>7s} {'wall s':>9s} {'CPU s':>9s} {'it/step':>8s} {'cell-it/s':>11s}")


def fields(path):
    with h5py.File(path, "r") as f:
        return {name: np.asarray(f["results"][name], dtype=np.float64) for name in ("rh", "teta")}


def keep_fields(r):
    """The humidity and temperature of a run's result file, read at once:
    the run's folder is used again by the next round."""
    if r is not None and r.get("kvd"):
        r["fields"] = fields(r["kvd"])
    return r


def largest_difference(a, b):
    """Largest absolute and relative difference of two arrays of the same
    quantity and the number of values whose relative difference exceeds
    1e-9 (as h5diff --relative 1e-9 counts them)."""
    n = min(len(a), len(b))
    a, b = a[:n], b[:n]
    d = np.abs(a - b)
    rel = d / np.maximum(np.abs(a), 1e-300)
    return d.max(), rel.max(), int((rel > 1e-9).sum()), rel.size


def spin():
    while True:
        pass


class Busy:
    """--busy processes that keep the processors busy while the block runs."""

    def __init__(self, count):
        self.workers = [multiprocessing.Process(target=spin, daemon=True) for _ in range(count)]

    def __enter__(self):
        for w in self.workers:
            w.start()
        return self

    def __exit__(self, *exc):
        for w in self.workers:
            w.terminate()
        for w in self.workers:
            w.join()


def sweep(v2dcore, args, work):
    print(f"load before: {loadavg()} on {os.cpu_count()} processors; work folder {work}")
    print(f"{'cells':>7s} {'solver':>6s} {'1 thread s':>11s} {'cells/thread':>13s} {'2 threads':>10s}"
          f" {'cells/thread':>13s} {'4 threads':>10s}")
    for nx, ny in ((20, 15), (28, 21), (40, 30), (56, 42), (80, 60), (112, 84), (160, 120), (200, 150)):
        for solver in args.solvers.split(","):
            fixture = os.path.join(work, f"sweep-{solver}-{nx}")
            cells = write_fixture(args.fixture, fixture, ["--solver", solver, "--steps", str(args.wall_steps),
                                                          "--cells", str(nx), str(ny)])
            t = {n: best(v2dcore, fixture, fixture + f"-{n}", n, args.repeat, args.timeout) for n in (1, 2, 4)}
            sp = {n: (f"{t[1]['wall'] / t[n]['wall']:10.2f}" if t[1] and t[n] else "       n/a") for n in (2, 4)}
            print(f"{cells:7d} {solver:>6s} {t[1]['wall'] if t[1] else float('nan'):11.3f} {cells // 2:13d} {sp[2]}"
                  f" {cells // 4:13d} {sp[4]}")
            sys.stdout.flush()
    print(f"load after: {loadavg()}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--old", help="the earlier v2dcore (not needed with --sweep)")
    ap.add_argument("--new", required=True, help="the current v2dcore")
    ap.add_argument("--fixture", required=True, help="the kernel_bench_fixture program")
    ap.add_argument("--work", required=True)
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--busy", type=int, default=8, help="busy processes beside the loaded runs")
    ap.add_argument("--loaded-repeat", type=int, default=2, help="runs of each case beside the busy processes")
    ap.add_argument("--row-steps", type=int, default=8760)
    ap.add_argument("--wall-steps", type=int, default=24, help="steps of the 200 x 150 wall")
    ap.add_argument("--solvers", default="adi,sip")
    ap.add_argument("--timeout", type=float, default=900.0, help="seconds a run may take at most")
    ap.add_argument("--sweep", action="store_true",
                    help="only the current kernel on walls of growing size: the speed-up of 2 and 4 threads"
                         " against the inner cells each thread gets (how the least number of cells per"
                         " thread was chosen)")
    args = ap.parse_args()
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    if args.sweep:
        sweep(os.path.abspath(args.new), args, work)
        return
    if not args.old:
        ap.error("--old is needed")
    kernels = {"old": os.path.abspath(args.old), "new": os.path.abspath(args.new)}
    print(f"load before: {loadavg()} on {os.cpu_count()} processors; work folder {work}")
    print(f"old: {kernels['old']}\nnew: {kernels['new']}\n")

    # The EN 15026 row: the reference, then the defaults and urf 1.
    reffix = os.path.join(work, "en15026-reference")
    write_fixture(args.fixture, reffix, ["--en15026", "--urf9", "1", "--conver", "1e-10",
                                         "--steps", str(args.row_steps)])
    ref = keep_fields(run_once(kernels["new"], reffix, reffix + "-run", 1, args.timeout))
    rows = {"defaults": ["--urf9", "0.3"], "urf1": ["--urf9", "1"]}
    rowres, rowcells, rowfix = {}, 0, {}
    teams = (1, None)
    for label, opts in rows.items():
        rowfix[label] = os.path.join(work, "en15026-" + label)
        rowcells = write_fixture(args.fixture, rowfix[label], ["--en15026", *opts, "--steps", str(args.row_steps)])
        jobs = {(name, team): (exe, rowfix[label], os.path.join(work, f"row-{label}-{name}-{team}"), team)
                for name, exe in kernels.items() for team in teams}
        runs = {key: [] for key in jobs}
        keys = list(jobs)
        for k in range(args.repeat):
            for key in (keys if k % 2 == 0 else reversed(keys)):
                runs[key].append(keep_fields(run_once(*jobs[key], args.timeout)))
        rowres[label] = {key: fastest(r) for key, r in runs.items()}
        what = "urf(9) 0.3 as the main program writes it" if label == "defaults" else "urf(9) 1"
        print(f"EN 15026 row, {what}: {rowcells} cells, {args.row_steps} hourly steps, criterion 1e-6")
        print(HEADER + "   rh from the reference")
        for name in kernels:
            for team in teams:
                r = rowres[label][(name, team)]
                extra = ""
                if r and ref and "fields" in r:
                    extra = f"   {largest_difference(ref['fields']['rh'], r['fields']['rh'])[0]:9.2e}"
                show(f"{name}, " + ("1 thread" if team == 1 else "default team"), r, rowcells, extra)
        print()
        sys.stdout.flush()
    if ref:
        print(f"  reference (criterion 1e-10, urf 1, new kernel): {ref['iterations'] / ref['steps']:.2f} it/step\n")

    print(f"the row with the defaults, default team, beside {args.busy} busy processes:")
    print(HEADER)
    loaded = {}
    with Busy(args.busy):
        for name, exe in kernels.items():
            quiet = rowres["defaults"][(name, None)]
            # A kernel that spins in its barriers can take very long here:
            # it gets ten times its quiet time and at least two minutes.
            limit = max(120.0, 10.0 * quiet["wall"]) if quiet else args.timeout
            loaded[name] = run_once(exe, rowfix["defaults"], os.path.join(work, f"row-{name}-loaded"), None, limit)
            show(f"{name}, default team, loaded", loaded[name], rowcells)
            sys.stdout.flush()

    wallres, wallbusy = {}, {}
    for solver in args.solvers.split(","):
        fixture = os.path.join(work, "wall-" + solver)
        cells = write_fixture(args.fixture, fixture, ["--solver", solver, "--steps", str(args.wall_steps)])
        print(f"\nwall of 200 x 150 cells, solver {solver}, {args.wall_steps} hourly steps ({cells} cells):")
        print(HEADER)
        got = rounds({(solver, name, team): (exe, fixture, os.path.join(work, f"wall-{solver}-{name}-{team}"), team)
                      for name, exe in kernels.items() for team in (1, 2, 4)}, args.repeat, args.timeout)
        wallres.update(got)
        for name in kernels:
            for team in (1, 2, 4):
                show(f"{name}, {team} thread" + ("s" if team > 1 else ""), got[(solver, name, team)], cells)
        sys.stdout.flush()
        print(f"  beside {args.busy} busy processes:")
        jobs = {}
        for name, exe in kernels.items():
            for team in (1, 4):
                quiet = got[(solver, name, team)]
                limit = max(120.0, 10.0 * quiet["wall"]) if quiet else args.timeout
                jobs[(solver, name, team)] = (exe, fixture, os.path.join(work, f"wall-{solver}-{name}-{team}-busy"),
                                              team, limit)
        with Busy(args.busy):
            busy = rounds(jobs, args.loaded_repeat, args.timeout)
        wallbusy.update(busy)
        for name in kernels:
            for team in (1, 4):
                show(f"{name}, {team} thread" + ("s" if team > 1 else "") + ", loaded", busy[(solver, name, team)],
                     cells)
        sys.stdout.flush()

    print(f"\nload after: {loadavg()}\n")
    print("checks:")

    def ratio(a, b, key):
        return f"{a[key] / b[key]:6.2f}" if a and b else "   n/a (a run did not end in time)"

    for label in rows:
        o1, n1 = rowres[label][("old", 1)], rowres[label][("new", 1)]
        print(f"  row ({label}), one thread, CPU time new / old:        {ratio(n1, o1, 'cpu')}"
              + (f"   (iterations {n1['iterations']} / {o1['iterations']})" if n1 and o1 else ""))
    for label in rows:
        o1, n1 = rowres[label][("old", 1)], rowres[label][("new", 1)]
        if o1 and n1 and "fields" in o1 and "fields" in n1:
            for q in ("rh", "teta"):
                d, rel, count, size = largest_difference(o1["fields"][q], n1["fields"][q])
                print(f"  row ({label}), {q:4s} new against old: largest difference {d:9.2e}, relative {rel:9.2e};"
                      f" {count} of {size} values differ by more than 1e-9 relative")
    for label in rows:
        o1, n1 = rowres[label][("old", 1)], rowres[label][("new", 1)]
        if ref and o1 and n1 and "fields" in o1 and "fields" in n1:
            print(f"  row ({label}), rh from the reference: old {largest_difference(ref['fields']['rh'], o1['fields']['rh'])[0]:9.2e},"
                  f" new {largest_difference(ref['fields']['rh'], n1['fields']['rh'])[0]:9.2e}")
    for name in kernels:
        print(f"  row (defaults), {name}, default team wall, loaded / quiet:   "
              f"{ratio(loaded[name], rowres['defaults'][(name, None)], 'wall')}")
    for solver in args.solvers.split(","):
        for name in kernels:
            r1, r4 = wallres[(solver, name, 1)], wallres[(solver, name, 4)]
            print(f"  200 x 150 ({solver}), {name}, speed-up 4 threads over 1 (quiet):       {ratio(r1, r4, 'wall')}")
    for solver in args.solvers.split(","):
        for name in kernels:
            b1, b4, q4 = wallbusy[(solver, name, 1)], wallbusy[(solver, name, 4)], wallres[(solver, name, 4)]
            print(f"  200 x 150 ({solver}), {name}, 4 threads loaded / quiet:            {ratio(b4, q4, 'wall')}")
            print(f"  200 x 150 ({solver}), {name}, 4 threads loaded / 1 thread loaded:  {ratio(b4, b1, 'wall')}")


if __name__ == "__main__":
    main()
