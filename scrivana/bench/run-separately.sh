#!/bin/sh
# Runs every case of a benchmark executable in a process of its own and prints each case's
# CPU time, its heap per output line where it reports one, and its ratio to the reference cases
# named after the executable. BENCH_CPU pins every process to those CPUs (taskset -c),
# BENCH_ARGS passes extra flags (with repetitions the median is taken): see cases.sh.
#
#   scrivana/bench/run-separately.sh build/release/scrivana/scrivana_bench BM_NlohmannDump4 BM_NlohmannEndToEnd BM_FwritePerLine
#   BENCH_CPU=3 scrivana/bench/run-separately.sh build/release/scrivaglow/scrivaglow_bench BM_PlainDoc/ordinary
set -eu
. "$(dirname "$0")/cases.sh"
bench=$1
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for case in $("$bench" --benchmark_list_tests); do
  run_case "$bench" "$case" >>"$out"
done
awk -v refs="$*" '
  { name[NR] = $1; t[$1] = $2; heap[$1] = $3 }
  END {
    n = split(refs, r, " ");
    for (i = 1; i <= NR; i++) {
      line = sprintf("%-40s %10.4g ms", name[i], t[name[i]]);
      if (heap[name[i]] != "-") line = line sprintf("  %6.1f B/line", heap[name[i]]);
      for (k = 1; k <= n; k++) if (r[k] in t) line = line sprintf("   %.2fx %s", t[name[i]] / t[r[k]], r[k]);
      print line;
    }
  }' "$out"
