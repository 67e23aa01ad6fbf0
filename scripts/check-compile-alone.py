#!/usr/bin/env python3
"""Checks that every translation unit of the default build compiles alone.

The test build (scripts/test.sh) compiles several sources of a folder as
one unit and reads the standard, Qt and test-framework headers from
precompiled ones: a source that uses a name without including its header
compiles there, because a file before it in its unit or a precompiled
header brought it. The default configuration (`cmake -S . -B build`, as a
packager or a developer runs it) compiles each source alone and stops at
such a file. This check configures that default build in a folder of its
own outside the source tree (nothing is kept), takes each source's compile
command from it and runs it syntax only, several at a time. It prints each
source that does not compile alone with its first error and exits 1 when
there is one.

Usage: check-compile-alone.py [-j JOBS] [FILE.cpp ...]
  FILE.cpp  only these sources (paths from the source root); default: all
"""
import argparse
import json
import os
import shlex
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

src = os.path.realpath(os.path.join(os.path.dirname(__file__), '..'))


def configure(build):
    # The default options: no unity units, no precompiled headers, no
    # sanitizers; the tests and benchmarks as the default builds them.
    subprocess.run(['cmake', '-S', src, '-B', build, '-G', 'Ninja', '-DCMAKE_EXPORT_COMPILE_COMMANDS=ON'],
                   check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(build, 'compile_commands.json')) as f:
        return json.load(f)


def syntax_only(entry):
    """The entry's command without its object file, syntax only."""
    args = entry['arguments'] if 'arguments' in entry else shlex.split(entry['command'])
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a == '-o':
            skip = True
            continue
        out.append(a)
    return out + ['-fsyntax-only', '-w']


def first_error(text):
    for line in text.splitlines():
        if 'error' in line or 'fatal' in line:
            return line[:220]
    return text.strip().splitlines()[-1][:220] if text.strip() else '(no message)'


def main():
    ap = argparse.ArgumentParser()
    # As many at a time as the process may use cores (taskset counts).
    ap.add_argument('-j', '--jobs', type=int, default=len(os.sched_getaffinity(0)))
    ap.add_argument('files', nargs='*')
    opts = ap.parse_args()
    start = time.monotonic()
    with tempfile.TemporaryDirectory(prefix='marlix-alone-') as build:
        entries = configure(build)
        units = {}
        for e in entries:
            path = os.path.realpath(os.path.join(e.get('directory', build), e['file']))
            # Sources of the tree only (the build's generated moc units are not ours).
            if not path.startswith(src + os.sep) or not path.endswith('.cpp'):
                continue
            rel = os.path.relpath(path, src)
            if opts.files and rel not in opts.files:
                continue
            units.setdefault(rel, []).append(e)
        if opts.files:
            for f in opts.files:
                if f not in units:
                    print(f'{f}: no unit of the default build')
                    return 1

        def check(rel):
            for e in units[rel]:
                r = subprocess.run(syntax_only(e), cwd=e.get('directory', build), capture_output=True, text=True)
                if r.returncode != 0:
                    return f'{rel}: {first_error(r.stderr + r.stdout)}'
            return None

        with ThreadPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
            failures = [f for f in pool.map(check, sorted(units)) if f]
    for f in failures:
        print(f)
    print(f'{len(units)} units compiled alone, {len(failures)} failed, {time.monotonic() - start:.0f} s')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
