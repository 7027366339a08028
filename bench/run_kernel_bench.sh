#!/bin/sh
# Benchmark of the whole 2D kernel: builds v2dcore and the benchmark model
# generator in a Release tree, then runs kernel_bench.py (see bench/README.md).
#
#   bench/run_kernel_bench.sh [options of kernel_bench.py]
#   bench/run_kernel_bench.sh --teams [options of kernel_bench.py]
#   bench/run_kernel_bench.sh --against REV|V2DCORE [options of compare_kernels.py]
#
# --teams runs only the default team against teams fixed for every step,
# quiet and beside busy processes, and prints the ratios that the default
# team must meet (team_bench.py).
#
# --against runs an earlier kernel and this one side by side
# (compare_kernels.py): REV is a git revision of this repository, which is
# built in a folder of its own outside the repository (under WORK_DIR), or the
# path of an earlier v2dcore program.
#
# BUILD_DIR chooses the build tree (default build/bench-release), WORK_DIR the
# folder of the runs (default: a new folder under $TMPDIR or /tmp).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/bench-release}
work=${WORK_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/kernelbench.XXXXXX")}

against=
if [ "${1:-}" = --against ]; then
  [ $# -ge 2 ] || { echo "usage: $0 --against REV|V2DCORE [options]" >&2; exit 2; }
  against=$2
  shift 2
fi

"$root/scripts/setup"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAVO_BUILD_TESTS=ON >/dev/null
ninja -C "$build" -j4 v2dcore kernel_bench_fixture >/dev/null

if [ -z "$against" ]; then
  exec /usr/bin/python3 "$root/bench/kernel_bench.py" \
    --v2dcore "$build/kernel/v2dcore" \
    --fixture "$build/bench/kernel_bench_fixture" \
    --work "$work" "$@"
fi

if [ -x "$against" ] && [ -f "$against" ]; then
  old=$(cd "$(dirname "$against")" && pwd)/$(basename "$against")
else
  # The earlier revision, built the same way in a folder of its own.
  rev=$(git -C "$root" rev-parse --verify "$against^{commit}") ||
    { echo "$0: $against is neither a program nor a revision" >&2; exit 2; }
  oldsrc=$work/old-$rev/src
  oldbuild=$work/old-$rev/build
  mkdir -p "$oldsrc"
  git -C "$root" archive "$rev" | tar -x -C "$oldsrc"
  cmake -S "$oldsrc" -B "$oldbuild" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DRAVO_BUILD_TESTS=OFF -DRAVO_BUILD_BENCH=OFF >/dev/null
  ninja -C "$oldbuild" -j4 v2dcore >/dev/null
  old=$oldbuild/kernel/v2dcore
fi

exec /usr/bin/python3 "$root/bench/compare_kernels.py" \
  --old "$old" --new "$build/kernel/v2dcore" \
  --fixture "$build/bench/kernel_bench_fixture" \
  --work "$work" "$@"
