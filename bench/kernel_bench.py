#!/usr/bin/python3
"""Benchmark of the 2D kernel on its benchmark model.

Runs v2dcore on the model that kernel_bench_fixture writes, with each
computing-thread count and each solver, and prints per run: wall time per
step, iterations per step, cell-iterations per second, peak memory
(/usr/bin/time -v) and the speed-up over one thread.  Then, unless switched
off: the split of the time between the coefficients, the solvers and the
waiting of the threads (perf samples, when perf can record), and a short
single-thread run under callgrind: its instruction count, the same split in
instructions, and the allocations made inside the iteration region.  First,
unless switched off, the default team against teams fixed for every step,
quiet and beside busy processes (team_bench.py).

Called by run_kernel_bench.sh, which builds the programs first.
"""

import argparse
import os
import re
import selectors
import shutil
import subprocess
import sys
import time

from team_bench import team_comparison, usable_processors


def run_fixture_generator(gen, directory, solver, steps):
    out = subprocess.run([gen, directory, "--solver", solver, "--steps", str(steps)],
                         check=True, capture_output=True, text=True).stdout
    m = re.search(r"(\d+) x (\d+) cells", out)
    return int(m.group(1)) * int(m.group(2))


def timed_run(cmd, cwd, env):
    """Runs cmd and returns (exit code, [(seconds, stream, line)])."""
    proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    sel = selectors.DefaultSelector()
    sel.register(proc.stdout, selectors.EVENT_READ, "out")
    sel.register(proc.stderr, selectors.EVENT_READ, "err")
    pending = {"out": b"", "err": b""}
    lines = []
    t0 = time.monotonic()
    open_streams = 2
    while open_streams:
        for key, _ in sel.select():
            chunk = os.read(key.fileobj.fileno(), 65536)
            now = time.monotonic() - t0
            if not chunk:
                sel.unregister(key.fileobj)
                open_streams -= 1
                continue
            buf = pending[key.data] + chunk
            *complete, pending[key.data] = buf.split(b"\n")
            for line in complete:
                lines.append((now, key.data, line.decode("utf-8", "replace")))
    return proc.wait(), lines


def kernel_env(threads):
    env = dict(os.environ)
    # The kernel computes with one thread fewer than OpenMP offers, and with
    # no more threads than the grid feeds unless the least number of cells
    # per thread is lowered.
    env["OMP_NUM_THREADS"] = str(threads + 1)
    env["V2D_MIN_CELLS_PER_THREAD"] = "1"
    return env


def measure(v2dcore, fixture, rundir, threads, cells):
    shutil.rmtree(rundir, ignore_errors=True)
    shutil.copytree(fixture, rundir)
    cmd = ["/usr/bin/time", "-v", "-o", os.path.join(rundir, "time.txt"), v2dcore, "input.dat"]
    rc, lines = timed_run(cmd, rundir, kernel_env(threads))
    log = "\n".join(f"{t:10.4f} {s} {l}" for t, s, l in lines)
    with open(os.path.join(rundir, "console.txt"), "w") as f:
        f.write(log)
    if rc != 0:
        sys.exit(f"v2dcore failed in {rundir} (exit {rc}); see console.txt")
    start = next(t for t, s, l in lines if "OpenMP Threads" in l)
    end = next(t for t, s, l in lines if "global count of iterations" in l)
    iterations = int(next(l for t, s, l in lines if "global count of iterations" in l).split(":")[1])
    steps = sum(1 for t, s, l in lines if "cpu-time:" in l)
    with open(os.path.join(rundir, "time.txt")) as f:
        rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", f.read()).group(1))
    loop = end - start
    return {
        "loop": loop,
        "steps": steps,
        "iterations": iterations,
        "step": loop / steps,
        "itstep": iterations / steps,
        "cellits": cells * iterations / loop,
        "rss": rss / 1024.0,
    }


# Symbols of the kernel that belong to the solvers; everything else of the
# kernel program is coefficient evaluation, assembly and the cell loops.
SOLVER = re.compile(r"ADISOL|SIPSOL|sipdirichlet|sipfactor|sipforward|sipbackward|solverows|columnsforward|"
                    r"columnsbackward|awaitprogress")


