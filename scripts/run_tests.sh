#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test of Velmora: one build with
# AddressSanitizer and UBSan, the GUI and the benchmarks (compiled, not run: heavy engine runs
# stay out of the test suite).
#  - "unit" tests run with no display at all, and their programs must not link the GUI
#    toolkit: the headless split is proven, not trusted;
#  - "gui" tests run in a real window under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)
build=build/check

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DVELMORA_SANITIZE=address,undefined -DVELMORA_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"

for program in "$build"/velmora_*_tests "$build"/app/velmora_app_tests; do
  [ -x "$program" ] || continue
  if ldd "$program" | grep -q 'wx_gtk'; then
    echo "error: $program links the GUI toolkit" >&2
    exit 1
  fi
done

env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$build" -L unit -j "$jobs" --output-on-failure
# LeakSanitizer stays on: GTK, GLib, the font libraries, cairo, pango and X11 keep caches for
# the life of the process, and tests/gui/lsan.supp names only those (never wx), so a leak in a
# window or event handler still fails the run. The programs the process tests start inherit
# the same options. A window manager runs beside them: maximising and focus need one.
# Screenshots land in "$build"/gui-screenshots.
LSAN_OPTIONS="suppressions=$PWD/tests/gui/lsan.supp:print_suppressions=0" xvfb-run -a -s "-screen 0 1600x1000x24" \
  sh -c 'openbox >/dev/null 2>&1 & wm=$!; sleep 1; ctest --test-dir "$0" -L gui --output-on-failure; status=$?; kill $wm; exit $status' "$build"
