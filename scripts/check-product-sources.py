#!/usr/bin/env python3
"""Checks that a program users run is built from product code only: none of
its sources and none of its include folders lies in the test tree.

Usage: check-product-sources.py <source dir> <target name> <sources;...> <include dirs;...>
"""
import os
import sys

src, target, sources, includes = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
tests = os.path.realpath(os.path.join(src, 'tests'))
problems = []
for kind, items in (('source', sources), ('include folder', includes)):
    for item in filter(None, items.split(';')):
        path = os.path.realpath(item if os.path.isabs(item) else os.path.join(src, item))
        if path == tests or path.startswith(tests + os.sep):
            problems.append(f'{target}: {kind} {item} is test code')
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
