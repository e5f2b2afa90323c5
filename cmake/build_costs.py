#!/usr/bin/env python3
"""The largest compiles and test suites of a build, from the logs the compile meter writes.

    python3 cmake/build_costs.py <build dir> [--top N] [--markdown]

Reads <build dir>/compile-costs.log and <build dir>/test-costs.log (lines of "<cpu s> <peak MiB>
<wall s> <object, library, executable or suite> <source>") and prints the totals of compiles,
links and test suites, the N largest compiles by CPU time and by peak memory, and the N largest
test suites by CPU time and by peak memory. A unit
compiled more than once (a rebuild) counts once, with its last measurement."""
import os
import signal
import sys


def read(path):
    rows = {}
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            parts = line.split(" ", 4)
            if len(parts) < 5:
                continue
            try:
                cpu, mib, wall = float(parts[0]), int(parts[1]), float(parts[2])
            except ValueError:
                continue
            rows[parts[3]] = (cpu, mib, wall, parts[3], parts[4].strip())
    return list(rows.values())


def short(build, name):
    for prefix in (build.rstrip("/") + "/", os.path.dirname(os.path.abspath(build)).rstrip("/") + "/"):
        if name.startswith(prefix):
            name = name[len(prefix):]
    return name.replace("CMakeFiles/", "").replace(".dir/", ": ")


def table(title, rows, key, build, top, markdown, what):
    rows = sorted(rows, key=key, reverse=True)[:top]
    if markdown:
        print(f"\n{title}\n\n| {what} | CPU s | peak MiB |\n| --- | --- | --- |")
        for cpu, mib, _, name, _ in rows:
            print(f"| {short(build, name)} | {cpu:.1f} | {mib} |")
    else:
        print(f"{title}:")
        for cpu, mib, _, name, _ in rows:
            print(f"  {cpu:8.1f} s {mib:6d} MiB  {short(build, name)}")


def main(argv):
    if not argv or argv[0].startswith("-"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = argv[0]
    top = int(argv[argv.index("--top") + 1]) if "--top" in argv else 10
    markdown = "--markdown" in argv
    steps = read(os.path.join(build, "compile-costs.log"))
    compiles = [r for r in steps if r[4] != "-"]  # a compile names its source; a link none
    links = [r for r in steps if r[4] == "-"]
    tests = read(os.path.join(build, "test-costs.log"))
    for what, rows, tables in (("compiles", compiles, True), ("links", links, False),
                               ("test suites", tests, True)):
        if not rows:
            continue
        cpu = sum(r[0] for r in rows)
        peak = max(rows, key=lambda r: r[1])
        print(f"{build}: {len(rows)} {what}, {cpu / 60:.1f} CPU-minutes; the largest peaked at "
              f"{peak[1]} MiB ({short(build, peak[3])})")
        if tables:
            kind = "suite" if rows is tests else "compile"
            table(f"{what.capitalize()} by CPU time", rows, lambda r: r[0], build, top, markdown, kind)
            table(f"{what.capitalize()} by peak memory", rows, lambda r: r[1], build, top, markdown, kind)
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    sys.exit(main(sys.argv[1:]))
