#!/usr/bin/env python3
"""What including one header costs: `g++ -std=c++20 -fsyntax-only` of a file that includes it alone.

    python3 cmake/header_cost.py [--rounds N] [--compiler g++] [--peer INCLUDE_DIR]
                                 [--tree NAME=SOURCE_DIR[:GENERATED_DIR]] ...
                                 [HEADER ...]
    python3 cmake/header_cost.py --check [--compiler g++] [--tree NAME=SOURCE_DIR[:GENERATED_DIR]]

Each tree is a checkout of the family (its libraries' src/ directories are the include roots;
GENERATED_DIR holds the generated Platform/Version.hpp, by default
SOURCE_DIR/build/debug/platform/generated). With no --tree the checkout this script lives in is
measured. HEADER defaults to Data/HashMap/Strict.hpp. --peer adds immer's map
(`#include <immer/map.hpp>` with that include root) to every round, as the figure to compare with.

With --check, nothing is timed: each header of a fixed table (the hash map's header and the
class headers of the text forms, hashing, NFData and generic representations) is preprocessed
and must not reach the headers the table lists for it (the family's value types, GMP, and the
standard headers that were taken out of them), so that what was taken out of the map header's
cost does not creep back in. CTest runs this check (build.header_includes).

The compiles run in interleaved rounds (every tree and header once per round, in turn), so a
change in the machine's load falls on all of them alike; the script prints the median and the
range of the wall time and of the CPU time (user + system of the compiler) of each. It is a
measurement for the record (docs/build.md, Figures), not a test: the machine these run on is
shared, and a single figure moves by 10 to 20% with its load."""
import argparse
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def include_roots(source, generated):
    roots = []
    for entry in sorted(os.listdir(source)):
        src = os.path.join(source, entry, "src")
        if os.path.isdir(src):
            roots.append(src)
    roots.append(generated)
    return roots


def compile_once(compiler, roots, header, workdir):
    path = os.path.join(workdir, "include_only.cpp")
    with open(path, "w", encoding="utf-8") as f:
        f.write("#include <%s>\n" % header)
    args = [compiler, "-std=c++20", "-fsyntax-only"]
    for root in roots:
        args += ["-I", root]
    args.append(path)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if result.returncode != 0:
        sys.exit("header_cost: %s does not compile on its own:\n%s" % (header, result.stdout[-4000:]))
    return wall, cpu


# The headers each header must not reach, by the end of their path.
VALUE_TYPES = ["Platform/Integer.hpp", "Platform/Natural.hpp", "Platform/Ratio.hpp",
               "Platform/ByteString.hpp", "Platform/LazyByteString.hpp",
               "Platform/ShortByteString.hpp", "Platform/LazyText.hpp", "gmp.h"]
CLASS_HEADER_LIMITS = VALUE_TYPES + ["Platform/Text.hpp", "charconv", "ranges",
                                     "unordered_map"]
LIMITS = {
    "Data/HashMap/Strict.hpp": VALUE_TYPES + ["charconv", "ranges", "unordered_map"],
    "Platform/Show.hpp": CLASS_HEADER_LIMITS,
    "Platform/Read.hpp": CLASS_HEADER_LIMITS,
    "Platform/Hashable.hpp": CLASS_HEADER_LIMITS,
    "Platform/NFData.hpp": CLASS_HEADER_LIMITS,
    "Platform/Generic.hpp": CLASS_HEADER_LIMITS,
}


def reached(compiler, roots, header, workdir):
    path = os.path.join(workdir, "include_only.cpp")
    with open(path, "w", encoding="utf-8") as f:
        f.write("#include <%s>\n" % header)
    args = [compiler, "-std=c++20", "-E", "-H", "-o", os.devnull]
    for root in roots:
        args += ["-I", root]
    args.append(path)
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit("header_cost: %s does not preprocess on its own:\n%s" % (header, result.stderr[-4000:]))
    files = set()
    for line in result.stderr.splitlines():
        dots, _, name = line.partition(" ")
        if dots and set(dots) == {"."}:
            files.add(os.path.normpath(name))
    return files


def check(compiler, roots):
    failures = []
    with tempfile.TemporaryDirectory() as workdir:
        for header, limits in LIMITS.items():
            files = reached(compiler, roots, header, workdir)
            for limit in limits:
                hits = sorted(f for f in files if f.endswith("/" + limit))
                if hits:
                    failures.append("%s reaches %s" % (header, hits[0]))
    for failure in failures:
        print("header_cost: " + failure)
    if failures:
        print("header_cost: a class header declares the instances of a value type over a forward "
              "declaration (docs/platform.md); a program that names the type includes its header")
        sys.exit(1)
    print("header_cost: %d headers reach none of the headers they must not reach" % len(LIMITS))


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--compiler", default="g++")
    parser.add_argument("--peer", help="include root of immer, measured beside the trees")
    parser.add_argument("--tree", action="append", default=[],
                        help="NAME=SOURCE_DIR[:GENERATED_DIR]")
    parser.add_argument("--check", action="store_true",
                        help="check what the headers of the table include instead of timing")
    parser.add_argument("headers", nargs="*", default=["Data/HashMap/Strict.hpp"])
    options = parser.parse_args()
    if options.check:
        tree = (options.tree or ["this=" + here])[0]
        source, _, generated = tree.partition("=")[2].partition(":")
        generated = generated or os.path.join(source, "build", "debug", "platform", "generated")
        check(options.compiler, include_roots(source, generated))
        return

    subjects = []
    trees = options.tree or ["this=" + here]
    for tree in trees:
        name, _, dirs = tree.partition("=")
        source, _, generated = dirs.partition(":")
        generated = generated or os.path.join(source, "build", "debug", "platform", "generated")
        roots = include_roots(source, generated)
        for header in options.headers:
            subjects.append(("%s %s" % (name, header), roots, header))
    if options.peer:
        subjects.append(("immer immer/map.hpp", [options.peer], "immer/map.hpp"))

    walls = {s[0]: [] for s in subjects}
    cpus = {s[0]: [] for s in subjects}
    with tempfile.TemporaryDirectory() as workdir:
        for _ in range(options.rounds):
            for label, roots, header in subjects:
                wall, cpu = compile_once(options.compiler, roots, header, workdir)
                walls[label].append(wall)
                cpus[label].append(cpu)
    load = os.getloadavg()[0]
    print("%d rounds, load average %.1f at the end" % (options.rounds, load))
    width = max(len(s[0]) for s in subjects)
    for label, _, _ in subjects:
        w, c = walls[label], cpus[label]
        print("%-*s  wall median %.2f s (%.2f to %.2f)  cpu median %.2f s (%.2f to %.2f)"
              % (width, label, statistics.median(w), min(w), max(w),
                 statistics.median(c), min(c), max(c)))


if __name__ == "__main__":
    main()
