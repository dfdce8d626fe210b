"""KDE Plasma's own portal stack, headless: kwin_wayland --virtual (run from a copy of its
binary, which drops the file capabilities that a sandbox refuses), xdg-desktop-portal-kde and
xdg-desktop-portal on a private session bus, with XDG_CURRENT_DESKTOP=KDE, all run as an
ordinary user as on a desktop: the portal service refuses callers it cannot look at, which root
would hide. Skipped where those packages are not installed (kwin-wayland, xdg-desktop-portal,
xdg-desktop-portal-kde).

The tests' own keys go through the same RemoteDesktop portal as the program's (portal_keys.py):
KWin offers no virtual keyboard to clients."""

import os
import shutil
import subprocess
import unittest

from compositor import PROGRAM, poll, test_user
from envelope_model import envelope
from session import Session
from test_portals import CAPTIONS, SYSTEM_PYTHON

KWIN = "/usr/bin/kwin_wayland"
PORTAL = "/usr/libexec/xdg-desktop-portal"
PORTAL_KDE = "/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde"
KEYS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "portal_keys.py")
# KDE names the program's shortcut group after the portal session's token.
COMPONENT = "/component/textmantle"
META_K = 0x10000000 | 0x4B  # Qt::META | Qt::Key_K, as kglobalaccel takes keys


class KdeSession(Session):
    def __init__(self):
        super().__init__("textmantle-kde-", user=test_user())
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
                       env={**self.env, "QT_QPA_PLATFORM": "wayland",
                            "PATH": self._recording_opener() + os.pathsep + self.env["PATH"]},
                       die_with_parent=True)
            self.spawn([PORTAL, "-r"], "portal.log", die_with_parent=True)
        except BaseException:
            self.close()
            raise

    def _recording_opener(self):
        """A folder with an xdg-open that notes what KDE's portal opens (its settings' pages)
        in opened.log, and opens nothing."""
        folder = os.path.join(self.folder, "opener")
        os.makedirs(folder)
        script = os.path.join(folder, "xdg-open")
        opened = os.path.join(self.folder, "opened.log")
        with open(script, "w", encoding="utf-8") as f:
            f.write(f'#!/bin/sh\necho "$*" >> {opened}\n')
        os.chmod(script, 0o755)
        open(opened, "w", encoding="utf-8").close()
        self.own(opened, 0o644)
        return folder


session = None


def setUpModule():
    global session
    missing = [p for p in (KWIN, PORTAL, PORTAL_KDE) if not os.path.exists(p)]
    missing += [name for name in ("dbus-daemon",) if shutil.which(name) is None]
    if missing:
        raise unittest.SkipTest("not installed: " + ", ".join(missing))
    session = KdeSession()
    unittest.addModuleCleanup(session.close)


class KdeDiagnoseTest(unittest.TestCase):
    def test_names_global_shortcuts_remote_desktop_and_data_control(self):
        def report():
            result = session.run([PROGRAM, "--diagnose"], timeout=60)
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


