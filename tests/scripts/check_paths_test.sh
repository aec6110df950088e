#!/usr/bin/env bash
# The path guard, on a throw-away repository: references that stay inside pass, every way of
# climbing out of the checkout fails and names the file and line.
set -uo pipefail
guard=$(realpath "$(dirname "$0")/../../scripts/check_paths.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# run <case name> <expected exit: 0 or 1> <file> <content>
run() {
  local name=$1 expected=$2 file=$3 content=$4
  local repo="$work/$name/repo"
  mkdir -p "$repo/$(dirname "$file")" "$work/$name/beside"
  git -C "$repo" init -q
  printf '%s\n' "$content" >"$repo/$file"
  printf 'keep\n' >"$repo/README.md"
  git -C "$repo" add -A
  local output status
  output=$("$guard" "$repo" 2>&1)
  status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL $name: exit $status, expected $expected"
    echo "$output"
    failures=$((failures + 1))
  elif [ "$expected" -ne 0 ] && ! grep -q "$file:" <<<"$output"; then
    echo "FAIL $name: the report does not name $file"
    echo "$output"
    failures=$((failures + 1))
  fi
}

run cmake_inside           0 CMakeLists.txt 'set(D "${PROJECT_SOURCE_DIR}/bench/data")'
run cmake_project_above    1 CMakeLists.txt 'set(D "${PROJECT_SOURCE_DIR}/../beside/bench")'
run cmake_nested_up_in     0 app/CMakeLists.txt 'include(${CMAKE_CURRENT_SOURCE_DIR}/../cmake/x.cmake)'
run cmake_nested_up_out    1 app/CMakeLists.txt 'include(${CMAKE_CURRENT_SOURCE_DIR}/../../x.cmake)'
run cmake_module_above     1 cmake/Targets.cmake 'add_definitions(-DDIR="${CMAKE_SOURCE_DIR}/..")'
run script_root            0 scripts/run.sh 'cd "$(dirname "$0")/.."'
run script_above           1 scripts/run.sh 'cd "$(dirname "$0")/../.."'
run script_relative_above  1 scripts/run.sh 'cp ../../beside/bench/x.json data/'
run ci_above               1 .ci/run 'exec ../beside/run'
run cpp_include_inside     0 core/a/x.cpp '#include "../y.h"'
run cpp_include_above      1 core/x.cpp '#include "../../outside.h"'
run cpp_string_climb       1 tools/driver.cpp 'std::string p = repo + "/../beside/bench/nesting/";'
run cpp_comment            1 tests/x.h '// instances lie in ../beside/bench'
run cpp_range            0 core/x.h '// indices 0 .. n-1, names "." and ".."'
run markdown_not_scanned   0 NOTES.md 'see ../beside/bench'

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all path guard cases pass"
