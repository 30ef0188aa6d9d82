#!/usr/bin/env bash
# Installs what is missing, builds under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite through ctest.
# With LUMERA_TEST_TSAN=1 it also builds the link tests under
# ThreadSanitizer (build-tsan) and runs them (ctest label "tsan").
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DLUMERA_SANITIZE=ON -DLUMERA_BUILD_BENCH=OFF
cmake --build build-test -j2
ctest --test-dir build-test -j2 --output-on-failure --timeout 300

if [[ ${LUMERA_TEST_TSAN:-0} == 1 ]]; then
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DLUMERA_TSAN=ON -DLUMERA_BUILD_BENCH=OFF
  cmake --build build-tsan -j2 --target link_tests
  ctest --test-dir build-tsan -L tsan -j2 --output-on-failure --timeout 300
fi