class KdeProgramTest(unittest.TestCase):
    """The program bound to KDE's shortcuts, pressed through KWin, typing through KDE's
    RemoteDesktop portal (which asks a program outside any application sandbox or scope
    nothing) and reading and writing the clipboard through data-control."""

    @classmethod
    def setUpClass(cls):
        missing = [name for name in ("featherpad", "wl-paste", "wl-copy")
                   if shutil.which(name) is None]
        if missing:
            raise unittest.SkipTest("not installed: " + ", ".join(missing))
        folder = os.path.join(session.folder, "program")
        os.makedirs(folder)
        shutil.copy2(PROGRAM, os.path.join(folder, "textmantle"))
        settings = os.path.join(folder, "textmantle.ini")
        with open(settings, "w", encoding="utf-8") as ini:
            ini.write("[Mantle]\nDelay=300\nHKey4=CTRL+ALT+E\n")
        session.own(folder, 0o755)
        session.own(settings, 0o644)
        cls.program = session.spawn([os.path.join(folder, "textmantle")], "program.log",
                                    die_with_parent=True)
        poll(lambda: "Desktop shortcuts:" in session.log("program.log"),
             "the shortcuts the desktop assigned", timeout=60,
             describe=lambda: "\n" + session.tail("program.log") + session.tail("portal-kde.log"))

    @staticmethod
    def keys(*combinations):
        result = session.run([SYSTEM_PYTHON, KEYS, *combinations], timeout=60)
        if result.returncode != 0:
            raise AssertionError(result.stderr.decode() + session.tail("portal-kde.log"))

    @staticmethod
    def clipboard_text():
        try:
            result = session.run(["wl-paste", "--no-newline", "--type",
                                  "text/plain;charset=utf-8"], timeout=3)
        except subprocess.TimeoutExpired:
            # KWin 5.27 tells a new data-control client nothing while the clipboard is empty,
            # and wl-paste waits for that news.
            return None
        return result.stdout.decode() if result.returncode == 0 else None

    @staticmethod
    def activate(resource_class):
        """Gives the focus to the window of a client, through a KWin script."""
        script = os.path.join(session.folder, f"activate-{resource_class}.js")
        with open(script, "w", encoding="utf-8") as f:
            f.write("for (const c of workspace.clientList())\n"
                    f"  if (c.resourceClass == '{resource_class}') workspace.activeClient = c;\n")
        for method, arguments in (("loadScript", [f"string:{script}", "string:" + script]),
                                  ("start", []),
                                  ("unloadScript", ["string:" + script])):
            session.run(["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin",
                         "/Scripting", "org.kde.kwin.Scripting." + method, *arguments],
                        check=True)

    def editor_text(self):
        self.keys("ctrl+a", "ctrl+c")
        text = self.clipboard_text()
        session.run(["wl-copy", "--clear"], check=True)
        return text

    @staticmethod
    def logs():
        return "".join(f"\n{name}:\n" + session.tail(name, 10)
                       for name in ("program.log", "featherpad.log", "portal-kde.log"))

    def kglobalaccel(self, path, method, *arguments):
        result = session.run(["dbus-send", "--session", "--print-reply",
                              "--dest=org.kde.kglobalaccel", path, method, *arguments])
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        return result.stdout.decode()

    def test_1_binds_the_four_slots_with_the_settings_triggers(self):
        line = session.log("program.log")
        # The portal service looked at the program, as it does at every caller, and served it.
        self.assertNotIn("not allowed", line)
        for caption, trigger in zip(CAPTIONS, ("Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+Alt+E")):
            self.assertIn(f"{caption} = {trigger}", line)
        names = self.kglobalaccel(COMPONENT, "org.kde.kglobalaccel.Component.shortcutNames")
        for slot in range(1, 5):
            self.assertIn(f'"slot{slot}"', names)
        # Binding them again would open System Settings at every start.
        self.assertEqual(session.log("opened.log"), "")

    def test_2_ctrl_1_in_kwin_decrypts_the_selection_in_place(self):
        # The window's key string stays empty (typing into it would need a keyboard the test
        # does not have): the selection is an envelope made with the empty key string, which
        # the program opens but would not make.
        text = "Plasma in place"
        document = os.path.join(session.env["HOME"], "kde.txt")
        with open(document, "w", encoding="utf-8") as f:
            f.write(envelope(text, ""))
        editor = session.spawn(["featherpad", "--standalone", document], "featherpad.log",
                               env={**session.env, "QT_QPA_PLATFORM": "wayland"},
                               die_with_parent=True)
        self.addCleanup(editor.wait, timeout=10)
        self.addCleanup(editor.kill)

        def shown():
            # The program's window, shown first, may keep the focus.
            self.activate("featherpad")
            return self.editor_text() == envelope(text, "")
        poll(shown, "featherpad's window with the document", interval=0.5)

        self.keys("ctrl+a", "ctrl+1")
        poll(lambda: self.clipboard_text() == text, "the text on the clipboard", timeout=15,
             describe=self.logs)
        poll(lambda: not self.clipboard_text(), "the clear timer to empty the clipboard")
        self.assertEqual(self.editor_text(), text, self.logs())
        self.assertIsNone(self.program.poll())
        # xdg-desktop-portal 1.16 gives no restore token, and none is made up.
        self.assertFalse(os.path.exists(os.path.join(session.env["HOME"], ".local", "state",
                                                     "textmantle", "remote-desktop-token")))

    def test_3_a_change_in_system_settings_reaches_the_window(self):
        # What System Settings does when the user gives a shortcut another key.
        self.kglobalaccel("/kglobalaccel", "org.kde.KGlobalAccel.setForeignShortcut",
                          f"array:string:textmantle,slot2,textmantle,{CAPTIONS[1]}",
                          f"array:int32:{META_K}")
        poll(lambda: f"{CAPTIONS[1]} = Meta+K" in session.log("program.log"),
             "the changed shortcut in the status line")
