#!/usr/bin/env python3
"""First use of every family on a real X server, as a new user meets it.

Prepares a fresh working folder with the commands of the README's section
"Trying Marlix without hardware" and nothing else (stand-in images, our IC
libraries, the device list of the simulated chips), then, for one chip of
each family, starts the program on a simulated Zeph with that chip named
(MARLIX_PROGRAMMER=sim:Zeph,chip=<part>) under a scripted user
(tests/desktop/FirstUseDriver.cpp): the chip is chosen in the selection
dialog, a data file of our own is loaded, Auto programs it (or the tester
tests the chip), the buffer is cleared and read back from the chip, and
must equal the file; the 5 V XC9500 window (XC9536) reads its seated part
from the address table the README's commands left in the folder. The program's message boxes are real windows here,
closed as a user closes them; the driver also writes their texts, which
must hold no missing image ("缺文件") and no question asked twice (the
start-up self test with a seated chip asked again and again). Each
family window must open inside the screen and in front (not under the
GAL's fuse map).

Usage: desktop_firstuse.py <driver> <marlix-sim> <source dir> <scratch folder>
Exits 77 (skipped) when Xvfb, the window manager or the X tools are missing.
Prints the run time of each family.
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

from xdesktop import Desktop, fail

driver, simtool, source, scratch = (os.path.abspath(a) for a in sys.argv[1:5])
desk = Desktop(("xprop", "wmctrl"))
x = desk.x
failures = []


def modal_dialogs():
    """The program's modal windows (message boxes, questions, pictures)."""
    found = []
    for w in desk.stacking():
        if "_NET_WM_STATE_MODAL" in x("xprop", "-id", w, "_NET_WM_STATE"):
            found.append(w)
    return found


# ---- The folder, by the README's commands ------------------------------------------

def readme_commands():
    text = open(os.path.join(source, "README.md"), encoding="utf-8").read()
    section = text.split("## Trying Marlix without hardware", 1)[1]
    block = re.search(r"\n\n((?:    .*\n)+)", section).group(1)
    return [line[4:] for line in block.splitlines()]