def classify(dso, sym):
    if "libgomp" in dso:
        return "wait"
    if SOLVER.search(sym):
        return "solve"
    if "hdf5" in dso or dso.startswith("[kernel") or "libc" in dso and re.search(r"write|read|open", sym):
        return "other"
    return "coeff"


def perf_split(v2dcore, fixture, rundir, threads):
    shutil.rmtree(rundir, ignore_errors=True)
    shutil.copytree(fixture, rundir)
    data = os.path.join(rundir, "perf.data")
    rec = subprocess.run(["perf", "record", "-q", "-F", "997", "-o", data, "--", v2dcore, "input.dat"],
                         cwd=rundir, env=kernel_env(threads), capture_output=True, text=True)
    if rec.returncode != 0:
        return None
    rep = subprocess.run(["perf", "report", "-i", data, "--stdio", "--no-children", "-q", "-F",
                          "overhead,dso,sym", "--percent-limit", "0"],
                         capture_output=True, text=True)
    shares = {"coeff": 0.0, "solve": 0.0, "wait": 0.0, "other": 0.0}
    for line in rep.stdout.splitlines():
        m = re.match(r"\s*([\d.]+)%\s+(\S+)\s+\[.\]\s+(.*)", line)
        if m:
            shares[classify(m.group(2), m.group(3))] += float(m.group(1))
    return shares


def perf_usable():
    if not shutil.which("perf"):
        return False
    r = subprocess.run(["perf", "record", "-q", "-o", "/dev/null", "--", "true"], capture_output=True)
    return r.returncode == 0


ALLOC = re.compile(r"(malloc|calloc|realloc|memalign|aligned_alloc|posix_memalign)$")


def callgrind_run(v2dcore, fixture, rundir, extra=()):
    """Runs v2dcore under callgrind with one computing thread; returns the
    output file and the kernel's console."""
    shutil.rmtree(rundir, ignore_errors=True)
    shutil.copytree(fixture, rundir)
    out = os.path.join(rundir, "callgrind.out")
    # A wait policy of its own keeps the kernel from starting itself again
    # with one (callgrind would not follow it); one thread never waits.
    env = kernel_env(1)
    env["OMP_WAIT_POLICY"] = "passive"
    r = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, *extra, v2dcore, "input.dat"],
                       cwd=rundir, env=env, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"callgrind run failed in {rundir}:\n{r.stderr[-2000:]}")
    return out, r.stderr


def allocation_calls(outfile):
    """Calls of the C allocation functions recorded in a callgrind file
    (operator new and the containers end there)."""
    with open(outfile) as f:
        text = f.read()
    names = {}
    for m in re.finditer(r"^c?fn=\((\d+)\)(?: (.*))?$", text, re.M):
        if m.group(2):
            names[m.group(1)] = m.group(2).split(":")[-1]
    ids = {i for i, n in names.items() if ALLOC.search(n.strip())}
    return sum(int(m.group(2)) for m in re.finditer(r"^cfn=\((\d+)\).*\ncalls=(\d+)", text, re.M)
               if m.group(1) in ids)


def instruction_split(v2dcore, fixture, rundir, region):
    """Instruction counts of a single-thread run: the whole run, the time
    loop's iteration region and the solvers inside it."""
    out, console = callgrind_run(v2dcore, fixture, rundir)
    ann = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                         capture_output=True, text=True).stdout
    total = int(re.search(r"([\d,]+) .*PROGRAM TOTALS", ann).group(1).replace(",", ""))
    incl = {}
    for line in ann.splitlines():
        m = re.match(r"\s*([\d,]+) .*?\s(\S.*)$", line)
        if m:
            incl.setdefault(m.group(2), int(m.group(1).replace(",", "")))

    def inclusive(pattern):
        return max((v for k, v in incl.items() if re.search(pattern, k)), default=0)

    its = int(re.search(r"global count of iterations:\s*(\d+)", console).group(1))
    return {"total": total, "loop": inclusive(region), "iterations": its,
            "solve": inclusive(r"v2d::ADISOL\(") + inclusive(r"v2d::SIPSOL\(")}


