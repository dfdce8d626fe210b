"""A private X desktop for the end-to-end tests.

The tests' session (Xvfb on a free display, the openbox window manager, a session bus of its
own) with the real textmantle program and real editors, driven through xdotool and xclip as a
user would. Conditions are polled with generous time limits (TIMEOUT): the program may run
under AddressSanitizer on a loaded machine, and a quick machine never waits that long.
"""

import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from session import TIMEOUT, Session, poll

PROGRAM = os.environ["TEXTMANTLE_PROGRAM"]
CLI = os.environ["TEXTMANTLE_CLI"]
HELPERS = os.environ["TEXTMANTLE_E2E_HELPERS"]

# A throwaway demonstration key, typed into the window and handed to textmantle-cli through
# its environment; never written to a file.
DEMO_KEY = "e2e demo key"

# Selection-protocol targets that are not data.
PROTOCOL_TARGETS = {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "DELETE"}
SECRET_HINT = "x-kde-passwordManagerHint"

# The editors the tests use, by their process names.
EDITORS = {"mousepad", "featherpad", "gedit"}
# What a test starts besides the program, ended after each test.
TEST_CLIENTS = EDITORS | {"e2e-clipboard-source", "e2e-grab-key"}


def helper(name):
    """A helper program of these tests."""
    return os.path.join(HELPERS, name)


def encrypt(text, line_length=60):
    """The envelope textmantle-cli makes of text with the demonstration key."""
    result = subprocess.run([CLI, "encrypt", "--line-length", str(line_length)],
                            input=text.encode(), capture_output=True, check=True,
                            env={**os.environ, "TEXTMANTLE_KEY": DEMO_KEY}, timeout=30)
    return result.stdout.decode().removesuffix("\n")


class Program:
    """One run of the textmantle program: by default from a folder of its own with its settings
    beside it."""

    def __init__(self, desktop, process, folder, delay_ms, settings=None, log=None):
        self.desktop = desktop
        self.process = process
        self.folder = folder
        # The clear timer fires this long after an action.
        self.clear_after = (delay_ms + 1500) / 1000
        self.settings = settings or os.path.join(folder, "textmantle.ini")
        self.log = log or os.path.join(folder, "textmantle.log")
        self.window = None

    def wait_for_window(self):
        self.window = self.desktop.poll(
            lambda: self.desktop.find_window("--pid", self.process.pid, "--name", "^Textmantle$"),
            "the program's window")
        return self.window

    def click(self, x, y):
        """Clicks at x, y of the window's client area."""
        self.desktop.activate(self.window)
        self.desktop.xdotool("mousemove", "--window", self.window, str(x), str(y), "click", "1")

    def type_key(self, key=DEMO_KEY):
        """Types the key string into the window's "Key string" field."""
        self._replace_field(200, 168, key)

    def set_clip_file_name(self, path):
        self._replace_field(200, 200, path)

    def set_editor(self, command):
        """Types the text-editor command into its field."""
        self._replace_field(300, 137, command)

    def _replace_field(self, x, y, text):
        self.click(x, y)
        self.desktop.keys("ctrl+a", "BackSpace")
        self.desktop.xdotool("type", "--delay", "5", text)

    def click_load(self):
        self.click(391, 200)

    def click_save(self):
        self.click(441, 200)

    def wait_out_clear_timer(self):
        """Waits until the clear timer of the last action has fired. It runs after every
        action, also when it has nothing to clear (slot 4), and a press while it runs does not
        restart it: it would fire during the next action and empty the clipboard under it."""
        time.sleep(self.clear_after + 0.5)

    def close(self):
        """Closes the window as the user does; returns the program's exit status."""
        self.desktop.activate(self.window)
        self.desktop.keys("alt+F4")
        return self.process.wait(timeout=TIMEOUT)

    def output(self):
        with open(self.log, encoding="utf-8", errors="replace") as log:
            return log.read()


