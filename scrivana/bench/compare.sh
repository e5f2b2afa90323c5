#!/bin/sh
# Builds a benchmark at another commit beside the current tree and runs every case of both, each
# in a process of its own, interleaved (old, new, old, new ...), then prints each case's CPU time
# at both, the ratio of the two, and each side's ratio to the reference cases.
#
#   scrivana/bench/compare.sh [-c CPUS] [-n ROUNDS] [-t TARGET] COMMIT [REFERENCE...]
#   scrivana/bench/compare.sh -c 13 -n 3 e4da1b5
#   scrivana/bench/compare.sh -c 13 -t scrivaglow_bench e4da1b5 BM_PlainDoc/temporaries BM_PlainDoc/ordinary
#
# -c pins every process to CPUS (taskset -c), -n runs every case ROUNDS times a side (the times
# printed are the medians of the rounds, the range that of the rounds' own ratios), -t names the
# benchmark target (scrivana_bench, whose references default to BM_NlohmannDump4,
# BM_NlohmannEndToEnd and BM_FwritePerLine). The current tree's bench is built in build/release
# and COMMIT's in a temporary worktree, both with the release preset; the worktree is removed at
# the end. When COMMIT's bench lacks cases of the current one, the current bench sources
# (<library>/bench/*.cpp) are copied over COMMIT's; when they do not compile there (COMMIT's
# library lacks an API they use) COMMIT's own are kept, and the cases they lack are reported and
# skipped. BENCH_JOBS sets the compile jobs (2), BENCH_ARGS extra benchmark flags (see cases.sh).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/cases.sh"

cpus='' rounds=1 target=scrivana_bench
while getopts c:n:t: o; do
  case $o in
    c) cpus=$OPTARG ;;
    n) rounds=$OPTARG ;;
    t) target=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-c CPUS] [-n ROUNDS] [-t TARGET] COMMIT [REFERENCE...]" >&2; exit 2; }
commit=$1
shift
if [ $# -eq 0 ] && [ "$target" = scrivana_bench ]; then set -- BM_NlohmannDump4 BM_NlohmannEndToEnd BM_FwritePerLine; fi
lib=${target%_bench}
jobs=${BENCH_JOBS:-2}
# shellcheck disable=SC2034  # read by run_case
BENCH_CPU=$cpus

root=$(git -C "$here" rev-parse --show-toplevel)
work=$(mktemp -d)
old=$work/tree
cleanup() {
  git -C "$root" worktree remove --force "$old" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

build() {  # build TREE: the release preset's TARGET in TREE/build/release
  (cd "$1" && cmake --preset release -DFAMILY_COMPILE_JOBS="$jobs" >/dev/null &&
    cmake --build build/release --target "$target" -j"$jobs" >/dev/null)
}
echo "building $target in $root ..." >&2
build "$root"
new=$root/build/release/$lib/$target
git -C "$root" worktree add --detach "$old" "$commit" >/dev/null 2>&1
echo "building $target at $commit in $old ..." >&2
build "$old" >"$work/old-build.log" 2>&1 || { cat "$work/old-build.log" >&2; exit 1; }
oldbench=$old/build/release/$lib/$target

"$new" --benchmark_list_tests >"$work/cases"
"$oldbench" --benchmark_list_tests >"$work/old-cases"
if ! grep -qvxFf "$work/old-cases" "$work/cases"; then
  :  # the old bench has every case
elif cp "$root/$lib"/bench/*.cpp "$old/$lib/bench/" && build "$old" >"$work/copied-build.log" 2>&1; then
  echo "$commit's bench lacks cases of the current one: the current bench sources are built there" >&2
  "$oldbench" --benchmark_list_tests >"$work/old-cases"
else
  echo "the current bench sources do not compile at $commit (its library lacks an API they use):" >&2
  grep -m 5 "error" "$work/copied-build.log" >&2 || true
  echo "its own bench sources are kept" >&2
  git -C "$old" checkout -q -- "$lib/bench"
  build "$old" >"$work/old-build.log" 2>&1 || { cat "$work/old-build.log" >&2; exit 1; }
  "$oldbench" --benchmark_list_tests >"$work/old-cases"
fi
for c in $(grep -vxFf "$work/old-cases" "$work/cases" || true); do
  echo "skipped at $commit (not in its bench): $c" >&2
done

{
  echo "# $target: $commit ($(git -C "$old" rev-parse --short HEAD)) against the current tree ($(git -C "$root" rev-parse --short HEAD)$(git -C "$root" diff --quiet HEAD || echo ', modified'))"
  echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $(uname -n), $(nproc) CPUs, pinned to ${cpus:-none}, $rounds round(s); load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
} >"$work/header"

# Every case of the current bench, old then new, round after round; "SIDE ROUND CASE MS HEAP".
r=1
while [ "$r" -le "$rounds" ]; do
  for c in $(cat "$work/cases"); do
    if grep -qxF "$c" "$work/old-cases"; then run_case "$oldbench" "$c" | sed "s/^/old $r /" >>"$work/results"; fi
    run_case "$new" "$c" | sed "s/^/new $r /" >>"$work/results"
  done
  echo "round $r done" >&2
  r=$((r + 1))
done
echo "# load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$work/header"

cat "$work/header"
awk -v refs="$*" -v rounds="$rounds" '
  FILENAME != ARGV[ARGC - 1] { order[++cases] = $1; next }
  { t[$1, $3, $2] = $4; if (!(($1, $3) in heap)) heap[$1, $3] = $5 }
  function median(side, c,   v, n, i, j, x) {
    n = 0;
    for (i = 1; i <= rounds; i++) if ((side, c, i) in t) v[++n] = t[side, c, i];
    if (n == 0) return -1;
    for (i = 2; i <= n; i++) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]; v[j + 1] = x; }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2;
  }
  function ms(x) { return x < 0 ? "-" : sprintf("%.4g", x) }
  END {
    n = split(refs, ref, " ");
    printf "%-40s %10s %10s %8s %13s %17s", "case (CPU ms)", "old", "new", "new/old", "rounds", "heap B/line";
    for (k = 1; k <= n; k++) printf "   %s old / new", ref[k];
    printf "\n";
    for (i = 1; i <= cases; i++) {
      c = order[i]; o = median("old", c); w = median("new", c);
      lo = hi = "";
      for (j = 1; j <= rounds; j++)
        if (("old", c, j) in t && ("new", c, j) in t && t["old", c, j] > 0) {
          q = t["new", c, j] / t["old", c, j];
          if (lo == "" || q < lo) lo = q;
          if (hi == "" || q > hi) hi = q;
        }
      line = sprintf("%-40s %10s %10s %8s %13s", c, ms(o), ms(w), o > 0 && w >= 0 ? sprintf("%.2fx", w / o) : "-",
                     lo == "" ? "-" : sprintf("%.2f-%.2fx", lo, hi));
      ho = ("old", c) in heap ? heap["old", c] : "-"; hn = ("new", c) in heap ? heap["new", c] : "-";
      line = line sprintf(" %17s", ho == "-" && hn == "-" ? "" : sprintf("%s / %s", ho == "-" ? "-" : sprintf("%.0f", ho), hn == "-" ? "-" : sprintf("%.0f", hn)));
      for (k = 1; k <= n; k++) {
        ro = median("old", ref[k]); rn = median("new", ref[k]);
        line = line sprintf("   %8s / %-8s", o > 0 && ro > 0 ? sprintf("%.2fx", o / ro) : "-", w > 0 && rn > 0 ? sprintf("%.2fx", w / rn) : "-");
      }
      print line;
    }
  }' "$work/cases" "$work/results"
