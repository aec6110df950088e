#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test of Velmora. One build, build/check, holds
# everything with AddressSanitizer and UBSan: the headless libraries with their "unit" tests, the
# program with its windows (windows/, drawing/wx, settings/wx, app/gui_app.cpp) and the "gui"
# tests, run in real windows under Xvfb in shards side by side, and the benchmarks (compiled, not
# run: heavy engine runs stay out of the test suite). The programs the GUI tests start as child
# processes are this build's too, and a sanitizer's report in one fails its test.
# LeakSanitizer runs over the unit tests whole and over the GUI tests with the toolkit's system
# libraries suppressed (tests/gui/lsan.supp): they keep caches for the life of the process.
# The headless split is proven, not trusted: the toolkit's headers reach only the targets that
# link velmora_wx (a headless library that includes one does not compile), and a unit test
# program that links the toolkit is refused below.
set -euo pipefail
cd "$(dirname "$0")/.."
# The seconds each stage took, so a slow CI run shows where its time went.
stage_start=$SECONDS
stage_done() { echo "-- $1: $((SECONDS - stage_start)) s" >&2; stage_start=$SECONDS; }

./scripts/install-deps.sh
stage_done "dependencies"

jobs=$(nproc)
check=build/check

# clang compiles this build in about 60 % of GCC's time with the same sanitizers
# (scripts/run_example.sh still builds the program with the system's default compiler). Line
# tables (-g1) are all the sanitizers' reports need; the test programs' own sources are compiled
# at -O0 (about half the compile time of -O1; the two whose cases spend their time in
# Boost.Geometry at -O1, cmake/VelmoraTargets.cmake), the GUI test program's in batches of 8 files
# (about a third of the time file by file), GoogleTest's and the toolkit's headers once per
# program, the code under test at -O1.
configure_check() {
  cmake -S . -B "$check" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DVELMORA_TEST_CXX_FLAGS=-O0 -DVELMORA_GUI_TEST_UNITY_BATCH=8 \
    -DVELMORA_PRECOMPILED_HEADERS=ON -DVELMORA_BENCH=ON -DVELMORA_GUI=ON \
    -DVELMORA_SANITIZE=address,undefined >/dev/null
}
configure_check
# A folder configured with another compiler (one GCC built for an earlier test command): CMake
# deletes its cache by itself and configures without the options given, which would build
# without the sanitizers. The second pass finds clang's cache and takes them.
sanitized() { grep -qx 'VELMORA_SANITIZE:STRING=address,undefined' "$check/CMakeCache.txt"; }
sanitized || configure_check
if ! sanitized; then
  echo "error: $check is not configured with the sanitizers" >&2
  exit 1
fi
cmake --build "$check" -j "$jobs"
# A build without the toolkit must still configure: no headless target may name a window one.
cmake -S . -B build/headless -G Ninja -DVELMORA_GUI=OFF -DVELMORA_BENCH=ON >/dev/null
stage_done "build"

# Every test program but the GUI tests' must do without the toolkit.
for program in "$check"/velmora_*_tests "$check"/app/velmora_app_tests; do
  [ -x "$program" ] || continue
  [ "$(basename "$program")" != velmora_gui_tests ] || continue
  if ldd "$program" | grep -q 'wx_gtk'; then
    echo "error: $program links the GUI toolkit" >&2
    exit 1
  fi
done

# The unit tests see no display at all; each shard of the GUI test program starts a display of
# its own with a window manager beside it (tests/gui/on_own_display.sh; maximising and focus need
# one), so the shards run in parallel without sharing the focus; the unit tests run beside them
# with CTest slots of their own, at a lower priority: they fill the time the shards spend waiting
# for the screen, and the shards, which take longest, are not slowed by them. A long unit test
# program runs as several entries of about a minute of processor time each (tests/shards/), so
# that slowed this way none comes near its timeout. Screenshots land in "$check"/gui-screenshots.
# AddressSanitizer keeps freed memory out of use for a while to catch a use after the free: 256 MB
# of it per process by default. 64 MB still holds it back far longer than a deferred call or a
# timer of the program waits, and each process churns through far less fresh memory: the GUI test
# program's pages faulted in halve, and the test stage takes about a tenth less time. An
# ASAN_OPTIONS of the caller's own still has the last word.
export ASAN_OPTIONS="quarantine_size_mb=64${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$check" -L gui -j "$jobs" --output-on-failure >"$check/ctest-gui.log" 2>&1 &
gui_pid=$!
env -u DISPLAY -u WAYLAND_DISPLAY nice -n 10 ctest --test-dir "$check" -LE gui -j "$jobs" --output-on-failure || status=$?
wait "$gui_pid" || status=$?
cat "$check/ctest-gui.log"
stage_done "tests"
exit $status
