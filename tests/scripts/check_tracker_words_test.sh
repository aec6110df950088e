#!/usr/bin/env bash
# The tracker-words guard, on a throw-away repository: code that only uses the words in their
# plain sense passes, a comment that points at a report instead of saying what the case is fails
# and names the file.
set -uo pipefail
guard=$(realpath "$(dirname "$0")/../../scripts/check_tracker_words.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# run <case name> <expected exit: 0 or 1> <file> <content>
run() {
  local name=$1 expected=$2 file=$3 content=$4
  local repo="$work/$name/repo"
  mkdir -p "$repo/$(dirname "$file")"
  git -C "$repo" init -q
  printf '%s\n' "$content" >"$repo/$file"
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

run font_spec_name        0 settings/x.cpp 'void apply(const t_font_spec& spec);'
run issue_as_verb         0 core/x.h '// Callers issue one request per sheet.'
run parts_counted         0 core/x.h '// Part 3 of the outline: the holes.'
run issues_possessive     1 tests/x_test.cpp "// The issue's outline, a figure of eight."
run issue_number          1 core/x.cpp '// Mended for issue 61.'
run numbered_part         1 project/x.cpp '// As Part 3.104 asks.'
run the_spec              1 README.md 'The spec says so.'
run specification         1 scripts/run.sh '# see the specification'
run text_file_ignored     0 notes.txt "the issue's figure"

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all tracker-words guard cases pass"
