"""The desktop portals, for compositors that keep the clipboard and the keyboard from
background programs: weston (no data-control, no virtual keyboard) with a stand-in portal
service on the session's private bus (portal_mock.py), which plays the focused application
too: it copies its selection at Ctrl+C and pastes the clipboard at Ctrl+V."""

import json
import os
import shutil
import stat
import subprocess
import time

from compositor import PROGRAM, SessionTestCase, poll
from envelope_model import envelope

# The system's Python, which has the D-Bus and GLib bindings, and which the session user may run.
SYSTEM_PYTHON = "/usr/bin/python3"
MOCK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "portal_mock.py")
CAPTIONS = ["Copy and encrypt/decrypt in place", "Copy and encrypt/decrypt to editor",
            "Copy to editor without encrypt/decrypt", "Copy and encrypt/decrypt"]
CONTROL_L, HOME, KEY_C, KEY_V = 0xFFE3, 0xFF50, ord("c"), ord("v")


class PortalSession(SessionTestCase):
    COMPOSITOR = "weston"
    NEEDS = ("weston", "dbus-daemon")
    MOCK_OPTIONS = ()

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.mock = None
        cls.start_mock(*cls.MOCK_OPTIONS)

    @classmethod
    def start_mock(cls, *options):
        if cls.mock is not None:
            cls.mock.terminate()
            cls.mock.wait(timeout=10)
        cls.mock_log = os.path.join(cls.session.env["HOME"], "portal.jsonl")
        cls.mock = cls.session.spawn([SYSTEM_PYTHON, MOCK, cls.mock_log, *options], "mock.log")
        poll(lambda: os.path.exists(cls.mock_log) or cls.mock.poll() is not None, "the portal stand-in")
        if cls.mock.poll() is not None:
            raise AssertionError(cls.session.log("mock.log"))

    @classmethod
    def events(cls, kind=None):
        with open(cls.mock_log, encoding="utf-8") as log:
            found = [json.loads(line) for line in log if line.strip()]
        return [e for e in found if kind is None or e["event"] == kind]

    @classmethod
    def control(cls, method, *arguments):
        command = ["dbus-send", "--session", "--print-reply", "--dest=org.textmantle.test",
                   "/org/freedesktop/portal/desktop", "org.textmantle.test.PortalMock." + method,
                   *arguments]
        result = cls.session.run(command)
        if result.returncode != 0:
            raise AssertionError(result.stderr.decode())
        return result.stdout.decode()


class PortalDiagnoseTest(PortalSession):
    def test_names_the_three_portals(self):
        result = self.session.run([PROGRAM, "--diagnose"])
        self.assertEqual(result.returncode, 0, result.stderr)
        report = result.stdout.decode()
        self.assertIn("Hotkeys: the GlobalShortcuts portal (org.freedesktop.portal.GlobalShortcuts)"
                      "; also the command `textmantle --hotkey N`", report)
        self.assertIn("Keystrokes: the RemoteDesktop portal's keyboard "
                      "(org.freedesktop.portal.RemoteDesktop)", report)
        self.assertIn("Clipboard: the Clipboard portal (org.freedesktop.portal.Clipboard)", report)
        self.assertNotIn("Missing", report)
        self.assertIn("Application id: org.textmantle.Textmantle (registered with the desktop's "
                      "portals)", report)
        # Registered first, then each portal tried with a session that is closed again.
        events = [e["event"] for e in self.events() if e["event"] != "ready"]
        self.assertEqual(events[0], "register")
        self.assertEqual(self.events("register")[0]["app_id"], "org.textmantle.Textmantle")
        self.assertIn("shortcuts-session", events)
        self.assertIn("request-clipboard", events)
        # The program does not wait for the service to handle its closes.
        poll(lambda: [e["event"] for e in self.events()].count("session-closed") == 2,
             "both trial sessions closed")

    def test_a_portal_that_refuses_the_program_is_named_with_its_reason(self):
        self.start_mock("--refuse-caller", "Unable to open /proc/1/root")
        self.addCleanup(self.start_mock)
        result = self.session.run([PROGRAM, "--diagnose"])
        self.assertEqual(result.returncode, 1)
        report = result.stdout.decode()
        self.assertIn("Refused: the GlobalShortcuts portal (org.freedesktop.portal.GlobalShortcuts)"
                      ": Portal operation not allowed: Unable to open /proc/1/root", report)
        self.assertIn("Refused: the RemoteDesktop portal's keyboard", report)
        self.assertIn("Hotkeys: the command `textmantle --hotkey N`", report)
        self.assertIn("Keystrokes: none", report)

    def test_what_a_portal_lacks_is_missing_and_the_rest_still_serves(self):
        for without, expected in (
                ("org.freedesktop.portal.GlobalShortcuts",
                 "Hotkeys: the command `textmantle --hotkey N`"),
                ("org.freedesktop.portal.Clipboard", "Clipboard: none"),
                ("org.freedesktop.portal.RemoteDesktop", "Keystrokes: none"),
                # Without the host registry, the program goes on without an application id.
                ("org.freedesktop.host.portal.Registry", "Hotkeys: the GlobalShortcuts portal")):
            with self.subTest(without=without):
                self.start_mock("--without", without)
                report = self.session.run([PROGRAM, "--diagnose"]).stdout.decode()
                self.assertIn(expected, report)
        self.start_mock()


