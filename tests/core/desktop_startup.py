#!/usr/bin/env python3
"""Start-up of the real program on a real X server, as a user meets it.

Starts Xvfb (1024 x 768) and a window manager, then the program in an empty
working folder on a simulated programmer without its FPGA images, so that
a start-up message ("缺文件(bit)!") comes while the splash window is up.
Every message box that opens must lie above the splash and above the main
window in the window manager's stacking order; each is closed as a user
would close it. Once the selection dialog is open (above the main window),
the main window and the dialog must lie inside the screen, and closing the
main window through the window manager must end the program with 0.

Usage: desktop_startup.py <marlix executable> <scratch folder>
Exits 77 (skipped) when Xvfb, the window manager or the X tools are missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from xdesktop import SCREEN, Desktop, fail

SPLASH_TITLE = "正在初始化USB接口，需要3-10秒"
SELECTION_TITLE = "选择厂家/型号"
MESSAGE_TITLES = ("Marlix", " ", "")  # captions of the program's message boxes

marlix, scratch = os.path.abspath(sys.argv[1]), sys.argv[2]
desk = Desktop(("xprop", "xwininfo", "wmctrl"))
x = desk.x


def title(w):
    out = x("xprop", "-id", w, "_NET_WM_NAME")
    if "=" not in out:
        return ""
    return out.split("=", 1)[1].strip().strip('"')


def kind(w):
    return x("xprop", "-id", w, "_NET_WM_WINDOW_TYPE")


def frame(w):
    """The window's frame on the screen: left, top, right, bottom."""
    info = {}
    for line in x("xwininfo", "-id", w).splitlines():
        if ":" in line:
            key, value = line.split(":", 1)
            info[key.strip()] = value.strip()
    extents = [0, 0, 0, 0]
    out = x("xprop", "-id", w, "_NET_FRAME_EXTENTS")
    if "=" in out:
        extents = [int(v) for v in out.split("=", 1)[1].split(",")]
    left = int(info["Absolute upper-left X"]) - extents[0]
    top = int(info["Absolute upper-left Y"]) - extents[2]
    return (left, top, left + int(info["Width"]) + extents[0] + extents[1],
            top + int(info["Height"]) + extents[2] + extents[3])


def windows():
    """(id, title, is splash, is message box) bottom first."""
    result = []
    for w in desk.stacking():
        t, k = title(w), kind(w)
        splash = t == SPLASH_TITLE or "_NET_WM_WINDOW_TYPE_SPLASH" in k
        message = t in MESSAGE_TITLES and "_NET_WM_WINDOW_TYPE_DIALOG" in k
        result.append((w, t, splash, message))
    return result


with desk:
    os.makedirs(scratch, exist_ok=True)
    work = tempfile.mkdtemp(dir=scratch)
    env = desk.program_env(MARLIX_PROGRAMMER="sim:Drux")
    log_path = os.path.join(work, "marlix.log")
    log = open(log_path, "wb")
    program = desk.watch(subprocess.Popen([marlix], cwd=work, env=env, stdout=log, stderr=subprocess.STDOUT))

    def output():
        log.flush()
        return open(log_path, encoding="utf-8", errors="replace").read()

    # The start-up: every message above the splash and the main window,
    # closed like a user closes it, until the selection dialog stands alone.
    messages = 0
    quiet_since = None
    deadline = time.time() + 120
    while True:
        if time.time() > deadline:
            fail("the selection dialog never stood open without a message")
        if program.poll() is not None:
            fail(f"the program ended during its start-up with {program.returncode}:\n" + output())
        ws = windows()
        order = [w for w, _, _, _ in ws]
        splash = [i for i, (_, _, s, _) in enumerate(ws) if s]
        main = [i for i, (_, t, _, _) in enumerate(ws) if t.startswith("Marlix Ver")]
        boxes = [i for i, (_, _, _, m) in enumerate(ws) if m]
        for i in boxes:
            if splash and max(splash) > i:
                fail("a start-up message waits under the splash window")
            if main and max(main) > i:
                fail("a message opened under the main window")
        if boxes:
            x("wmctrl", "-i", "-c", order[max(boxes)])
            messages += 1
            quiet_since = None
            time.sleep(0.5)
            continue
        selection = [i for i, (_, t, _, _) in enumerate(ws) if t == SELECTION_TITLE]
        if selection and main:
            quiet_since = quiet_since or time.time()
            if time.time() - quiet_since > 2:
                break
        time.sleep(0.3)
    if messages == 0:
        fail("no start-up message came (the missing images should give one)")

    ws = windows()
    main_id = next(w for w, t, _, _ in ws if t.startswith("Marlix Ver"))
    selection_id = next(w for w, t, _, _ in ws if t == SELECTION_TITLE)
    order = [w for w, _, _, _ in ws]
    if order.index(selection_id) < order.index(main_id):
        fail("the selection dialog lies under the main window")
    for name, w in (("main window", main_id), ("selection dialog", selection_id)):
        left, top, right, bottom = frame(w)
        if left < 0 or top < 0 or right > SCREEN[0] or bottom > SCREEN[1]:
            fail(f"the {name} reaches past the {SCREEN[0]}x{SCREEN[1]} screen: {left},{top} - {right},{bottom}")

    # Closing the main window with the selection dialog open ends the program.
    x("wmctrl", "-i", "-c", main_id)
    try:
        rc = program.wait(timeout=120)
    except subprocess.TimeoutExpired:
        fail("the program still runs after its main window was closed")
    if rc != 0:
        fail(f"the program ended with {rc}:\n" + output())
    print(f"OK: {messages} start-up message(s), each above the splash and the main window; "
          "closing the main window ended the program")
    log.close()
    shutil.rmtree(work, ignore_errors=True)
