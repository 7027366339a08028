#!/bin/sh
# The OpenGL result views' benchmark under Xvfb with Mesa's software
# renderer: run_viewer_gl_bench.sh [build folder] [benchmark options]
build=${1:-build}
[ $# -gt 0 ] && shift
LIBGL_ALWAYS_SOFTWARE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/bench_viewer_gl" "$@"
