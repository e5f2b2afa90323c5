#!/bin/sh
# Runs every case of a benchmark executable in a process of its own and prints each case's
# time with its ratio to the reference cases named after the executable.
#
#   scrivana/bench/run-separately.sh build/release/scrivana/scrivana_bench BM_NlohmannDump4 BM_FwritePerLine
#   scrivana/bench/run-separately.sh build/release/scrivaglow/scrivaglow_bench BM_PlainDoc
set -eu
bench=$1
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for case in $("$bench" --benchmark_list_tests); do
  "$bench" --benchmark_filter="^${case}\$" --benchmark_format=csv 2>/dev/null | grep "^\"$case\"" >>"$out"
done
# name, iterations, real_time, cpu_time, time_unit, ...: CPU time (these machines are shared)
awk -F, -v refs="$*" '
  { gsub(/"/, "", $1); name[NR] = $1; t[$1] = $4; unit = $5; gsub(/"/, "", unit) }
  END {
    n = split(refs, r, " ");
    for (i = 1; i <= NR; i++) {
      line = sprintf("%-28s %10.1f %s", name[i], t[name[i]], unit);
      for (k = 1; k <= n; k++) if (r[k] in t) line = line sprintf("   %.2fx %s", t[name[i]] / t[r[k]], r[k]);
      print line;
    }
  }' "$out"
