"""A private headless Wayland compositor for the Wayland tests.

sway (wlroots, headless backend, software rendering, no input devices) or weston (headless)
in the tests' session (a folder, an environment and a session bus of its own), run as an
unprivileged user: sway refuses to run as root, so a test run as root creates the user
textmantle-test once and runs the compositor, the program and the applications as that user.
"""

import os
import pwd
import shutil
import subprocess
import unittest

from envelope_model import envelope
from session import TIMEOUT, poll
from session import Session as TestSession

PROGRAM = os.environ["TEXTMANTLE_PROGRAM"]
CLI = os.environ["TEXTMANTLE_CLI"]

# The program's Wayland app id, by which sway knows its window.
APP_ID = "org.textmantle.Textmantle"
TEST_USER = "textmantle-test"
DEMO_KEY = "e2e demo key"


def missing_binaries(*names):
    return [name for name in names if shutil.which(name) is None]


def test_user():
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
    """The envelope of text with the demonstration key, from the model on OpenSSL."""
    return envelope(text, DEMO_KEY)


class Session(TestSession):
    """A compositor session, up from construction until close()."""

    def __init__(self, compositor="sway", config="", environment=None):
        super().__init__("textmantle-wayland-", user=test_user())
        self.env.update({
            "USER": pwd.getpwuid(self.user[0]).pw_name,
            "WLR_BACKENDS": "headless",
            "WLR_RENDERER": "pixman",
            "WLR_LIBINPUT_NO_DEVICES": "1",
            **(environment or {}),
        })
        try:
            self.start_bus()
            if compositor == "sway":
                self._start_sway(config)
            else:
                self._start_weston()
        except BaseException:
            self.close()
            raise

    def spawn(self, command, log, env=None, **options):
        options.setdefault("die_with_parent", True)
        return super().spawn(command, log, env=env, **options)

    def run(self, command, timeout=TIMEOUT, env=None, **options):
        """Runs a command of the session; env adds to the session's environment."""
        return super().run(command, timeout=timeout, env={**self.env, **(env or {})}, **options)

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