def allocations(v2dcore, gen, work, solver, region):
    """Allocations per time step in the whole run and per step and per
    iteration inside the iteration region, from runs on a small grid (nothing
    a step allocates should depend on the grid size): 2 and 4 steps of 4
    iterations, and 2 steps of 8 iterations (a criterion no step meets)."""
    counts = {}
    for steps, maxit in ((2, 4), (4, 4), (2, 8)):
        fixture = os.path.join(work, f"alloc-{solver}-{steps}-{maxit}")
        subprocess.run([gen, fixture, "--solver", solver, "--steps", str(steps), "--cells", "36", "20",
                        "--maxit", str(maxit), "--conver", "1e-30"], check=True, capture_output=True)
        whole, console = callgrind_run(v2dcore, fixture, fixture + "-run")
        inner, _ = callgrind_run(v2dcore, fixture, fixture + "-region",
                                 ["--collect-atstart=no", "--toggle-collect=" + region + "*"])
        its = int(re.search(r"global count of iterations:\s*(\d+)", console).group(1))
        counts[(steps, maxit)] = (allocation_calls(whole), allocation_calls(inner), its)
    per_step = (counts[(4, 4)][0] - counts[(2, 4)][0]) / 2.0
    region_step = (counts[(4, 4)][1] - counts[(2, 4)][1]) / 2.0
    extra_its = counts[(2, 8)][2] - counts[(2, 4)][2]
    region_it = (counts[(2, 8)][1] - counts[(2, 4)][1]) / extra_its if extra_its else float("nan")
    return per_step, region_step, region_it


# Bytes per cell of the per-cell arrays of the kernel state in a run that
# computes: 60 doubles (grid geometry 7, fields 16, calculation fields 23,
# previous-step copies 5, solver work 9: adiwork, the column recurrences and
# the six factors of the strongly implicit solver) and 6 integers (ks, bvx,
# bvy, bfx, bfy, wetf).
STATE_BYTES_PER_CELL = 60 * 8 + 6 * 4


