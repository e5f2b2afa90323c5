#!/bin/sh
# Runs hamtory's benchmarks of this checkout beside the same benchmark sources built at another
# commit, and prints, per case, both figures, the ratio new/old and each side's ratio to the
# case's peer row (immer, or std::unordered_map).
#
#   hamtory/bench/compare.sh [-c CPU] [-r ROUNDS] [-f REGEX] [-w DIR] [-j JOBS] OLD_COMMIT
#
#   -c CPU     the processor every case runs on (taskset -c; default: the last one)
#   -r ROUNDS  rounds (default 3); each round runs every case once in each tree, the trees'
#              order alternating by round; the least CPU time of the rounds is printed
#   -f REGEX   only the cases whose name matches (grep -E)
#   -w DIR     keep the old tree's worktree and build in DIR (reused by a later run with the
#              same DIR and commit); by default a temporary worktree, removed at the end
#   -j JOBS    compile jobs (default 2)
#
# The old tree is a `git worktree` of OLD_COMMIT with this checkout's benchmark sources, the
# library's CMakeLists.txt, cmake/ and CMakePresets.json copied over it, so that both trees run
# the same cases, built by the same rules with the same flags (release preset). A case that the
# old tree's build does not have, or that reports an error there (its API lacking), is printed
# as skipped with the reason. Every case runs in a process of its own, pinned.
#
# Everything below the library's part is independent of the library.
set -eu

# ---- The library's part ---------------------------------------------------------------------
lib=hamtory
targets="hamtory_bench hamtory_immer_bench hamtory_immer_memory"
overlay="CMakePresets.json cmake hamtory/CMakeLists.txt hamtory/bench"
# The peer row of a case of an executable, printed (nothing when it has none).
peer_of() {
  case $1 in
    hamtory_immer_bench)
      printf '%s\n' "$2" | sed -e 's/^BM_InsertOwned_Hamtory<Int>/BM_Insert_Std<std::unordered_map<Int, std::int64_t>>/;t' \
        -e 's/^BM_LookupHashed_Hamtory/BM_Lookup_Immer/;t' -e 's/^\(BM_[A-Za-z]*\)_Hamtory/\1_Immer/;t' -e d ;;
    hamtory_immer_memory)
      printf '%s\n' "$2" | sed -e 's/^BM_Memory_Hamtory\//BM_Memory_Immer\//;t' \
        -e 's/^BM_MemoryPersistent_Hamtory/BM_MemoryPersistent_Immer/;t' \
        -e 's/^BM_Memory[A-Za-z]*_Hamtory/BM_MemoryMovedIn_Immer/;t' -e d ;;
    hamtory_bench)
      # Text key builds against std::unordered_map with the map's own hash word; the colliding
      # keys against as many ordinary ones.
      printf '%s\n' "$2" | sed -e 's/^BM_InsertOwned_Hamtory<S>/BM_Insert_Std<UnorderedFamilyHash<S>>/;t' \
        -e 's/^BM_InsertPersistent_Hamtory<S>/BM_Insert_Std<UnorderedFamilyHash<S>>/;t' \
        -e 's/^BM_FromList_Hamtory<S>/BM_FromList_Std<UnorderedFamilyHash<S>>/;t' \
        -e 's/^BM_InsertOwned_Hamtory<\([A-Z]\)>/BM_Insert_Std<Unordered<\1>>/;t' \
        -e 's/^BM_InsertPersistent_Hamtory<\([A-Z]\)>/BM_Insert_Std<Unordered<\1>>/;t' \
        -e 's/^BM_\([A-Za-z]*\)_Hamtory<\([A-Z]\)\(, [a-z]*\)*>/BM_\1_Std<Unordered<\2>\3>/;t' \
        -e 's/^BM_Memory_Hamtory/BM_Memory_Unordered/;t' \
        -e 's/^BM_Keys_\([A-Za-z]*\)<C>/BM_Keys_\1<S>/;t' -e d ;;
  esac
}

# ---- The shared part ------------------------------------------------------------------------
cpu=$(($(nproc) - 1))
rounds=3
filter=.
keep=
jobs=2
while getopts c:r:f:w:j: o; do
  case $o in
    c) cpu=$OPTARG ;;
    r) rounds=$OPTARG ;;
    f) filter=$OPTARG ;;
    w) keep=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) echo "usage: $0 [-c CPU] [-r ROUNDS] [-f REGEX] [-w DIR] [-j JOBS] OLD_COMMIT" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 1 ] || { echo "usage: $0 [-c CPU] [-r ROUNDS] [-f REGEX] [-w DIR] [-j JOBS] OLD_COMMIT" >&2; exit 2; }
