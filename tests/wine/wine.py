"""The Wine session of the Windows end-to-end tests.

The session (an X server with a window manager, a Wine prefix, a wineserver kept alive) is
started by whoever runs the tests; its DISPLAY, WINEPREFIX and PATH come from the
environment. Each test class starts the Windows programs it needs from a folder of its own,
ends every one of them, and reads the Windows clipboard through the Windows textmantle-cli.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import clipboard_file

# The Linux end-to-end tests' helpers: polling, the Linux textmantle-cli (in TEXTMANTLE_CLI)
# with its demonstration key, and a private X desktop.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import CLI as LINUX_CLI, DEMO_KEY, Desktop, encrypt, poll  # noqa: E402,F401

WINDOWS_PROGRAM = os.environ["TEXTMANTLE_WIN_PROGRAM"]
WINDOWS_CLI = os.environ["TEXTMANTLE_WIN_CLI"]
WINE = shutil.which("wine64") or shutil.which("wine")

# Wine starts a program in a second or two on an idle machine, in ten when it first starts its
# services; conditions are polled, so a quick machine never waits this long.
TIMEOUT = 60.0


def windows_path(path):
    """The path of a Linux file as Windows programs under Wine see it (drive Z: is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WineTestCase(unittest.TestCase):
    """A folder of its own for the class; the Windows programs it started end with it."""

    @classmethod
    def setUpClass(cls):
        missing = [name for name in ("DISPLAY", "WINEPREFIX") if not os.environ.get(name)]
        if missing or WINE is None:
            raise unittest.SkipTest("no Wine session (DISPLAY, WINEPREFIX, wine64 in PATH)")
        cls.folder = tempfile.mkdtemp(prefix="textmantle-wine-")
        cls.addClassCleanup(shutil.rmtree, cls.folder, ignore_errors=True)
        cls.started = []
        cls.addClassCleanup(cls.stop_all)

    @classmethod
    def stop_all(cls):
        while cls.started:
            cls.stop(cls.started.pop())

    @staticmethod
    def stop(process):
        # The Wine process of a Windows program is that program: the wineserver releases its
        # windows, hotkeys, mutex and clipboard ownership when it ends.
        if process.poll() is None:
            process.kill()
        process.wait(timeout=TIMEOUT)

    @classmethod
    def path(cls, name):
        return os.path.join(cls.folder, name)

    @classmethod
    def start(cls, executable, *arguments, env=None):
        """Starts a Windows program under Wine, its output in the class's folder as the
        program's name with ".log"."""
        with open(cls.log(executable), "ab") as output:
            process = subprocess.Popen([WINE, executable, *arguments], stdin=subprocess.DEVNULL,
                                       stdout=output, stderr=output, cwd=cls.folder,
                                       env={**os.environ, **(env or {})})
        cls.started.append(process)
        return process

    @classmethod
    def log(cls, executable):
        return cls.path(os.path.basename(executable) + ".log")

    @classmethod
    def output(cls, executable):
        """What a program started by start() has written so far."""
        with open(cls.log(executable), encoding="utf-8", errors="replace") as log:
            return log.read()

    @classmethod
    def run_windows(cls, executable, *arguments, **options):
        """Runs a Windows program under Wine to its end."""
        return subprocess.run([WINE, executable, *arguments], capture_output=True,
                              timeout=TIMEOUT, cwd=cls.folder, **options)

    # The Windows clipboard

    @classmethod
    def windows_cli(cls, *arguments):
        result = cls.run_windows(WINDOWS_CLI, *arguments)
        if result.returncode != 0:
            raise AssertionError(f"textmantle-cli.exe {' '.join(arguments)}: exit "
                                 f"{result.returncode}: {result.stderr.decode(errors='replace')}")
        return result

    @classmethod
    def save_windows_clipboard(cls, name):
        """Saves the Windows clipboard with the Windows textmantle-cli; returns the file."""
        path = cls.path(name)
        cls.windows_cli("save-clipboard", windows_path(path))
        return path

    @classmethod
    def windows_clipboard(cls):
        """The entries on the Windows clipboard: (format id, name, data) each; none when it
        holds nothing a clip file keeps, which the tool refuses to save."""
        path = cls.path("clipboard-now.cl9")
        result = cls.run_windows(WINDOWS_CLI, "save-clipboard", windows_path(path))
        if result.returncode != 0 and b"Nothing was saved" in result.stderr:
            return []
        if result.returncode != 0:
            raise AssertionError(f"textmantle-cli.exe save-clipboard: exit {result.returncode}: "
                                 f"{result.stderr.decode(errors='replace')}")
        return clipboard_file.read(path)

    @classmethod
    def windows_clipboard_text(cls):
        """The Windows clipboard's Unicode text with LF line breaks; None when it has none."""
        return clipboard_file.text_of(cls.windows_clipboard())

    # Windows on the X display

    @staticmethod
    def xdotool(*arguments, check=True):
        return subprocess.run(["xdotool", *map(str, arguments)], capture_output=True,
                              check=check, timeout=TIMEOUT).stdout.decode()

    @classmethod
    def find_window(cls, name):
        """The last visible window whose title matches the regular expression, or None. By
        title alone: under Wine a window's process id need not be that of the process that
        started it (Notepad's is not), and each title here belongs to one program."""
        found = cls.xdotool("search", "--onlyvisible", "--name", name, check=False).split()
        return found[-1] if found else None

    @classmethod
    def wait_for_window(cls, name):
        return poll(lambda: cls.find_window(name), f"a window titled {name!r}",
                    timeout=TIMEOUT)

    @classmethod
    def activate(cls, window):
        cls.xdotool("windowactivate", window)
        poll(lambda: cls.xdotool("getactivewindow", check=False).strip() == window,
             f"window {window} to become active", timeout=TIMEOUT)

    def screenshot_on_failure(self):
        """Leaves a picture of the screen in the temporary folder when the test failed."""
        result = self._outcome.result
        if any(getattr(test, "test_case", test) is self
               for test, _ in result.failures + result.errors):
            path = os.path.join(tempfile.gettempdir(), f"textmantle-wine-{self.id()}.png")
            subprocess.run(["import", "-window", "root", path], capture_output=True, timeout=60)
            print(f"\nscreenshot of the failure: {path}")
