#!/usr/bin/env bash
# Runs one fuzz target under libFuzzer for a while:
#
#   tools/fuzz.sh TARGET SECONDS [libFuzzer options...]
#
# TARGET is reply_path, reply_assembler, firmware_file, hid_descriptor (or any
# other fuzz/*_fuzz.cpp). The targets are built with clang in build-fuzz.
# New inputs go to build-fuzz/fuzz/found/TARGET; a finding is written to
# build-fuzz/fuzz/findings/. Keep a finding's input in fuzz/corpus/TARGET
# once it is fixed. Runs at the lowest priority, so that it does not take the
# processors from a build.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -lt 2 ]]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options...]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
if [[ ! -f fuzz/${target}_fuzz.cpp ]]; then
  echo "$0: no fuzz target ${target} (fuzz/${target}_fuzz.cpp)" >&2
  exit 2
fi

build=${LUMERA_FUZZ_BUILD:-build-fuzz}
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DLUMERA_FUZZ=ON -DLUMERA_BUILD_TESTS=OFF -DLUMERA_BUILD_BENCH=OFF
fi
nice -n 19 cmake --build "$build" -j2 --target "${target}_fuzz"

found=$build/fuzz/found/$target
findings=$build/fuzz/findings
mkdir -p "$found" "$findings"
export QT_QPA_PLATFORM=offscreen
exec nice -n 19 "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=8192 \
  -timeout=20 -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$findings/${target}-" \
  "$@" "$found" "fuzz/corpus/$target"