class Desktop(Session):
    """The private desktop, up from construction until close()."""

    def __init__(self):
        super().__init__("textmantle-e2e-")
        self._programs = 0
        try:
            self.start_x_server(window_manager=True)
            self.start_bus()
        except BaseException:
            self.close()
            raise

    # The program

    def start_program(self, settings=None, env=None):
        """Copies the program into a folder of its own, writes its settings file beside it and
        starts it."""
        self._programs += 1
        folder = os.path.join(self.folder, f"program{self._programs}")
        os.makedirs(folder)
        executable = os.path.join(folder, "textmantle")
        shutil.copy2(PROGRAM, executable)
        values = {"Delay": 300, "TextEditor": "mousepad", "LineLength": 60, **(settings or {})}
        with open(os.path.join(folder, "textmantle.ini"), "w", encoding="utf-8") as ini:
            ini.write("[Mantle]\n" + "".join(f"{key}={value}\n" for key, value in values.items()))
        process = self.spawn([executable], os.path.join(folder, "textmantle.log"),
                             env={**self.env, **(env or {})}, cwd=folder)
        return Program(self, process, folder, values["Delay"])

    def start_installed_program(self, env=None, arguments=()):
        """Installs the program as "for you alone" does, into a writable ~/.local/bin on PATH,
        and starts it from there with no settings file beside it; its log stays outside."""
        home = self.env["HOME"]
        folder = os.path.join(home, ".local", "bin")
        os.makedirs(folder, exist_ok=True)
        executable = os.path.join(folder, "textmantle")
        if not os.path.exists(executable):
            shutil.copy2(PROGRAM, executable)
        self._programs += 1
        log = os.path.join(self.folder, f"installed{self._programs}.log")
        settings = os.path.join(self.env["XDG_CONFIG_HOME"], "textmantle", "textmantle.ini")
        environment = {**self.env, **(env or {})}
        environment["PATH"] = folder + os.pathsep + environment.get("PATH", os.defpath)
        process = self.spawn([executable, *arguments], log, env=environment, cwd=home)
        return Program(self, process, folder, 300, settings=settings, log=log)

    # Windows and keys

    def xdotool(self, *arguments):
        return self.run(["xdotool", *map(str, arguments)], check=True).stdout.decode()

    def keys(self, *combinations):
        # Without --clearmodifiers, which would also turn Caps Lock off for the keys; the
        # tests hold no modifier anyway.
        self.xdotool("key", *combinations)

    def find_window(self, *criteria):
        """The last visible window that the xdotool search criteria match, or None."""
        found = self.windows_in_order(*criteria)
        return found[-1] if found else None

    def windows(self, *criteria):
        return set(self.windows_in_order(*criteria))

    def windows_in_order(self, *criteria):
        # Every criterion must hold: xdotool's default is any of them, which for a process and
        # a title gives any window of the process (the main window before its warning box).
        found = self.run(["xdotool", "search", "--onlyvisible", "--all",
                          *map(str, criteria)]).stdout
        return found.decode().split()

    def managed_windows(self):
        """The top-level windows that the window manager manages, as {window: (WM_CLASS, pid)},
        either None when the window does not tell."""
        listed = self.run(["xprop", "-root", "-notype", "_NET_CLIENT_LIST"]).stdout.decode()
        windows = {}
        for window in re.findall(r"0x[0-9a-f]+", listed):
            properties = self.run(["xprop", "-id", window, "-notype", "WM_CLASS",
                                   "_NET_WM_PID"]).stdout.decode()
            wm_class = re.search(r"WM_CLASS = (.*)", properties)
            pid = re.search(r"_NET_WM_PID = (\d+)", properties)
            windows[str(int(window, 16))] = (wm_class and wm_class.group(1),
                                             pid and int(pid.group(1)))
        return windows

    def active_window(self):
        result = self.run(["xdotool", "getactivewindow"])
        return result.stdout.decode().strip() if result.returncode == 0 else None

    def activate(self, window):
        self.xdotool("windowactivate", window)
        self.poll(lambda: self.active_window() == window, f"window {window} to become active")

    def screenshot(self, path):
        self.run(["import", "-window", "root", path])

    def set_layout(self, *arguments):
        self.run(["setxkbmap", *arguments], check=True)

    def lock_group(self, group):
        self.run([helper("e2e-lock-group"), str(group)], check=True)

    # The clipboard

    def clipboard(self, target="UTF8_STRING"):
        """The clipboard's data in target, or None when no one offers it."""
        try:
            result = self.run(["xclip", "-o", "-selection", "clipboard", "-t", target], timeout=5)
        except subprocess.TimeoutExpired:
            return None
        return result.stdout if result.returncode == 0 else None

    def clipboard_text(self):
        data = self.clipboard()
        return data.decode() if data is not None else None

    def data_targets(self):
        """The clipboard's targets that carry data."""
        targets = self.clipboard("TARGETS")
        if targets is None:
            return []
        return [t for t in targets.decode().split() if t not in PROTOCOL_TARGETS]

    def put_clipboard(self, data, target="UTF8_STRING"):
        """Another client (xclip) takes the clipboard with data in one target."""
        self.run(["xclip", "-i", "-selection", "clipboard", "-t", target], input=data,
                 capture_output=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                 check=True)
        self.poll(lambda: self.clipboard(target) == data, "xclip to own the clipboard")

    def wait_for_clipboard_text(self, text, timeout=TIMEOUT):
        """Waits until the clipboard holds text; returns its data targets then."""
        def holds_text():
            return self.clipboard_text() == text
        self.poll(holds_text, f"the clipboard to hold {text!r}", timeout=timeout)
        return self.data_targets()

    def wait_until_cleared(self):
        self.poll(lambda: not self.data_targets(), "the clipboard to be emptied")

    # Editors

    def start_editor(self, name):
        """Starts the editor with a new document; returns its new window, active."""
        before = self.windows("--class", name)
        self.spawn([name], f"{name}.log")
        window = self.poll(
            lambda: next(iter(self.windows("--class", name) - before), None),
            f"a window of {name}")
        self.activate(window)
        return window

    def set_editor_text(self, window, text):
        """Replaces the document's text, through the clipboard as a paste; leaves it selected.
        An editor that has only just shown its window may miss the first paste."""
        for _ in range(3):
            self.put_clipboard(text.encode())
            self.activate(window)
            self.keys("ctrl+a", "ctrl+v")
            if self.editor_text(window) == text:
                return
        raise AssertionError(f"the editor does not take the text {text!r}")

    def editor_text(self, window):
        """The document's text, copied from the editor; leaves it selected. None when the
        editor copies nothing."""
        self.put_clipboard(b"textmantle e2e probe")
        self.activate(window)
        for _ in range(3):
            self.keys("ctrl+a", "ctrl+c")
            try:
                return self.poll(lambda: self.clipboard_text() != "textmantle e2e probe" and
                                 self.clipboard_text(), "the editor's copy", timeout=3)
            except AssertionError:
                continue
        return None

    # Diagnostics

    def describe(self):
        """What the program said, for a failure message."""
        parts = []
        for index in range(1, self._programs + 1):
            tail = self.tail(os.path.join(f"program{index}", "textmantle.log"))
            if tail:
                parts.append(f"\n--- program {index} output:\n{tail}")
        return "".join(parts)

    def poll(self, condition, what, timeout=TIMEOUT):
        return poll(condition, what, timeout=timeout, describe=self.describe)


