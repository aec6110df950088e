#!/usr/bin/env bash
# Builds the libFuzzer harnesses (tests/fuzz/*_fuzz.cpp) with clang and runs each for a while
# on its corpus. Usage: scripts/fuzz.sh [seconds per harness, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1 -g -fsanitize=fuzzer-no-link" \
  -DVELMORA_GUI=OFF -DVELMORA_TESTS=OFF -DVELMORA_FUZZ=ON -DVELMORA_SANITIZE=address,undefined >/dev/null
cmake --build build/fuzz
corpus_of() {
  case "$1" in
    polygon_file_fuzz) echo "tests/data/geometry" ;;
    project_file_fuzz) echo "tests/data/project_file tests/data/project" ;;
    record_files_fuzz) echo "tests/data/project tests/data/project/reopen tests/data/project_file" ;;
    interface_settings_fuzz) echo "tests/data/settings" ;;
    dxf_import_fuzz) echo "tests/data/dxf" ;;
  esac
}
for harness in build/fuzz/velmora_*_fuzz; do
  name=$(basename "$harness"); name=${name#velmora_}
  work=build/fuzz/corpus_$name
  mkdir -p "$work"
  dict=()
  [ "$name" = polygon_file_fuzz ] && dict=(-dict=tests/data/geometry/polygon_file.dict)
  [ "$name" = dxf_import_fuzz ] && dict=(-dict=tests/data/dxf/dxf.dict)
  echo "== $name for ${seconds}s"
  # shellcheck disable=SC2046
  "$harness" "${dict[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 "$work" $(corpus_of "$name")
done
