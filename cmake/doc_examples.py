#!/usr/bin/env python3
"""The C++ examples of the README and the guides, compiled and run as programs.

  doc_examples.py extract OUT LIBS FILE.md...
                                           writes one program per ```cpp block into OUT, with a
                                           CMakeLists.txt that builds them against the installed
                                           libraries LIBS (separated by ';')
  doc_examples.py pch OUT CXX FLAG...     lists in OUT/pch.cmake the programs that include every
                                           header of PCH_HEADERS anyway (CXX FLAG... -M on each),
                                           which are then compiled with those headers precompiled
  doc_examples.py check OUT [NAME...]     runs each built program and compares what it prints
                                           with the results its block states

A block with an `int main(` is a program as it stands. Any other block is a snippet: its leading
lines of includes, using-declarations, namespace aliases, comments and blank lines stay at file
scope and the rest becomes the body of `main`, unless the rest starts with a declaration (a
function, a class, a template, a namespace, a macro call): then the block is compiled at file
scope as it stands, and only compiled and linked. A block that mixes declarations and statements
is written with its own `main`.

A guide may open with a context: a block whose first line is `// Context of every example
below.`, with the includes and aliases the guide's later blocks rely on. It is not a program of
its own; each later block of that guide starts with its lines.

A block states its results as `// prints: TEXT` at the end of the line that prints TEXT as one
line (`// a note; prints: TEXT` keeps a note before it), and as a ```text block right after it (blank lines between are allowed) with what it
prints after those lines (all of its output when it has no `// prints:`). A block that states none must still run and exit with 0.

The standard headers in PCH_HEADERS are compiled once, and a program that includes every one of
them anyway (through its own includes or the family's headers, as the compiler's dependency
list shows) starts from that precompiled header: what it may use is what it would see without
it. A program that lacks one of them is compiled as it stands.
"""
import concurrent.futures
import json
import os
import re
import subprocess
import sys

# The standard headers precompiled for the programs that include them all anyway.
PCH_HEADERS = ['array', 'atomic', 'cstdint', 'iterator', 'limits', 'memory', 'optional', 'ostream',
               'ranges', 'span', 'string', 'string_view', 'tuple', 'utility', 'variant', 'vector']

PREAMBLE = re.compile(r'^\s*(#|using\s|namespace\s+\w+\s*=|//|$)')
DECLARATION = re.compile(r'^(template\b|struct\b|class\b|enum\b|namespace\s+\w+\s*\{|[A-Z][A-Z0-9_]+\(|'
                         r'[\w:<>,*& ]+\s[*&]?\w+\s*\([^=;]*\)\s*(const\s*)?\{\s*$)')
PRINTS = re.compile(r'//(?:.*?[;,]\s*)?\s*prints:\s?(.*)$')


def blocks(path):
    """(first line, code lines, stated output or None) of each ```cpp block of a markdown file."""
    lines = open(path, encoding='utf-8').read().split('\n')
    found = []
    i = 0
    while i < len(lines):
        if lines[i].strip() != '```cpp':
            i += 1
            continue
        start = i + 1
        j = start
        while j < len(lines) and not lines[j].startswith('```'):
            j += 1
        if j == len(lines) or lines[j].strip() != '```':
            sys.exit(f'{path}:{start}: the C++ block opened here is not closed before '
                     f'{"the end of the file" if j == len(lines) else "the next block"}')
        code = lines[start:j]
        k = j + 1
        while k < len(lines) and not lines[k].strip():
            k += 1
        output = None
        if any(PRINTS.search(l) for l in code):
            output = ''.join(PRINTS.search(l).group(1).rstrip() + '\n' for l in code if PRINTS.search(l))
        if k < len(lines) and lines[k].strip() == '```text':
            m = k + 1
            while m < len(lines) and not lines[m].startswith('```'):
                m += 1
            output = (output or '') + '\n'.join(lines[k + 1:m]) + '\n'
            j = m
        found.append((start + 1, code, output))
        i = j + 1
    return found


CONTEXT = '// Context of every example below.'


def program(path, first, code, context):
    """The source of one block: as it stands, or with its statements wrapped in main, after the
    guide's context (first line, lines) if it has one."""
    shown = os.path.relpath(path, os.environ.get('DOC_ROOT', '.'))
    if context:
        at, lines = context
        shown_context = f'#line {at} "{shown}"\n' + ''.join(l + '\n' for l in lines)
        return shown_context + program(path, first, code, None)
    if any(re.search(r'\bint\s+main\s*\(', l) for l in code):
        return f'#line {first} "{shown}"\n' + '\n'.join(code) + '\n'
    n = 0
    while n < len(code) and PREAMBLE.match(code[n]):
        n += 1
    if n < len(code) and DECLARATION.match(code[n]):
        return f'#line {first} "{shown}"\n' + '\n'.join(code) + '\nint main() {}\n'
    return (f'#line {first} "{shown}"\n' + ''.join(l + '\n' for l in code[:n]) +
            'int main() {\n' + f'#line {first + n} "{shown}"\n' +
            ''.join(l + '\n' for l in code[n:]) + '}\n')


