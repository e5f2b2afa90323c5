#!/bin/sh
# Runs every benchmark of a Google Benchmark executable in a process of its own, so that no
# case inherits another's heap or caches: run-each.sh <executable> [benchmark options...]
set -e
exe="$1"
shift
for name in $("$exe" --benchmark_list_tests); do
  "$exe" --benchmark_filter="^${name}\$" "$@"
done
