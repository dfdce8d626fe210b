"""Current desktops on their real stacks, headless, with xdg-desktop-portal 1.20 and the
desktop's own backend: GNOME Shell 48 and KDE Plasma 6 (KWin 6.3), in a Debian 13 root
(scripts/test-root, made once and kept in a cache outside the clone) that runs the program
built here. Everything of the session runs as an ordinary user, as on a desktop: the portal
service refuses callers it cannot look at, which root would hide. Skipped only where the root
cannot be made (not root, no debootstrap, no network)."""

import os
import shutil
import subprocess
import tempfile
import unittest

PROGRAM = os.environ["TEXTMANTLE_PROGRAM"]
BUILD = os.environ["TEXTMANTLE_BUILD_DIR"]
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TEST_ROOT = os.path.join(SOURCE, "scripts", "test-root")
PACKAGES = os.path.join(SOURCE, "tests", "desktops", "trixie-desktops.packages")
SESSION = os.path.join(SOURCE, "tests", "desktops", "desktop-session.sh")
DESKTOP_FILE = os.path.join(SOURCE, "app", "qt", "org.textmantle.Textmantle.desktop")
# Making the root downloads and installs about 1 GB.
MAKE_TIMEOUT = 3600
SESSION_TIMEOUT = 240


def setUpModule():
    if os.geteuid() != 0:
        raise unittest.SkipTest("no test root: making it needs root")
    missing = [name for name in ("debootstrap", "unshare", "chroot") if shutil.which(name) is None]
    if missing:
        raise unittest.SkipTest("no test root: not installed: " + ", ".join(missing))
    made = subprocess.run([TEST_ROOT, "--list", PACKAGES], capture_output=True, text=True,
                          timeout=MAKE_TIMEOUT)
    if made.returncode != 0:
        raise unittest.SkipTest("no test root: " + made.stderr[-2000:])


class DesktopSession:
    """The desktop's session, run once for the class; its logs are in cls.folder."""
    DESKTOP = ""
    LOGS = ()

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix=f"textmantle-{cls.DESKTOP}-")
        cls.addClassCleanup(shutil.rmtree, cls.folder, ignore_errors=True)
        os.chmod(cls.folder, 0o755)
        # The portal service knows the program by its id only with the desktop file installed.
        applications = os.path.join(cls.folder, "home", ".local", "share", "applications")
        os.makedirs(applications)
        shutil.copy(DESKTOP_FILE, applications)
        cls.session = subprocess.run(
            [TEST_ROOT, "--list", PACKAGES, "--bind", BUILD, "--bind", cls.folder,
             "--bind", os.path.dirname(SESSION), "--", SESSION, cls.DESKTOP, cls.folder,
             os.path.realpath(PROGRAM)],
            capture_output=True, text=True, timeout=SESSION_TIMEOUT)

    def log(self, name):
        try:
            with open(os.path.join(self.folder, name), encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def logs(self):
        names = ("diagnose.err", "program.log", "compositor.log", *self.LOGS)
        return "".join(f"\n{name}:\n{self.log(name)[-3000:]}" for name in names) + \
            "\n" + self.session.stderr


class GnomeTest(DesktopSession, unittest.TestCase):
    DESKTOP = "gnome"

    def test_diagnose_names_the_three_portals_and_the_registered_id(self):
        report = self.log("diagnose.out")
        self.assertEqual(self.log("diagnose.status").strip(), "0", report + self.logs())
        self.assertIn("Hotkeys: the GlobalShortcuts portal "
                      "(org.freedesktop.portal.GlobalShortcuts)", report, self.logs())
        self.assertIn("Keystrokes: the RemoteDesktop portal's keyboard "
                      "(org.freedesktop.portal.RemoteDesktop)", report)
        self.assertIn("Clipboard: the Clipboard portal (org.freedesktop.portal.Clipboard)", report)
        self.assertIn("Application id: org.textmantle.Textmantle (registered with the desktop's "
                      "portals)", report)
        self.assertNotIn("Refused", report)
        self.assertNotIn("not allowed", self.log("diagnose.err"))
        # The program itself: the portal serves it, and GNOME asks the user to confirm its
        # shortcuts in a window of its settings' shortcuts provider. Without an id, the provider
        # (started on the session bus, which writes its output) discards them at once: "invalid
        # app_id", and the program says that the desktop could not do its shortcuts.
        program = self.log("program.log")
        self.assertNotIn("not allowed", program, self.logs())
        self.assertIn("org.gnome.Settings.GlobalShortcutsProvider|Add Keyboard Shortcuts",
                      self.log("windows.txt"), self.logs())
        self.assertNotIn("could not do the program's shortcuts", program)
        self.assertNotIn("invalid app_id", self.session.stderr)


class KdeTest(DesktopSession, unittest.TestCase):
    DESKTOP = "kde"
    LOGS = ("program-2.log", "portal-kde.log")

    def test_diagnose_names_shortcuts_data_control_the_id_and_the_refused_remote_desktop(self):
        report = self.log("diagnose.out")
        self.assertIn("Hotkeys: the GlobalShortcuts portal "
                      "(org.freedesktop.portal.GlobalShortcuts)", report, self.logs())
        self.assertIn("Clipboard: data-control (", report)
        self.assertIn("Application id: org.textmantle.Textmantle (registered with the desktop's "
                      "portals)", report)
        # KDE's RemoteDesktop portal needs KWin's screencasting, which the virtual backend here
        # lacks: the portal lists RemoteDesktop, refuses every session, and the diagnosis says so.
        self.assertIn("zkde_screencast_unstable_v1 does not seem to be available",
                      self.log("portal-kde.log"))
        self.assertIn("Keystrokes: none", report)
        self.assertIn("Refused: the RemoteDesktop portal's keyboard "
                      "(org.freedesktop.portal.RemoteDesktop): the desktop could not create a "
                      "session", report)
        self.assertEqual(self.log("diagnose.status").strip(), "1")
        # The program itself: its shortcuts bound, and nothing refused.
        self.assertIn("Desktop shortcuts:", self.log("program.log"), self.logs())
        self.assertNotIn("not allowed", self.log("program.log"))
        # The next run finds them kept and binds nothing: every binding opens KDE's settings.
        self.assertIn("Desktop shortcuts:", self.log("program-2.log"), self.logs())
        portal = self.log("portal-kde.log")
        # The portal knows the program by its id, which KDE names its shortcuts' group after.
        self.assertIn('app_id:  "org.textmantle.Textmantle"', portal, portal[-3000:])
        self.assertEqual(portal.count("BindShortcuts called"), 1, portal[-3000:])
        self.assertEqual(portal.count("ListShortcuts called"), 2, portal[-3000:])
