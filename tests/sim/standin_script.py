#!/usr/bin/env python3
"""The stand-in script never writes over a user's file.

Runs scripts/make-standin-images.sh (with the built marlix-sim) into fresh
program folders that already hold files of the user's: the XC9500 table's
SVF alone, the table and its SVF (the names in another case too), the
table alone, one IC library without the others, a stand-in image. Each
folder is named on the command line as a user types it: plain, with the
trailing slash tab completion gives, and as "./name//". Every file of the
user's must keep its bytes, and no second file of the same name in another
case may appear beside it; what is missing is written. A fresh folder gets
every file, and a second run changes none of them.

Usage: standin_script.py <marlix-sim> <source dir> <scratch folder>
"""
import os
import shutil
import subprocess
import sys

simtool, source, scratch = (os.path.abspath(a) for a in sys.argv[1:4])
script = os.path.join(source, "scripts", "make-standin-images.sh")
failures = []

USER = b"a file of the user's\n"
# An SVF of the user's that the table builder can read: two addresses.
USER_SVF = (b"// the user's own\nSIR 8 TDI (ea);\n// fpgm\nRUNTEST 1000 TCK;\nSDR 27 TDI (000003fd);\n"
            b"RUNTEST 1000 TCK;\nSDR 27 TDI (000007ff);\n")
LIBRARIES = ("TTL74.LIB", "CMOS40.LIB", "CMOS45.LIB")
image = subprocess.run([simtool, "images"], capture_output=True, text=True, check=True).stdout.split()[0]  # "name.bit"

# (case, the user's files: relative path -> bytes, files that must be there afterwards)
CASES = [
    ("the table's SVF alone", {"AddrTab/9536.svf": USER_SVF},
     ["AddrTab/ADDR9536.tab"] + list(LIBRARIES)),
    ("the table and its SVF", {"AddrTab/ADDR9536.tab": USER, "AddrTab/9536.svf": USER}, list(LIBRARIES)),
    ("the table and its SVF, named in another case", {"addrtab/addr9536.TAB": USER, "addrtab/9536.SVF": USER},
     list(LIBRARIES)),
    ("the table alone", {"AddrTab/ADDR9536.tab": USER}, list(LIBRARIES)),
    ("CMOS40.LIB without TTL74.LIB", {"CMOS40.LIB": USER},
     ["TTL74.LIB", "CMOS45.LIB", "AddrTab/ADDR9536.tab", "AddrTab/9536.svf"]),
    ("ttl74.lib in small letters", {"ttl74.lib": USER}, ["CMOS40.LIB", "CMOS45.LIB"]),
    ("a stand-in image", {"BLib2/" + image: USER}, ["BLib/" + image]),
]
SPELLINGS = ("work", "work/", "./work//")


def run(root, spelled):
    done = subprocess.run(["bash", script, spelled], cwd=root, capture_output=True, text=True, timeout=300,
                          env=dict(os.environ, MARLIX_SIM_TOOL=simtool))
    return done.returncode, done.stdout + done.stderr


def snapshot(folder):
    """Every file under folder: relative path -> (bytes, modification time)."""
    found = {}
    for here, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(here, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = (f.read(), os.stat(path).st_mtime_ns)
    return found


def same_name_twice(folder):
    """Names that occur in one folder in two cases."""
    twice = []
    for here, dirs, files in os.walk(folder):
        seen = {}
        for name in dirs + files:
            key = name.lower()
            if key in seen:
                twice.append(os.path.join(os.path.relpath(here, folder), seen[key] + " / " + name))
            seen[key] = name
    return twice


if os.path.exists(scratch):
    shutil.rmtree(scratch)
for n, (what, user, needed) in enumerate(CASES):
    for spelled in SPELLINGS:
        where = f"{what}, the folder typed as {spelled!r}"
        root = os.path.join(scratch, f"case{n}-{len(spelled)}")
        work = os.path.join(root, "work")
        for rel, data in user.items():
            os.makedirs(os.path.dirname(os.path.join(work, rel)), exist_ok=True)
            with open(os.path.join(work, rel), "wb") as f:
                f.write(data)
        code, output = run(root, spelled)
        if code != 0:
            failures.append(f"{where}: the script ended with {code}:\n{output}")
            continue
        for rel, data in user.items():
            with open(os.path.join(work, rel), "rb") as f:
                if f.read() != data:
                    failures.append(f"{where}: the user's {rel} was written over")
        for rel in needed:
            if not os.path.exists(os.path.join(work, rel)):
                failures.append(f"{where}: no {rel} written")
        for pair in same_name_twice(work):
            failures.append(f"{where}: one name in two cases: {pair}")

# A fresh folder gets every file; a second run leaves every one as it is.
root = os.path.join(scratch, "fresh")
work = os.path.join(root, "work")
os.makedirs(work)
code, output = run(root, "work/")
if code != 0:
    failures.append(f"a fresh folder: the script ended with {code}:\n{output}")
first = snapshot(work)
for rel in list(LIBRARIES) + ["AddrTab/ADDR9536.tab", "AddrTab/9536.svf", "BLib3/" + image]:
    if rel not in first:
        failures.append(f"a fresh folder: no {rel} written")
code, output = run(root, "work")
if code != 0:
    failures.append(f"a second run: the script ended with {code}:\n{output}")
if snapshot(work) != first:
    failures.append("a second run changed files it wrote in the first")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
