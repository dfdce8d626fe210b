"""The program natively in a headless sway, end to end: native Wayland editors (featherpad on
Qt's wayland platform, mousepad on GTK's), the hotkey `textmantle --hotkey N` bound with sway's
bindsym and pressed on wtype's virtual keyboard, the program's own Ctrl+C and Ctrl+V through
its virtual keyboard, the clipboard through data-control, slot 2's editor started with an
activation token and awaited through foreign-toplevel management, under US and German layouts.

sway 1.7 gives clients a keyboard only while the seat has one; with no input devices it has
none, so keys typed on a short-lived virtual keyboard (wtype's) reach no client. The program
keeps its virtual keyboard for as long as it runs, so an editor started after it has a
keyboard and receives the keys of both."""

import glob
import json
import os
import shutil
import signal
import time

from compositor import APP_ID, DEMO_KEY, PROGRAM, SessionTestCase, encrypt, poll

# Selects and copies in the editors: GTK takes no Ctrl shortcut from wtype's keymap, which
# holds only the keys it types.
VIRTUAL_KEYS = os.environ["TEXTMANTLE_VIRTUAL_KEYS"]

SECRET_HINT = "x-kde-passwordManagerHint"
# Bound as the README says: run when the key goes up, and told so.
CONFIG = "".join(f"bindsym --release Ctrl+{slot} exec {PROGRAM} --hotkey {slot} --released\n"
                 for slot in range(1, 5))
# Bound to the press, where the program waits for the keys to go up.
PRESS_CONFIG = "".join(f"bindsym --no-repeat Ctrl+{slot} exec {PROGRAM} --hotkey {slot}\n"
                       for slot in range(1, 5))
# How each editor runs natively on Wayland, as its own process: command, environment, app_id.
EDITORS = {
    "featherpad": (["featherpad", "--standalone"], {"QT_QPA_PLATFORM": "wayland"}, "featherpad"),
    "mousepad": (["mousepad", "--disable-server"], {"GDK_BACKEND": "wayland"}, "mousepad"),
    "gedit": (["gedit", "--standalone"], {"GDK_BACKEND": "wayland"}, "gedit"),
    "gnome-text-editor": (["gnome-text-editor", "--standalone", "--ignore-session"],
                          {"GDK_BACKEND": "wayland"}, "org.gnome.TextEditor"),
    # Without a file, kwrite opens a welcome page that takes no text.
    "kwrite": (["kwrite", "--stdin"], {"QT_QPA_PLATFORM": "wayland"}, "org.kde.kwrite"),
}


class SwaySlotTest(SessionTestCase):
    CONFIG = CONFIG
    # As users who run Qt 5 programs natively set it; the editor that the program starts, such
    # as featherpad, goes by it.
    ENVIRONMENT = {"QT_QPA_PLATFORM": "wayland"}
    NEEDS = ("sway", "dbus-daemon", "wtype", "wl-paste", "wl-copy", "featherpad")
    DELAY_MS = 300
    EDITOR = "featherpad"  # the editor the text is selected in
    STARTED_EDITOR = "featherpad"  # the editor slot 2 starts

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        folder = os.path.join(cls.session.folder, "program")
        os.makedirs(folder)
        shutil.copy2(PROGRAM, os.path.join(folder, "textmantle"))
        settings = os.path.join(folder, "textmantle.ini")
        with open(settings, "w", encoding="utf-8") as ini:
            ini.write(f"[Mantle]\nDelay={cls.DELAY_MS}\nTextEditor={cls.STARTED_EDITOR}\n"
                      "LineLength=60\n")
        os.chmod(folder, 0o777)
        os.chmod(settings, 0o666)
        cls.program = cls.session.spawn([os.path.join(folder, "textmantle")], "program.log")
        poll(lambda: cls.window(APP_ID), "the program's window")
        cls.type_key()

    # sway and its clients

    @classmethod
    def swaymsg(cls, *arguments):
        socket = glob.glob(os.path.join(cls.session.env["XDG_RUNTIME_DIR"], "sway-ipc.*.sock"))
        result = cls.session.run(["swaymsg", "-s", socket[0], *arguments])
        return result.stdout.decode()

    @classmethod
    def window(cls, app_id):
        """sway's node of the client's window, or None."""
        def nodes(node):
            yield node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                yield from nodes(child)
        tree = json.loads(cls.swaymsg("-t", "get_tree") or "{}")
        return next((n for n in nodes(tree) if n.get("app_id") == app_id), None)

    @classmethod
    def focus(cls, app_id):
        cls.swaymsg(f'[app_id="{app_id}"] focus')
        poll(lambda: (cls.window(app_id) or {}).get("focused"), f"{app_id} to have the focus")

    @classmethod
    def wtype(cls, *arguments):
        cls.session.run(["wtype", *arguments], check=True)

    @classmethod
    def type_key(cls):
        # The window opens with the focus on the first hotkey field; the key string's field
        # is the fourth in the tab order.
        cls.focus(APP_ID)
        cls.wtype("-k", "Tab", "-k", "Tab", "-k", "Tab")
        cls.wtype(DEMO_KEY)

    def clipboard_types(self):
        result = self.session.run(["wl-paste", "--list-types"], timeout=10)
        return result.stdout.decode().split() if result.returncode == 0 else []

    def clipboard_text(self):
        # GTK serves plain text/plain in Latin-1.
        result = self.session.run(
            ["wl-paste", "--no-newline", "--type", "text/plain;charset=utf-8"], timeout=10)
        return result.stdout.decode().replace("\r\n", "\n") if result.returncode == 0 else None

    def start_editor(self, text):
        """The editor with text typed into a new document, all of it selected."""
        command, environment, app_id = EDITORS[self.EDITOR]
        self.editor = self.session.spawn(command, f"{self.EDITOR}.log",
                                         env={**self.session.env, **environment})
        poll(lambda: self.window(app_id), f"{self.EDITOR}'s window")
        self.focus(app_id)
        time.sleep(0.5)  # the editor's text field takes the keyboard once shown
        self.wtype(text)
        self.keys("ctrl+a")

    def keys(self, *combinations):
        self.session.run([VIRTUAL_KEYS, *combinations], check=True)

    def editor_text(self):
        self.keys("ctrl+a", "ctrl+c")
        return poll(self.clipboard_text, "the editor's copy", timeout=5)

    def press(self, slot):
        self.wtype("-M", "ctrl", str(slot), "-m", "ctrl")

    def close_editor(self):
        """Ends the editor and waits out the clear timer of the last action."""
        if self.editor is None:
            return
        self.editor.kill()
        self.editor.wait(timeout=10)
        self.editor = None
        app_id = EDITORS[self.EDITOR][2]
        poll(lambda: self.window(app_id) is None, f"{self.EDITOR}'s window to go")
        time.sleep((self.DELAY_MS + 1500) / 1000 + 0.5)

    def setUp(self):
        self.editor = None
        self.addCleanup(self.close_editor)

    # The tests

    def test_slot1_replaces_the_selection_with_its_envelope_and_back(self):
        for text in ["Hello, in-place world", "Grüße — Привет, κόσμε"]:
            with self.subTest(text=text):
                self.start_editor(text)
                envelope = encrypt(text)
                self.press(1)
                poll(lambda: self.clipboard_text() == envelope, "the envelope on the clipboard",
                     timeout=10)
                self.assertIn(SECRET_HINT, self.clipboard_types())
                poll(lambda: not self.clipboard_types(), "the clear timer to empty the clipboard")
                self.assertEqual(self.editor_text(), envelope)
                # The editor owns the clipboard now: GTK empties it before its next copy.
                self.press(1)
                poll(lambda: self.clipboard_text() == text, "the text back on the clipboard",
                     timeout=10)
                poll(lambda: not self.clipboard_types(), "the clear timer to empty the clipboard")
                self.assertEqual(self.editor_text(), text)
                self.close_editor()

    def test_slot4_leaves_the_envelope_on_the_clipboard(self):
        text = "Only on the clipboard"
        self.start_editor(text)
        self.press(4)
        poll(lambda: self.clipboard_text() == encrypt(text), "the envelope on the clipboard",
             timeout=10)


