#!/usr/bin/env bash
# Fails when a source, CMake, script or Markdown file of the project speaks of the bug tracker
# or of a requirements document ("the issue's outline", "issue 61", "Part 3.104") instead of
# saying what the case is: a reader of the code has neither, and such a comment tells them
# nothing about why the code is as it is.
#
#   scripts/check_tracker_words.sh [repository root]     (default: the repository of this script)
set -euo pipefail
root=$(realpath "${1:-$(dirname "$0")/..}")
pattern="\\b(the|an|this|that|its|which|our) issue\\b|\\bissue'?s\\b|\\bissue ?#?[0-9]|\\bpart [0-9]+\\.[0-9]+|specification|\\bthe spec\\b|\\btracker\\b|\\bticket\\b"

status=0
# One grep over every file of the kinds that hold code, scripts and documents.
cd "$root"
if git ls-files -z -- '*.cpp' '*.cc' '*.c' '*.h' '*.hpp' '*.cmake' 'CMakeLists.txt' '*/CMakeLists.txt' '*.sh' \
     '*.py' '*.md' '.ci/*' 'scripts/*' |
   grep -zv -e '^scripts/check_tracker_words\.sh$' -e '^tests/scripts/check_tracker_words_test\.sh$' |
   xargs -0 -r grep -nEiH "$pattern" >&2; then
  status=1
fi

if [ "$status" -ne 0 ]; then
  echo "error: say what the case is, not where it was reported" >&2
fi
exit "$status"
