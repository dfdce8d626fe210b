"""A private headless Wayland compositor for the Wayland tests.

sway (wlroots, headless backend, software rendering, no input devices) or weston (headless),
with a session bus of its own, run as an unprivileged user: sway refuses to run as root, so a
test run as root creates the user textmantle-test once and runs the compositor, the program
and the applications as that user. Everything started carries a marker in its environment, so
that closing ends every process of the session and nothing else.
"""

import ctypes
import os
import pwd
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

PROGRAM = os.environ["TEXTMANTLE_PROGRAM"]
CLI = os.environ["TEXTMANTLE_CLI"]

TEST_USER = "textmantle-test"
TIMEOUT = 30.0
DEMO_KEY = "e2e demo key"

_MARKER = "TEXTMANTLE_WAYLAND_SESSION"
_USER_SESSION = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XAUTHORITY",
                 "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER", "XDG_CURRENT_DESKTOP",
                 "SWAYSOCK", "TEXTMANTLE_PLATFORM"}
_PR_SET_PDEATHSIG = 1


def missing_binaries(*names):
    return [name for name in names if shutil.which(name) is None]


def poll(condition, what, timeout=TIMEOUT, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def _test_user():
    """(uid, gid) to run the session as: the caller's own unless it is root."""
    if os.geteuid() != 0:
        return os.getuid(), os.getgid()
    try:
        entry = pwd.getpwnam(TEST_USER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                        TEST_USER], check=True, capture_output=True)
        entry = pwd.getpwnam(TEST_USER)
    return entry.pw_uid, entry.pw_gid


def encrypt(text):
    result = subprocess.run([CLI, "encrypt"], input=text.encode(), capture_output=True,
                            check=True, env={**os.environ, "TEXTMANTLE_KEY": DEMO_KEY}, timeout=30)
    return result.stdout.decode().removesuffix("\n")


class Session:
    """A compositor session, up from construction until close()."""

    def __init__(self, compositor="sway", config="", environment=None):
        self.uid, self.gid = _test_user()
        self.folder = tempfile.mkdtemp(prefix="textmantle-wayland-")
        os.chmod(self.folder, 0o755)
        self._children = []
        self.env = {**self._environment(), **(environment or {})}
        try:
            self._start_bus()
            if compositor == "sway":
                self._start_sway(config)
            else:
                self._start_weston()
        except BaseException:
            self.close()
            raise

    def _own(self, path, mode):
        os.chown(path, self.uid, self.gid)
        os.chmod(path, mode)

    def _environment(self):
        env = {name: value for name, value in os.environ.items() if name not in _USER_SESSION}
        home = os.path.join(self.folder, "home")
        runtime = os.path.join(self.folder, "runtime")
        os.makedirs(home)
        os.makedirs(runtime)
        self._own(home, 0o700)
        self._own(runtime, 0o700)
        env.update({
            "HOME": home,
            "USER": pwd.getpwuid(self.uid).pw_name,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "NO_AT_BRIDGE": "1",
            "GSETTINGS_BACKEND": "memory",
            "WLR_BACKENDS": "headless",
            "WLR_RENDERER": "pixman",
            "WLR_LIBINPUT_NO_DEVICES": "1",
            _MARKER: self.folder,
        })
        return env

    def _as_user(self):
        uid, gid = self.uid, self.gid

        def demote():
            os.setsid()
            ctypes.CDLL("libc.so.6").prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)
            if os.geteuid() == 0:
                os.setgroups([])
                os.setgid(gid)
                os.setuid(uid)
        return demote

    def spawn(self, command, log, env=None):
        with open(os.path.join(self.folder, log), "ab") as output:
            process = subprocess.Popen(command, env=env or self.env, stdin=subprocess.DEVNULL,
                                       stdout=output, stderr=output, preexec_fn=self._as_user(),
                                       cwd=self.env["HOME"])
        self._children.append(process)
        return process

    def run(self, command, timeout=TIMEOUT, env=None, **options):
        options.setdefault("capture_output", True)
        return subprocess.run(command, env={**self.env, **(env or {})}, timeout=timeout,
                              preexec_fn=self._as_user(), cwd=self.env["HOME"], **options)

    def _start_bus(self):
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "bus")
        self.spawn(["dbus-daemon", "--session", "--nofork", "--nosyslog",
                    "--address=unix:path=" + socket], "dbus.log")
        poll(lambda: os.path.exists(socket), "the session bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + socket

    def _wait_for_socket(self, what):
        runtime = self.env["XDG_RUNTIME_DIR"]

        def socket():
            names = [n for n in os.listdir(runtime) if n.startswith("wayland-") and
                     not n.endswith(".lock")]
            return names[0] if names else None
        self.env["WAYLAND_DISPLAY"] = poll(socket, what)

    def _start_sway(self, config):
        path = os.path.join(self.folder, "sway.config")
        with open(path, "w", encoding="utf-8") as f:
            f.write(config)
        os.chmod(path, 0o644)
        self.compositor = self.spawn(["sway", "--unsupported-gpu", "-c", path], "sway.log")
        self._wait_for_socket("sway's Wayland socket")

    def _start_weston(self):
        self.compositor = self.spawn(["weston", "--backend=headless-backend.so",
                                      "--socket=wayland-weston", "--idle-time=0"], "weston.log")
        self._wait_for_socket("weston's Wayland socket")

    def log(self, name):
        try:
            with open(os.path.join(self.folder, name), encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def session_processes(self):
        marker = f"{_MARKER}={self.folder}".encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    if marker in environ.read().split(b"\0"):
                        found.append(int(entry))
            except OSError:
                continue
        return found

    def close(self):
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for pid in self.session_processes():
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            for child in self._children:
                try:
                    child.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    pass
        shutil.rmtree(self.folder, ignore_errors=True)


class SessionTestCase(unittest.TestCase):
    COMPOSITOR = "sway"
    CONFIG = ""
    ENVIRONMENT = {}  # for the whole session: the compositor, the program and the applications
    NEEDS = ("sway", "dbus-daemon")

    @classmethod
    def setUpClass(cls):
        missing = missing_binaries(*cls.NEEDS)
        if missing:
            raise unittest.SkipTest("not installed: " + ", ".join(missing))
        cls.session = Session(cls.COMPOSITOR, cls.CONFIG, cls.ENVIRONMENT)
        cls.addClassCleanup(cls.session.close)