class PortalProgramTest(PortalSession):
    """The program itself: shortcuts bound and pressed, consent, keystrokes and clipboard."""
    MOCK_OPTIONS = ("--refuse-trigger", "CTRL+3")

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.folder = os.path.join(cls.session.folder, "program")
        os.makedirs(cls.folder)
        shutil.copy2(PROGRAM, os.path.join(cls.folder, "textmantle"))
        settings = os.path.join(cls.folder, "textmantle.ini")
        with open(settings, "w", encoding="utf-8") as ini:
            ini.write("[Mantle]\nDelay=300\nHKey4=CTRL+ALT+E\n")
        os.chmod(cls.folder, 0o777)
        os.chmod(settings, 0o666)
        cls.token = os.path.join(cls.session.env["HOME"], ".local", "state", "textmantle",
                                 "remote-desktop-token")
        cls.program = None
        cls.start_program()

    @classmethod
    def start_program(cls):
        if cls.program is not None:
            cls.program.terminate()
            cls.program.wait(timeout=10)
        with open(cls.mock_log, "a", encoding="utf-8") as log:
            log.write(json.dumps({"event": "program-start"}) + "\n")
        cls.program = cls.session.spawn([os.path.join(cls.folder, "textmantle")], "program.log")
        # The service keeps the shortcuts from one run to the next, as KDE Plasma 6 does: a
        # later run finds them listed and binds nothing.
        poll(lambda: cls.events_since_start("bind") or
             [e for e in cls.events_since_start("list") if e["held"]],
             "the shortcuts' binding")

    @classmethod
    def events_since_start(cls, kind):
        found = cls.events()
        starts = [i for i, e in enumerate(found) if e["event"] == "program-start"]
        return [e for e in found[starts[-1] + 1:] if e["event"] == kind]

    def press(self, slot, selection):
        self.control("Select", "string:" + selection)
        before = len(self.events("pasted"))
        self.control("Activate", f"string:slot{slot}")
        return before

    def pasted_after(self, before):
        """The text the press pasted, once the press is over (a press while one runs is
        dropped): its last key is the release of Ctrl after Ctrl+V and Ctrl+Home."""
        try:
            pasted = poll(lambda: self.events("pasted")[before:], "the program's paste")
            poll(lambda: self.after_paste(before)[-2:] == [(HOME, False), (CONTROL_L, False)],
                 "the end of the press's keys")
        except AssertionError:
            print(self.session.log("program.log"), self.events()[-30:])
            raise
        time.sleep(0.5)
        return pasted[0]["text"]

    def after_paste(self, before):
        found = self.events()
        pastes = [i for i, e in enumerate(found) if e["event"] == "pasted"]
        return [(e["keysym"], e["pressed"]) for e in found[pastes[before] + 1:]
                if e["event"] == "keysym"]

    def test_1_binds_the_four_slots_with_the_settings_triggers(self):
        found = self.events()
        since_start = [e["event"] for e in found[found.index({"event": "program-start"}) + 1:]]
        self.assertEqual(since_start[0], "register", "the application id before any portal call")
        bound = self.events_since_start("bind")[0]["shortcuts"]
        self.assertEqual(bound, [["slot1", CAPTIONS[0], "CTRL+1"],
                                 ["slot2", CAPTIONS[1], "CTRL+2"],
                                 ["slot3", CAPTIONS[2], "CTRL+3"],
                                 ["slot4", CAPTIONS[3], "CTRL+ALT+e"]])
        poll(lambda: "Desktop shortcuts:" in self.session.log("program.log"),
             "the assigned shortcuts in the status line")
        line = self.session.log("program.log")
        self.assertIn(f"{CAPTIONS[0]} = CTRL+1", line)
        self.assertIn(f"{CAPTIONS[2]} = refused", line)

    # The window's key string stays empty here (weston offers no keyboard to type it with):
    # the presses decrypt envelopes made with the empty key string, which the program opens
    # but would not make.
    def test_2_a_press_decrypts_in_place_and_asks_consent_once(self):
        before = self.press(1, envelope("portal text", ""))
        self.assertEqual(self.pasted_after(before), "portal text")
        before = self.press(1, envelope("and again", ""))
        self.assertEqual(self.pasted_after(before), "and again")
        self.assertEqual(len(self.events_since_start("consent-asked")), 1)
        select = self.events_since_start("select-devices")[0]
        self.assertEqual((select["types"], select["persist_mode"]), (1, 2))
        self.assertTrue(self.events_since_start("request-clipboard"))

        keys = [(e["keysym"], e["pressed"]) for e in self.events_since_start("keysym")]
        # Ctrl+C, then Ctrl+V and Ctrl+Home.
        self.assertEqual(keys[:10], [(CONTROL_L, True), (KEY_C, True), (KEY_C, False),
                                     (CONTROL_L, False), (CONTROL_L, True), (KEY_V, True),
                                     (KEY_V, False), (HOME, True), (HOME, False),
                                     (CONTROL_L, False)])

        mode = stat.S_IMODE(os.stat(self.token).st_mode)
        self.assertEqual(mode, 0o600)
        with open(self.token, encoding="utf-8") as token_file:
            token = token_file.read().strip()
        self.assertTrue(token)
        self.assertNotIn(token, self.session.log("program.log"))
        for name in os.listdir(self.folder):
            with open(os.path.join(self.folder, name), "rb") as f:
                self.assertNotIn(token.encode(), f.read(), name)

    def test_3_the_next_run_restores_the_consent_without_asking(self):
        self.start_program()
        before = self.press(1, envelope("restored", ""))
        self.assertEqual(self.pasted_after(before), "restored")
        self.assertEqual(len(self.events_since_start("consent-restored")), 1)
        self.assertEqual(self.events_since_start("consent-asked"), [])
        # Binding again would open the desktop's shortcut settings at every start (KDE Plasma 6).
        self.assertEqual(self.events_since_start("bind"), [])

    def test_4_the_desktop_changes_a_shortcut(self):
        self.control("ChangeShortcuts", 'string:{"slot2": "Meta+K", "slot1": ""}')
        poll(lambda: f"{CAPTIONS[1]} = Meta+K" in self.session.log("program.log"),
             "the changed shortcut in the status line")
        self.assertIn(f"{CAPTIONS[0]} = refused; {CAPTIONS[1]} = Meta+K",
                      self.session.log("program.log"))

    def test_5_a_session_the_desktop_closes_and_a_refused_consent(self):
        os.remove(self.token)
        self.control("CloseRemoteDesktop")
        poll(lambda: "The desktop ended the program's keystrokes" in
             self.session.log("program.log"), "the note of the closed session")
        self.control("SetConsent", "string:refuse")
        keys_before = len(self.events("keysym"))
        self.press(1, envelope("refused", ""))
        poll(lambda: "Keystrokes were not allowed (RemoteDesktop): the next hotkey asks again"
             in self.session.log("program.log"), "the note of the refusal")
        self.assertEqual(len(self.events("keysym")), keys_before)
        # The next press asks again, once the refused press is dropped (5 s without a copy).
        time.sleep(6)
        self.control("SetConsent", "string:grant")
        before = self.press(1, envelope("granted", ""))
        self.assertEqual(self.pasted_after(before), "granted")
        self.assertIsNone(self.program.poll())


class PortalTimeoutTest(PortalSession):
    """A consent that never comes: the press gives up after a minute and says so."""
    MOCK_OPTIONS = ("--consent", "never")

    def test_no_answer_within_a_minute(self):
        folder = os.path.join(self.session.folder, "program")
        os.makedirs(folder)
        shutil.copy2(PROGRAM, os.path.join(folder, "textmantle"))
        os.chmod(folder, 0o777)
        with open(os.path.join(folder, "textmantle.ini"), "w", encoding="utf-8") as ini:
            ini.write("[Mantle]\nDelay=300\n")
        os.chmod(os.path.join(folder, "textmantle.ini"), 0o666)
        program = self.session.spawn([os.path.join(folder, "textmantle")], "program.log")
        poll(lambda: self.events("bind"), "the shortcuts' binding")
        self.control("Activate", "string:slot1")
        poll(lambda: "within a minute" in self.session.log("program.log"),
             "the note of the consent that never came", timeout=90)
        # The program writes its note before the portal service has handled the close.
        poll(lambda: "session-closed" in [e["event"] for e in self.events()],
             "the abandoned session's close")
        self.assertEqual(self.events("keysym"), [])
        self.assertIsNone(program.poll())
