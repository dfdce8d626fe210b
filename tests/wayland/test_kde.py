"""KDE Plasma's own portal stack, headless: kwin_wayland --virtual (run from a copy of its
binary, which drops the file capabilities that a sandbox refuses), xdg-desktop-portal-kde and
xdg-desktop-portal on a private session bus, with XDG_CURRENT_DESKTOP=KDE. Skipped where those
packages are not installed (kwin-wayland, xdg-desktop-portal, xdg-desktop-portal-kde)."""

import os
import shutil
import subprocess
import tempfile
import unittest

from compositor import PROGRAM, poll

KWIN = "/usr/bin/kwin_wayland"
PORTAL = "/usr/libexec/xdg-desktop-portal"
PORTAL_KDE = "/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde"


class KdeSession:
    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="textmantle-kde-")
        runtime = os.path.join(self.folder, "runtime")
        os.makedirs(runtime, mode=0o700)
        home = os.path.join(self.folder, "home")
        os.makedirs(home)
        self.env = {**{k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")},
                    "XDG_RUNTIME_DIR": runtime, "HOME": home, "XDG_CURRENT_DESKTOP": "KDE",
                    "XDG_CONFIG_HOME": os.path.join(home, ".config"), "LANG": "C.UTF-8",
                    "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(runtime, "bus"),
                    "WAYLAND_DISPLAY": "wayland-kde"}
        self.children = []
        try:
            self.start(["dbus-daemon", "--session", "--nofork", "--nosyslog",
                        "--address=" + self.env["DBUS_SESSION_BUS_ADDRESS"]], "dbus.log")
            poll(lambda: os.path.exists(os.path.join(runtime, "bus")), "the session bus")
            kwin = os.path.join(self.folder, "kwin_wayland")
            shutil.copy(KWIN, kwin)
            self.start([kwin, "--virtual", "--socket", "wayland-kde", "--no-lockscreen"],
                       "kwin.log", QT_QPA_PLATFORM="offscreen")
            poll(lambda: os.path.exists(os.path.join(runtime, "wayland-kde")), "KWin's socket")
            self.start([PORTAL_KDE], "portal-kde.log", QT_QPA_PLATFORM="wayland")
            self.start([PORTAL, "-r"], "portal.log")
        except BaseException:
            self.close()
            raise

    def start(self, command, log, **extra):
        with open(os.path.join(self.folder, log), "ab") as output:
            self.children.append(subprocess.Popen(
                command, env={**self.env, **extra}, stdin=subprocess.DEVNULL, stdout=output,
                stderr=output, start_new_session=True))

    def run(self, command):
        return subprocess.run(command, env=self.env, capture_output=True, timeout=60)

    def close(self):
        for child in reversed(self.children):
            child.terminate()
            try:
                child.wait(timeout=10)
            except subprocess.TimeoutExpired:
                child.kill()
        shutil.rmtree(self.folder, ignore_errors=True)


class KdeDiagnoseTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        missing = [p for p in (KWIN, PORTAL, PORTAL_KDE) if not os.path.exists(p)]
        if missing or shutil.which("dbus-daemon") is None:
            raise unittest.SkipTest("not installed: " + ", ".join(missing or ["dbus-daemon"]))
        cls.session = KdeSession()
        cls.addClassCleanup(cls.session.close)

    def test_names_global_shortcuts_remote_desktop_and_data_control(self):
        def report():
            result = self.session.run([PROGRAM, "--diagnose"])
            self.assertEqual(result.returncode, 0, result.stderr)
            text = result.stdout.decode()
            return text if "RemoteDesktop" in text else None
        text = poll(report, "the portals to answer", timeout=60, interval=1)
        self.assertIn("Hotkeys: the GlobalShortcuts portal (org.freedesktop.portal.GlobalShortcuts)",
                      text)
        self.assertIn("Keystrokes: the RemoteDesktop portal's keyboard "
                      "(org.freedesktop.portal.RemoteDesktop)", text)
        self.assertIn("Clipboard: data-control (", text)
        self.assertNotIn("Missing", text)
