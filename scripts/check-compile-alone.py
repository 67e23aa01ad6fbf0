#!/usr/bin/env python3
"""Checks that every translation unit of the default build compiles alone,
optimised and without a warning.

The test build (scripts/test.sh) compiles several sources of a folder as
one unit and reads the standard, Qt and test-framework headers from
precompiled ones: a source that uses a name without including its header
compiles there, because a file before it in its unit or a precompiled
header brought it. The default configuration (`cmake -S . -B build`, as a
packager or a developer runs it) compiles each source alone and stops at
such a file. And the test build is optimised little (-O1): the warnings the
compiler gives only from its optimisations of inlined code show in an
optimised build alone, as a packager's Release build is. This check
configures that build (each source alone, Release, warnings as errors) in a
folder of its own outside the source tree (nothing is kept), takes each
source's compile command from it and runs it up to the assembler (no
object is written), several at a time. It prints each source that does not
compile alone, or warns, with its first error and exits 1 when there is
one.

A source compiles alone as it did when nothing it reads has changed: the
source, every header of the tree it includes (followed through the tree's
include folders, every #include counted whatever #if surrounds it), its
compile command and the toolchain (the compiler's version and those of the
libraries whose headers it reads). .ci/compiled-alone.txt keeps a sum of
all that for each source that compiled alone when it was written; a source
whose sum is the same is not compiled again. The file is written by
--record (after the check, for the sources that passed) and read, never
written, by CI; without it, or with another toolchain, every source is
compiled.

Usage: check-compile-alone.py [-j JOBS] [--all] [--record] [FILE.cpp ...]
  FILE.cpp  only these sources (paths from the source root); default: all
  --all     compile every source, whatever the record says
  --record  write the record for the sources that compiled alone
"""
import argparse
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

src = os.path.realpath(os.path.join(os.path.dirname(__file__), '..'))


def configure(build):
    # The default options: no unity units, no precompiled headers, no
    # sanitizers; the tests and benchmarks as the default builds them; the
    # Release optimisation, every warning an error.
    subprocess.run(['cmake', '-S', src, '-B', build, '-G', 'Ninja', '-DCMAKE_EXPORT_COMPILE_COMMANDS=ON',
                    '-DCMAKE_BUILD_TYPE=Release', '-DMARLIX_WERROR=ON'],
                   check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(build, 'compile_commands.json')) as f:
        return json.load(f)


def compile_alone(entry):
    """The entry's command compiled up to the assembler, without its object
    and dependency files."""
    args = entry['arguments'] if 'arguments' in entry else shlex.split(entry['command'])
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ('-o', '-MT', '-MF', '-MQ'):
            skip = True
            continue
        if a in ('-c', '-MD', '-MMD'):
            continue
        out.append(a)
    return out + ['-S', '-o', os.devnull]


RECORD = os.path.join(src, '.ci', 'compiled-alone.txt')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def toolchain():
    """The compiler's version and those of the libraries whose headers the
    sources read: another toolchain may include other headers itself."""
    parts = []
    for cmd in (['g++', '--version'], ['pkg-config', '--modversion', 'Qt6Widgets', 'Qt6Multimedia',
                                       'Qt6PrintSupport', 'libusb-1.0', 'gtest', 'benchmark']):
        try:
            parts.append(subprocess.run(cmd, capture_output=True, text=True).stdout)
        except OSError:
            parts.append('-')
    return hashlib.sha1('\n'.join(parts).encode()).hexdigest()


class Sums:
    """The sum of what a source reads from the tree: its text, the text of
    every header of the tree it includes, transitively, and its command."""

    def __init__(self, build):
        self.build = build
        self.texts = {}

    def text(self, path):
        if path not in self.texts:
            try:
                with open(path, 'rb') as f:
                    self.texts[path] = f.read()
            except OSError:
                self.texts[path] = None
        return self.texts[path]

    def resolve(self, name, quoted, here, dirs):
        for d in ([here] if quoted else []) + dirs:
            p = os.path.normpath(os.path.join(d, name))
            if p.startswith(src + os.sep) and os.path.isfile(p):
                return p
        return None

    def of(self, path, command):
        dirs = [os.path.realpath(a[2:]) for a in command if a.startswith('-I') and len(a) > 2]
        h = hashlib.sha1()
        # The command without the places only this build and this checkout have.
        h.update(' '.join(a.replace(self.build, '<build>').replace(src, '<src>') for a in command).encode())
        seen, todo = set(), [path]
        while todo:
            f = todo.pop()
            if f in seen:
                continue
            seen.add(f)
            t = self.text(f)
            if t is None:
                continue
            for quote, name in INCLUDE.findall(t.decode('utf-8', 'replace')):
                p = self.resolve(name, quote == '"', os.path.dirname(f), dirs)
                if p:
                    todo.append(p)
        for f in sorted(seen):
            h.update(os.path.relpath(f, src).encode() + b'\0' + (self.text(f) or b''))
        return h.hexdigest()


def read_record(tools):
    try:
        with open(RECORD) as f:
            lines = f.read().splitlines()
    except OSError:
        return {}
    if not lines or lines[0] != f'# toolchain {tools}':
        return {}
    return {path: s for s, path in (line.split(None, 1) for line in lines[1:] if line and line[0] != '#')}


def write_record(tools, sums):
    os.makedirs(os.path.dirname(RECORD), exist_ok=True)
    with open(RECORD, 'w') as f:
        f.write(f'# toolchain {tools}\n')
        f.write('# The sources that compiled alone and the sum of what each read (scripts/check-compile-alone.py).\n')
        for path in sorted(sums):
            f.write(f'{sums[path]} {path}\n')


def first_error(text):
    for line in text.splitlines():
        if 'error' in line or 'fatal' in line:
            return line[:220]
    return text.strip().splitlines()[-1][:220] if text.strip() else '(no message)'


def main():
    ap = argparse.ArgumentParser()
    # As many at a time as the process may use cores (taskset counts).
    ap.add_argument('-j', '--jobs', type=int, default=len(os.sched_getaffinity(0)))
    ap.add_argument('--all', action='store_true')
    ap.add_argument('--record', action='store_true')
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

        tools = toolchain()
        record = {} if opts.all else read_record(tools)
        summer = Sums(build)
        sums = {rel: summer.of(os.path.join(src, rel), compile_alone(es[0]) + [a for e in es[1:] for a in compile_alone(e)])
                for rel, es in units.items()}
        todo = sorted(rel for rel in units if record.get(rel) != sums[rel])

        def check(rel):
            for e in units[rel]:
                r = subprocess.run(compile_alone(e), cwd=e.get('directory', build), capture_output=True, text=True)
                if r.returncode != 0:
                    return f'{rel}: {first_error(r.stderr + r.stdout)}'
            return None

        with ThreadPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
            results = dict(zip(todo, pool.map(check, todo)))
        failures = [f for f in results.values() if f]
        if opts.record and not opts.files:
            write_record(tools, {rel: sums[rel] for rel in units if not results.get(rel)})
    for f in failures:
        print(f)
    print(f'{len(todo)} units compiled alone ({len(units) - len(todo)} unchanged since they last did), '
          f'{len(failures)} failed, {time.monotonic() - start:.0f} s')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
