#!/usr/bin/env bash
# Installs what is missing, builds Velmora in Release and runs its main job on the shipped
# sample project: a batch optimisation with no window, writing the result project beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)" --target velmora
if [ -f examples/sample_project.xml ]; then
  ./build/release/app/velmora examples/sample_project.xml examples/sample_project_result.xml
else
  ./build/release/app/velmora
fi