def prepare(work):
    lines = readme_commands()
    if not any("make-standin-images.sh" in line for line in lines):
        fail("the README's first command block does not prepare the folder: " + repr(lines))
    script = "set -e\n" + "\n".join(
        line.replace("/path/to/marlix-clone", source).replace("~/marlix-try", work) for line in lines) + "\n"
    env = dict(os.environ, MARLIX_SIM_TOOL=simtool)
    done = subprocess.run(["bash", "-c", script], env=env, capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        fail("the README's commands failed:\n" + done.stdout + done.stderr)
    for needed in ("devicezeph.lst", "TTL74.LIB", os.path.join("AddrTab", "ADDR9536.tab"), os.path.join("BLib2", "vudorur.bit"),
                   os.path.join("BLib2", "ictest.bit"), os.path.join("BLib2", "pic16dip18.bit")):
        if not os.path.exists(os.path.join(work, needed)):
            fail(f"the README's commands left no {needed} in the working folder")


# ---- Data files of our own ---------------------------------------------------------

def write_hex(path, data):
    """Intel HEX of {index: byte} in records of 16 bytes, with type 04 records."""
    lines, upper = [], -1
    keys = sorted(data)
    i = 0
    while i < len(keys):
        start = keys[i]
        chunk = [data[start]]
        while i + len(chunk) < len(keys) and keys[i + len(chunk)] == start + len(chunk) and len(chunk) < 16 \
                and (start + len(chunk)) & 0xFFFF:
            chunk.append(data[keys[i + len(chunk)]])
        if start >> 16 != upper:
            upper = start >> 16
            rec = [2, 0, 0, 4, upper >> 8, upper & 0xFF]
            lines.append(":" + "".join(f"{b:02X}" for b in rec) + f"{(-sum(rec)) & 0xFF:02X}")
        rec = [len(chunk), (start >> 8) & 0xFF, start & 0xFF, 0] + chunk
        lines.append(":" + "".join(f"{b:02X}" for b in rec) + f"{(-sum(rec)) & 0xFF:02X}")
        i += len(chunk)
    lines.append(":00000001FF")
    with open(path, "w") as f:
        f.write("\r\n".join(lines))


def bytes_file(size, seed):
    r = random.Random(seed)
    return {i: r.randrange(256) for i in range(size)}


def pic14_words(words, seed):
    r = random.Random(seed)
    data = {}
    for n in range(words):
        w = r.randrange(0x3FFF)
        data[2 * n], data[2 * n + 1] = w & 0xFF, w >> 8
    return data


def with_config(data, word):
    """The 14-bit PIC's configuration word where gpasm and MPLAB put it: 2007h, bytes 400Eh-400Fh."""
    data = dict(data)
    data[0x400E], data[0x400F] = word & 0xFF, word >> 8
    return data


# p16f84a.inc: _HS_OSC & _WDT_OFF & _PWRTE_ON & _CP_OFF, not the window's own default.
PIC_CONFIG = 0x3FF2


def avr_words(size, seed):
    # Flash bytes; 0xFFFF words are left out so that a page is never all blank.
    r = random.Random(seed)
    return {i: r.randrange(255) for i in range(size)}


# One chip of each family: (family, chip= part, category item, maker|model, data, compared range)
# data: ("hex", {index: byte}) or ("jedec", rows); last index compared after the read.
CASES = [
    ("EPROM", "AT27C256", 0, "ATMEL|AT27C256R", ("hex", bytes_file(0x8000, 1)), 0x7FFF),
    ("flash", "AM29F010", 0, "AMD|AM29F010", ("hex", bytes_file(0x20000, 2)), 0x1FFFF),
    ("SPI", "AT25040", 3, "ATMEL|AT25040", ("hex", bytes_file(0x200, 3)), 0x1FF),
    ("I2C", "AT24C02", 3, "ATMEL|AT24C02", ("hex", bytes_file(0x100, 4)), 0xFF),
    ("Microwire", "AT93C46", 3, "ATMEL|AT93C46", ("hex", bytes_file(0x80, 5)), 0x7F),
    ("8051", "AT89C2051", 2, "ATMEL|AT89C2051", ("hex", bytes_file(0x800, 6)), 0x7FF),
    ("AVR parallel", "ATMEGA16", 2, "ATMEL|ATmega16", ("hex", avr_words(0x4000, 7)), 0x3FFF),
    ("AVR serial", "ATTINY13", 2, "ATMEL|ATtiny13", ("hex", avr_words(0x400, 8)), 0x3FF),
    ("PIC midrange", "PIC16F84A", 2, "MICROCHIP|PIC16F84A", ("hex", with_config(pic14_words(1024, 9), PIC_CONFIG)),
     0x7FF),
    ("PIC18", "PIC18F452", 2, "MICROCHIP|PIC18F452", ("hex", bytes_file(0x8000, 10)), 0x7FFF),
    ("GAL", "GAL16V8", 4, "LATTICE|GAL16V8", ("jedec", 32), 32 * 64 + 146 - 1),
    ("SRAM", "DS1220AB", 5, "DALLAS|DS1220AB", ("hex", bytes_file(0x800, 11)), 0x7FF),
    ("IC tester", "7400", 6, "LOGIC|74xx (TTL74.LIB)", None, None),
    # The 5 V XC9500 window works from the address table in the program
    # folder: chosen and read, as a new user first tries it.
    ("CPLD 5 V", "XC9536", 4, "XILINX|XC9536", ("read",), None),
]


def script_for(case, work):
    family, part, item, names, data, last = case
    lines = [f"choose {item} {names}", "report"]
    if part == "AT27C256":  # the connection window, once
        lines += ["menu System"]
    lines += ["windows", "front"]
    if data is None:  # the tester: pick the type, test it
        return lines + ["pick ListBox1 74xx00", "click 测 试", "report", "quit"]
    if data[0] == "read":  # a read of the seated part
        return lines + ["op read", "report", "quit"]
    if data[0] == "jedec":
        path = os.path.join(work, "firstuse.jed")
        lines += [f"jedec {path} {data[1]}", f"load {path}"]
    else:
        path = os.path.join(work, f"firstuse-{part.lower()}.hex")
        write_hex(path, data[1])
        lines += [f"load {path}"]
    # The snapshot after Auto: what it programmed (an AVR window puts the
    # chip's RC calibration byte into the buffer first, by design).
    lines += ["noprotect", "auto", "report"]
    if part == "PIC16F84A":  # the file's configuration word reached the chip
        lines += ["click 读配置位", "report"]
    lines += ["snapshot", "fill 0" if data[0] == "jedec" else "fill 5a", "op read", "report",
              f"compare 0 {last:x}", "windows", "quit"]
    return lines


def run_case(case, work, log_dir):
    family, part = case[0], case[1]
    script = os.path.join(log_dir, f"{part}.txt")
    with open(script, "w") as f:
        f.write("\n".join(script_for(case, work)) + "\n")
    env = desk.program_env(MARLIX_PROGRAMMER=f"sim:Zeph,chip={part}")
    log_path = os.path.join(log_dir, f"{part}.log")
    started = time.time()
    with open(log_path, "wb") as log:
        program = desk.watch(subprocess.Popen([driver, script], cwd=work, env=env, stdout=log,
                                              stderr=subprocess.STDOUT))
        deadline = time.time() + 300
        closed = 0
        while program.poll() is None:
            if time.time() > deadline:
                program.kill()
                break
            for w in modal_dialogs():
                x("wmctrl", "-i", "-c", w)
                closed += 1
                time.sleep(0.3)
            time.sleep(0.3)
    seconds = time.time() - started
    out = open(log_path, encoding="utf-8", errors="replace").read()
    problems = []
    if program.returncode != 0:
        problems.append(f"ended with {program.returncode}")
    for line in out.splitlines():
        if line.startswith(("FAILED", "DIFFERENT", "NOT LISTED", "OUTSIDE", "BEHIND")):
            problems.append(line)
        if line.startswith("DIALOG") and "缺文件" in line:
            problems.append("missing image: " + line)
        if line.startswith("DIALOG") and "缺AddrTab" in line:
            problems.append("missing address table: " + line)
    questions = [line for line in out.splitlines() if line.startswith("DIALOG question")]
    if len(questions) != len(set(questions)):
        problems.append("a question came again: " + questions[0])
    reports = [line for line in out.splitlines() if line.startswith("REPORT")]
    if case[4] is None:
        if not any("status=好!" in r for r in reports):
            problems.append("the tester did not find the chip good: " + " | ".join(reports))
    elif case[4][0] == "read":
        after_read = reports[1] if len(reports) > 1 else ""
        if "errorflag=0" not in after_read or "status=OK" not in after_read:
            problems.append("the read of the seated part did not end OK: " + " | ".join(reports))
    else:
        if not re.search(r"^EQUAL ", out, re.M):
            problems.append("the read-back was not compared")
        after_auto = reports[1] if len(reports) > 1 else ""
        if "errorflag=0" not in after_auto or "passes=1" not in after_auto:
            problems.append("Auto did not end with one pass: " + after_auto)
        if part == "PIC16F84A":
            read = reports[2] if len(reports) > 2 else ""
            if f"config = {PIC_CONFIG:04x}" not in read.lower():
                problems.append(f"the chip's configuration is not the file's {PIC_CONFIG:04x}: " + read)
    print(f"{family:13s} chip={part:10s} {seconds:6.1f} s  {'ok' if not problems else 'FAILED'}")
    if problems:
        failures.append(f"{family} ({part}): " + "; ".join(problems) + f"\n--- {log_path}:\n" + out[-3000:])


with desk:
    os.makedirs(scratch, exist_ok=True)
    top = tempfile.mkdtemp(dir=scratch)
    work = os.path.join(top, "marlix-try")
    started = time.time()
    prepare(work)
    print(f"working folder prepared by the README's commands in {time.time() - started:.1f} s")
    only = os.environ.get("FIRSTUSE_ONLY")  # a family's chip, to run it alone
    for case in CASES:
        if only and case[1] != only:
            continue
        run_case(case, work, top)
    print(f"all families in {time.time() - started:.1f} s")
    if failures:
        fail("\n\n".join(failures))
    print("OK: every family chosen, programmed and read back equal from a fresh folder")
    shutil.rmtree(top, ignore_errors=True)