class MousepadSlotTest(SwaySlotTest):
    """The same with a GTK editor, which takes Ctrl shortcuts only from a keyboard with a whole
    keymap, as the program's is; and slot 2, which starts featherpad with an activation token
    and pastes once sway tells of its window."""
    NEEDS = SwaySlotTest.NEEDS + ("mousepad",)
    EDITOR = "mousepad"
    STARTED_EDITOR = "featherpad"

    def test_slot2_starts_the_editor_with_a_token_and_pastes_once_its_window_is_there(self):
        text = "Into a new editor"
        self.start_editor(text)
        self.press(2)
        app_id = EDITORS[self.STARTED_EDITOR][2]
        started = poll(lambda: self.started_editor(), "the started editor")
        self.addCleanup(self.end_process, started)
        poll(lambda: (self.window(app_id) or {}).get("focused"), "the started editor's focus")
        environment = self.environment_of(started)
        self.assertTrue(environment.get("XDG_ACTIVATION_TOKEN"))
        self.assertEqual(environment.get("DESKTOP_STARTUP_ID"), environment["XDG_ACTIVATION_TOKEN"])
        poll(lambda: not self.clipboard_types(), "the clear timer to empty the clipboard")
        self.assertEqual(self.editor_text(), encrypt(text))

    def test_a_press_with_nothing_selected_leaves_the_users_copy_alone(self):
        text = "Copied by the user"
        self.start_editor(text)
        self.keys("ctrl+c", "End")
        poll(lambda: self.clipboard_text() == text, "the editor's copy")
        self.press(1)
        time.sleep(5 + 1)  # the press is dropped after 5 seconds
        self.assertEqual(self.clipboard_text(), text)
        self.assertEqual(self.editor_text(), text)

    def started_editor(self):
        name = EDITORS[self.STARTED_EDITOR][0][0]
        for pid, _ in self.session.session_processes():
            try:
                with open(f"/proc/{pid}/comm", encoding="utf-8") as comm:
                    if comm.read().strip() == name and pid != self.editor.pid:
                        return pid
            except OSError:
                continue
        return None

    @staticmethod
    def environment_of(pid):
        with open(f"/proc/{pid}/environ", "rb") as environ:
            entries = environ.read().decode(errors="replace").split("\0")
        return dict(entry.split("=", 1) for entry in entries if "=" in entry)

    def end_process(self, pid):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        app_id = EDITORS[self.STARTED_EDITOR][2]
        poll(lambda: self.window(app_id) is None, "the started editor's window to go")


class GermanLayoutTest(SwaySlotTest):
    """Under a German layout for sway's keyboards and the program: sway's binding still runs
    the hotkey command, and the program's own keymap still gives Ctrl+C and Ctrl+V. The
    bindings run at the press, so the program waits for the keys to go up."""
    ENVIRONMENT = {**SwaySlotTest.ENVIRONMENT, "XKB_DEFAULT_LAYOUT": "de"}
    CONFIG = PRESS_CONFIG
    test_slot4_leaves_the_envelope_on_the_clipboard = None
