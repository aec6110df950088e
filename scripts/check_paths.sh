#!/usr/bin/env bash
# Fails when a source, CMake or script file of the project names a path outside the checkout: a
# ".." that climbs above the repository root. A user's clone has nothing beside it, so such a
# path works only on the machine where it was written.
#
#   scripts/check_paths.sh [repository root]     (default: the repository of this script)
#
# In CMake and shell files each path expression with a ".." component is resolved against what
# it starts from: ${PROJECT_SOURCE_DIR} and ${CMAKE_SOURCE_DIR} are the root; anything else (a
# relative path in CMake, ${CMAKE_CURRENT_SOURCE_DIR}, "$(dirname "$0")/..") is taken from the
# file's own folder, but a plain relative path in a script from the root, where our scripts run. In C and C++ files only an #include is resolved so: any other ".." is relative to a
# folder known only at run time, so it is refused (paths come from compile definitions such as
# VELMORA_BENCH_DATA_DIR instead).
set -euo pipefail
root=$(realpath "${1:-$(dirname "$0")/..}")

status=0
while IFS= read -r -d '' file; do
  case "$file" in
    scripts/check_paths.sh|tests/scripts/check_paths_test.sh) continue ;;  # the guard's own cases
    *.cpp|*.cc|*.c|*.h|*.hpp) kind=code ;;
    *.cmake|CMakeLists.txt|*/CMakeLists.txt) kind=cmake ;;
    *.sh|*.py|.ci/*|scripts/*) kind=script ;;
    *) continue ;;
  esac
  dir=$(dirname "$root/$file")
  # Path expressions: letters, digits, _ . / - and ${...} variables, holding a ".." component.
  while IFS=: read -r line token; do
    [ -n "$token" ] || continue
    # In code a lone ".." is a range ("0 .. n") or a name compared with, not a path.
    if [ "$kind" = code ] && [ "$token" = ".." ]; then continue; fi
    if [ "$kind" = code ] && ! sed -n "${line}p" "$root/$file" | grep -qE '^[[:space:]]*#[[:space:]]*include'; then
      echo "$file:$line: '$token' is a path relative to an unknown folder" >&2
      status=1
      continue
    fi
    base=$dir
    rest=$token
    case "$token" in
      '${PROJECT_SOURCE_DIR}'*|'${CMAKE_SOURCE_DIR}'*) base=$root; rest=${token#*\}} ;;
      '${'*) rest=${token#*\}} ;;
      /*) ;;  # the tail of "$(dirname "$0")/..": the script's own folder
      *) if [ "$kind" = script ]; then base=$root; fi ;;  # scripts run from the root
    esac
    rest=${rest#/}
    resolved=$(realpath -m "$base/$rest")
    case "$resolved/" in
      "$root"/*) ;;
      *)
        echo "$file:$line: '$token' leaves the repository ($resolved)" >&2
        status=1
        ;;
    esac
  done < <(grep -noE '(\$\{[A-Za-z_]+\})?[A-Za-z0-9_./-]*\.\.(/[A-Za-z0-9_.-]*)*' "$root/$file" |
           grep -E '(^|:|/|\})\.\.(/|$)' || true)
# Only files holding a ".." that is not part of "..." can name such a path: one search over the
# checkout instead of two per file.
done < <(git -C "$root" grep -lzE '(^|[^.])\.\.([^.]|$)' || true)

if [ "$status" -ne 0 ]; then
  echo "error: paths outside the checkout; keep what the project reads inside it (bench/data/, tests/data/)" >&2
fi
exit "$status"
