#!/usr/bin/env bash
# Builds the benchmarks in Release and prints one table of every figure, each
# measured beside its reference in the same run: a minimal client making the
# same exchanges with the same simulated box, or an empty Qt window. Nothing
# here is a test; a figure that misses its target does not fail the script.
#
# Usage: tools/bench.sh [--quick]
#   --quick        fewer runs and 10 s of idle instead of 30 (a look, not a
#                  record)
# Environment:
#   BENCH_BUILD_DIR  build directory (default build-rel)
#   BENCH_DISPLAY    X display for the xcb figures; without DISPLAY or
#                    BENCH_DISPLAY, Xvfb is started on a free display when
#                    installed
#   BENCH_LOG        where every benchmark's own output goes (default
#                    $BENCH_BUILD_DIR/bench.log)
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1
build="${BENCH_BUILD_DIR:-build-rel}"

tools/install-deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DLUMERA_BUILD_TESTS=OFF -DLUMERA_BUILD_BENCH=ON \
  -DLUMERA_SANITIZE=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j2 --target full_read_bench setting_file_bench firmware_bench alloc_bench \
  process_bench \
  >/dev/null

log="${BENCH_LOG:-$build/bench.log}"
: >"$log"

xvfb=""
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
if [ -n "${BENCH_DISPLAY:-}" ]; then
  export DISPLAY="$BENCH_DISPLAY"
elif [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  # Xvfb picks a free display itself and names it once it is ready.
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb=$!
  display=""
  read -r -t 10 display <"$fifo" || true
  rm -f "$fifo"
  [ -n "$display" ] && export DISPLAY=":$display"
fi

runs=15; fw_runs=7; idle=30; proc_runs=15
if [ "$quick" = 1 ]; then runs=5; fw_runs=3; idle=10; proc_runs=5; fi

rows=()
run() {
  local out
  echo "== $*" >>"$log"
  if out="$("$@" 2>>"$log")"; then
    echo "$out" >>"$log"
    while IFS= read -r line; do rows+=("$line"); done < <(grep '^| ' <<<"$out")
  else
    echo "$out" >>"$log"
    rows+=("| $(basename "$1") | failed: see $log | - | - | - | NOT MET |")
  fi
}

echo "Machine: $(uname -srm), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "Load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Display for xcb: ${DISPLAY:-none}"
echo

run "$build/bench/full_read_bench" --runs "$runs"
run "$build/bench/setting_file_bench" --runs "$runs"
run "$build/bench/firmware_bench" --runs "$fw_runs"
run "$build/bench/alloc_bench"
run "$build/bench/process_bench" --runs "$proc_runs" --idle-s "$idle"

echo "| Figure | Tool | Reference | Value | Target | |"
echo "|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
echo "Load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Every benchmark's own output: $log"
