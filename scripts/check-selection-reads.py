#!/usr/bin/env python3
"""Checks that the family windows and engines read the selected device's
globals (ExpectedSignature, ParamString, SelectedModel, VariantIndex and
the selected device's GetParam and DeviceName) only while they are set up:
inside a SetupDevice, or in a helper only SetupDevice calls (listed below).
Everything an operation needs of the chosen line is captured then into the
window's selection; a read at click time would follow another device chosen
in the meantime.

Usage: check-selection-reads.py <source dir>
"""
import os
import re
import sys

src = sys.argv[1]
folders = ['families', 'testers']
watched = re.compile(r'\b(ExpectedSignature|ParamString|SelectedModel|VariantIndex|SelectedDevice::GetParam|'
                     r'SelectedDevice::DeviceName)\b')
# Helpers called from a SetupDevice only (file, function).
set_up_helpers = {('families/pic/ui/ListWindows.cpp', 'PackageOfLine')}
header_re = re.compile(r'^[A-Za-z_].*?([A-Za-z_]\w*)\s*\(')


def code_only(line):
    """The line without string literals and // comments."""
    line = re.sub(r'"(\\.|[^"\\])*"', '""', line)
    return line.split('//', 1)[0]


problems = []
for folder in folders:
    for root, _, files in os.walk(os.path.join(src, folder)):
        for f in sorted(files):
            if not f.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(root, f)
            rel = os.path.relpath(path, src)
            function = None
            in_block_comment = False
            for n, raw in enumerate(open(path, encoding='utf-8', errors='replace'), 1):
                line = raw
                if in_block_comment:
                    if '*/' not in line:
                        continue
                    line = line.split('*/', 1)[1]
                    in_block_comment = False
                if '/*' in line and '*/' not in line.split('/*', 1)[1]:
                    in_block_comment = True
                    line = line.split('/*', 1)[0]
                line = code_only(line)
                m = header_re.match(line)
                if m and not line.startswith(('namespace', 'using', 'template', 'class ', 'struct ')):
                    function = m.group(1)
                if not watched.search(line):
                    continue
                if f.endswith('.h') and function is None:
                    problems.append(f'{rel}:{n}: {raw.strip()}')
                    continue
                if function == 'SetupDevice' or (rel, function) in set_up_helpers:
                    continue
                problems.append(f'{rel}:{n} (in {function}): {raw.strip()}')

for p in problems:
    print(p)
if problems:
    print(f'{len(problems)} read(s) of the selected device outside set-up: use the selection captured at set-up '
          '(TProfiledWindow::CapturedSelection, Job::selection)')
    sys.exit(1)
print('the selected device is read at set-up only')
