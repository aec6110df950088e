#!/usr/bin/env bash
# The shard runner (tests/shards/run_shard.sh), on a stand-in program and on the real ones:
#   run_shard_test.sh [<program>|<entries>|<cost table>]...
# For each real program given, every case it lists is selected by exactly one of its entries
# (GoogleTest itself lists what each entry's filter selects). On the stand-in: a failing case
# fails its entry and only its entry, a program that cannot list its cases fails every entry, and
# the cases of one costly suite go to different entries.
set -uo pipefail
runner=$(realpath "$(dirname "$0")/../shards/run_shard.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# The full names of the cases a --gtest_list_tests output names.
case_names() { awk '/^[^ ]/ { sub(/[ \t]*#.*$/, ""); suite = $0; next } /^  [^ ]/ { print suite $1 }'; }

# every_case_once <name> <program> <entries> <table>
every_case_once() {
  local name=$1 program=$2 entries=$3 table=$4 k
  "$program" --gtest_list_tests | case_names | LC_ALL=C sort >"$work/all" || { fail "$name: cannot list"; return; }
  : >"$work/dealt"
  for ((k = 1; k <= entries; ++k)); do
    "$runner" "$table" "$k" "$entries" "$program" --gtest_list_tests | case_names >>"$work/dealt" ||
      fail "$name: entry $k of $entries cannot list its cases"
  done
  LC_ALL=C sort "$work/dealt" >"$work/dealt_sorted"
  local twice missing extra
  twice=$(uniq -d "$work/dealt_sorted")
  missing=$(LC_ALL=C comm -23 "$work/all" <(uniq "$work/dealt_sorted"))
  extra=$(LC_ALL=C comm -13 "$work/all" <(uniq "$work/dealt_sorted"))
  [ -z "$twice" ] || fail "$name: run by more than one entry: $(head -5 <<<"$twice" | paste -s -d ' ')"
  [ -z "$missing" ] || fail "$name: run by no entry: $(head -5 <<<"$missing" | paste -s -d ' ')"
  [ -z "$extra" ] || fail "$name: an entry runs a case the program does not list: $(head -5 <<<"$extra")"
  [ -s "$work/all" ] || fail "$name: lists no case"
}

# The stand-in: lists $work/listing, fails a run whose filter selects the suite Fails.
cat >"$work/program" <<'PROGRAM'
#!/usr/bin/env bash
if [ "${1:-}" = --gtest_list_tests ]; then
  [ -z "${LIST_FAILS:-}" ] || exit 1
  cat "$(dirname "$0")/listing"
  exit 0
fi
# With no filter every case runs, the failing one too.
case "${1:-}" in --gtest_filter=*) filter=${1#--gtest_filter=} ;; *) filter=Fails.Always ;; esac
echo "$filter" >>"$(dirname "$0")/filters"
case ":$filter:" in *:Fails.*) exit 1 ;; esac
exit 0
PROGRAM
chmod +x "$work/program"
cat >"$work/listing" <<'LISTING'
Heavy.
  First
  Second
Light.
  One
  Two  # GetParam() = (1, "a;b")
Fails.
  Always
Sizes/Param.
  Case/small  # GetParam() = 1
  Case/large  # GetParam() = 2
LISTING
printf '# stand-in costs\n100000\tHeavy.First\n90000\tHeavy.Second\n10\tLight.One\n10\tLight.Two\n20\tFails.Always\n' >"$work/costs.tsv"

# The failing case fails its entry, and only its entry.
failed=0
for k in 1 2 3; do
  if ! "$runner" "$work/costs.tsv" "$k" 3 "$work/program" --gtest_brief=1; then
    failed=$((failed + 1))
    grep -q 'Fails\.' <<<"$(tail -1 "$work/filters")" || fail "entry $k of 3 failed without the failing case"
  fi
done
[ "$failed" -eq 1 ] || fail "the failing case failed $failed entries, not 1"
# Run whole, as one entry, the program's status is the entry's too.
"$runner" "$work/costs.tsv" 1 1 "$work/program" && fail "the failing case passed a single entry"

# A program that cannot list its cases fails its entries rather than running none.
LIST_FAILS=1 "$runner" "$work/costs.tsv" 1 2 "$work/program" >/dev/null 2>&1 &&
  fail "an entry passed although its program could not list its cases"

# The two costly cases of one suite go to different entries; the cheap suites go whole.
first=$(VELMORA_SHARD_DRY_RUN=1 "$runner" "$work/costs.tsv" 1 2 "$work/program")
second=$(VELMORA_SHARD_DRY_RUN=1 "$runner" "$work/costs.tsv" 2 2 "$work/program")
entry_of() { if grep -q $'\t'"$1"'$' <<<"$first"; then echo 1; elif grep -q $'\t'"$1"'$' <<<"$second"; then echo 2; fi; }
first_entry=$(entry_of 'Heavy\.First') second_entry=$(entry_of 'Heavy\.Second')
if [ -z "$first_entry" ] || [ -z "$second_entry" ] || [ "$first_entry" = "$second_entry" ]; then
  fail "the costly cases of one suite were not dealt to different entries: ${first_entry:-none}, ${second_entry:-none}"
fi
grep -q $'\tLight\\.\\*$' <<<"$first$second" || fail "the cheap suite Light was not dealt whole"

# The stand-in's cases are each dealt once, the ones the table does not know (Sizes/Param) too.
"$work/program" --gtest_list_tests | case_names | LC_ALL=C sort >"$work/all"
for k in 1 2 3; do
  VELMORA_SHARD_DRY_RUN=1 "$runner" "$work/costs.tsv" "$k" 3 "$work/program" | cut -f 2
done | while read -r pattern; do
  # A suite's pattern stands for all its cases.
  if [[ $pattern == *'.*' ]]; then grep -F "${pattern%\*}" "$work/all"; else echo "$pattern"; fi
done | LC_ALL=C sort >"$work/dealt"
cmp -s "$work/all" "$work/dealt" || fail "the stand-in's cases were not each dealt once: $(diff "$work/all" "$work/dealt" | paste -s -d ' ')"

# The real programs.
for program_spec in "$@"; do
  IFS='|' read -r program entries table <<<"$program_spec"
  every_case_once "$(basename "$program")" "$program" "$entries" "$table"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "every case in exactly one entry"
