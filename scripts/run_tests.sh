#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test of Velmora in two builds:
#  - build/check: the headless code (no toolkit at all) with AddressSanitizer and UBSan, its
#    "unit" tests and the benchmarks (compiled, not run: heavy engine runs stay out of the test
#    suite). A unit test program cannot reach the GUI toolkit here: the headless split is proven,
#    not trusted;
#  - build/gui: the program and the "gui" tests without sanitizers, run in real windows under
#    Xvfb, in shards side by side. Under the sanitizers the windows' tests took twice as long
#    and the sanitizers found their faults in the headless code the unit tests already run.
# Both test runs go side by side once both builds are done.
set -euo pipefail
cd "$(dirname "$0")/.."
# The seconds each stage took, so a slow CI run shows where its time went.
stage_start=$SECONDS
stage_done() { echo "-- $1: $((SECONDS - stage_start)) s" >&2; stage_start=$SECONDS; }

./scripts/install-deps.sh
stage_done "dependencies"

jobs=$(nproc)
check=build/check
gui=build/gui

# Line tables (-g1) are all the sanitizers' reports need; the test programs' own sources are
# compiled at -O0 (about half the compile time of -O1), the code under test at -O1.
common=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DVELMORA_TEST_CXX_FLAGS=-O0
  -DVELMORA_BENCH=ON)
cmake -S . -B "$check" "${common[@]}" -DVELMORA_GUI=OFF -DVELMORA_SANITIZE=address,undefined >/dev/null
cmake -S . -B "$gui" "${common[@]}" -DVELMORA_GUI=ON -DVELMORA_SANITIZE= >/dev/null
# The GUI build makes only what its tests run (and the two window benchmarks): the headless
# test programs are build/check's.
cmake --build "$gui" -j "$jobs" --target velmora velmora_gui_tests velmora_bench_renderer velmora_bench_sheet_strip
stage_done "GUI build"
cmake --build "$check" -j "$jobs"
stage_done "headless build"

for program in "$check"/velmora_*_tests "$check"/app/velmora_app_tests; do
  [ -x "$program" ] || continue
  if ldd "$program" | grep -q 'wx_gtk'; then
    echo "error: $program links the GUI toolkit" >&2
    exit 1
  fi
done

# The unit tests see no display at all; each shard of the GUI test program starts a display of
# its own with a window manager beside it (tests/gui/on_own_display.sh; maximising and focus need
# one), so the shards run in parallel without sharing the focus. Screenshots land in
# "$gui"/gui-screenshots.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$gui" -L gui -j "$jobs" --output-on-failure >"$gui/ctest.log" 2>&1 &
gui_pid=$!
env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$check" -j "$jobs" --output-on-failure || status=$?
wait "$gui_pid" || status=$?
cat "$gui/ctest.log"
stage_done "tests"
exit $status
