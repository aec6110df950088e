#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test of Velmora: one build with
# AddressSanitizer and UBSan, the GUI and the benchmarks (compiled, not run: heavy engine runs
# stay out of the test suite).
#  - "unit" tests run with no display at all, and their programs must not link the GUI
#    toolkit: the headless split is proven, not trusted;
#  - "gui" tests run in real windows under Xvfb, in shards side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
# The seconds each stage took, so a slow CI run shows where its time went.
stage_start=$SECONDS
stage_done() { echo "-- $1: $((SECONDS - stage_start)) s" >&2; stage_start=$SECONDS; }

./scripts/install-deps.sh
stage_done "dependencies"

jobs=$(nproc)
build=build/check

# Line tables (-g1) are all the sanitizers' reports need; the test programs' own sources are
# compiled at -O0 (about half the compile time of -O1), the code under test at -O1.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DVELMORA_TEST_CXX_FLAGS=-O0 -DVELMORA_SANITIZE=address,undefined -DVELMORA_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"
stage_done "build"

for program in "$build"/velmora_*_tests "$build"/app/velmora_app_tests; do
  [ -x "$program" ] || continue
  if ldd "$program" | grep -q 'wx_gtk'; then
    echo "error: $program links the GUI toolkit" >&2
    exit 1
  fi
done

# One CTest run takes both labels side by side. The unit tests see no display at all; each
# shard of the GUI test program starts a display of its own with a window manager beside it
# (tests/gui/on_own_display.sh; maximising and focus need one), so the shards run in parallel
# without sharing the focus. Screenshots land in "$build"/gui-screenshots.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$build" -j "$jobs" --output-on-failure || status=$?
stage_done "tests"
exit $status
