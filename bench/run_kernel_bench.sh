#!/bin/sh
# Benchmark of the whole 2D kernel: builds v2dcore and the benchmark model
# generator in a Release tree, then runs kernel_bench.py (see bench/README.md).
#
#   bench/run_kernel_bench.sh [options of kernel_bench.py]
#
# BUILD_DIR chooses the build tree (default build/bench-release), WORK_DIR the
# folder of the runs (default: a new folder under $TMPDIR or /tmp).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/bench-release}
work=${WORK_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/kernelbench.XXXXXX")}

"$root/scripts/setup"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAVO_BUILD_TESTS=ON >/dev/null
ninja -C "$build" -j4 v2dcore kernel_bench_fixture >/dev/null

exec /usr/bin/python3 "$root/bench/kernel_bench.py" \
  --v2dcore "$build/kernel/v2dcore" \
  --fixture "$build/bench/kernel_bench_fixture" \
  --work "$work" "$@"