def extract(out, libs, files):
    os.makedirs(out, exist_ok=True)
    names, expected = [], {}
    for path in files:
        stem = os.path.splitext(os.path.basename(path))[0].replace('guide-', '').lower()
        context = None
        for n, (first, code, output) in enumerate(blocks(path), 1):
            if code and code[0].strip() == CONTEXT:
                context = (first, code)
                continue
            name = f'{stem}_{n:02d}'
            src = program(path, first, code, context)
            target = os.path.join(out, name + '.cpp')
            if not os.path.exists(target) or open(target).read() != src:
                with open(target, 'w', encoding='utf-8') as f:
                    f.write(src)
            names.append(name)
            expected[name] = {'where': f'{path}:{first}', 'output': output}
    with open(os.path.join(out, 'expected.json'), 'w', encoding='utf-8') as f:
        json.dump(expected, f, indent=1)
    with open(os.path.join(out, 'CMakeLists.txt'), 'w', encoding='utf-8') as f:
        f.write('cmake_minimum_required(VERSION 3.25)\nproject(family_doc_examples LANGUAGES CXX)\n'
                f'find_package(family REQUIRED COMPONENTS {" ".join(libs)})\n'
                f'set(libs {" ".join("family::" + l for l in libs)})\n')
        for name in names:
            f.write(f'add_executable({name} {name}.cpp)\ntarget_link_libraries({name} PRIVATE ${{libs}})\n')
        # The programs listed by `pch` reuse one precompiled header, compiled by an object library
        # with the same options (the libraries' usage requirements included).
        headers = ' '.join(f'<{h}>' for h in PCH_HEADERS)
        f.write('include(${CMAKE_CURRENT_SOURCE_DIR}/pch.cmake OPTIONAL)\n'
                'if(pch_programs)\n'
                '  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/precompiled.cpp "")\n'
                '  add_library(precompiled_headers OBJECT ${CMAKE_CURRENT_BINARY_DIR}/precompiled.cpp)\n'
                '  target_link_libraries(precompiled_headers PRIVATE ${libs})\n'
                f'  target_precompile_headers(precompiled_headers PRIVATE {headers})\n'
                '  foreach(p IN LISTS pch_programs)\n'
                '    target_precompile_headers(${p} REUSE_FROM precompiled_headers)\n'
                '  endforeach()\n'
                'endif()\n')


def pch(out, command):
    """Writes OUT/pch.cmake: the programs whose dependencies (the compiler's -M list) hold every
    header of PCH_HEADERS."""
    names = sorted(json.load(open(os.path.join(out, 'expected.json'), encoding='utf-8')))

    def includes_all(name):
        r = subprocess.run(command + ['-M', os.path.join(out, name + '.cpp')], capture_output=True, text=True)
        if r.returncode != 0:
            return False  # the build reports the error
        deps = {os.path.basename(d) for d in r.stdout.replace('\\\n', ' ').split()}
        return all(h in deps for h in PCH_HEADERS)

    jobs = int(os.environ.get('CMAKE_BUILD_PARALLEL_LEVEL') or os.cpu_count() or 1)
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        chosen = [n for n, ok in zip(names, pool.map(includes_all, names)) if ok]
    with open(os.path.join(out, 'pch.cmake'), 'w', encoding='utf-8') as f:
        f.write('set(pch_programs ' + ' '.join(chosen) + ')\n')
    print(f'{len(chosen)} of {len(names)} programs start from the precompiled standard headers')


def check(out, only):
    expected = json.load(open(os.path.join(out, 'expected.json'), encoding='utf-8'))
    if only:
        expected = {n: e for n, e in expected.items() if n in only}
    failed = 0
    for name, e in expected.items():
        if not os.path.exists(os.path.join(out, 'build', name)):
            print(f'{e["where"]}: the example was not built')
            failed += 1
            continue
        r = subprocess.run([os.path.join(out, 'build', name)], capture_output=True, text=True,
                           timeout=300, stdin=subprocess.DEVNULL)
        got = '\n'.join(l.rstrip() for l in r.stdout.split('\n')).rstrip('\n')
        if r.returncode != 0:
            print(f'{e["where"]}: the example exited with {r.returncode}\n{r.stdout}{r.stderr}')
            failed += 1
        elif e['output'] is not None and got != '\n'.join(l.rstrip() for l in e['output'].split('\n')).rstrip('\n'):
            print(f'{e["where"]}: the example printed\n{r.stdout}instead of\n{e["output"]}')
            failed += 1
    print(f'{len(expected)} examples run, {failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    if sys.argv[1] == 'extract':
        extract(sys.argv[2], [l for l in sys.argv[3].split(';') if l], sys.argv[4:])
    elif sys.argv[1] == 'pch':
        pch(sys.argv[2], sys.argv[3:])
    else:
        sys.exit(check(sys.argv[2], sys.argv[3:]))
