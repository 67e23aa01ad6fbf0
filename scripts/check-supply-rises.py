#!/usr/bin/env python3
"""Checks that the engines and windows raise a supply only through the
checked rises of families/common/Operation.h (family::RaiseVcc, RaiseVpp,
RaiseVpp2, RouteVpp, RaiseInOneTransfer), where the switch onto the pin and
the over-current check are one step. Outside families/common the link's
supply-pin primitives (SetVccPin, SetVppPin, SetVpp2Pin, QueueVccPin,
QueueVppPin, RouteVppToPin, a write of the Vcc/Vpp pin registers) may only
switch a supply off: their pin is the literal 0.

Usage: check-supply-rises.py <source dir>
"""
import os
import re
import sys

src = sys.argv[1]
folders = ['families', 'testers', 'app']
checked_home = os.path.join('families', 'common') + os.sep
raw = re.compile(r'\b(SetVccPin|SetVppPin|SetVpp2Pin|QueueVccPin|QueueVppPin|RouteVppToPin)\s*\((?!\s*0\s*\))'
                 r'|\bWriteCtlRegister\s*\(\s*Ctl(VccPin|VppPin|Vpp2Pin)\s*,(?!\s*0\s*\))')
# Rises that keep a check of their own, each with its reason: (file, the
# code of the line).
allowed = {
    # The recipe player checks every supply step itself (CheckRises): at
    # once, or, with samples queued, right after the read that takes them
    # (a status read before it would take their bytes).
    ('families/mcs51/ParallelFrame.cpp', 'l.SetVccPin(socketPin(s.a));'),
    ('families/mcs51/ParallelFrame.cpp', 'l.SetVppPin(socketPin(s.a));'),
    ('families/mcs51/ParallelFrame.cpp', 'l.SetVpp2Pin(socketPin(s.a));'),
    ('families/mcs51/ParallelFrame.cpp', 'l.RouteVppToPin(socketPin(s.a));'),
}


def code_only(text):
    """The text with comments and string literals blanked (newlines kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append(c + ' ' * (min(j, n) - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


problems = []
for folder in folders:
    for root, _, files in os.walk(os.path.join(src, folder)):
        for f in sorted(files):
            if not f.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(root, f)
            rel = os.path.relpath(path, src)
            if rel.startswith(checked_home):
                continue
            text = open(path, encoding='utf-8', errors='replace').read()
            code = code_only(text)
            lines = text.split('\n')
            for m in raw.finditer(code):
                n = code.count('\n', 0, m.start()) + 1
                line = lines[n - 1].strip()
                if (rel.replace(os.sep, '/'), line) in allowed:
                    continue
                problems.append(f'{rel}:{n}: {line}')

for p in problems:
    print(p)
if problems:
    print(f'{len(problems)} supply rise(s) without the current check: raise it through family::RaiseVcc, RaiseVpp, '
          'RaiseVpp2, RouteVpp or RaiseInOneTransfer (families/common/Operation.h)')
    sys.exit(1)
print('every supply rise outside families/common goes through the checked rises')