def memory(v2dcore, gen, work):
    """Peak memory of one step on the full grid and on a quarter of it: the
    bytes per cell that the peak grows by, against the per-cell arrays."""
    rss = {}
    for nx, ny in ((200, 150), (100, 75)):
        fixture = os.path.join(work, f"memory-{nx}")
        out = subprocess.run([gen, fixture, "--steps", "1", "--cells", str(nx), str(ny)],
                             check=True, capture_output=True, text=True).stdout
        n = int(re.search(r"\((\d+) per-cell elements\)", out).group(1))
        r = measure(v2dcore, fixture, fixture + "-run", 1, 1)
        rss[n] = r["rss"] * 1024 * 1024
    (n1, r1), (n2, r2) = sorted(rss.items(), reverse=True)
    return n1, r1, (r1 - r2) / (n1 - n2)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--v2dcore", required=True)
    ap.add_argument("--fixture", required=True, help="the kernel_bench_fixture program")
    ap.add_argument("--work", required=True)
    ap.add_argument("--steps", type=int, default=48)
    ap.add_argument("--threads", default="1,2,4")
    ap.add_argument("--solvers", default="adi,sip")
    ap.add_argument("--split-steps", type=int, default=12, help="steps of the perf runs; 0: none")
    ap.add_argument("--callgrind-steps", type=int, default=2, help="steps of the callgrind run; 0: none")
    ap.add_argument("--region", default=r"v2d::itersolve", help="the iteration region's function")
    ap.add_argument("--teams", action="store_true", help="only the default team against fixed teams")
    ap.add_argument("--team-steps", type=int, default=48,
                    help="steps of the runs of the default team against fixed teams; 0: none")
    ap.add_argument("--team-sizes", default=None,
                    help="the fixed teams (default: 1 up to the processors less one)")
    ap.add_argument("--team-repeat", type=int, default=3, help="runs of each quiet case of the team comparison")
    ap.add_argument("--busy", type=int, default=8, help="busy processes beside the loaded runs")
    ap.add_argument("--loaded-repeat", type=int, default=2, help="runs of each case beside the busy processes")
    ap.add_argument("--timeout", type=float, default=900.0, help="seconds a run of the team comparison may take")
    args = ap.parse_args()
    args.v2dcore = os.path.abspath(args.v2dcore)
    args.fixture = os.path.abspath(args.fixture)
    args.work = os.path.abspath(args.work)

    threads = [int(t) for t in args.threads.split(",")]
    solvers = args.solvers.split(",")
    os.makedirs(args.work, exist_ok=True)

    if args.teams or args.team_steps > 0:
        sizes = ([int(t) for t in args.team_sizes.split(",")] if args.team_sizes
                 else list(range(1, max(usable_processors(), 2))))
        team_comparison(args.v2dcore, args.fixture, args.work, solvers, args.team_steps or 48, sizes,
                        args.team_repeat, args.busy, args.loaded_repeat, args.timeout)
        if args.teams:
            return
        print()
    fixtures, cells = {}, 0
    for s in solvers:
        fixtures[s] = os.path.join(args.work, "model-" + s)
        cells = run_fixture_generator(args.fixture, fixtures[s], s, args.steps)
    print(f"model: {cells} inner cells, {args.steps} hourly steps; work folder {args.work}\n")

    print("threads solver  s/step  it/step  cell-it/s   peak MB  speed-up")
    results = {}
    for s in solvers:
        for t in threads:
            r = measure(args.v2dcore, fixtures[s], os.path.join(args.work, f"run-{s}-{t}"), t, cells)
            results[(s, t)] = r
            base = results.get((s, threads[0]))
            print(f"{t:7d} {s:6s} {r['step']:7.3f} {r['itstep']:8.2f} {r['cellits']:10.3e} {r['rss']:9.1f}"
                  f" {base['loop'] / r['loop'] * threads[0]:9.2f}")
            sys.stdout.flush()

    n, peak, percell = memory(args.v2dcore, args.fixture, args.work)
    arrays = n * STATE_BYTES_PER_CELL
    print(f"\nmemory: peak {peak / 2**20:.1f} MB; per-cell arrays {arrays / 2**20:.1f} MB"
          f" ({STATE_BYTES_PER_CELL} bytes per cell); the peak grows by {percell:.0f} bytes per cell"
          f" ({percell / STATE_BYTES_PER_CELL:.2f} x the arrays); the rest, {(peak - percell * n) / 2**20:.1f} MB,"
          " does not depend on the grid")

    if args.split_steps > 0:
        if perf_usable():
            print(f"\nshare of the samples ({args.split_steps} steps, perf): coefficients and assembly /"
                  " solvers / threads waiting / other")
            for s in solvers:
                split_fixture = os.path.join(args.work, "split-" + s)
                run_fixture_generator(args.fixture, split_fixture, s, args.split_steps)
                for t in threads:
                    sh = perf_split(args.v2dcore, split_fixture, os.path.join(args.work, f"perf-{s}-{t}"), t)
                    if sh is None:
                        print(f"{t:7d} {s:6s} perf record failed")
                        continue
                    print(f"{t:7d} {s:6s} {sh['coeff']:6.1f}% {sh['solve']:6.1f}% {sh['wait']:6.1f}%"
                          f" {sh['other']:6.1f}%")
        else:
            print("\nperf cannot record here: the time split comes from callgrind only")

    if args.callgrind_steps > 0:
        print(f"\ncallgrind, one thread, {args.callgrind_steps} steps of the model:")
        print("solver  instructions  in the iteration region  solvers' share  per cell-iteration")
        for s in solvers:
            fixture = os.path.join(args.work, "callgrind-" + s)
            run_fixture_generator(args.fixture, fixture, s, args.callgrind_steps)
            c = instruction_split(args.v2dcore, fixture, fixture + "-run", args.region)
            per = c["loop"] / (cells * c["iterations"])
            print(f"{s:6s} {c['total']:13d} {c['loop']:23d} {100.0 * c['solve'] / max(c['loop'], 1):14.1f}%"
                  f" {per:19.0f}")
        print("\nallocations (callgrind, 36 x 20 cells): per step in the whole run / per step inside the"
              " iteration region / per iteration inside it")
        for s in solvers:
            whole, step, it = allocations(args.v2dcore, args.fixture, args.work, s, args.region)
            print(f"{s:6s} {whole:8.1f} {step:8.1f} {it:8.2f}")


if __name__ == "__main__":
    main()
