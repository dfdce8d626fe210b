"""A private X desktop for the end-to-end tests.

Xvfb on a free display, the openbox window manager, a session bus of its own, the real
textmantle program and real editors, driven through xdotool and xclip as a user would.
Everything it starts carries a marker in its environment, so that closing the desktop ends
every process of the session, also those that went to the background, and nothing else.
"""

import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

PROGRAM = os.environ["TEXTMANTLE_PROGRAM"]
CLI = os.environ["TEXTMANTLE_CLI"]
HELPERS = os.environ["TEXTMANTLE_E2E_HELPERS"]

# A throwaway demonstration key, typed into the window and handed to textmantle-cli through
# its environment; never written to a file.
DEMO_KEY = "e2e demo key"

# Generous: the program may run under AddressSanitizer on a loaded machine. Conditions are
# polled, so a quick machine never waits this long.
TIMEOUT = 30.0

# Selection-protocol targets that are not data.
PROTOCOL_TARGETS = {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "DELETE"}
SECRET_HINT = "x-kde-passwordManagerHint"

# The editors the tests use, by their process names.
EDITORS = {"mousepad", "featherpad", "gedit"}
# What a test starts besides the program, ended after each test.
TEST_CLIENTS = EDITORS | {"e2e-clipboard-source", "e2e-grab-key"}

_MARKER = "TEXTMANTLE_E2E_SESSION"
# What ties a process to the user's own desktop session.
_USER_SESSION = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XAUTHORITY",
                 "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER", "XDG_CURRENT_DESKTOP"}
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # Xvfb and the bus would outlive a test runner that is killed (a CTest timeout).
    ctypes.CDLL("libc.so.6").prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def poll(condition, what, timeout=TIMEOUT, interval=0.05, describe=None):
    """Returns the first true value of condition(); fails with what after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            detail = describe() if describe else ""
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(interval)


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
    """One run of the textmantle program, from a folder of its own with its settings beside it."""

    def __init__(self, desktop, process, folder, delay_ms):
        self.desktop = desktop
        self.process = process
        self.folder = folder
        # The clear timer fires this long after an action.
        self.clear_after = (delay_ms + 1500) / 1000
        self.settings = os.path.join(folder, "textmantle.ini")
        self.log = os.path.join(folder, "textmantle.log")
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


class Desktop:
    """The private desktop, up from construction until close()."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="textmantle-e2e-")
        self.env = self._environment()
        self.display = None
        self._programs = 0
        self._children = []
        try:
            self._start_server()
            self._start_bus()
            self._start_window_manager()
        except BaseException:
            self.close()
            raise

    def _environment(self):
        env = {name: value for name, value in os.environ.items() if name not in _USER_SESSION}
        home = os.path.join(self.folder, "home")
        runtime = os.path.join(self.folder, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        env.update({
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            # No accessibility bus and no dconf: the editors need neither.
            "NO_AT_BRIDGE": "1",
            "GSETTINGS_BACKEND": "memory",
            _MARKER: self.folder,
        })
        return env

    # Processes

    def spawn(self, command, log, env=None, die_with_parent=False, **options):
        with open(os.path.join(self.folder, log), "ab") as output:
            process = subprocess.Popen(
                command, env=env or self.env, stdin=subprocess.DEVNULL, stdout=output,
                stderr=output, start_new_session=True,
                preexec_fn=_die_with_parent if die_with_parent else None, **options)
        self._children.append(process)
        return process

    def run(self, command, timeout=TIMEOUT, env=None, **options):
        options.setdefault("capture_output", True)
        return subprocess.run(command, env=env or self.env, timeout=timeout, **options)

    def _start_server(self):
        read, write = os.pipe()
        try:
            with open(os.path.join(self.folder, "xvfb.log"), "ab") as output:
                server = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24",
                     "-nolisten", "tcp", "-noreset"],
                    stdin=subprocess.DEVNULL, stdout=output, stderr=output, pass_fds=(write,),
                    start_new_session=True, preexec_fn=_die_with_parent)
            self._children.append(server)
            os.close(write)
            write = -1
            number = b""
            deadline = time.monotonic() + TIMEOUT
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read], [], [], max(0.0, deadline - time.monotonic()))
                chunk = os.read(read, 16) if ready else b""
                if not chunk:
                    raise RuntimeError("Xvfb did not start: " + self._tail("xvfb.log"))
                number += chunk
        finally:
            os.close(read)
            if write >= 0:
                os.close(write)
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display

    def _start_bus(self):
        socket = os.path.join(self.folder, "bus")
        self.spawn(["dbus-daemon", "--session", "--nofork", "--nosyslog",
                    "--address=unix:path=" + socket], "dbus.log", die_with_parent=True)
        poll(lambda: os.path.exists(socket), "the session bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + socket

    def _start_window_manager(self):
        self.spawn(["openbox", "--sm-disable"], "openbox.log", die_with_parent=True)
        check = ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]
        poll(lambda: b"window id" in self.run(check).stdout, "the window manager")

    def session_processes(self):
        """(pid, name) of the running processes that this desktop started, however started."""
        marker = f"{_MARKER}={self.folder}".encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    if marker not in environ.read().split(b"\0"):
                        continue
                with open(f"/proc/{entry}/stat", "rb") as stat:
                    if stat.read().rsplit(b")", 1)[1].split()[0] == b"Z":
                        continue
                with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                    program = cmdline.read().split(b"\0")[0]
                found.append((int(entry), os.path.basename(program).decode(errors="replace")))
            except (OSError, IndexError):
                continue
        return found

    def stop_processes(self, names=None):
        """Ends the session's processes (of the given names only, when given)."""
        def targets():
            return [pid for pid, name in self.session_processes() if names is None or name in names]
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for pid in targets():
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            for child in self._children:
                try:
                    child.wait(timeout=0)
                except subprocess.TimeoutExpired:
                    pass
            try:
                poll(lambda: not targets(), "the processes to end", timeout=5)
                return
            except AssertionError:
                continue

    def close(self):
        self.stop_processes()
        for child in self._children:
            if child.poll() is None:
                child.kill()
            child.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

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
        found = self.run(["xdotool", "search", "--onlyvisible", *map(str, criteria)]).stdout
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

    def _tail(self, log, lines=30):
        try:
            with open(os.path.join(self.folder, log), encoding="utf-8", errors="replace") as f:
                return "".join(f.readlines()[-lines:])
        except OSError:
            return ""

    def describe(self):
        """What the program said, for a failure message."""
        parts = []
        for index in range(1, self._programs + 1):
            tail = self._tail(os.path.join(f"program{index}", "textmantle.log"))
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
