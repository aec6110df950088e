#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test of Velmora.
#  1. the headless build (no wx GUI) under AddressSanitizer and UBSan: all "unit" tests,
#     with no display, which proves the core builds and runs without the toolkit;
#  2. the full Release build with the GUI: the "gui" tests in a real window under Xvfb,
#     and the benchmarks compiled (not run: heavy engine runs stay out of the test suite).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)

cmake -S . -B build/check -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DVELMORA_GUI=OFF -DVELMORA_SANITIZE=address,undefined >/dev/null
cmake --build build/check -j "$jobs"
env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir build/check -L unit -j "$jobs" --output-on-failure

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON >/dev/null
cmake --build build/release -j "$jobs"
# Unit-test programs must not pull in the GUI toolkit.
for program in build/release/velmora_*_tests; do
  if ldd "$program" | grep -q 'wx_gtk'; then
    echo "error: $program links the GUI toolkit" >&2
    exit 1
  fi
done
xvfb-run -a -s "-screen 0 1600x1000x24" ctest --test-dir build/release -L gui --output-on-failure