old=$(git rev-parse --verify "$1^{commit}")
top=$(git rev-parse --show-toplevel)
work=$(mktemp -d "${TMPDIR:-/tmp}/$lib-compare.XXXXXX")
if [ -n "$keep" ]; then
  mkdir -p "$(dirname "$keep")"
  oldtree=$(cd "$(dirname "$keep")" && pwd)/$(basename "$keep")
else
  oldtree=$work/old
fi
cleanup() {
  if [ -z "$keep" ] && [ -d "$oldtree" ]; then git -C "$top" worktree remove --force "$oldtree" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Builds the targets in a tree's release build; prints the targets that failed, one a line.
build_tree() {
  tree=$1
  shift
  [ -f "$tree/build/release/CMakeCache.txt" ] ||
    (cd "$tree" && cmake --preset release -DFAMILY_COMPILE_JOBS="$jobs" $extra >"$work/configure.log" 2>&1) ||
    { echo "configuring $tree failed:" >&2; tail -20 "$work/configure.log" >&2; exit 1; }
  for t in "$@"; do
    (cd "$tree" && cmake --build build/release --target "$t" -j"$jobs") >"$work/build-$t.log" 2>&1 || echo "$t"
  done
}

extra=
echo "building the benchmarks of $top" >&2
failed_new=$(build_tree "$top" $targets)
[ -z "$failed_new" ] || { echo "this checkout's $failed_new does not build" >&2; exit 1; }
# Peers found outside the tree (immer's headers) are handed to the old tree's configuration.
extra=$(sed -n 's/^\(FAMILY_[A-Z]*_INCLUDE\):PATH=\(.*\)$/-D\1=\2/p' "$top/build/release/CMakeCache.txt" | tr '\n' ' ')
# Warnings of the old code are not this run's concern (they change no code generated).
extra="$extra -DFAMILY_WERROR=OFF"

if [ ! -d "$oldtree" ] || [ "$(git -C "$oldtree" rev-parse HEAD 2>/dev/null)" != "$old" ]; then
  [ ! -d "$oldtree" ] || git -C "$top" worktree remove --force "$oldtree"
  git -C "$top" worktree add --detach "$oldtree" "$old" >/dev/null
fi
for p in $overlay; do
  rm -rf "${oldtree:?}/$p"
  cp -R "$top/$p" "$oldtree/$p"
done
echo "building the same benchmarks at $(git -C "$top" log -1 --format='%h %s' "$old" | cut -c1-60)" >&2
failed_old=$(build_tree "$oldtree" $targets)

# One case in a process of its own: prints "seconds-or-figure unit", or "skip reason".
run_case() {
  exe=$1
  pattern=$(printf '%s' "$2" | sed 's/[^A-Za-z0-9_/]/./g')
  # The pattern stands for the name's other characters with "."; only the run of that very
  # name is read.
  taskset -c "$cpu" "$exe" --benchmark_filter="^$pattern\$" --benchmark_format=json 2>/dev/null |
    awk -F': ' -v want="$2" '
      /^      "name":/ { n = $2; sub(/^"/, "", n); sub(/",?$/, "", n); mine = n == want }
      !mine { next }
      /"cpu_time":/ { t = $2; sub(/,$/, "", t) }
      /"time_unit":/ { u = $2; gsub(/[",]/, "", u) }
      /"bytes_per_entry":/ { b = $2; sub(/,$/, "", b) }
      /"error_message":/ { e = $2; gsub(/^"|",?$/, "", e) }
      END {
        if (e != "") print "skip " e;
        else if (b != "") print b " B/entry";
        else if (t != "") print t " " u;
        else print "skip no result";
      }'
}

results=$work/results
: >"$results"
for t in $targets; do
  exe_new=$top/build/release/$lib/$t
  exe_old=$oldtree/build/release/$lib/$t
  # The cases chosen, with their peer rows.
  "$exe_new" --benchmark_list_tests >"$work/all-cases-$t"
  grep -E -e "$filter" "$work/all-cases-$t" >"$work/chosen-$t" || true
  while IFS= read -r c; do
    printf '%s\n' "$c"
    pc=$(peer_of "$t" "$c")
    if [ -n "$pc" ] && grep -qxF -e "$pc" "$work/all-cases-$t"; then printf '%s\n' "$pc"; fi
  done <"$work/chosen-$t" | awk '!seen[$0]++' >"$work/cases-$t"
  if printf '%s\n' "$failed_old" | grep -qx "$t"; then
    : >"$work/old-cases-$t"
    echo "$t does not build at the old commit (its API lacks what the cases call); its old side is skipped:" >&2
    grep -E 'error' "$work/build-$t.log" | head -5 >&2
  else
    "$exe_old" --benchmark_list_tests >"$work/old-cases-$t"
  fi
done
started=$(date -u '+%Y-%m-%d %H:%M UTC')
load0=$(cut -d' ' -f1-3 /proc/loadavg)
r=1
while [ "$r" -le "$rounds" ]; do
  echo "round $r of $rounds" >&2
  for t in $targets; do
    while IFS= read -r c; do
      if [ $((r % 2)) -eq 1 ]; then sides="old new"; else sides="new old"; fi
      for side in $sides; do
        if [ "$side" = old ] && ! grep -qxF -e "$c" "$work/old-cases-$t"; then
          printf '%s\t%s\told\tskip not in the old tree'"'"'s build\n' "$t" "$c" >>"$results"
          continue
        fi
        if [ "$side" = old ]; then exe=$oldtree/build/release/$lib/$t; else exe=$top/build/release/$lib/$t; fi
        printf '%s\t%s\t%s\t%s\n' "$t" "$c" "$side" "$(run_case "$exe" "$c")" >>"$results"
      done
    done <"$work/cases-$t"
  done
  r=$((r + 1))
done

# The table: per case the least figure of the rounds on each side, new/old, and each side's
# ratio to its peer row.
for t in $targets; do
  while IFS= read -r c; do
    pc=$(peer_of "$t" "$c")
    grep -qxF -e "$pc" "$work/cases-$t" || pc=
    printf '%s\t%s\t%s\n' "$t" "$c" "$pc"
  done <"$work/cases-$t"
done >"$work/peers"
echo "# $started to $(date -u '+%H:%M UTC'), $(nproc) processors, load $load0 at the start and $(cut -d' ' -f1-3 /proc/loadavg) at the end; every case on processor $cpu, the least of $rounds rounds"
echo "# old: $(git -C "$top" log -1 --format='%h' "$old"); new: $(git -C "$top" log -1 --format='%h' HEAD)$(git -C "$top" diff --quiet HEAD -- "$lib" || echo ' with changes')"
awk -F'\t' '
  FNR == NR { peer[$1 SUBSEP $2] = $3; order[++n] = $1 SUBSEP $2; next }
  {
    k = $1 SUBSEP $2; split($4, f, " ");
    if (f[1] == "skip") { sub(/^skip /, "", $4); why[k, $3] = $4; next }
    if (!((k, $3) in best) || f[1] + 0 < best[k, $3]) { best[k, $3] = f[1] + 0; unit[k] = f[2] }
  }
  function fig(k, s) { return (k, s) in best ? sprintf("%.4g %s", best[k, s], unit[k]) : "skipped" }
  function ratio(a, b, s, t) { return ((a, s) in best && (b, t) in best && best[b, t] > 0) ? sprintf("%.2fx", best[a, s] / best[b, t]) : "-" }
  END {
    printf "%-20s %-58s %14s %14s %8s %9s %9s\n", "executable", "case", "old", "new", "new/old", "new/peer", "old/peer";
    for (i = 1; i <= n; i++) {
      k = order[i]; split(k, p, SUBSEP); pk = p[1] SUBSEP peer[k];
      printf "%-20s %-58s %14s %14s %8s %9s %9s", p[1], p[2], fig(k, "old"), fig(k, "new"), ratio(k, k, "new", "old"),
        peer[k] == "" ? "" : ratio(k, pk, "new", "new"), peer[k] == "" ? "" : ratio(k, pk, "old", "old");
      if (peer[k] != "") printf "  (peer %s)", peer[k];
      if ((k, "old") in why) printf "  old skipped: %s", why[k, "old"];
      if ((k, "new") in why) printf "  new skipped: %s", why[k, "new"];
      printf "\n";
    }
  }' "$work/peers" "$results"