class DesktopTestCase(unittest.TestCase):
    """Tests on one desktop for the whole class; a failing test leaves a screenshot."""

    SCREENSHOTS = os.environ.get("TEXTMANTLE_E2E_SCREENSHOTS", tempfile.gettempdir())

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop()
        cls.addClassCleanup(cls.desktop.close)

    def setUp(self):
        # Cleanups run last first: the screenshot is taken before the editors go.
        self.addCleanup(self.desktop.stop_processes, TEST_CLIENTS)
        self.addCleanup(self._screenshot_on_failure)

    def select_text_in(self, editor, text):
        """Starts the editor with text in a new document, all of it selected."""
        window = self.desktop.start_editor(editor)
        self.desktop.set_editor_text(window, text)
        return window

    def assert_in_place(self, window, expected):
        """After a press of slot 1: the clipboard holds expected, marked secret, until the
        clear timer empties it; the selection in window has become expected."""
        self.assertIn(SECRET_HINT, self.desktop.wait_for_clipboard_text(expected))
        self.desktop.wait_until_cleared()
        self.assertEqual(self.desktop.editor_text(window), expected)

    def _screenshot_on_failure(self):
        result = self._outcome.result
        failed = any(getattr(test, "test_case", test) is self  # a subtest names its test
                     for test, _ in result.failures + result.errors)
        if failed:
            path = os.path.join(self.SCREENSHOTS, f"textmantle-e2e-{self.id()}.png")
            self.desktop.screenshot(path)
            print(f"\nscreenshot of the failure: {path}{self.desktop.describe()}")


class ProgramTestCase(DesktopTestCase):
    """Tests against one program for the whole class, the demonstration key typed in."""

    SETTINGS = {}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.program = cls.desktop.start_program(cls.SETTINGS)
        cls.program.wait_for_window()
        cls.program.type_key()
