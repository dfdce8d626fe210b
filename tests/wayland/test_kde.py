"""KDE Plasma's own portal stack, headless: kwin_wayland --virtual (run from a copy of its
binary, which drops the file capabilities that a sandbox refuses), xdg-desktop-portal-kde and
xdg-desktop-portal on a private session bus, with XDG_CURRENT_DESKTOP=KDE. Skipped where those
packages are not installed (kwin-wayland, xdg-desktop-portal, xdg-desktop-portal-kde)."""

import os
import shutil
import unittest

from compositor import PROGRAM, poll
from session import Session

KWIN = "/usr/bin/kwin_wayland"
PORTAL = "/usr/libexec/xdg-desktop-portal"
PORTAL_KDE = "/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde"


class KdeSession(Session):
    def __init__(self):
        super().__init__("textmantle-kde-")
        self.env.update({"XDG_CURRENT_DESKTOP": "KDE", "WAYLAND_DISPLAY": "wayland-kde"})
        try:
            self.start_bus()
            kwin = os.path.join(self.folder, "kwin_wayland")
            shutil.copy(KWIN, kwin)
            self.spawn([kwin, "--virtual", "--socket", "wayland-kde", "--no-lockscreen"],
                       "kwin.log", env={**self.env, "QT_QPA_PLATFORM": "offscreen"},
                       die_with_parent=True)
            poll(lambda: os.path.exists(os.path.join(self.env["XDG_RUNTIME_DIR"], "wayland-kde")),
                 "KWin's socket")
            self.spawn([PORTAL_KDE], "portal-kde.log",
                       env={**self.env, "QT_QPA_PLATFORM": "wayland"}, die_with_parent=True)
            self.spawn([PORTAL, "-r"], "portal.log", die_with_parent=True)
        except BaseException:
            self.close()
            raise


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
            result = self.session.run([PROGRAM, "--diagnose"], timeout=60)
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
