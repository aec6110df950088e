#!/usr/bin/env bash
# Runs one shard of a GoogleTest program: the CTest command of each entry <program>_<k>_of_<n>.
#   run_shard.sh <cost table> <k> <n> <program> [arguments...]
# GoogleTest's own sharding deals the cases out by index, so the cases of one costly suite pile
# into one shard. Here the program's own list of cases (--gtest_list_tests, so a case added since
# the table was measured is dealt too) is dealt by the processor seconds each case took when the
# table was last measured (scripts/measure_test_costs.py): the costliest first, each into the shard
# with the least so far. A case the table does not know costs the table's median. A suite that
# costs less than split_ms in all is dealt whole (its filter stays short); a costlier one case by
# case. Every shard works out the same deal from the same list and table and runs only its own
# part, so each case runs in exactly one shard. The program's exit status is this script's.
# The table: one line per case, "<milliseconds><TAB><suite>.<case>", lines from # on ignored.
set -euo pipefail

if [ $# -lt 4 ]; then
  echo "usage: $0 <cost table> <shard k> <of n> <program> [arguments...]" >&2
  exit 2
fi
table=$1 shard=$2 shards=$3 program=$4
shift 4
split_ms=5000

# GoogleTest's own sharding would deal the shard out once more.
unset GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX GTEST_FILTER

if [ "$shards" -le 1 ] && [ -z "${VELMORA_SHARD_DRY_RUN:-}" ]; then
  exec "$program" "$@"
fi

[ -f "$table" ] || table=/dev/null
# A case the table does not know costs the median of those it does.
default_ms=$(awk -F '\t' '/^[0-9]+\t/ { print $1 }' "$table" | sort -n |
  awk '{ ms[NR] = $1 } END { print NR ? ms[int((NR + 1) / 2)] : 100 }')

# A program that cannot list its cases fails the entry (never a shard that ran nothing).
listing=$("$program" --gtest_list_tests)

# The units to deal, "<milliseconds><TAB><filter pattern>", costliest first; then this shard's.
units=$(
  awk -v table="$table" -v default_ms="$default_ms" -v split_ms="$split_ms" '
    BEGIN {
      while ((getline line < table) > 0) {
        if (line ~ /^[0-9]+\t/) { tab = index(line, "\t"); known[substr(line, tab + 1)] = substr(line, 1, tab - 1) + 0 }
      }
    }
    # The listing: "Suite." lines, each followed by its "  Case" lines; comments after "#".
    /^[^ ]/ { sub(/[ \t]*#.*$/, ""); sub(/\.$/, ""); suite = $0; next }
    /^  [^ ]/ {
      full = suite "." $1
      suite_of[full] = suite
      order[++n_cases] = full
      case_ms[full] = (full in known) ? known[full] : default_ms
      suite_ms[suite] += case_ms[full]
    }
    END {
      for (i = 1; i <= n_cases; ++i) {
        full = order[i]
        s = suite_of[full]
        if (suite_ms[s] < split_ms) {
          if (!(s in printed)) { printed[s] = 1; printf "%d\t%s\n", suite_ms[s], s ".*" }
        } else {
          printf "%d\t%s\n", case_ms[full], full
        }
      }
    }
  ' <<<"$listing" |
  LC_ALL=C sort -t "$(printf '\t')" -k1,1nr -k2,2 |
  awk -F '\t' -v shard="$shard" -v shards="$shards" '
    BEGIN { for (k = 1; k <= shards; ++k) load[k] = 0 }
    {
      least = 1
      for (k = 2; k <= shards; ++k) if (load[k] < load[least]) least = k
      load[least] += $1
      if (least == shard) print $1 "\t" $2
    }
  '
)
# VELMORA_SHARD_DRY_RUN=1: the shard's units and their costs, nothing run (how the deal came out).
if [ -n "${VELMORA_SHARD_DRY_RUN:-}" ]; then
  [ -z "$units" ] || printf '%s\n' "$units"
  exit 0
fi
filter=$(cut -f 2 <<<"$units" | paste -s -d ':')
if [ -z "$filter" ]; then
  echo "No test falls to shard $shard of $shards."
  exit 0
fi
exec "$program" "--gtest_filter=$filter" "$@"
