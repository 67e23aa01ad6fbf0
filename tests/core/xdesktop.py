"""A real X desktop for the desktop tests: Xvfb and a window manager.

    with Desktop(("xprop", "wmctrl")) as desk:
        desk.x("wmctrl", "-l")          # an X tool on the desktop
        desk.watch(subprocess.Popen(...))  # ended with the desktop

Exits 77 (skipped) when Xvfb, the window manager or a named X tool is
missing, or when the server or the window manager does not start.
"""
import os
import select
import shutil
import subprocess
import sys
import time

SKIP = 77
SCREEN = (1024, 768)


def fail(text):
    print("FAIL:", text)
    sys.exit(1)


def skip(text):
    print("SKIP:", text)
    sys.exit(SKIP)


class Desktop:
    def __init__(self, tools=()):
        for tool in ("Xvfb", "openbox", *tools):
            if not shutil.which(tool):
                skip(f"{tool} is not installed (scripts/install-deps.sh installs it)")
        self.procs = []
        self.env = None

    def __enter__(self):
        try:
            self.env = dict(os.environ, DISPLAY=self._start_xvfb())
            self.env.pop("QT_QPA_PLATFORM", None)
            self.watch(subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL))
            deadline = time.time() + 120
            while "window id" not in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"):
                if time.time() > deadline:
                    skip("the window manager did not start")
                time.sleep(0.2)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    proc.kill()
        return False

    def watch(self, proc):
        """Ends proc with the desktop."""
        self.procs.append(proc)
        return proc

    def program_env(self, **values):
        """The environment of a program shown on this desktop."""
        env = dict(self.env, QT_QPA_PLATFORM="xcb", **values)
        env.pop("MARLIX_START_ONLY", None)
        return env

    def x(self, *args):
        return subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=120).stdout

    def stacking(self):
        """Managed windows, bottom first."""
        out = self.x("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
        if "#" not in out:
            return []
        return [w.strip() for w in out.split("#", 1)[1].split(",") if w.strip()]

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        self.watch(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write_end)
        number = b""
        deadline = time.time() + 120
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.time()))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                skip("Xvfb did not start")
            number += chunk
        os.close(read_end)
        return ":" + number.decode().strip()
