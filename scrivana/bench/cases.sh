# Sourced by run-separately.sh and compare.sh (POSIX sh).
#
# run_case BENCH CASE: runs the one case CASE of the benchmark executable BENCH in a process of
# its own, pinned with taskset to the CPUs in $BENCH_CPU when that is set, with the extra flags
# in $BENCH_ARGS, and prints "CASE MS HEAP": its CPU time in milliseconds (these machines are
# shared; the median when $BENCH_ARGS asks for repetitions) and its heap per output line
# (doc_bytes_per_line or tree_bytes_per_line, "-" when it reports neither). Prints nothing when
# the case did not run.
run_case() {
  pin=
  if [ -n "${BENCH_CPU:-}" ]; then pin="taskset -c $BENCH_CPU"; fi
  # shellcheck disable=SC2086  # $pin and $BENCH_ARGS are lists of words
  $pin "$1" --benchmark_filter="^$2\$" --benchmark_format=csv ${BENCH_ARGS:-} 2>/dev/null |
    awk -F, -v want="$2" '
      { gsub(/"/, "") }
      $1 == "name" { for (i = 1; i <= NF; i++) col[$i] = i; next }
      $1 == want || $1 == want "_median" {
        scale = $(col["time_unit"]) == "ns" ? 1e-6 : $(col["time_unit"]) == "us" ? 1e-3 : $(col["time_unit"]) == "s" ? 1e3 : 1;
        heap = "-";
        if ("doc_bytes_per_line" in col && $(col["doc_bytes_per_line"]) != "") heap = $(col["doc_bytes_per_line"]);
        if ("tree_bytes_per_line" in col && $(col["tree_bytes_per_line"]) != "") heap = $(col["tree_bytes_per_line"]);
        ms[$1] = $(col["cpu_time"]) * scale; hp[$1] = heap;
      }
      END {
        k = (want "_median") in ms ? want "_median" : want;
        if (k in ms) printf "%s %.6g %s\n", want, ms[k], hp[k];
      }'
}
